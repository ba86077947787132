// The world of the invoice-generation tests: three customers (one of the
// public administration), a payment type, a VAT causal, two articles, and
// delivery notes entered through the note rules with their stock
// movements; helpers that run a prospect and read back rows, invoices,
// notes, counters and stock.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonBDV.h"
#include "Format.h"
#include "GenerazioneFatture.h"
#include "CommonTmpFile.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

namespace genfat_test {

// Builds a small sales archive for a test and reads it back after invoicing. A test enters notes
// with the helpers, then runs the prospect, which works from the shared selection and leaves its
// rows in the first temporary file and its sums in the shared totals. The reading helpers then go
// straight to the files, so they see what was stored and not what a caller's copy holds. Global
// settings are replaced at the start, and the temporary directory is put back after the base class
// has closed down. Snapshots close the data files around the copy and open them again.
constexpr int32_t kRossi = 101, kBianchi = 102, kComune = 103;
inline const char* const kAnnullata =
    "Attenzione!\nLa generazione delle fatture non è stata completata:\nnessuna fattura è stata registrata, "
    "bolle, movimenti e contatori sono rimasti invariati.";

class GenerazioneFixture : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // records below would be written to files that may not be open.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(temp_.isValid());
    // The old directory has to be kept before the next line replaces it, as TearDown puts it back
    // from here.
    salvato_ = gDirTemp;
    // QTemporaryDir gives its path without a final separator, so the slash is added here.
    gDirTemp = temp_.path().toStdString() + "/";
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziVen = 0.0001;
    // The same causal that Bolla puts on its note lines.
    f1.SetCausaleScaricoVendita("VEN");
    Cliente(kRossi, "Caffè Rossi", 0);
    Cliente(kBianchi, "Bar Bianchi", 0);
    Cliente(kComune, "Comune di Città", ANA_CLIENTE_PA);
    tag_PGM p;
    p.SetCodice("RD");
    p.SetDescrizione("Rimessa diretta");
    p.SetTipo(PGM_RIMESSA_DIRETTA);
    // Slot 0 takes 100% of the taxable amount and, on the next line, 100% of the VAT, so one
    // instalment carries the whole invoice.
    p.SetPercImponibile(0, 100);
    p.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    tag_CIV civ;
    civ.SetCodice("22");
    civ.SetDescrizione("Iva 22%");
    civ.SetAliquota(22);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&civ), 1);
    Articolo(1);
    Articolo(2);
  }
  void TearDown() override {
    // The base closes down first, while gDirTemp still points at the test's directory; temp_
    // itself is removed later, when the fixture is destroyed.
    StockFixture::TearDown();
    gDirTemp = salvato_;
  }

  // Takes day, month, year and turns them round for SecondsFromYMD: D(1, 6) is 1 June 2024.
  static double D(int g, int m, int a = 2024) { return gUtil.SecondsFromYMD(a, m, g); }

  void Cliente(int32_t numero, const char* nome, int32_t flags) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetTipo(ANA_CLIENTE);
    a.SetCodice(win::Format("CLI%03d", numero));
    a.SetRagioneSociale(Cp(nome));
    a.SetIndirizzo(Cp("Via Città 1"));
    a.SetCitta(Cp("Forlì"));
    a.SetFlags(flags);
    // In a helper ASSERT leaves only the helper: the failure is recorded with the customer's
    // number, but SetUp goes on to its next line.
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1) << numero;
  }

  // A note of nRighe lines entered through the note rules; rif is the
  // customer's own reference (dated as the note).
  tag_BDV Bolla(double data, int32_t cliente, int16_t tipo, char flag, int nRighe, const std::string& rif = "",
                bool conCausale = true) {
    // The number is not set here: InsRigaBDV receives the header by pointer and LeggiBolla later
    // searches by its number. At least one line is therefore needed; BollaVuota makes the note
    // without lines.
    tag_BDV b;
    b.SetData(data);
    b.SetCliente(cliente);
    b.SetTipoRaggruppamento(tipo);
    b.SetFlagFatturazione(flag);
    b.SetPagamento("RD");
    if (!rif.empty()) {
      b.SetRifOrdineCliente(Cp(rif));
      b.SetDataOrdineCliente(data);
    }
    for (int i = 1; i <= nRighe; ++i) {
      tag_DBV r;
      // Articles alternate and quantities grow: three lines give articles 2, 1, 2 with quantities
      // 2, 3, 4, which at 2.5 make 5, 7.5 and 10, so 22.5 before VAT.
      r.SetArticolo(1 + i % 2);
      r.SetDescrizione(Cp("Caffè € Città " + std::to_string(i)));
      r.SetQuantita(i + 1);
      r.SetPrezzo(2.5);
      r.SetCausaleMagazzino("VEN");
      r.SetCausaleIVA("22");
      r.SetAliquotaIVA(22);
      EXPECT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1) << ::testing::PrintToString(box_.Texts());
      // Runs after the insertion, because SenzaIVA looks the stored line up again by the key that
      // r holds by then.
      if (!conCausale) SenzaIVA(b, r);
    }
    return LeggiBolla(b);
  }
  // A line left without VAT, as older data may hold it (the runner refuses
  // it); the note's totals follow.
  void SenzaIVA(tag_BDV& b, const tag_DBV& r) {
    tag_DBV l = r, vecchia = r;
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&l), 1);
    // The stored line is copied before its VAT is cleared, since the write below needs the old
    // image next to the new one.
    vecchia = l;
    l.SetCausaleIVA("");
    l.SetAliquotaIVA(0);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioBollaDiVendita(&l, &vecchia), 1);
    ASSERT_EQ(gBtFile.InitTran(), 1);
    // EXPECT and not ASSERT: on a failure the function must still reach EndTran, or the
    // transaction opened above would stay open.
    EXPECT_EQ(bdv.AggImpRecBDV(&b), 1);
    ASSERT_EQ(gBtFile.EndTran(), 1);
  }
  // A note header stored without any line.
  tag_BDV BollaVuota(double data, int32_t cliente) {
    tag_BDV b;
    b.SetData(data);
    b.SetCliente(cliente);
    b.SetFlagFatturazione('S');
    b.SetPagamento("RD");
    int32_t n = 0;
    // With no line to insert, the number is taken from the counter directly and the header is
    // written as it stands, with no totals worked out.
    EXPECT_EQ(bdv.GetNewNumBDV(&n), 1);
    b.SetNumero(n);
    EXPECT_EQ(gCommonRecord.PutRecordBollaDiVendita(&b), 1);
    return b;
  }
  tag_BDV LeggiBolla(const tag_BDV& b) {
    tag_BDV l;
    EXPECT_EQ(gCommonRecord.GetRecordBollaDiVendita(&l, b.Data(), b.Numero()), 1);
    return l;
  }

  void Prospetto(double riferimento, char normali = 'S', char totale = 'S', int32_t cliente = 0) {
    // Starts from an empty selection, so that nothing set by an earlier prospect of the same test
    // carries over.
    sel = tag_SelGenFat{};
    sel.DataRiferimento = riferimento;
    sel.DataFatture = riferimento;
    sel.Cliente = cliente;
    sel.BolleNormali = normali;
    sel.BolleTotale = totale;
    // Fills the periods in the selection from the fields set above, so it has to come after them
    // and before the prospect.
    CCommonGenFat::CalcolaPeriodi(&sel);
    ASSERT_EQ(gen.GeneraProspetto(sel, D(1, 6), &totali), 1) << ::testing::PrintToString(box_.Texts());
  }
  // The rows of the working file in key 1 order.
  static std::vector<tag_GenFatDaBol> Righe() {
    std::vector<tag_GenFatDaBol> out;
    orv::RecordKey k;
    tag_GenFatDaBol r;
    // The first read starts from an empty key; k then carries the position from one read to the
    // next. A nonzero status ends the list.
    int st = gBtFile.GetGreaterEqualRec(&gPBTmp[0], r.bytes, k.b, 1, nullptr, BtSilenzio::Tace);
    for (; st == 0; st = gBtFile.GetGreaterRec(&gPBTmp[0], r.bytes, k.b, 1, nullptr, BtSilenzio::Tace))
      out.push_back(r);
    return out;
  }

  static void Contatore(const char* codice, int32_t valore) {
    tag_TabNum n;
    n.SetCodiceTabella(codice);
    n.SetNumero(valore);
    unsigned char key[KEY_BUFFER_SIZE] = {};
    // Copies exactly four bytes, so the code must have at least three characters plus its
    // terminator.
    std::memcpy(key, codice, 4);
    tag_TabNum c;
    uint32_t len = tag_TabNum::kSize;
    if (gBtFile.GetEqualTabRec(&gPB[PB_TAB], c.bytes, &len, key, 0, nullptr, BtSilenzio::Tace) == 0) {
      // The length is passed by pointer and the read may have changed it, so it is set again
      // before the write. The record written is n, holding just the code and the number, and not
      // the one read into c.
      len = tag_TabNum::kSize;
      ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], n.bytes, &len, "test", BtSilenzio::Segnala), 0);
    } else {
      len = tag_TabNum::kSize;
      ASSERT_EQ(gBtFile.InsertTabRec(&gPB[PB_TAB], n.bytes, &len, "test", BtSilenzio::Segnala), 0);
    }
  }
  static int32_t Numero(const char* codice) {
    tag_TabNum n;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, codice, 4);
    uint32_t len = tag_TabNum::kSize;
    // A missing counter gives -1, which keeps it apart from a counter standing at 0.
    return gBtFile.GetEqualTabRec(&gPB[PB_TAB], n.bytes, &len, key, 0, nullptr, BtSilenzio::Tace) == 0 ? n.Numero()
                                                                                                       : -1;
  }

  tag_FDV FatturaDi(const tag_BDV& b) {
    // The note is read again because the caller's copy may date from before the invoicing and so
    // lack the invoice's date and number.
    const tag_BDV l = LeggiBolla(b);
    tag_FDV f;
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, l.DataFattura(), l.NumeroFattura()), 1) << b.Numero();
    return f;
  }
  static std::vector<tag_DFV> RigheFattura(const tag_FDV& f) {
    std::vector<tag_DFV> out;
    orv::RecordKey k;
    k.F64(f.Data()).I32(f.Numero()).I16(0);
    tag_DFV d;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_DFV], &d, k.b, 0, nullptr, BtSilenzio::Tace);
    for (; st == 0 && d.Data() == f.Data() && d.Numero() == f.Numero();
         st = gBtFile.GetGreaterRec(&gPB[PB_DFV], &d, k.b, 0, nullptr, BtSilenzio::Tace))
      out.push_back(d);
    return out;
  }
  static int ContaFatture() { return static_cast<int>(gBtFile.GetRecordCount(&gPB[PB_FDV], 0)); }

  // The quantity blocks of the two articles.
  std::vector<std::string> Giacenze() {
    std::vector<std::string> out;
    for (int32_t a : {1, 2}) {
      const RecArt_T art = Leggi(a);
      // The length is given explicitly, so zero bytes inside the record do not cut the string and
      // a comparison covers the whole record.
      out.emplace_back(reinterpret_cast<const char*>(art.bytes), RecArt_T::kSize);
    }
    return out;
  }

  // Every movement of the notes' lines names the invoice line made from it.
  void MovimentiNominanoLeFatture(const std::vector<tag_BDV>& bolle) {
    for (const tag_BDV& b : bolle) {
      const tag_FDV f = FatturaDi(b);
      std::map<int16_t, int16_t> rigaDi;  // note line -> invoice line
      // One invoice may gather several notes, so only the lines that name this note enter the map.
      for (const tag_DFV& d : RigheFattura(f))
        if (d.NumeroBolla() == b.Numero()) rigaDi[d.RigaBolla()] = d.Riga();
      orv::RecordKey k;
      k.F64(b.Data()).I32(b.Numero()).I16(0);
      tag_DBV l;
      int st = gBtFile.GetGreaterEqualRec(&gPB[PB_DBV], l.bytes, k.b, 0, nullptr, BtSilenzio::Tace);
      int viste = 0;
      for (; st == 0 && l.Data() == b.Data() && l.Numero() == b.Numero();
           st = gBtFile.GetGreaterRec(&gPB[PB_DBV], l.bytes, k.b, 0, nullptr, BtSilenzio::Tace)) {
        ++viste;
        ASSERT_NE(l.NumeroMMA(), 0);
        tag_MMA m;
        m.SetNumero(l.NumeroMMA());
        m.SetRiga(l.RigaMMA());
        ASSERT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&m), 1);
        EXPECT_EQ(m.DataFattura(), f.Data());
        EXPECT_EQ(m.NumeroFattura(), f.Numero());
        // A note line missing from the invoice gives 0 from the map, so a movement naming a real
        // invoice line would then fail here.
        EXPECT_EQ(m.RigaFattura(), rigaDi[l.Riga()]) << "bolla " << b.Numero() << " riga " << l.Riga();
      }
      // Without this count a note with no lines would pass, as the loop would check nothing.
      EXPECT_GT(viste, 0);
    }
  }

  FileSnapshot Fotografia() {
    // The files are closed before the copy so that what is on disk is complete, and opened again
    // for the rest of the test.
    ChiudiTuttiIFile();
    FileSnapshot s = FileSnapshot::Saved(Root());
    EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
    return s;
  }
  void Ripristina(const FileSnapshot& s) {
    // The files must not be open while they are replaced on disk.
    ChiudiTuttiIFile();
    Restore(s);
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }

  QTemporaryDir temp_;
  std::string salvato_;
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  CCommonGenFat gen = ConAvvisi<CCommonGenFat>();
  tag_TabF1 f1;
  tag_SelGenFat sel;
  TotaliGenFat totali;
};

}  // namespace genfat_test
