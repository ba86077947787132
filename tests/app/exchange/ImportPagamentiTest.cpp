// The payment import: the payments of the documents named replaced and
// their paid amounts recomputed, other documents' payments kept, the
// closing tolerance, credit notes, refusals, all or nothing, and the
// tolerance field of the dialog.
#include <gtest/gtest.h>

#include "AcquisizioneTXT.h"
#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "DaPagare.h"
#include "DataChecker.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "ModalRunner.h"
#include "ZEFInput.h"

using orv::exchange::CImportTxt;

namespace {

const std::string kTestaImportPagamentiTest =
    "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tIMPORTO\tDATACREAZIONE\tDATAPAGAMENTO\tNOTE\tTIPOPAGAMENTO\tSOTTOCONTO\n";

class ImportPagamenti : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    Anagrafiche();
    const std::string fatture =
        "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
        "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n"
        "Fattura\t5\t1/3/2024\t001\t0\t2\t0\t0\t\tCaffè\t100\t1\t22\t0\t0\t122\tCliente\t701\n"
        "Fattura\t6\t1/3/2024\t001\t0\t2\t0\t0\t\tCaffè\t200\t1\t22\t0\t0\t244\tCliente\t701\n"
        "Fattura\t7\t1/3/2024\t002\t0\t2\t0\t0\t\tCaffè\t10\t1\t22\t0\t0\t12,2\tCliente\t701\n"
        "Nota di credito\t1\t2/3/2024\t002\t0\t2\t0\t0\t\tReso\t50\t-1\t22\t0\t0\t-61\tCliente\t701\n";
    auto imp = orv::exchange::ImportazioneFatture();
    ASSERT_EQ(Importa(*imp, File("fatture.txt", fatture)), CImportTxt::Esito::Completa);
    // A payment of invoice 7, which the file does not name, in its period.
    Pagamento(7, D(10, 3), 5);
  }
  static void Pagamento(int32_t numero, double data, double importo, int32_t flag = 0) {
    tag_FDV h;
    ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(1, 3), numero), 1);
    tag_PFV p;
    p.SetChiave(h.Cliente());
    p.SetDataFattura(h.Data());
    p.SetNumeroFattura(numero);
    p.SetDataPagamento(data);
    p.SetImporto(importo);
    p.SetConto(701);
    p.SetFlagPagamento(flag);
    ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
    ASSERT_EQ(CCommonFDV().AggPagatoFDV(&h), 1);
  }
  static std::unique_ptr<orv::exchange::Importazione> Crea() { return orv::exchange::ImportazionePagamenti(); }
  static double Pagato(double data, int32_t numero) {
    tag_FDV h;
    EXPECT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, data, numero), 1);
    return h.Pagato();
  }
};

TEST_F(ImportPagamenti, ThePaymentsOfTheDocumentsNamedAndTheirPaidAmounts) {
  Pagamento(5, D(3, 3), 50);  // replaced by the file's
  const std::string path =
      File("pagamenti.txt",
           kTestaImportPagamentiTest + "Fattura\t5\t1/3/2024\t001\t121,98\t10/3/2024\t\tSaldo Città\tBonifico\t701\n"
                                       "Fattura\t6\t1/3/2024\t001\t100\t28/3/2024\t\tAcconto\t\t701\n"
                                       "Fattura\t6\t1/3/2024\t001\t100\t28/3/2024\t\tAcconto 2\t\t701\n"
                                       "Nota di credito\t1\t2/3/2024\t002\t-61\t3/3/2024\t\t\t\t701",
           true);
  {
    auto imp = Crea();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
    EXPECT_EQ(f.NotaRiga(0), "1 pagamenti al posto di 1");
    EXPECT_EQ(f.NotaRiga(1), "2 pagamenti");
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio();
  }
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 5), 122);                                       // within the tolerance: closed
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 6), 200);                                       // two payments of one day
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 7), 5);                                         // not named: kept
  EXPECT_DOUBLE_EQ(Pagato(D(2, 3), CCommonFDV().CodificaNumSerie(1, "NC")), -61);  // negative, as its document
  tag_PFV p;
  p.SetChiave(1001);
  p.SetDataFattura(D(1, 3));
  p.SetNumeroFattura(6);
  p.SetDataPagamento(D(28, 3));
  p.SetProgressivo(1);
  ASSERT_EQ(gCommonRecord.CheckRecordPagamentoFattura(&p), 1);
  EXPECT_EQ(p.Descrizione(), "Acconto 2");
  EXPECT_DATA_SOUND();
  ReimportaIdentico(Crea, path);
  // Beyond the tolerance the amount stays.
  auto imp = Crea();
  ASSERT_EQ(Importa(*imp, File("b.txt", kTestaImportPagamentiTest +
                                            "Fattura\t5\t1/3/2024\t001\t121,96\t10/3/2024\t\t\t\t701\n")),
            CImportTxt::Esito::Completa);
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 5), 121.96);
}

// A public body's invoice asks 200,00 (its VAT goes to the Treasury): a
// payment within the tolerance of that closes it.
TEST_F(ImportPagamenti, APaymentClosesWhatASplitPaymentInvoiceAsks) {
  tag_FDV h;
  ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(1, 3), 6), 1);
  h.SetFlags(h.Flags() | FDV_PA);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&h), 1);
  auto imp = Crea();
  ASSERT_EQ(Importa(*imp, File("pa.txt", kTestaImportPagamentiTest +
                                             "Fattura\t6\t1/3/2024\t001\t199,98\t10/3/2024\t\tComune\t\t701\n")),
            CImportTxt::Esito::Completa);
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 6), 200);
}

// Payments above what a document asks (a split-payment invoice asks its
// total less the VAT) are said at the check, as the payment window asks,
// and stored as the file gives them; what the document asks is read from
// the rules the payment window reads.
TEST_F(ImportPagamenti, PaymentsAboveWhatTheDocumentAsksAreSaidAtTheCheck) {
  tag_FDV h;
  ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(1, 3), 6), 1);
  h.SetFlags(h.Flags() | FDV_PA);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&h), 1);
  ASSERT_DOUBLE_EQ(orv::scadenze::DaPagareFattura(h), 200);
  const std::string righe = "Fattura\t6\t1/3/2024\t001\t150\t10/3/2024\t\tComune\t\t701\n"
                            "Fattura\t6\t1/3/2024\t001\t94\t11/3/2024\t\tComune\t\t701\n"
                            "Fattura\t5\t1/3/2024\t001\t100\t10/3/2024\t\t\t\t701\n"
                            "Nota di credito\t1\t2/3/2024\t002\t-70\t3/3/2024\t\t\t\t701\n"
                            "Fattura\t7\t1/3/2024\t002\t-20\t3/3/2024\t\t\t\t701\n"
                            "Fattura\t7\t1/3/2024\t002\t8\t4/3/2024\t\t\t\t701\n";
  const std::string path = File("oltre.txt", kTestaImportPagamentiTest + righe);
  const std::vector<std::string> attesi = {
      "Riga 2: i pagamenti (244,00) superano quanto chiede la Fattura 6 del 01/03/2024 (200,00).",
      "Riga 5: i pagamenti (-70,00) superano quanto chiede la Nota di credito NC 1 del 02/03/2024 (-61,00).",
      "Riga 6: i pagamenti (-12,00) sono di segno opposto a quanto chiede la Fattura 7 del 01/03/2024 (12,20)."};
  {
    auto imp = Crea();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
    EXPECT_EQ(f.Avvisi(), attesi);
    EXPECT_TRUE(f.PuoAcquisire());
  }
  // The dialog says them in one box after its check; the acquisition stores
  // what the file gives.
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXTPagamenti&>(q);
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
    d.OnFileCambiato();
    d.OnLettura();
    box_.Clear();
    d.OnControllo();
    EXPECT_EQ(box_.Texts(),
              std::vector<std::string>{"Attenzione:\n" + attesi[0] + "\n" + attesi[1] + "\n" + attesi[2]});
    box_.Clear();
    d.OnAcquisizione();
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneTXTPagamenti dlg;
  dlg.DoModal();
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 6), 244);
  EXPECT_DATA_SOUND();
}

// A bank receipt counts as paid with what it asks: payments above that are
// said all the same, and those that pay it exactly are not.
TEST_F(ImportPagamenti, PaymentsAboveWhatABankReceiptInvoiceAsksAreSaid) {
  for (int32_t n : {5, 6}) {
    tag_FDV h;
    ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(1, 3), n), 1);
    h.SetPagamento("001");  // Ri.Ba. 30/60
    ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&h), 1);
  }
  const std::string path =
      File("riba.txt", kTestaImportPagamentiTest + "Fattura\t6\t1/3/2024\t001\t1.500,00\t10/3/2024\t\tCittà\t\t701\n"
                                                   "Fattura\t5\t1/3/2024\t001\t61\t10/3/2024\t\t\t\t701\n"
                                                   "Fattura\t5\t1/3/2024\t001\t61\t11/3/2024\t\t\t\t701\n");
  auto imp = Crea();
  CImportTxt f(*imp);
  ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti());
  EXPECT_EQ(f.Avvisi(),
            std::vector<std::string>{
                "Riga 2: i pagamenti (1.500,00) superano quanto chiede la Fattura 6 del 01/03/2024 (244,00)."});
  EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio();
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 6), 244);  // a bank receipt is paid with what it asks
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 5), 122);
  EXPECT_DATA_SOUND();
}

TEST_F(ImportPagamenti, RefusalsNameTheirLines) {
  Pagamento(7, D(11, 3), 2, PAG_CONTABILIZZATO);
  const std::string documenti = "Fattura\t9\t1/3/2024\t001\t10\t10/3/2024\t\t\t\t701\n"
                                "Fattura\t7\t1/3/2024\t002\t7,2\t12/3/2024\t\t\t\t701\n";
  const std::string righe = documenti + "Fattura\t5\t1/3/2024\t001\t10\t10/3/2024\t\t\t\t799\n"
                                        "Fattura\t5\t1/3/2024\t001\t10\t\t\t\t\t701\n";
  auto imp = Crea();
  std::vector<std::string> rifiuti;
  EXPECT_EQ(Importa(*imp, File("r.txt", kTestaImportPagamentiTest + righe), &rifiuti), CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Righe rifiutate:\n", "Riga 4: il SOTTOCONTO 799 non esiste.",
                                               "Riga 5: DATACREAZIONE vuoto."}));
  // NUMERO as the lists and the exports write it, its series with it: that
  // of the kind, when the kind has one.
  // A kind without a series of its own takes no other kind's: a credit
  // note is never paid as an invoice.
  const std::string numeri = "Nota di credito\tPA 1\t2/3/2024\t002\t-61\t3/3/2024\t\t\t\t701\n"
                             "Fattura\tP-1\t1/3/2024\t001\t10\t10/3/2024\t\t\t\t701\n"
                             "Fattura\tNC 1\t2/3/2024\t002\t61\t3/3/2024\t\t\t\t701\n"
                             "Fattura accompagnatoria\tNC 1\t2/3/2024\t002\t61\t3/3/2024\t\t\t\t701\n"
                             "Fattura\tBC 1\t2/3/2024\t002\t61\t3/3/2024\t\t\t\t701\n"
                             "Fattura\tPA 7\t1/3/2024\t002\t10\t10/3/2024\t\t\t\t701\n"
                             "Nota di credito\tnc1\t2/3/2024\t002\t-61\t3/3/2024\t\t\t\t701\n";
  const FileSnapshot prima = Fotografia();
  EXPECT_EQ(Importa(*imp, File("n.txt", kTestaImportPagamentiTest + numeri), &rifiuti), CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{
                         "Righe rifiutate:\n",
                         "Riga 2: NUMERO \"PA 1\": la serie di un DOCUMENTO \"Nota di credito\" \xE8 NC.",
                         "Riga 3: NUMERO non \xE8 un numero di documento (12, PA 12): \"P-1\".",
                         "Riga 4: NUMERO \"NC 1\": la serie NC \xE8 di un DOCUMENTO \"Nota di credito\".",
                         "Riga 5: NUMERO \"NC 1\": la serie NC \xE8 di un DOCUMENTO \"Nota di credito\".",
                         "Riga 6: NUMERO \"BC 1\": la serie BC \xE8 di un DOCUMENTO \"Documento di consegna\".",
                     }));
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  // Nor is a document stored as a credit note without its series.
  tag_FDV h;
  ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, D(1, 3), 6), 1);
  h.SetFlags(h.Flags() | FDV_NOTA_CREDITO);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&h), 1);
  EXPECT_EQ(
      Importa(*imp, File("k.txt", kTestaImportPagamentiTest + "Fattura\t6\t1/3/2024\t001\t10\t10/3/2024\t\t\t\t701\n"),
              &rifiuti),
      CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Riga 2: documento Fattura 6 del 01/03/2024 non trovato."}));
  EXPECT_EQ(
      Importa(*imp, File("n.txt", kTestaImportPagamentiTest + numeri.substr(numeri.find("Fattura\tPA"))), &rifiuti),
      CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Riga 2: documento Fattura PA 7 del 01/03/2024 non trovato."}));
  EXPECT_EQ(Importa(*imp, File("r.txt", kTestaImportPagamentiTest + documenti), &rifiuti),
            CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{
                         "Riga 2: documento Fattura 9 del 01/03/2024 non trovato.",
                         "Riga 3: Fattura 7 del 01/03/2024 ha un pagamento gi\xE0 contabilizzato.",
                     }));
}

TEST_F(ImportPagamenti, AWriteFailingAtEachStepOrAnInterruptionChangesNothing) {
  Pagamento(5, D(3, 3), 50);
  EXPECT_GE(OgniScritturaFallita(Crea, File("p.txt", kTestaImportPagamentiTest +
                                                         "Fattura\t5\t1/3/2024\t001\t60\t10/3/2024\t\t\t\t701\n" +
                                                         "Fattura\t6\t1/3/2024\t001\t100\t28/3/2024\t\t\t\t701\n")),
            5);
  EXPECT_DATA_SOUND();
}

TEST_F(ImportPagamenti, TheDialogTakesTheToleranceFromItsField) {
  const std::string path =
      File("p.txt", kTestaImportPagamentiTest + "Fattura\t5\t1/3/2024\t001\t121,9\t10/3/2024\t\t\t\t701\n");
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXTPagamenti&>(q);
    EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&d, CAcquisizioneTXTPagamenti::kTolleranza).GetEditValue(), 0.03);
    CZEFInput::FromItem(&d, CAcquisizioneTXTPagamenti::kTolleranza).SetEditValue(0.1);
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
    d.OnFileCambiato();
    d.OnLettura();
    d.OnControllo();
    d.OnAcquisizione();
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneTXTPagamenti dlg;
  dlg.DoModal();
  EXPECT_DOUBLE_EQ(Pagato(D(1, 3), 5), 122);
}

// A write that fails in the middle of the acquisition: no box inside its
// transaction (the test programs fail one), then the failed write and the
// outcome, in that order; nothing written.
TEST_F(ImportPagamenti, AFailedWriteOfTheDialogIsSaidAfterItsTransaction) {
  Pagamento(5, D(3, 3), 50);
  const std::string path =
      File("p.txt", kTestaImportPagamentiTest + "Fattura\t5\t1/3/2024\t001\t60\t10/3/2024\t\t\t\t701\n" +
                        "Fattura\t6\t1/3/2024\t001\t100\t28/3/2024\t\t\t\t701\n");
  const FileSnapshot prima = Fotografia();
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog& q) {
    auto& d = dynamic_cast<CAcquisizioneTXTPagamenti&>(q);
    CZEFInput::FromItem(&d, CAcquisizioneTXT::kFile).SetEditText(path, 255);
    d.OnFileCambiato();
    d.OnLettura();
    d.OnControllo();
    box_.Clear();
    btr::FailWriteAt(2, B_IO_ERROR);
    d.OnAcquisizione();
    btr::CountWrites();
    d.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  CAcquisizioneTXTPagamenti dlg;
  dlg.DoModal();
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{
                              ErroreDiScrittura(PB_PFV),
                              "Acquisizione non riuscita.\nNessuna modifica è stata registrata.",
                          }));
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace
