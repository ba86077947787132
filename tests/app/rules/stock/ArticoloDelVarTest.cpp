// Deletion and renumbering of an article over a data root where it is named
// in every file that can name it: nothing names the old number afterwards,
// document lines survive without it, and a write failing at any step leaves
// every file as it was, and a disk failing at any step leaves the deletion
// whole or absent.
#include <map>

#include "RecordsDocumenti.h"
#include "FixtureRecords.h"
#include "StockFixture.h"

namespace {

// The files that name an article, with the record length and the offsets of
// their article fields.
struct Riferimento {
  int pb;
  const char* nome;
  std::vector<size_t> offsets;
};
const Riferimento kRiferimenti[] = {
    {PB_MAG, "MAG", {0}},  {PB_DOC, "DOC", {22}}, {PB_DOF, "DOF", {22}},          {PB_DBV, "DBV", {28}},
    {PB_DBA, "DBA", {28}}, {PB_DFV, "DFV", {28}}, {PB_MMA, "MMA", {56}},          {PB_DIB, "DIB", {0, 12}},
    {PB_ARC, "ARC", {0}},  {PB_CAC, "CAC", {0}},  {PB_Lav, "Lav", {12}},          {PB_MLa, "MLa", {24}},
    {PB_MAR, "MAR", {12}}, {PB_LIF, "LIF", {0}},  {PB_DisCONAI, "DisCONAI", {0}},
};

// Records per file that name the article, and all records per file.
std::map<std::string, int> Conta(int32_t articolo, bool tutti = false) {
  std::map<std::string, int> n;
  for (const auto& r : kRiferimenti) {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    unsigned char rec[2048];
    int count = 0;
    int st = gBtFile.GetGreaterEqualRec(&gPB[r.pb], rec, key, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      bool names = false;
      for (size_t off : r.offsets) {
        int32_t v;
        std::memcpy(&v, rec + off, 4);
        names = names || v == articolo;
      }
      if (tutti || names) ++count;
      st = gBtFile.GetGreaterRec(&gPB[r.pb], rec, key, 0, nullptr, BtSilenzio::Tace);
    }
    n[r.nome] = count;
  }
  return n;
}

class ArticoloDelVarTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({100});
    Articolo(15, "COD15");
    Articolo(16);
    Articolo(17);
    for (int32_t a : {15, 16}) Documenti(a);
    Link(15, 100);
    Ins(Mov(15, "CAR", 5, 2, 100));
    Ins(Mov(15, "VEN", 1, 3));
    Ins(Mov(16, "CAR", 2, 2));
    Distinta(15, 16, 2);
    Distinta(17, 15, 1);
    tag_CAC cac;
    cac.SetArticolo(15);
    cac.SetCliente(100);
    cac.SetDescrizione(Cp("Caffè del cliente"));
    ASSERT_EQ(gCommonRecord.PutRecordCodificaArticoloCliente(&cac), 1);
    tag_Lav lav;
    lav.SetNumero(1);
    lav.SetArticolo(15);
    Inserisci(PB_Lav, lav);
    tag_MLa mla;
    mla.SetNumero(1);
    mla.SetArticolo(15);
    Inserisci(PB_MLa, mla);
    for (int32_t a : {15, 16}) {
      tag_MAR mar;
      mar.SetMacchina("PRESSA");
      mar.SetArticolo(a);
      Inserisci(PB_MAR, mar);
    }
    tag_LIF lif;
    ASSERT_EQ(gCommonRecord.GetRecordLifo(&lif, 15), 1);
    tag_LIF old = lif;
    lif.SetAnno(0, 2023);
    lif.SetQuantita(0, 4);
    ASSERT_EQ(gCommonRecord.PutRecordLifo(&lif, &old), 1);
    tag_DisCONAI con;
    con.SetArticolo(15);
    con.SetNumeroCONAI(1);
    Inserisci(PB_DisCONAI, con);
    box_.Clear();
  }

  template <typename R>
  void Inserisci(int pb, R& rec) {
    ASSERT_EQ(gBtFile.InsertRec(&gPB[pb], &rec, "test"), 0);
  }
  template <typename R>
  void Riga(R& r, int32_t articolo) {
    r.SetData(1700000000);
    r.SetNumero(articolo);
    r.SetRiga(1);
    r.SetArticolo(articolo);
    r.SetDescrizione(Cp("Caffè € riga"));
  }
  // Zero-valued documents numbered a, each header with its one line.
  template <typename H>
  H Testata(int32_t a) {
    H h;
    h.SetData(1700000000);
    h.SetNumero(a);
    return h;
  }
  void Documenti(int32_t a) {
    tag_OCL ocl = Testata<tag_OCL>(a);
    ocl.SetFlags(ORD_EVASO);
    Inserisci(PB_OCL, ocl);
    tag_OFO ofo = Testata<tag_OFO>(a);
    ofo.SetFlags(ORD_EVASO);
    Inserisci(PB_OFO, ofo);
    tag_BDV bdv = Testata<tag_BDV>(a);
    Inserisci(PB_BDV, bdv);
    tag_BDA bda = Testata<tag_BDA>(a);
    bda.SetVsBolla(std::to_string(a));  // unique with the supplier's date
    Inserisci(PB_BDA, bda);
    tag_FDV fdv = Testata<tag_FDV>(a);
    Inserisci(PB_FDV, fdv);
    tag_DOC doc;
    Riga(doc, a);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioOrdineCliente(&doc), 1);
    tag_DOF dof;
    Riga(dof, a);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioOrdineFornitore(&dof), 1);
    tag_DBV dbv;
    Riga(dbv, a);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioBollaDiVendita(&dbv), 1);
    tag_DBA dba;
    Riga(dba, a);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioBollaDiAcquisto(&dba), 1);
    tag_DFV dfv;
    Riga(dfv, a);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&dfv), 1);
  }

  // The article edit's renumbering: the record rewritten under the new
  // number, then every reference moved, in one transaction.
  int Rinumera(int32_t da, int32_t a) {
    RecArt_T vecchio = Leggi(da);
    RecArt_T nuovo = vecchio;
    nuovo.SetNumero(a);
    nuovo.SetCodice(Cp("CÒD" + std::to_string(a)));
    RecArt_T stored = vecchio;
    return gCommonRecord.PutRecordArticolo(&nuovo, &stored) && mag.Var_Art(&nuovo, &vecchio);
  }
};

TEST_F(ArticoloDelVarTest, RenumberingMovesEveryReference) {
  const auto before = Conta(15);
  for (const auto& [file, n] : before) EXPECT_GT(n, 0) << file;
  EXPECT_EQ(before.size(), 15u);
  const auto totals = Conta(0, true);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_EQ(Rinumera(15, 40), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(gBtFile.EndTran(), 1);
  for (const auto& [file, n] : Conta(15)) EXPECT_EQ(n, 0) << file;
  EXPECT_EQ(Conta(40), before);
  EXPECT_EQ(Conta(0, true), totals);
  EXPECT_EQ(LeggiLink(40, 100).CodiceArticolo(), Cp("CÒD40"));
  tag_LIF lif;
  ASSERT_EQ(gCommonRecord.GetRecordLifo(&lif, 40), 1);
  EXPECT_EQ(lif.Anno(0), 2023);
  EXPECT_EQ(Conta(16)["DIB"], 1);
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoloDelVarTest, RenumberingKeepsTheLifoRecordWrittenUnderTheNewNumber) {
  // As the article card saves: the article under its new number, its LIFO
  // page under that number, then the references.
  ASSERT_EQ(gBtFile.InitTran(), 1);
  RecArt_T vecchio = Leggi(15);
  RecArt_T nuovo = vecchio, stored = vecchio;
  nuovo.SetNumero(40);
  ASSERT_EQ(gCommonRecord.PutRecordArticolo(&nuovo, &stored), 1);
  tag_LIF edited;
  edited.SetArticolo(40);
  edited.SetAnno(0, 2024);
  ASSERT_EQ(gCommonRecord.PutRecordLifo(&edited), 1);
  ASSERT_EQ(mag.Var_Art(&nuovo, &vecchio), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(Conta(40)["LIF"], 1);
  EXPECT_EQ(Conta(15)["LIF"], 0);
  tag_LIF lif;
  ASSERT_EQ(gCommonRecord.GetRecordLifo(&lif, 40), 1);
  EXPECT_EQ(lif.Anno(0), 2024);
}

TEST_F(ArticoloDelVarTest, RenumberingFailingAtAnyWriteChangesNothing) {
  EXPECT_GT(ExpectAllOrNothing([&] { return Rinumera(15, 40); }), 15);
  EXPECT_DATA_SOUND();
}

// Every document line of the article, rewritten by cambia (null: only read).
template <typename R>
int RigheArticolo(int pb, int32_t articolo, void (*cambia)(R&)) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  R r;
  int n = 0;
  for (int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &r, key, 0, nullptr, BtSilenzio::Tace); st == 0;
       st = gBtFile.GetGreaterRec(&gPB[pb], &r, key, 0, nullptr, BtSilenzio::Tace)) {
    if (r.Numero() != articolo) continue;
    ++n;
    if (cambia) {
      cambia(r);
      EXPECT_EQ(gBtFile.UpdateRec(&gPB[pb], &r, "test"), 0);
    } else {
      EXPECT_EQ(r.NumeroMMA(), 0) << pb;
      EXPECT_EQ(r.RigaMMA(), 0) << pb;
    }
  }
  return n;
}

TEST_F(ArticoloDelVarTest, DeletionKeepsDocumentLinesAndRemovesTheRest) {
  const auto totals = Conta(0, true);
  // The lines of 15 name movements, which go with the article.
  EXPECT_EQ(RigheArticolo<tag_DOC>(
                PB_DOC, 15,
                +[](tag_DOC& r) {
                  r.SetNumeroMMA(1);
                  r.SetRigaMMA(1);
                }),
            1);
  EXPECT_EQ(RigheArticolo<tag_DOF>(
                PB_DOF, 15,
                +[](tag_DOF& r) {
                  r.SetNumeroMMA(1);
                  r.SetRigaMMA(1);
                }),
            1);
  EXPECT_EQ(RigheArticolo<tag_DBV>(
                PB_DBV, 15,
                +[](tag_DBV& r) {
                  r.SetNumeroMMA(1);
                  r.SetRigaMMA(1);
                }),
            1);
  EXPECT_EQ(RigheArticolo<tag_DBA>(
                PB_DBA, 15,
                +[](tag_DBA& r) {
                  r.SetNumeroMMA(1);
                  r.SetRigaMMA(1);
                }),
            1);
  EXPECT_EQ(RigheArticolo<tag_DFV>(
                PB_DFV, 15,
                +[](tag_DFV& r) {
                  r.SetNumeroMMA(1);
                  r.SetRigaMMA(1);
                }),
            1);
  RecArt_T a = Leggi(15);
  ASSERT_EQ(mag.Del_Art(&a), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(RigheArticolo<tag_DOC>(PB_DOC, 15, nullptr), 1);
  EXPECT_EQ(RigheArticolo<tag_DOF>(PB_DOF, 15, nullptr), 1);
  EXPECT_EQ(RigheArticolo<tag_DBV>(PB_DBV, 15, nullptr), 1);
  EXPECT_EQ(RigheArticolo<tag_DBA>(PB_DBA, 15, nullptr), 1);
  EXPECT_EQ(RigheArticolo<tag_DFV>(PB_DFV, 15, nullptr), 1);
  for (const auto& [file, n] : Conta(15)) EXPECT_EQ(n, 0) << file;
  const auto after = Conta(0, true);
  for (const char* file : {"DOC", "DOF", "DBV", "DBA", "DFV"}) {
    EXPECT_EQ(after.at(file), totals.at(file)) << file;
    EXPECT_EQ(Conta(0).at(file), 1) << file;  // the line of 15 now without article
  }
  EXPECT_EQ(after.at("MAR"), 1);
  EXPECT_EQ(Leggi(16).Qta().Carichi(), 2);
  // An article without LIFO record, links or movements of its own.
  RecArt_T b = Leggi(17);
  EXPECT_EQ(mag.Del_Art(&b), 1);
  EXPECT_EQ(Conta(17)["LIF"], 0);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(ArticoloDelVarTest, DeletionIsAllOrNothingAndRefusesAnOpenTransaction) {
  EXPECT_GT(ExpectAllOrNothing(
                [&] {
                  RecArt_T a = Leggi(15);
                  return mag.Del_Art(&a);
                },
                true),
            15);
  // Some 260 disk operations (on a server some 17 writes): every third
  // failed keeps the run short.
  EXPECT_GT(ExpectWholeOrAbsentOnDiskFailures(
                [&] {
                  RecArt_T a = Leggi(15);
                  return mag.Del_Art(&a);
                },
                3),
            OnServer() ? 15 : 200);
  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  RecArt_T a = Leggi(15);
  EXPECT_EQ(mag.Del_Art(&a), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "La cancellazione dell'articolo non è stata eseguita:\nè già aperta una transazione."});
  gBtFile.AbortTran();
  ChiudiTuttiIFile();
  EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  EXPECT_DATA_SOUND();
}

}  // namespace
