// The postings of sales invoices and invoice payments to accounting and the
// check of the posted payments, on real files: a month with an invoice at
// two rates paid by two bank receipts, a split-payment invoice, a credit
// note and a delivery voucher; repeated, forced, deleted and posted again;
// every write of a run failing in turn.
#include <gtest/gtest.h>

#include "DaPagare.h"
#include "CbiChecker.h"
#include "ContabilizzazioniFixture.h"

namespace {

using namespace contabilizza_test;

TEST_F(ContabilizzazioniTest, AMonthIsPostedOnceWithItsVatSplitPaymentAndBankReceipts) {
  Mese();
  ProssimeFatture prossime;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(CercaPrimaFattura(prossime, avvisi));
  EXPECT_EQ(prossime.daData, f1.Data());
  EXPECT_EQ(prossime.aNumero, f3.Numero());  // the voucher is never proposed

  const EsitoFatture e = Posta();
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.contabilizzate, 3);
  EXPECT_EQ(e.movimentiRiBa, 2);
  EXPECT_EQ(MessaggioFinale(e, 0), "Aggiornamento terminato.\nFatture contabilizzate: 3\nFatture senza righe da "
                                   "contabilizzare: 0\nMovimenti Ri.Ba. scritti: 2");
  // Customer charged 100 + 22 + 50 + 5 + the fees 2.50, then credited by
  // the two receipts; the fees credited to their account.
  EXPECT_NEAR(Dare(kSocieta, 3), 179.5 + 48.8 + 0, 0.001);
  EXPECT_NEAR(Avere(kSpese, 3), 2.5, 0.001);
  EXPECT_NEAR(Avere(kRicavi22, 3), 140, 0.001);
  EXPECT_NEAR(Avere(kRicavi10, 3), 50, 0.001);
  EXPECT_NEAR(Avere(kIVAVendite, 3), 22 + 5 + 8.8 + 44, 0.001);
  // Split payment: the customer credited back the VAT, the P.A. account charged.
  EXPECT_NEAR(Dare(kIVAVenditePA, 3), 44, 0.001);
  EXPECT_NEAR(Avere(kPrivato, 3), 44, 0.001);
  EXPECT_NEAR(Dare(kEffetti, 3), 179.5, 0.001);  // both receipts: 150 + 27 + 2.50
  // Marked, with the register reference the posting gave.
  EXPECT_TRUE(Rileggi(f1).Flags() & FDV_CONTABILIZZATA);
  EXPECT_FALSE(Rileggi(f4).Flags() & FDV_CONTABILIZZATA);
  EXPECT_EQ(Rileggi(f1).RiferimentoContabile(), 1);
  EXPECT_EQ(Rileggi(f3).RiferimentoContabile(), 3);
  EXPECT_EQ(RigaDi(f3, MCO_IVA_VENDITE).RiferimentoVendite(), 3);
  EXPECT_EQ(RiBa(), (std::map<std::string, int>{{"Scad.04/04/2024", 1}, {"Scad.04/05/2024", 1}}));
  ASSERT_TRUE(CercaPrimaFattura(prossime, avvisi));
  EXPECT_EQ(prossime.daData, 0);
  EXPECT_TRUE(avvisi.Avvisi().empty());
  EXPECT_DATA_SOUND();

  // The same run again posts nothing; the forced update twice replaces.
  const int32_t ultimo = cc.GetLastNumMovCon();
  EXPECT_EQ(Posta().contabilizzate, 0);
  EXPECT_EQ(cc.GetLastNumMovCon(), ultimo);
  for (int i = 0; i < 2; ++i) {
    const EsitoFatture forzato = Posta(1);
    ASSERT_EQ(forzato.status, 9);
    EXPECT_EQ(forzato.movimentiRiBa, 2);
    EXPECT_EQ(forzato.riBaSostituiti, 2);
  }
  EXPECT_EQ(RiBa(), (std::map<std::string, int>{{"Scad.04/04/2024", 1}, {"Scad.04/05/2024", 1}}));
  EXPECT_NEAR(Dare(kEffetti, 3), 179.5, 0.001);
  EXPECT_DATA_SOUND();

  // The invoice movement deleted clears the mark; posted again, its
  // receipts are not doubled.
  const tag_MovCon riga = RigaDi(f1, MCO_IVA_VENDITE).MovCon();
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(orv::accounting::CancellaMovimento(&riga, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  EXPECT_FALSE(Rileggi(f1).Flags() & FDV_CONTABILIZZATA);
  const EsitoFatture dinuovo = Posta();
  EXPECT_EQ(dinuovo.contabilizzate, 1);
  EXPECT_EQ(dinuovo.movimentiRiBa, 0);
  EXPECT_EQ(dinuovo.riBaPresenti, 2);
  EXPECT_NEAR(Dare(kEffetti, 3), 179.5, 0.001);
  EXPECT_DATA_SOUND();
}

TEST_F(ContabilizzazioniTest, ForcedUpdateTakesAwayTheReceiptsOfAnInvoiceNoLongerPaidSo) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  tag_FDV f = Rileggi(f1);
  tag_FDV v = f;
  f.SetPagamento(" ");
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f, &v), 1);
  const EsitoFatture e = Posta(1);
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.riBaSostituiti, 2);
  EXPECT_EQ(e.movimentiRiBa, 0);
  EXPECT_TRUE(RiBa().empty());
  EXPECT_NEAR(Dare(kEffetti, 3), 0, 0.001);
}

TEST_F(ContabilizzazioniTest, ForcedUpdateLeavesUnpostedInvoicesAlone) {
  Mese();
  const EsitoFatture e = Posta(1);
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.movimentiRiBa, 0);
  EXPECT_TRUE(RiBa().empty());
  EXPECT_EQ(Dare(kEffetti, 3), 0);
  EXPECT_EQ(Avere(kSocieta, 3), 0);  // no credit before any charge
  EXPECT_DATA_SOUND();
}

TEST_F(ContabilizzazioniTest, ChecksBeforeTheStartNameWhatIsMissing) {
  Mese();
  tag_TabC1 p;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&p), 1);
  const tag_TabC1 buoni = p;
  p.SetContoIVAVenditePA(0);
  p.SetContoSpeseIncasso(0);
  p.SetCausaleEffetti("NONC'È"_cp);
  p.SetContoEffettiAttivi(kMastroCassa);  // a ledger, not a sub-account
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&p), 1);
  ContestoFatture c;
  EXPECT_EQ(PreparaFatture(c),
            (std::vector<std::string>{"Il conto 600 indicato come \"Conto Effetti Attivi\" nei parametri operativi\n"
                                      "non esiste o non \xE8 del tipo richiesto.",
                                      "Manca la causale per gli effetti attivi\nnei parametri operativi."}));
  // The invoice with collection fees and the split-payment one stop the
  // run before it starts; the forced update needs neither account.
  EXPECT_EQ(ControllaIntervalloFatture(c, Marzo(), 0),
            (std::vector<std::string>{"La fattura 1 del 05/03/2024 ha spese d'incasso:\nmanca il \"Conto Spese "
                                      "Incasso\" nei parametri operativi.",
                                      "La fattura 2 del 10/03/2024 \xE8 di un cliente P.A. o Split Payment:\n"
                                      "manca il \"Conto IVA Vendite P.A.\" nei parametri operativi."}));
  EXPECT_EQ(ControllaIntervalloFatture(c, Marzo(), 1), std::vector<std::string>{});
  IntervalloFatture fuori = Marzo();
  fuori.daData = Data(1, 12, 2023);
  EXPECT_EQ(ControllaIntervalloFatture(c, fuori, 0),
            (std::vector<std::string>{"Le date dell'intervallo devono essere nell'esercizio 2024."}));
  // A causal of the wrong register; a ledger as the fees account.
  p = buoni;
  p.SetCausaleFattureEmesse("PAG");
  p.SetContoSpeseIncasso(kMastroRicavi);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&p), 1);
  EXPECT_EQ(PreparaFatture(c), (std::vector<std::string>{"Il conto 200 indicato come \"Conto Spese Incasso\" nei "
                                                         "parametri operativi\nnon esiste o non \xE8 del tipo "
                                                         "richiesto.",
                                                         "La causale \"PAG\" (Causale Fatture Emesse) dei parametri "
                                                         "operativi\ndeve essere del registro IVA vendite."}));
}

TEST_F(ContabilizzazioniTest, ARunWithoutAnAccountItNeedsPostsNothingToAccountZero) {
  Mese();
  tag_TabC1 p;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&p), 1);
  const tag_TabC1 buoni = p;
  struct Caso {
    void (tag_TabC1::*togli)(int32_t);
    const char* messaggio;
  };
  for (const Caso& caso :
       {Caso{&tag_TabC1::SetContoSpeseIncasso, "La fattura 1 del 05/03/2024 ha spese d'incasso:\nmanca il \"Conto "
                                               "Spese Incasso\" nei parametri operativi."},
        Caso{&tag_TabC1::SetContoIVAVenditePA, "La fattura 2 del 10/03/2024 è di un cliente P.A. o Split "
                                               "Payment:\nmanca il \"Conto IVA Vendite P.A.\" nei parametri "
                                               "operativi."}}) {
    SCOPED_TRACE(caso.messaggio);
    p = buoni;
    (p.*caso.togli)(0);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&p), 1);
    const FileSnapshot prima = Fotografia();
    box_.Clear();
    const EsitoFatture e = Posta();
    EXPECT_NE(e.status, 9);
    EXPECT_EQ(TestiAvvisi(e.avvisi.Avvisi()), std::vector<std::string>{caso.messaggio});
    EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
}

TEST_F(ContabilizzazioniTest, AnErrorInTheLastInvoiceUndoesTheRun) {
  Mese();
  Documento(5, Data(28, 3, 2024), kSocieta, 0, " ", {{5, "22", 22, 0}});  // no sales account
  const FileSnapshot prima = Fotografia();
  box_.Clear();
  const EsitoFatture e = Posta();
  EXPECT_NE(e.status, 9);
  EXPECT_EQ(TestiAvvisi(e.avvisi.Avvisi()),
            (std::vector<std::string>{"Nella fattura 5 del 28/03/2024, manca il conto vendite in un dettaglio!"}));
  ASSERT_EQ(e.avvisi.Avvisi().size(), 1u);
  EXPECT_EQ(e.avvisi.Avvisi()[0].tipo, Avviso::Tipo::Errore);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

// An invoice of a series is named as everywhere else, series first.
TEST_F(ContabilizzazioniTest, AnInvoiceOfASeriesIsNamedWithItsSeries) {
  Mese();
  Documento(CCommonDocumenti().CodificaNumSerie(5, "PA"), Data(28, 3, 2024), kSocieta, 0, " ", {{5, "22", 22, 0}});
  const FileSnapshot prima = Fotografia();
  box_.Clear();
  const EsitoFatture e = Posta();
  EXPECT_NE(e.status, 9);
  EXPECT_EQ(TestiAvvisi(e.avvisi.Avvisi()),
            (std::vector<std::string>{"Nella fattura PA 5 del 28/03/2024, manca il conto vendite in un dettaglio!"}));
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(ContabilizzazioniTest, EveryFailingWriteOfAnInvoiceRunLeavesTheFilesAsTheyWere) {
  Mese();
  const ContestoFatture c = Contesto();
  OgniScritturaFallita([&] { return ContabilizzaFatture(c, Marzo(), 0, nullptr).status == 9 ? 1 : 0; }, 10);
  ASSERT_EQ(Posta().status, 9);
  OgniScritturaFallita([&] { return ContabilizzaFatture(c, Marzo(), 1, nullptr).status == 9 ? 1 : 0; }, 4);
}

// An invoice changed after posting (its movement deleted, a line added,
// its due dates made again) is posted with receipts of the new amounts:
// the old ones are taken away and said, never kept in silence.
TEST_F(ContabilizzazioniTest, AnInvoiceChangedAfterPostingHasItsStaleReceiptsReplaced) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  const tag_MovCon riga = RigaDi(f1, MCO_IVA_VENDITE).MovCon();
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(orv::accounting::CancellaMovimento(&riga, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  tag_DFV d;
  d.SetData(f1.Data());
  d.SetNumero(f1.Numero());
  d.SetRiga(4);
  d.SetDescrizione(win::Utf8ToCp1252("Caffè in più"));
  d.SetQuantita(1);
  d.SetPrezzo(50);
  d.SetImporto(50);
  d.SetCausaleIVA("22");
  d.SetAliquotaIVA(22);
  d.SetContoVendite(kRicavi22);
  ASSERT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d), 1);
  tag_FDV f = Rileggi(f1);
  tag_FDV v = f;
  f.SetImponibile(200);
  f.SetIVA(38);
  f.SetTotale(240.5);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f, &v), 1);
  CCommonFDV fdv;
  ASSERT_EQ(fdv.DelScadenzeCliente(&f), 1);
  ASSERT_EQ(fdv.GeneraScadenzeCliente(&f), 1);
  ASSERT_EQ(fdv.AggPagatoFDV(&f), 1);

  const ContestoFatture c = Contesto();
  OgniScritturaFallita([&] { return ContabilizzaFatture(c, Marzo(), 0, nullptr).status == 9 ? 1 : 0; }, 6);
  const EsitoFatture e = Posta();
  ASSERT_EQ(e.status, 9) << ::testing::PrintToString(TestiAvvisi(e.avvisi.Avvisi()));
  EXPECT_EQ(e.contabilizzate, 1);
  EXPECT_EQ(e.movimentiRiBa, 2);
  EXPECT_EQ(e.riBaCorretti, 2);
  EXPECT_EQ(e.riBaPresenti, 0);
  EXPECT_EQ(MessaggioFinale(e, 0),
            "Aggiornamento terminato.\nFatture contabilizzate: 1\nFatture senza righe da contabilizzare: 0\n"
            "Movimenti Ri.Ba. scritti: 2\nMovimenti Ri.Ba. tolti perché non corrispondevano più alle scadenze: 2"_cp);
  EXPECT_EQ(RiBa(), (std::map<std::string, int>{{"Scad.04/04/2024", 1}, {"Scad.04/05/2024", 1}}));
  EXPECT_NEAR(Dare(kEffetti, 3), 240.5, 0.001);
  EXPECT_NEAR(Dare(kSocieta, 3), 240.5 + 48.8, 0.001);
  EXPECT_DATA_SOUND();
}

// The receipts of due dates presented to the bank stay through a forced
// update (the customer is not charged again while the bank holds them);
// one that no longer agrees with its presented due date stops the run,
// naming the invoice, the list and the flow.
TEST_F(ContabilizzazioniTest, AReceiptPresentedToTheBankIsKeptAndADisagreementStopsTheRun) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  ASSERT_EQ(MarcaPresentate(Raccogli({}), Data(2, 4, 2024)), 1);
  const int32_t ultimo = cc.GetLastNumMovCon();
  const EsitoFatture e = Posta(1);
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.riBaPresentateTenute, 2);
  EXPECT_EQ(e.riBaSostituiti, 0);
  EXPECT_EQ(e.movimentiRiBa, 0);
  EXPECT_EQ(cc.GetLastNumMovCon(), ultimo) << "nothing taken away, nothing written";
  EXPECT_EQ(MessaggioFinale(e, 1), "Aggiornamento terminato.\nMovimenti Ri.Ba. scritti: 0 (in sostituzione di 0).\n"
                                   "Movimenti Ri.Ba. lasciati per scadenze presentate alla banca: 2");
  EXPECT_NEAR(Dare(kEffetti, 3), 179.5, 0.001);
  EXPECT_DATA_SOUND();

  // The presented due date changed behind the bank's back.
  tag_SCL s = Scadenze().front();
  ASSERT_EQ(s.NumeroFattura(), f1.Numero());
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  s.SetImponibile(s.Imponibile() + 10);
  ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  const FileSnapshot prima = Fotografia();
  const EsitoFatture r = Posta(1);
  EXPECT_NE(r.status, 9);
  EXPECT_EQ(
      TestiAvvisi(r.avvisi.Avvisi()),
      std::vector<std::string>{
          "Fattura 1 del 05/03/2024:\nLa scadenza del 04/04/2024 della fattura 1 del 05/03/2024 è stata "
          "presentata alla banca\nnella lista Ri.Ba. LRB20240402_00000.lrb (flusso CBI CBSTII20240402_00000.cbs).\nIl "
          "suo movimento Ri.Ba. muove 89,75, la scadenza chiede 99,75:\nsistemare la scadenza o il movimento "
          "prima di contabilizzare."});
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

// A credit note paid by bank receipts: its instalments are settled
// directly, so no receipt movement moves a credit to the effects account.
TEST_F(ContabilizzazioniTest, ACreditNoteByBankReceiptGetsNoReceiptMovement) {
  Mese();
  const tag_FDV nc =
      Documento(5, Data(26, 3, 2024), kSocieta, FDV_NOTA_CREDITO, "RB 30 60", {{-100, "22", 22, kRicavi22}});
  for (const tag_SCL& s : Scadenze())
    if (s.NumeroFattura() == nc.Numero()) {
      EXPECT_EQ(s.TipoPagamento(), PGM_RIMESSA_DIRETTA);
      EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareScadenza(s), -61);
    }
  const EsitoFatture e = Posta();
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.contabilizzate, 4);
  EXPECT_EQ(RiBa(), (std::map<std::string, int>{{"Scad.04/04/2024", 1}, {"Scad.04/05/2024", 1}}));
  EXPECT_NEAR(Dare(kEffetti, 3), 179.5, 0.001);
  EXPECT_DATA_SOUND();
}

// The data-file checker names an invoice whose movement charges another
// amount than its total, and a receipt movement that moves another amount
// than its due date.
TEST_F(ContabilizzazioniTest, TheCheckerNamesPostingsThatDisagreeWithTheirInvoiceOrDueDate) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  tag_FDV f = Rileggi(f1);
  f.SetTotale(180.5);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&f), 1);
  tag_SCL s = Scadenze().front();
  ASSERT_EQ(s.NumeroFattura(), f1.Numero());
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  s.SetSpeseIncasso(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  Problems p;
  CheckPostings(p);
  EXPECT_EQ(p, (Problems{"fattura 1 del 05/03/2024: il movimento addebita al cliente 179.50, il totale è 180.50",
                         "movimento Ri.Ba. 2 (fattura 1 del 05/03/2024, Scad.04/04/2024): importo 89.75, la scadenza "
                         "88.50"}));
}

// A quarter of bank-receipt invoices with collection fees, posted and
// presented: each customer is charged what the bank is asked to credit,
// the receipts move it all to the effects account, and the flow the bank
// gets holds the same amounts.
TEST_F(ContabilizzazioniTest, AQuarterOfFeesLeavesTheBooksEqualToWhatTheBankCredits) {
  tag_RecAna privato = Leggi(kPrivato);
  tag_RecAna vecchio = privato;
  privato.SetFlags(0);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&privato, &vecchio), 1);
  int32_t numero = 0;
  for (int mese = 1; mese <= 3; ++mese) {
    Documento(++numero, Data(10, mese, 2024), kSocieta, 0, "RB 30 60",
              {{100.01, "22", 22, kRicavi22}, {33.33, "10", 10, kRicavi10}}, 2.5);
    Documento(++numero, Data(20, mese, 2024), kPrivato, 0, "RB 30 60", {{10.05 * mese, "22", 22, kRicavi22}}, 3);
  }
  const EsitoFatture e = ContabilizzaFatture(Contesto(), {Data(1, 1, 2024), Data(31, 3, 2024), INT32_MAX}, 0, nullptr);
  ASSERT_EQ(e.status, 9) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(e.contabilizzate, 6);
  EXPECT_EQ(e.movimentiRiBa, 12);

  // The bank's flow: every receipt of the quarter, read back.
  const std::vector<tag_TmpRIBA> righe = Raccogli({});
  ASSERT_EQ(righe.size(), 12u);
  std::map<int32_t, double> accredito;
  for (const tag_TmpRIBA& r : righe) accredito[r.Cliente()] = gMath.AdjustDouble(accredito[r.Cliente()] + r.Importo());
  std::string errore;
  const std::string cbi = Flusso(righe, Creditore(Data(2, 1, 2024)), &errore);
  ASSERT_EQ(errore, "");
  FlussoCBI flusso;
  ASSERT_EQ(ControllaCBI(cbi, &flusso), "");
  int64_t centesimi = 0;
  for (const RicevutaCBI& r : flusso.ricevute) centesimi += r.centesimi;
  EXPECT_EQ(centesimi, flusso.totale);

  // Each customer charged its invoices' totals, fees included, and
  // credited the same by its receipts.
  auto saldo = [](int32_t conto) {
    double d = 0, a = 0;
    for (int m = 1; m <= 3; ++m) {
      d += Dare(conto, m);
      a += Avere(conto, m);
    }
    return std::make_pair(gMath.AdjustDouble(d), gMath.AdjustDouble(a));
  };
  EXPECT_NEAR(saldo(kSocieta).first, accredito[kSocieta], 0.001);
  EXPECT_NEAR(saldo(kSocieta).second, accredito[kSocieta], 0.001);
  EXPECT_NEAR(saldo(kPrivato).first, accredito[kPrivato], 0.001);
  EXPECT_NEAR(saldo(kPrivato).second, accredito[kPrivato], 0.001);
  EXPECT_NEAR(saldo(kEffetti).first, static_cast<double>(flusso.totale) / 100, 0.001);
  EXPECT_NEAR(saldo(kEffetti).first, accredito[kSocieta] + accredito[kPrivato], 0.001);
  EXPECT_NEAR(saldo(kSpese).second, 3 * (2.5 + 3), 0.001);
  EXPECT_DATA_SOUND();
}

// ---- A year closed ----

// The year's last movement is its closing: the posting of the invoices and
// that of the payments are refused naming it and store nothing; deleting
// the closing opens the year again.
TEST_F(PagamentiContabiliTest, PostingsInAYearClosedAreRefusedNamingTheClosing) {
  Mese();
  tag_MovCon r;
  r.SetDataRegistrazione(Data(31, 12, 2024));
  r.SetDataDocumento(Data(31, 12, 2024));
  r.SetDescrizione("Chiusura");
  r.SetImportoDare(1);
  r.SetImportoAvere(1);
  CMovConArray chiusura(2, r);
  chiusura[0].SetConto(kCassa);
  chiusura[0].SetContropartita(kRicavi22);
  chiusura[0].SetDareAvere('A');
  chiusura[1].SetConto(kRicavi22);
  chiusura[1].SetContropartita(kCassa);
  chiusura[1].SetDareAvere('D');
  CCommonContabilita c;
  ASSERT_EQ(c.PutMovimentoContabile(chiusura, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::Propria,
                                    NumeroMovimento::Nuovo),
            1);
  const int32_t numero = chiusura[0].Numero();
  const std::string rifiuto = "L'esercizio 2024 è chiuso: la chiusura contabile è il movimento n. " +
                              std::to_string(numero) +
                              " del 31/12/2024.\nNessun movimento dell'esercizio può essere registrato o cancellato "
                              "dopo la chiusura:\nper farlo cancellare prima quel movimento.";
  auto testi = [](DestinoAvvisi& d) {
    std::vector<std::string> out;
    for (const Avviso& a : d.PrendiAvvisi()) out.push_back(win::Cp1252ToUtf8(a.testo));
    return out;
  };
  const FileSnapshot prima = Fotografia();
  EsitoFatture fatture = Posta();
  EXPECT_NE(fatture.status, 9);
  EXPECT_EQ(testi(fatture.avvisi), std::vector<std::string>{rifiuto});
  EXPECT_EQ(prima.Diff(Fotografia()), "");

  Pagamento(f1, Data(4, 4, 2024), 1, 88.5, kBancaAzienda);
  EsitoPagamenti pagamenti = PostaP();
  EXPECT_NE(pagamenti.status, 9);
  EXPECT_EQ(testi(pagamenti.avvisi), std::vector<std::string>{rifiuto});

  tag_MovCon del = chiusura[0];
  ASSERT_EQ(c.DelMovimentoContabile(&del, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  EXPECT_EQ(Posta().status, 9);
  EXPECT_EQ(PostaP().status, 9);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// ---- Payments ----

TEST_F(PagamentiContabiliTest, PaymentsAndAReturnedReceiptArePostedOnce) {
  MeseConPagamenti();
  double primo = 0;
  ASSERT_TRUE(CercaPrimoPagamento(&primo));
  EXPECT_EQ(primo, Data(4, 4, 2024));
  const double dareSocieta = Dare(kSocieta, 4);
  const EsitoPagamenti e = PostaP(1);
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.contabilizzati, 3);
  EXPECT_EQ(e.insoluti, 1);
  EXPECT_EQ(MessaggioFinale(e), "Aggiornamento terminato.\nPagamenti contabilizzati: 3 (di cui insoluti: 1)\n"
                                "Pagamenti senza sottoconto di incasso: 1\nPagamenti non contabilizzati: 1\n"
                                "Fattura 2 del 10/03/2024, pagamento del 13/04/2024 (2): importo zero");
  EXPECT_TRUE(Segnato(pOrdinario));
  EXPECT_TRUE(Segnato(pInsoluto));
  EXPECT_TRUE(Segnato(pNegativo));
  EXPECT_FALSE(Segnato(pZero));
  EXPECT_FALSE(Segnato(pSenzaConto));
  // The customer credited by the payment, charged again by the return.
  EXPECT_NEAR(Avere(kSocieta, 4), 88.5, 0.001);
  EXPECT_NEAR(Dare(kSocieta, 4) - dareSocieta, 88.5, 0.001);
  EXPECT_NEAR(Dare(kBancaAzienda, 4), 88.5, 0.001);
  EXPECT_NEAR(Avere(kBancaAzienda, 4), 88.5, 0.001);
  EXPECT_NEAR(Avere(kPrivato, 4), -10, 0.001);
  // Registration dates are the payment dates.
  tag_MCO r = RigaDi(f1, 0, "PAG");
  EXPECT_EQ(r.DataRegistrazione(), Data(4, 4, 2024));
  EXPECT_EQ(r.DescrizioneLunga(), win::Utf8ToCp1252("Bonifico Città"));
  EXPECT_DATA_SOUND();
  const EsitoControllo c = Controllo();
  EXPECT_TRUE(c.pagamenti.empty());
  EXPECT_TRUE(c.movimenti.empty());

  // Again: nothing more.
  const int32_t ultimo = cc.GetLastNumMovCon();
  EXPECT_EQ(PostaP().contabilizzati, 0);
  EXPECT_EQ(cc.GetLastNumMovCon(), ultimo);
}

TEST_F(PagamentiContabiliTest, DeletingAPaymentMovementClearsItsMarkAndItCanBePostedAgain) {
  MeseConPagamenti();
  ASSERT_EQ(PostaP().status, 9);
  unsigned char k[KEY_BUFFER_SIZE] = {};
  const int32_t n = INT32_MIN;
  std::memcpy(k, &n, 4);
  tag_MCO m;
  int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
  while (st == 0 && !(m.Causale() == "PAG" && m.ProgressivoPagamento() == 1 && m.NumeroFattura() == f1.Numero()))
    st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
  ASSERT_EQ(st, 0);
  const tag_MovCon riga = m.MovCon();
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(orv::accounting::CancellaMovimento(&riga, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  EXPECT_FALSE(Segnato(pOrdinario));
  EXPECT_TRUE(Segnato(pInsoluto));
  EXPECT_DATA_SOUND();
  const EsitoPagamenti e = PostaP();
  EXPECT_EQ(e.contabilizzati, 1);
  EXPECT_TRUE(Segnato(pOrdinario));
  EXPECT_DATA_SOUND();
}

TEST_F(PagamentiContabiliTest, RefusedPaymentsAreNamedAndGoneInvoicesDoNotStopTheRun) {
  MeseConPagamenti();
  // A posted payment whose invoice is then deleted, and an unposted one.
  Pagamento(f3, Data(15, 4, 2024), 1, 12, kCassa);
  ASSERT_EQ(PostaP().status, 9);
  tag_FDV via = Rileggi(f3);
  ASSERT_EQ(gCommonRecord.DelRecordFatturaDiVendita(&via), 1);
  Pagamento(f3, Data(16, 4, 2024), 2, 12, kCassa);
  // A payment dated in the next year, registered on its own date.
  const tag_PFV tardi = Pagamento(f2, Data(20, 4, 2024), 4, 7, kCassa);
  IntervalloPagamenti r = Aprile(1);
  r.aData = Data(31, 12, 2025);
  Pagamento(f2, Data(2, 1, 2025), 5, 8, kCassa);
  const EsitoPagamenti e = ContabilizzaPagamenti(ContestoP(), r, nullptr);
  ASSERT_EQ(e.status, 9);
  EXPECT_EQ(e.contabilizzati, 1);
  EXPECT_TRUE(Segnato(tardi));
  EXPECT_EQ(e.scartati, (std::vector<std::string>{
                            "Fattura 2 del 10/03/2024, pagamento del 13/04/2024 (2): importo zero",
                            "Fattura 3 del 20/03/2024, pagamento del 16/04/2024 (2): fattura inesistente",
                            "Fattura 2 del 10/03/2024, pagamento del 02/01/2025 (5): data di registrazione fuori "
                            "esercizio"}));
  // Outside the open year the registration date stops the start.
  r.usaDataPagamento = 0;
  r.dataRegistrazione = Data(2, 1, 2025);
  EXPECT_EQ(ControllaIntervalloPagamenti(r),
            (std::vector<std::string>{"La data di registrazione deve essere nell'esercizio 2024."}));
}

TEST_F(PagamentiContabiliTest, EveryFailingWriteOfAPaymentRunLeavesTheFilesAsTheyWere) {
  MeseConPagamenti();
  const ContestoPagamenti c = ContestoP();
  OgniScritturaFallita([&] { return ContabilizzaPagamenti(c, Aprile(), nullptr).status == 9 ? 1 : 0; }, 6);
}

TEST_F(PagamentiContabiliTest, TheCheckListsDisagreementsOnceAndTheRepairMarks) {
  MeseConPagamenti();
  ASSERT_EQ(PostaP().status, 9);
  // Clear a posted payment's mark by hand; mark one without a movement.
  tag_PFV p = pOrdinario;
  ASSERT_EQ(gCommonRecord.GetRecordPagamentoFattura(&p), 1);
  p.SetFlagPagamento(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordPagamentoFattura(&p), 1);
  p = pSenzaConto;
  ASSERT_EQ(gCommonRecord.GetRecordPagamentoFattura(&p), 1);
  p.SetFlagPagamento(PAG_CONTABILIZZATO);
  ASSERT_EQ(gCommonRecord.UpdateRecordPagamentoFattura(&p), 1);
  // A movement out of the range: the movement side has no date limit.
  tag_PFV fuori = Pagamento(f2, Data(2, 5, 2024), 6, 3, kCassa);
  IntervalloPagamenti maggio = {Data(1, 5, 2024), Data(31, 5, 2024), Data(31, 5, 2024), 0};
  ASSERT_EQ(ContabilizzaPagamenti(ContestoP(), maggio, nullptr).status, 9);

  EsitoControllo c = Controllo();
  ASSERT_EQ(c.pagamenti.size(), 2u);
  EXPECT_EQ(c.pagamenti[0].numeroFattura, f1.Numero());
  EXPECT_STREQ(DescrizioneControllo(c.pagamenti[0]), "Senza flag ma con il movimento");
  EXPECT_NE(c.pagamenti[0].movimento, 0);
  EXPECT_STREQ(DescrizioneControllo(c.pagamenti[1]), "Con flag ma senza movimento");
  // The matched movement is not listed again; only the May one.
  ASSERT_EQ(c.movimenti.size(), 1u);
  EXPECT_EQ(c.movimenti[0].dataPagamento, fuori.DataPagamento());

  EXPECT_EQ(RiparaPagamenti(c.pagamenti, nullptr), 1);
  EXPECT_TRUE(Segnato(pOrdinario));
  EXPECT_TRUE(Segnato(pSenzaConto));  // a flag without movement stays
  c = Controllo();
  ASSERT_EQ(c.pagamenti.size(), 1u);
  EXPECT_STREQ(DescrizioneControllo(c.pagamenti[0]), "Con flag ma senza movimento");
}

}  // namespace
