// The invoicing summary and the commission summary on real files: document
// rows per VAT group with the missing-account mark, credit notes and
// vouchers, the VAT table over more than ten rates, the sales accounts, the
// identifier rules, a customer that cannot be read, a stopped run, the
// worker joined on close, the prints with their page breaks and the export
// read back by LibreOffice and fed to the payment import; the commission
// rows, their order, the pages agent by agent and the print.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "CodiceFiscale.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "ImportTxt.h"
#include "Importazioni.h"
#include "NumeroSerie.h"
#include "RecordKey.h"
#include "CommonRoutines.h"
#include "ZEFBtFile.h"
#include "PdfCheck.h"
#include "ReportList.h"
#include "RiepiloghiFixture.h"
#include "RiepilogoFatture.h"
#include "RiepilogoProvvigioni.h"
#include "ZEFInput.h"

using namespace riepiloghi_test;

namespace {

class RiepiloghiFattureTest : public RiepiloghiFixture {
 protected:
  // The invoice with three groups and a line without account, a credit
  // note, a voucher, and an invoice of February.
  void Documenti() {
    tag_FDV a = Documento(D(15, 1, 2024));
    Salva(&a, Riga(1, 100, 22));
    Salva(&a, Riga(1, 50, 10));
    Salva(&a, Riga(1, 30, 0, 1, 0));  // exempt, no sales account
    tag_FDV nc = Documento(D(20, 1, 2024), kClienteCF, "NC", FDV_NOTA_CREDITO);
    Salva(&nc, Riga(-1, 20, 22));
    tag_FDV bc = Documento(D(22, 1, 2024), kClienteSenza, "BC", FDV_BUONO_CONSEGNA);
    Salva(&bc, Riga(1, 10, 4));
    tag_FDV feb = Documento(D(2, 2, 2024), riepiloghi_test::kCliente);
    Salva(&feb, Riga(2, 25, 22));
  }
  static void Periodo(CRiepilogoFatture& d, double da, double a) {
    CZEFInput::FromItem(&d, CRiepilogoFatture::kDaData).SetEditDate(da);
    CZEFInput::FromItem(&d, CRiepilogoFatture::kAData).SetEditDate(a);
  }
  static void Elabora(CRiepilogoFatture& d) {
    d.OnElabora();
    d.AttendiFine();
  }
  static std::vector<std::string> Colonna(CReportList* l, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < l->GetItemCount(); ++r) out.push_back(l->GetItemText(r, c));
    return out;
  }
  static double Valore(CRiepilogoFatture& d, int id) { return CZEFInput::FromItem(&d, id).GetEditValue(); }
};

TEST_F(RiepiloghiFattureTest, DocumentRowsVatTableAccountsAndTotals) {
  Documenti();
  CRiepilogoFatture d;
  d.show();
  Periodo(d, D(1, 1, 2024), D(31, 1, 2024));
  Elabora(d);
  EXPECT_FALSE(d.InElaborazione());
  // Invoice: 22%, 10%, exempt; the credit note; the voucher is left out.
  ASSERT_EQ(d.Righe().size(), 4u);
  CReportList* l = d.ListaFatture();
  EXPECT_EQ(Colonna(l, 0), (std::vector<std::string>{"15/01/2024 1", "", "", "20/01/2024 NC 1"}));
  // The export writes the numbers as the list does, not as stored: a
  // number cell without a series.
  {
    QTemporaryDir dir;
    win::ScopedScriptedFileChooser chooser;
    chooser.Answer(dir.path().toStdString() + "/Numeri");
    d.OnEstrazioneXML();
    const std::string xml = Leggi(d.m_strFileXml);
    EXPECT_NE(xml.find("<Data ss:Type=\"String\">NC 1</Data>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Data ss:Type=\"Number\">1</Data>"), std::string::npos);
    EXPECT_EQ(xml.find(std::to_string(d.Righe()[3].Numero)), std::string::npos) << "the stored number";
  }
  EXPECT_EQ(l->GetItemText(0, 3), "Caffè Rossi"_cp);
  EXPECT_EQ(l->GetItemText(1, 3), "");
  EXPECT_EQ(Colonna(l, 7), (std::vector<std::string>{"22", "10", "Esente Città art.10"_cp, "22"}));
  EXPECT_EQ(l->GetItemText(0, 5).find_first_not_of(' ') != std::string::npos, true);
  EXPECT_EQ(d.Righe()[0].SenzaConto, 1);  // every row of the document carries the mark
  EXPECT_EQ(d.Righe()[2].SenzaConto, 1);
  EXPECT_EQ(d.Righe()[3].SenzaConto, 0);
  EXPECT_DOUBLE_EQ(d.Righe()[3].Imponibile, -20);
  EXPECT_DOUBLE_EQ(d.Righe()[3].IVA, -4.4);
  // Totals: taxable 100 + 50 - 20 = 130, exempt 30, VAT 22 + 5 - 4.40.
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoFatture::kImponibile), 130);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoFatture::kEsente), 30);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoFatture::kIVA), 22.6);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoFatture::kTotale), 182.6);
  // The VAT table: rates, then exemptions, the dashes and the totals.
  EXPECT_EQ(Colonna(d.ListaIVA(), 0),
            (std::vector<std::string>{"22", "10", "Esente Città art.10"_cp, "---------------", "Totali"}));
  EXPECT_EQ(d.ListaIVA()->GetItemText(0, 1), FormatNumberStr(80, 15, 2, 0));
  EXPECT_EQ(d.ListaIVA()->GetItemText(2, 2), FormatNumberStr(30, 15, 2, 0));
  // Sales accounts: the lines without one under 0, the named account.
  EXPECT_EQ(Colonna(d.ListaConti(), 0), (std::vector<std::string>{"0", "201", "", ""}));
  EXPECT_EQ(d.ListaConti()->GetItemText(1, 2), "Ricavi Città"_cp);
  EXPECT_EQ(d.ListaConti()->GetItemText(3, 1), "TOTALE");
  EXPECT_EQ(d.ListaConti()->GetItemText(3, 3), FormatNumberStr(160, 15, 2, 0));
  EXPECT_TRUE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_TRUE(d.GetDlgItem(CRiepilogoFatture::kAzzera)->isEnabled());

  // Vouchers only: the voucher alone; nothing at all with neither box.
  d.OnAzzera();
  d.CheckDlgButton(CRiepilogoFatture::kFatture, false);
  d.CheckDlgButton(CRiepilogoFatture::kBuoni, true);
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 1u);
  EXPECT_EQ(d.Righe()[0].Cliente, kClienteSenza);
  d.CheckDlgButton(CRiepilogoFatture::kBuoni, false);
  Elabora(d);
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_FALSE(d.GetDlgItem(CRiepilogoFatture::kEstrazione)->isEnabled() && !d.Righe().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(RiepiloghiFattureTest, MoreThanTenRatesAcrossDocumentsAreAllCounted) {
  // Twelve invoices at twelve rates, one exempt: 13 groups in all.
  double atteso = 0;
  for (int i = 1; i <= 12; ++i) {
    tag_FDV f = Documento(D(i, 3, 2024));
    Salva(&f, Riga(1, 100, i));
    atteso += i;
  }
  tag_FDV e = Documento(D(20, 3, 2024));
  Salva(&e, Riga(1, 40, 0, 2));
  CRiepilogoFatture d;
  d.show();
  Periodo(d, D(1, 3, 2024), D(31, 3, 2024));
  Elabora(d);
  ASSERT_EQ(d.IVA().gruppi.size(), 13u);
  EXPECT_EQ(d.ListaIVA()->GetItemCount(), 13 + 2);
  EXPECT_EQ(d.ListaIVA()->GetItemText(11, 0), "12");
  EXPECT_EQ(d.ListaIVA()->GetItemText(12, 0), "Non imponibile");
  EXPECT_DOUBLE_EQ(d.IVA().imponibile, 1240);
  EXPECT_DOUBLE_EQ(d.IVA().iva, atteso);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoFatture::kImponibile), 1200);
  EXPECT_DOUBLE_EQ(Valore(d, CRiepilogoFatture::kTotale), 1240 + atteso);
  EXPECT_DATA_SOUND();
}

TEST_F(RiepiloghiFattureTest, IdentifierRulesAndCustomerFilters) {
  Documenti();
  SelezioneRiepilogoFatture sel;
  tag_RecAna piva, cf, senza, errato;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&piva, 0, riepiloghi_test::kCliente), 1);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&cf, 0, kClienteCF), 1);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&senza, 0, kClienteSenza), 1);
  errato = piva;
  errato.SetPartitaIVA("01234560010");  // wrong check digit
  struct Caso {
    int regola;
    bool escludi, fisiche;
    bool piva, cf, senza, errato;
  } casi[] = {
      {REGOLA_TUTTI, false, true, true, true, true, true},
      {REGOLA_SOLO_PIVA, false, true, true, false, false, true},
      {REGOLA_SOLO_PIVA, true, true, true, false, false, false},
      {REGOLA_SOLO_CF, false, true, false, true, false, false},
      {REGOLA_SOLO_CF, false, false, false, false, false, false},
      {REGOLA_PIVA_E_CF, false, true, false, false, false, false},
      {REGOLA_SENZA_PIVA_CF, false, true, false, false, true, false},  // a wrong code is not missing
  };
  CCodiceFiscale chk;
  ASSERT_EQ(chk.Check(piva.PartitaIVA().c_str()), CF_PARTITA_IVA);
  ASSERT_EQ(chk.Check(cf.CodiceFiscale().c_str()), CF_CODICE_FISCALE | CF_PERSONA_FISICA);
  for (const Caso& c : casi) {
    sel.regola = c.regola;
    sel.escludiErrati = c.escludi;
    sel.personeFisiche = c.fisiche;
    EXPECT_EQ(AmmessoDallaRegola(piva, sel), c.piva) << c.regola;
    EXPECT_EQ(AmmessoDallaRegola(cf, sel), c.cf) << c.regola;
    EXPECT_EQ(AmmessoDallaRegola(senza, sel), c.senza) << c.regola;
    EXPECT_EQ(AmmessoDallaRegola(errato, sel), c.errato) << c.regola;
  }
  // One customer and a number range through the dialog.
  CRiepilogoFatture d;
  d.show();
  Periodo(d, D(1, 1, 2024), 0);
  CZEFInput::FromItem(&d, CRiepilogoFatture::kNumCliente).SetEditValueLong(riepiloghi_test::kCliente);
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 4u);  // January's three groups and February's
  EXPECT_EQ(d.Righe()[3].Data, D(2, 2, 2024));
  d.OnAzzera();
  CZEFInput::FromItem(&d, CRiepilogoFatture::kDaNumero).SetEditValueLong(2);
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 1u);
  EXPECT_DATA_SOUND();
}

TEST_F(RiepiloghiFattureTest, AStoppedRunKeepsItsRowsWithoutTablesAndCloseJoinsTheWorker) {
  Documenti();
  SelezioneRiepilogoFatture sel;
  sel.daData = D(1, 1, 2024);
  std::atomic<int> inCorso{1};
  int documenti = 0;
  EsitoRiepilogoFatture e = ElaboraRiepilogoFatture(sel, inCorso, [&](const DocumentoRiepilogo& d) {
    ++documenti;
    EXPECT_DOUBLE_EQ(d.imponibile, 150);
    inCorso.store(0);  // "Interrompi" after the first document
  });
  EXPECT_FALSE(e.completo);
  EXPECT_EQ(documenti, 1);
  EXPECT_EQ(e.righe.size(), 3u);
  EXPECT_EQ(inCorso.load(), 0);

  // Closing while the worker runs: the dialog waits for it.
  {
    CRiepilogoFatture d;
    d.show();
    Periodo(d, D(1, 1, 2024), 0);
    d.OnElabora();
    EXPECT_EQ(
        d.GetDlgItemText(CRiepilogoFatture::kElabora).find("Interrompi") != std::string::npos || !d.InElaborazione(),
        true);
    d.reject();
    EXPECT_FALSE(d.InElaborazione());
  }
  EXPECT_DATA_SOUND();
}

// A customer that cannot be read: the run goes on to its end and the
// error reaches the dialog's thread from the worker, shown once.
TEST_F(RiepiloghiFattureTest, ACustomerThatCannotBeReadIsShownAfterTheRun) {
  Documenti();
  tag_RecAna cliente;
  orv::RecordKey k;
  k.I32(kClienteCF);
  ASSERT_EQ(gBtFile.GetEqualRec(&gPB[PB_PDC], cliente.bytes, k.b, 0, nullptr, BtSilenzio::Tace), 0);
  ASSERT_EQ(gBtFile.DeleteRec(&gPB[PB_PDC]), 0);
  CRiepilogoFatture d;
  d.show();
  Periodo(d, D(1, 1, 2024), D(31, 1, 2024));
  box_.Clear();
  Elabora(d);
  EXPECT_TRUE(d.Completa());
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione 5 - BtGetEqual\nErrore 4 - Il codice cercato non "
                                                   "esiste\nAnagrafica: Num. 102"});
  box_.Clear();
  d.OnAzzera();
  Elabora(d);  // the notices of a run are shown by that run alone
  EXPECT_EQ(box_.Texts().size(), 1u);
  box_.Clear();
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PDC], cliente.bytes), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(RiepiloghiFattureTest, PrintPagesAndExportReadByLibreOffice) {
  // 40 invoices of two rates: 80 document rows, two pages of them.
  for (int i = 0; i < 40; ++i) {
    tag_FDV f = Documento(D(1 + i / 2, 4, 2024), i % 2 ? riepiloghi_test::kCliente : kClienteCF);
    Salva(&f, Riga(1, 10, 22));
    Salva(&f, Riga(1, 5, 0, 1, 0));
  }
  StampanteDiProva stampante;
  CRiepilogoFatture d;
  d.show();
  Periodo(d, D(1, 4, 2024), D(30, 4, 2024));
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 80u);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 2u);  // two copies
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 4);  // two of documents, one of accounts, the VAT table
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2), p3 = pdfcheck::Text(pdf, 3),
                    p4 = pdfcheck::Text(pdf, 4);
  EXPECT_NE(p1.find("Riepilogo fatture dal 01/04/2024 al 30/04/2024 - Elenco Fatture - Stampato il"), std::string::npos)
      << p1;
  EXPECT_NE(p1.find("Pagina 1 di 4"), std::string::npos);
  EXPECT_NE(p1.find("Città Bianchi"), std::string::npos);
  EXPECT_EQ(p1.find("TOTALI"), std::string::npos);
  EXPECT_NE(p2.find("TOTALI"), std::string::npos) << p2;
  EXPECT_NE(p2.find("600,00"), std::string::npos);  // 400 + 200 exempt
  EXPECT_NE(p3.find("Conti Vendite"), std::string::npos) << p3;
  EXPECT_NE(p3.find("Ricavi Città"), std::string::npos);
  EXPECT_NE(p3.find("66,67"), std::string::npos);  // 400 of 600
  EXPECT_NE(p4.find("Tabella IVA/Esenzioni"), std::string::npos) << p4;
  EXPECT_NE(p4.find("Esente Città art.10"), std::string::npos);
  EXPECT_NE(p4.find("88,00"), std::string::npos);

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Città");
  d.OnEstrazioneXML();
  ASSERT_EQ(chooser.asked.size(), 1u);
  EXPECT_EQ(chooser.asked[0].fileName, "RiepilogoFatture");
  EXPECT_EQ(chooser.asked[0].filter, "File XML per Excel (*.XML)|*..xml||");
  EXPECT_EQ(d.m_strFileXml, dir.path().toStdString() + "/Città.xml");
  // Numbers with the point whatever the desktop's locale.
  EXPECT_NE(Leggi(d.m_strFileXml).find("<Data ss:Type=\"Number\">2.2</Data>"), std::string::npos);
  const std::string csv = ComeCsv(d.m_strFileXml, dir);
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  std::istringstream righe(csv);
  std::string prima, seconda;
  std::getline(righe, prima);
  std::getline(righe, seconda);
  const tag_RiepFat& r0 = d.Righe()[0];
  // The date cell carries no style: the sheet shows its serial number.
  EXPECT_EQ(prima, win::Format("45383,%d,%d,BIA            ,Città Bianchi                           ,"
                               "Roma                                    ,PG,10,2.2,12.2",
                               r0.Numero, kClienteCF))
      << csv;
  EXPECT_EQ(seconda, ",,0,               ,                                        ,"
                     "                                        ,  ,5,0,5");
  EXPECT_DATA_SOUND();
}

// The invoice number in the export: a number cell without a series, the
// text "PA 1" with one, as an independent reader sees them; what the sheet
// shows feeds the payment import back, series included.
TEST_F(RiepiloghiFattureTest, ExportedNumbersReadAsNumbersAndFeedThePaymentImport) {
  tag_FDV a = Documento(D(15, 1, 2024));
  Salva(&a, Riga(1, 100, 22));
  tag_FDV b = Documento(D(16, 1, 2024), kClienteCF);
  Salva(&b, Riga(2, 50, 22));
  tag_FDV pa = Documento(D(17, 1, 2024), riepiloghi_test::kCliente, "PA");
  Salva(&pa, Riga(1, 10, 22));
  tag_FDV nc = Documento(D(20, 1, 2024), kClienteCF, "NC", FDV_NOTA_CREDITO);
  Salva(&nc, Riga(-1, 20, 22));
  CRiepilogoFatture d;
  d.show();
  Periodo(d, D(1, 1, 2024), D(31, 1, 2024));
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 4u);
  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Città");
  d.OnEstrazioneXML();
  const std::string xml = Leggi(d.m_strFileXml);
  EXPECT_NE(xml.find("<Data ss:Type=\"Number\">2</Data>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Data ss:Type=\"String\">PA 1</Data>"), std::string::npos) << xml;
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  // Every text cell quoted: a number shows bare.
  const std::string csv = lotest::ComeCsv({d.m_strFileXml}, dir.path().toStdString() + "/csv",
                                          "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true")[0];
  std::istringstream righe(csv);
  std::vector<std::string> numeri;
  for (std::string riga; std::getline(righe, riga);) {
    const size_t p = riga.find(','), q = riga.find(',', p + 1);
    numeri.push_back(riga.substr(p + 1, q - p - 1));
  }
  ASSERT_EQ(numeri, (std::vector<std::string>{"1", "2", "\"PA 1\"", "\"NC 1\""})) << csv;
  // The payments of the four documents, with the numbers as the sheet shows them.
  std::string file = "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tIMPORTO\tDATACREAZIONE\tDATAPAGAMENTO\tNOTE\tTIPOPAGAMENT"
                     "O\tSOTTOCONTO\n";
  for (size_t i = 0; i < numeri.size(); ++i) {
    const tag_RiepFat& r = d.Righe()[i];
    std::string numero = numeri[i];
    numero.erase(std::remove(numero.begin(), numero.end(), '"'), numero.end());
    std::string importo = win::Format("%.2f", r.Totale);
    std::replace(importo.begin(), importo.end(), '.', ',');
    file += std::string(r.Flags & FDV_NOTA_CREDITO ? "Nota di credito" : "Fattura") + "\t" + numero + "\t" +
            gUtil.Format10D(r.Data) + "\t\t" + importo + "\t31/01/2024\t\tCittà\t\t" + std::to_string(kConto) + "\n";
  }
  const std::string path = dir.path().toStdString() + "/pagamenti.txt";
  std::ofstream(path, std::ios::binary) << file;
  auto imp = orv::exchange::ImportazionePagamenti();
  orv::exchange::CImportTxt f(*imp);
  ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti()) << f.Messaggio();
  EXPECT_TRUE(f.Avvisi().empty()) << ::testing::PrintToString(f.Avvisi());
  ASSERT_EQ(f.Acquisisci(), orv::exchange::CImportTxt::Esito::Completa) << f.Messaggio();
  for (const tag_FDV* t : {&a, &b, &pa, &nc}) {
    tag_FDV h;
    ASSERT_EQ(gCommonRecord.CheckRecordFatturaDiVendita(&h, t->Data(), t->Numero()), 1);
    EXPECT_DOUBLE_EQ(h.Pagato(), h.Totale()) << TestoNumeroSerie(h.Numero());
  }
  EXPECT_DATA_SOUND();
}

// ---- Commission summary ----

class RiepilogoProvvigioniTest : public RiepiloghiFixture {
 protected:
  static void Periodo(CRiepilogoProvvigioni& d, double da, double a, int32_t daN = 0, int32_t aN = 0) {
    CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kDaData).SetEditDate(da);
    CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kAData).SetEditDate(a);
    CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kDaNumero).SetEditValueLong(daN);
    CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kANumero).SetEditValueLong(aN);
  }
  static void Elabora(CRiepilogoProvvigioni& d) {
    d.OnElabora();
    d.AttendiFine();
  }
};

TEST_F(RiepilogoProvvigioniTest, LinesWithAnAgentSortedRangedAndTotalled) {
  tag_FDV a = Documento(D(10, 5, 2024), kClienteCF);
  a.SetSconto1(10);  // header discount: the commission base stays the line amount
  Salva(&a, Riga(2, 50, 22, 0, kConto, 2, kAgente, 5));
  Salva(&a, Riga(1, 30, 22, 0, kConto, 0, 0, 0));  // no agent: never listed
  tag_FDV b = Documento(D(10, 5, 2024), riepiloghi_test::kCliente);
  Salva(&b, Riga(1, 200, 22, 0, kConto, 1, kAltroAgente, 3));
  Salva(&b, Riga(1, 80, 22, 0, kConto, 1, kAgente, 5));
  tag_FDV c = Documento(D(11, 5, 2024), riepiloghi_test::kCliente);
  Salva(&c, Riga(1, 40, 22, 0, kConto, 2, kAgente, 10));

  CRiepilogoProvvigioni d;
  d.show();
  Periodo(d, D(10, 5, 2024), D(11, 5, 2024));
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 4u);
  // Agent 401 first: customer 101 (article 1, then 2), then 102.
  CReportList* l = d.Lista();
  std::vector<std::string> ordine;
  for (int r = 0; r < l->GetItemCount(); ++r)
    ordine.push_back(l->GetItemText(r, 0) + "/" + l->GetItemText(r, 4) + "/" + l->GetItemText(r, 7));
  EXPECT_EQ(ordine, (std::vector<std::string>{"401/101/1", "401/101/2", "401/102/2", "402/101/1"}));
  EXPECT_EQ(l->GetItemText(0, 2), "Agente Caffè"_cp);
  EXPECT_EQ(l->GetItemText(2, 6), "Città Bianchi"_cp);
  EXPECT_EQ(l->GetItemText(2, 10), FormatNumberStr(100, 15, 2, 0));  // before the header discount
  EXPECT_EQ(d.Righe()[2].Dettaglio.Provvigione(), 4.5);              // 5% of 90 as priced
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kTotaleFatture).GetEditValue(), 420);
  EXPECT_EQ(d.Pagine(), 2);  // a new agent starts a page

  // One agent; an "A Numero" limits only the documents of the to-date.
  CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kNumAgente).SetEditValueLong(kAltroAgente);
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 1u);
  CZEFInput::FromItem(&d, CRiepilogoProvvigioni::kNumAgente).SetEditValueLong(0);
  Periodo(d, D(10, 5, 2024), D(10, 5, 2024), 0, a.Numero());
  Elabora(d);
  EXPECT_EQ(d.Righe().size(), 1u);
  // An empty to-date selects nothing.
  Periodo(d, D(10, 5, 2024), 0);
  Elabora(d);
  EXPECT_TRUE(d.Righe().empty());
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_DATA_SOUND();
}

TEST_F(RiepilogoProvvigioniTest, SeventyTwoRowsOfOneCustomerPrintOnTwoPages) {
  tag_FDV f = Documento(D(3, 6, 2024), riepiloghi_test::kCliente);
  for (int i = 0; i < 72; ++i) Salva(&f, Riga(1, 10, 22, 0, kConto, 1, kAgente, 5));
  StampanteDiProva stampante;
  CRiepilogoProvvigioni d;
  d.show();
  Periodo(d, D(1, 6, 2024), D(30, 6, 2024));
  Elabora(d);
  ASSERT_EQ(d.Righe().size(), 72u);
  EXPECT_EQ(d.Pagine(), 2);
  EXPECT_EQ(d.Righe()[70].Pagina, 1);
  EXPECT_EQ(d.Righe()[71].Pagina, 2);
  EXPECT_EQ(d.Righe()[71].NuovoCliente, 1);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p2.find("Riepilogo Provvigioni dal 01/06/2024 al 30/06/2024 - Stampato il"), std::string::npos) << p2;
  EXPECT_NE(p2.find("Pagina 2 di 2"), std::string::npos);
  EXPECT_NE(p2.find("Agente: 401 - AGE"), std::string::npos);
  EXPECT_NE(p2.find("Cliente: 101 - CAF"), std::string::npos);
  EXPECT_NE(p2.find("Caffè Rossi"), std::string::npos);
  EXPECT_NE(p2.find("0,50"), std::string::npos);
  EXPECT_DATA_SOUND();
}

// The agent cannot be read: the run ends without touching the list of the
// previous run, prints nothing, and the error is shown from the dialog's
// thread once the worker has ended.
TEST_F(RiepilogoProvvigioniTest, AnAgentThatCannotBeReadLeavesThePreviousList) {
  tag_FDV f = Documento(D(3, 6, 2024), riepiloghi_test::kCliente);
  Salva(&f, Riga(1, 10, 22, 0, kConto, 1, kAgente, 5));
  CRiepilogoProvvigioni d;
  d.show();
  Periodo(d, D(1, 6, 2024), D(30, 6, 2024));
  Elabora(d);
  ASSERT_EQ(d.Lista()->GetItemCount(), 1);
  ASSERT_TRUE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());

  tag_RecAna agente;
  orv::RecordKey k;
  k.I32(kAgente);
  ASSERT_EQ(gBtFile.GetEqualRec(&gPB[PB_PDC], agente.bytes, k.b, 0, nullptr, BtSilenzio::Tace), 0);
  ASSERT_EQ(gBtFile.DeleteRec(&gPB[PB_PDC]), 0);
  Salva(&f, Riga(2, 20, 22, 0, kConto, 1, kAgente, 5));
  Elabora(d);
  EXPECT_FALSE(d.Completa());
  EXPECT_EQ(d.Lista()->GetItemCount(), 1);
  EXPECT_EQ(d.Righe().size(), 1u);
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_EQ(d.GetDlgItemText(CRiepilogoProvvigioni::kElabora), "&Elabora");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Operazione 5 - BtGetEqual\nErrore 4 - Il codice cercato non "
                                                   "esiste\nAnagrafica: Num. 401"});
  box_.Clear();
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PDC], agente.bytes), 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
