// Invoices generated from delivery notes on real files: the periods of the
// grouping kinds, grouping by kind with reference rows, credit notes and
// public-administration invoices numbered apart, deactivated rows, notes
// without lines, a line without VAT causal rolling the whole run back,
// every write or disk operation of a run failing in turn, and what the run
// says when the disk fails at the end of its commit.
#include <algorithm>
#include <cerrno>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "GenerazioneFattureFixture.h"
#include "BtrTesting.h"

namespace {

using namespace genfat_test;

struct CasoPeriodo {
  int g, m, a;
  int mese[4], quindicina[4], decade[4], settimana[4];  // from d/m, to d/m
};

TEST(PeriodiGenerazione, FollowTheReferenceDate) {
  const CasoPeriodo casi[] = {
      // Monday 25 March 2024: six days left, so February; day 25 closes the second decade.
      {25, 3, 2024, {1, 2, 29, 2}, {1, 3, 15, 3}, {10, 3, 20, 3}, {18, 3, 24, 3}},
      // Tuesday 26 March: five days left, March itself.
      {26, 3, 2024, {1, 3, 31, 3}, {15, 3, 31, 3}, {20, 3, 31, 3}, {18, 3, 24, 3}},
      // Thursday 28 March: its own week.
      {28, 3, 2024, {1, 3, 31, 3}, {15, 3, 31, 3}, {20, 3, 31, 3}, {25, 3, 31, 3}},
      // Wednesday 3 January: back into December of the year before.
      {3, 1, 2024, {1, 12, 31, 12}, {15, 12, 31, 12}, {20, 12, 31, 12}, {25, 12, 31, 12}},
      // Saturday 2 March of a leap year: February has 29 days.
      {2, 3, 2024, {1, 2, 29, 2}, {15, 2, 29, 2}, {20, 2, 29, 2}, {26, 2, 3, 3}},
      // Tuesday 27 February 2024.
      {27, 2, 2024, {1, 2, 29, 2}, {15, 2, 29, 2}, {20, 2, 29, 2}, {19, 2, 25, 2}},
  };
  for (const CasoPeriodo& c : casi) {
    tag_SelGenFat s;
    s.DataRiferimento = gUtil.SecondsFromYMD(c.a, c.m, c.g);
    CCommonGenFat::CalcolaPeriodi(&s);
    auto testo = [](double da, double a) { return gUtil.Format10D(da) + "-" + gUtil.Format10D(a); };
    auto atteso = [&](const int* p) {
      const int annoDa = p[1] > c.m ? c.a - 1 : c.a, annoA = p[3] > c.m ? c.a - 1 : c.a;
      return testo(gUtil.SecondsFromYMD(annoDa, p[1], p[0]), gUtil.SecondsFromYMD(annoA, p[3], p[2]));
    };
    const std::string chi = gUtil.Format10D(s.DataRiferimento);
    EXPECT_EQ(testo(s.Mensili[0], s.Mensili[1]), atteso(c.mese)) << chi;
    EXPECT_EQ(testo(s.Quindicinali[0], s.Quindicinali[1]), atteso(c.quindicina)) << chi;
    EXPECT_EQ(testo(s.Decadali[0], s.Decadali[1]), atteso(c.decade)) << chi;
    EXPECT_EQ(testo(s.Settimanali[0], s.Settimanali[1]), atteso(c.settimana)) << chi;
  }
}

TEST_F(GenerazioneFixture, EachGroupingKindMakesItsInvoicesOnce) {
  Contatore("NFDV", 7);
  // Rossi: two monthly notes of February (one invoice), one of March
  // (outside the period: not listed).
  const tag_BDV m1 = Bolla(D(5, 2), kRossi, 4, 'S', 2);
  const tag_BDV m2 = Bolla(D(20, 2), kRossi, 4, 'S', 1);
  const tag_BDV fuori = Bolla(D(8, 3), kRossi, 4, 'S', 1);
  // Bianchi: two normal notes (two invoices), one with total grouping.
  const tag_BDV n1 = Bolla(D(6, 3), kBianchi, 0, 'S', 1);
  const tag_BDV n2 = Bolla(D(7, 3), kBianchi, 0, 'S', 1);
  const tag_BDV t1 = Bolla(D(9, 1), kBianchi, 5, 'S', 1);
  // Never invoiced: flag 'N'.
  const tag_BDV no = Bolla(D(10, 3), kBianchi, 0, 'N', 1);
  const auto giacenze = Giacenze();

  Prospetto(D(25, 3), 'S', 'N');
  EXPECT_EQ(Righe().size(), 4u);  // m1, m2, n1, n2
  Prospetto(D(25, 3));
  const auto righe = Righe();
  ASSERT_EQ(righe.size(), 5u);
  // Prospective numbers from counter + 1: the monthly pair shares one.
  std::map<int32_t, int32_t> numeroDi;
  for (const tag_GenFatDaBol& r : righe) numeroDi[r.NumeroBolla()] = r.NumeroFattura();
  EXPECT_EQ(numeroDi[m1.Numero()], numeroDi[m2.Numero()]);
  EXPECT_NE(numeroDi[n1.Numero()], numeroDi[n2.Numero()]);
  std::set<int32_t> numeri;
  for (auto& [b, n] : numeroDi) numeri.insert(n);
  EXPECT_EQ(numeri, (std::set<int32_t>{8, 9, 10, 11}));
  EXPECT_DOUBLE_EQ(totali.Totale, m1.Totale() + m2.Totale() + n1.Totale() + n2.Totale() + t1.Totale());

  int fatte = 0;
  ASSERT_EQ(gen.GeneraFatture(&f1, &fatte), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(fatte, 4);
  EXPECT_EQ(Numero("NFDV"), 11);

  // The monthly invoice: a reference row before each note's lines.
  const tag_FDV mensile = FatturaDi(m1);
  EXPECT_EQ(mensile.Cliente(), kRossi);
  EXPECT_EQ(mensile.Flags(), 0);
  EXPECT_EQ(FatturaDi(m2).Numero(), mensile.Numero());
  const auto dm = RigheFattura(mensile);
  ASSERT_EQ(dm.size(), 5u);
  EXPECT_EQ(dm[0].Descrizione(), "* Doc.di Tr. " + std::to_string(m1.Numero()) + " del 05/02/24 *");
  EXPECT_EQ(dm[1].NumeroBolla(), m1.Numero());
  EXPECT_EQ(dm[3].Descrizione(), "* Doc.di Tr. " + std::to_string(m2.Numero()) + " del 20/02/24 *");
  EXPECT_EQ(dm[4].Descrizione(), Cp("Caffè € Città 1"));
  EXPECT_DOUBLE_EQ(mensile.Totale(), m1.Totale() + m2.Totale());
  // Normal notes: one invoice each, flagged and carrying the note.
  for (const tag_BDV& n : {n1, n2}) {
    const tag_FDV f = FatturaDi(n);
    EXPECT_EQ(f.Flags(), FDV_DA_BOLLE);
    EXPECT_EQ(f.NumeroBolla(), n.Numero());
    const auto d = RigheFattura(f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].FlagsBolla(), FDV_DA_BOLLE);
  }
  EXPECT_NE(FatturaDi(n1).Numero(), FatturaDi(n2).Numero());
  EXPECT_NE(FatturaDi(t1).Numero(), 0);
  EXPECT_EQ(LeggiBolla(fuori).NumeroFattura(), 0);
  EXPECT_EQ(LeggiBolla(no).NumeroFattura(), 0);
  // Stock untouched; every movement of the notes names its invoice line.
  EXPECT_EQ(Giacenze(), giacenze);
  MovimentiNominanoLeFatture({m1, m2, n1, n2, t1});
  EXPECT_DATA_SOUND();

  // A second prospect lists only what is left.
  Prospetto(D(31, 3));
  const auto resto = Righe();
  ASSERT_EQ(resto.size(), 1u);
  EXPECT_EQ(resto[0].NumeroBolla(), fuori.Numero());
  EXPECT_EQ(resto[0].NumeroFattura(), 12);
}

TEST_F(GenerazioneFixture, CreditNotesAndPublicAdministrationInvoicesStayApart) {
  Contatore("NFDV", 4);
  Contatore("FNPA", 4);
  const tag_BDV pa = Bolla(D(4, 3), kComune, 0, 'S', 1);
  const tag_BDV piana = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  const tag_BDV reso = Bolla(D(6, 3), kRossi, 4, 'C', 2, "RESO-7");
  Prospetto(D(26, 3));
  std::map<int32_t, tag_GenFatDaBol> riga;
  for (const tag_GenFatDaBol& r : Righe()) riga[r.NumeroBolla()] = r;
  // The two counters both propose 5: one for the town, one for Rossi.
  EXPECT_EQ(riga[pa.Numero()].NumeroFattura(), 5);
  EXPECT_EQ(riga[piana.Numero()].NumeroFattura(), 5);
  EXPECT_EQ(riga[pa.Numero()].PubblicaAmm(), 1);
  EXPECT_EQ(riga[reso.Numero()].NotaCredito(), 1);

  std::vector<FatturaGenerata> anteprima;
  ASSERT_EQ(gen.CostruisciFatture(&anteprima), 1);
  EXPECT_EQ(anteprima.size(), 3u);

  int fatte = 0;
  ASSERT_EQ(gen.GeneraFatture(&f1, &fatte), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(fatte, 3);
  CCommonDocumenti doc = ConAvvisi<CCommonDocumenti>();
  const tag_FDV fPA = FatturaDi(pa), fPiana = FatturaDi(piana), fNC = FatturaDi(reso);
  EXPECT_EQ(fPA.Numero(), doc.CodificaNumSerie(5, "PA"));
  EXPECT_EQ(fPA.Cliente(), kComune);
  EXPECT_EQ(fPA.Flags(), FDV_DA_BOLLE | FDV_PA);
  EXPECT_EQ(fPiana.Numero(), 5);
  EXPECT_EQ(fPiana.Cliente(), kRossi);
  EXPECT_EQ(RigheFattura(fPA).size(), 1u);
  EXPECT_EQ(RigheFattura(fPiana).size(), 1u);
  // The credit note: series "NC" from its own counter, negative goods.
  EXPECT_EQ(fNC.Numero(), doc.CodificaNumSerie(1, "NC"));
  EXPECT_EQ(fNC.Flags(), FDV_NOTA_CREDITO);
  EXPECT_DOUBLE_EQ(fNC.Totale(), -reso.Totale());
  const auto d = RigheFattura(fNC);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].Descrizione(), "* Vs. D.d.t. RESO-7 del 06/03/24 *");
  EXPECT_LT(d[1].Quantita(), 0);
  EXPECT_LT(d[1].Importo(), 0);
  EXPECT_EQ(Numero("NFDV"), 5);
  EXPECT_EQ(Numero("FNPA"), 5);
  EXPECT_EQ(Numero("FNNC"), 1);
  MovimentiNominanoLeFatture({pa, piana, reso});
  EXPECT_DATA_SOUND();

  // A line of the credit note changed, then the note re-dated: its note's
  // movements follow, without a word.
  box_.Clear();
  tag_FDV nc = fNC;
  tag_DFV prezzo = d[1];
  prezzo.SetPrezzo(3);
  ASSERT_EQ(gen.UpdRigaFDV(&f1, &nc, &d[1], &prezzo), 1) << ::testing::PrintToString(box_.Texts());
  const tag_FDV salvata = nc;
  nc.SetData(D(27, 3));
  ASSERT_EQ(gen.MemorizzaTestataFDV(&f1, &salvata, &nc, 0), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  MovimentiNominanoLeFatture({reso});
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneFixture, TheExcessOfANoteLineIsInvoicedWithItsLine) {
  f1.SetCausaleCaricoOrdineCliente("OCL");
  f1.SetCausaleScaricoVenditaOrdine("EVA");
  tag_OCL o;
  o.SetData(D(1, 3));
  o.SetCliente(kRossi);
  tag_DOC ordinata;
  ordinata.SetArticolo(1);
  ordinata.SetQuantita(2);
  ordinata.SetPrezzo(2.5);
  ordinata.SetAliquotaIVA(22);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &o, &ordinata), 1) << ::testing::PrintToString(box_.Texts());
  tag_BDV b;
  b.SetData(D(4, 3));
  b.SetCliente(kRossi);
  b.SetFlagFatturazione('S');
  b.SetPagamento("RD");
  tag_DBV r;
  r.SetArticolo(1);
  r.SetDescrizione(Cp("Caffè € Città"));
  r.SetQuantita(5);
  r.SetPrezzo(2.5);
  r.SetCausaleMagazzino("VEN");
  r.SetCausaleIVA("22");
  r.SetAliquotaIVA(22);
  r.SetDataOrdine(o.Data());
  r.SetNumeroOrdine(o.Numero());
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_NE(r.NumeroMMA2(), 0);  // 3 beyond the order
  Prospetto(D(26, 3));
  int fatte = 0;
  ASSERT_EQ(gen.GeneraFatture(&f1, &fatte), 1) << ::testing::PrintToString(box_.Texts());
  const tag_FDV f = FatturaDi(b);
  for (const tag_DFV& d : RigheFattura(f)) {
    if (d.Articolo() == 0) continue;
    EXPECT_EQ(d.NumeroMMA2(), r.NumeroMMA2());
    tag_MMA e;
    e.SetNumero(r.NumeroMMA2());
    e.SetRiga(r.RigaMMA2());
    ASSERT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&e), 1);
    EXPECT_EQ(e.NumeroFattura(), f.Numero());
    EXPECT_EQ(e.RigaFattura(), d.Riga());
  }
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneFixture, AMissingPaymentTypeNamesTheCustomerAndTheNote) {
  Contatore("NFDV", 3);
  tag_BDV b = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  tag_BDV vecchia = b;
  b.SetPagamento("ZZ");
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&b, &vecchia), 1);
  const FileSnapshot prima = Fotografia();
  Prospetto(D(26, 3));
  box_.Clear();
  int fatte = 7;
  EXPECT_EQ(gen.GeneraFatture(&f1, &fatte), 0);
  const std::string testo = win::Format(
      "Generazione interrotta: il tipo di pagamento \"ZZ\" del cliente 101 Caffè Rossi (bolla %d del 05/03/2024) "
      "non esiste.",
      b.Numero());
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{testo, kAnnullata}));
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneFixture, DeactivatedRowsAndNotesWithoutLinesStayUninvoiced) {
  const tag_BDV a = Bolla(D(4, 3), kRossi, 0, 'S', 1);
  const tag_BDV b = Bolla(D(5, 3), kRossi, 0, 'S', 1);
  const tag_BDV vuota = BollaVuota(D(6, 3), kBianchi);
  Prospetto(D(26, 3));
  auto righe = Righe();
  ASSERT_EQ(righe.size(), 3u);
  const double prima = totali.Totale;
  tag_GenFatDaBol r = righe[0].NumeroBolla() == b.Numero() ? righe[0] : righe[1];
  ASSERT_EQ(gen.CambiaStatoRiga(&r, &totali), 1);
  EXPECT_EQ(r.Disattivata(), 1);
  EXPECT_DOUBLE_EQ(totali.Totale, prima - b.Totale());
  ASSERT_EQ(gen.ImpostaStatoTutte(0, &totali), 1);
  EXPECT_NEAR(totali.Totale, 0, 1e-9);
  ASSERT_EQ(gen.ImpostaStatoTutte(1, &totali), 1);
  EXPECT_DOUBLE_EQ(totali.Totale, prima);
  ASSERT_EQ(gen.CambiaStatoRiga(&r, &totali), 1);

  int fatte = 0;
  ASSERT_EQ(gen.GeneraFatture(&f1, &fatte), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(fatte, 1);  // the empty note opens none
  EXPECT_NE(LeggiBolla(a).NumeroFattura(), 0);
  EXPECT_EQ(LeggiBolla(b).NumeroFattura(), 0);
  EXPECT_EQ(LeggiBolla(vuota).NumeroFattura(), 0);
  EXPECT_EQ(ContaFatture(), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneFixture, ALineWithoutVatCausalRollsTheWholeRunBack) {
  Contatore("NFDV", 3);
  Bolla(D(4, 3), kRossi, 0, 'S', 2);
  const tag_BDV senza = Bolla(D(5, 3), kBianchi, 0, 'S', 1, "", false);
  Bolla(D(6, 3), kComune, 0, 'S', 1);
  const FileSnapshot prima = Fotografia();
  Prospetto(D(26, 3));  // writes no data file
  box_.Clear();
  int fatte = 7;
  EXPECT_EQ(gen.GeneraFatture(&f1, &fatte), 0);
  EXPECT_EQ(fatte, 0);
  const std::string causale = win::Format("Data 05/03/24 - %d - Riga 1: Manca causale IVA", senza.Numero());
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{causale, kAnnullata}));
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_EQ(Numero("NFDV"), 3);
  EXPECT_EQ(ContaFatture(), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneFixture, AWriteFailingAtEachStepLeavesEveryFileAsItWas) {
  Bolla(D(4, 3), kRossi, 4, 'S', 2);
  Bolla(D(5, 3), kRossi, 4, 'S', 1);
  Bolla(D(6, 3), kComune, 0, 'S', 1);
  const FileSnapshot prima = Fotografia();
  Prospetto(D(26, 3));
  btr::CountWrites();
  ASSERT_EQ(gen.GeneraFatture(&f1), 1) << ::testing::PrintToString(box_.Texts());
  const int scritture = btr::WritesCounted();
  ASSERT_GT(scritture, 10);
  for (int n = 1; n <= scritture; ++n) {
    Ripristina(prima);
    Prospetto(D(26, 3));
    box_.Clear();
    btr::FailWriteAt(n, B_IO_ERROR);
    EXPECT_EQ(gen.GeneraFatture(&f1), 0) << "scrittura " << n;
    btr::CountWrites();
    EXPECT_EQ(box_.Texts().back(), kAnnullata) << "scrittura " << n;
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "scrittura " << n << " di " << scritture;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(GenerazioneFixture, ADiskFailingAtAnyOperationLeavesTheRunWholeOrAbsent) {
  // On a server root the failures are the engine's writes, those of the
  // prospect's local working file too: the sweep above covers the run's.
  if (OnServer()) GTEST_SKIP() << "the write-failure sweep covers the server";
  Bolla(D(4, 3), kRossi, 4, 'S', 2);
  Bolla(D(5, 3), kComune, 0, 'S', 1);
  const int operazioni = ExpectWholeOrAbsentOnDiskFailures([&] {
    Prospetto(D(26, 3));
    return gen.GeneraFatture(&f1);
  });
  EXPECT_GT(operazioni, 60);
  EXPECT_DATA_SOUND();
}

// A disk whose syncs fail from one of them on, and on which nothing can be
// read back once one failed: a run said done has its invoices, one said
// rolled back has none; after a commit whose outcome the engine could not
// read back (said by the engine), the run says nothing of its own: the
// invoices may well be stored.
struct DiscoIllegibile {
  static inline std::string radice;
  static inline int conta = 0, da = 0;
  static int Guasto(btr::IoOp op, const char* path) {
    if (da == 0 || std::string(path).compare(0, radice.size(), radice) != 0) return 0;
    if (op == btr::IoOp::Check) return conta >= da ? EIO : 0;
    return op == btr::IoOp::Sync && ++conta >= da ? EIO : 0;
  }
  explicit DiscoIllegibile(const std::string& r) {
    radice = r;
    da = 0;
    btr::SetIoFault(Guasto);
  }
  ~DiscoIllegibile() { btr::SetIoFault(nullptr); }
  void Arma(int n) {
    conta = 0;
    da = n;
  }
  bool Raggiunto() {
    const bool si = conta >= da;
    da = 0;
    return si;
  }
};

TEST_F(GenerazioneFixture, AfterACommitOfUnknownOutcomeTheRunAddsNoRollbackText) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  DiscoIllegibile disco(Root());
  Bolla(D(4, 3), kRossi, 4, 'S', 2);
  Bolla(D(5, 3), kComune, 0, 'S', 1);
  const FileSnapshot prima = Fotografia();  // the files opened again, seen by the fault
  int fatte = 0, annullate = 0, incerte = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "syncs failing from " << n);
    ASSERT_LT(n, 200);
    Ripristina(prima);
    Prospetto(D(26, 3));
    box_.Clear();
    disco.Arma(n);
    const int esito = gen.GeneraFatture(&f1);
    const bool finito = !disco.Raggiunto();
    const std::vector<std::string> testi = box_.Texts();
    box_.Clear();
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    const int fatture = ContaFatture();
    const bool incerto = std::any_of(testi.begin(), testi.end(), [](const std::string& t) {
      return t.find("non è stato possibile rileggere se le modifiche") != std::string::npos;
    });
    if (esito == 1) {
      ++fatte;
      EXPECT_EQ(fatture, 2) << ::testing::PrintToString(testi);
    } else if (incerto) {
      ++incerte;
      EXPECT_EQ(std::count(testi.begin(), testi.end(), std::string(kAnnullata)), 0)
          << fatture << " invoices stored: " << ::testing::PrintToString(testi);
    } else {
      ++annullate;
      EXPECT_EQ(fatture, 0) << ::testing::PrintToString(testi);
      ASSERT_FALSE(testi.empty());
      EXPECT_EQ(testi.back(), kAnnullata);
    }
    if (finito || HasFailure()) break;
  }
  EXPECT_GE(fatte, 1);
  EXPECT_GE(annullate, 1);
  EXPECT_GE(incerte, 1);
  Ripristina(prima);
  EXPECT_DATA_SOUND();
}

}  // namespace
