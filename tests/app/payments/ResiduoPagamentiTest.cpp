// The residual payments by zone on real data files: open invoices with
// their payments grouped by zone number and customer number (a customer
// without code keeps a group of its own), the totals at each level, no invoicing-data
// record created; the report read back by xmllint and transformed by its
// shipped stylesheet; the dialog shows the report of its own run only. The
// payment list: one row per payment, the invoice's fields on its first.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "CommonDocumenti.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "ElencoPagamenti.h"
#include "ContabilitaFixture.h"
#include "ExplorerPrint.h"
#include "ModalRunner.h"
#include "RecordsDocumenti.h"
#include "ResiduoPagamenti.h"
#include "ReportList.h"
#include "ResiduoPagamentiPerZona.h"
#include "TastiCerca.h"
#include "XmlDocument.h"
#include "ZEFInput.h"

using namespace contabilita_test;

namespace {

std::string XPath(const std::string& file, const std::string& expr) {
  QProcess p;
  p.start("xmllint", {"--xpath", QString::fromStdString(expr), QString::fromStdString(file)});
  p.waitForFinished();
  std::string out = p.readAllStandardOutput().toStdString();
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

class ResiduoPagamentiTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    gDecimaliTotaliVen = 2;
    tag_TabZONE zone;
    ASSERT_EQ(gCommonRecord.GetRecordZoneGeografiche(&zone), 1);
    zone.SetNome(0, win::Utf8ToCp1252("Nord Città"));
    zone.SetNome(1, "Sud");
    ASSERT_EQ(gCommonRecord.PutRecordZoneGeografiche(&zone), 1);
    // Two customers in zone 1, the first without code; one without zone.
    tag_RecAna a;
    a.SetNumero(110);
    a.SetMastro(kMastroClienti);
    a.SetTipo(ANA_CLIENTE);
    a.SetRagioneSociale("Bar Sport");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1);
    Conto(111, kMastroClienti, ANA_CLIENTE, 0, "Bar Stazione");
    for (int32_t n : {110, 111}) {
      tag_DFC d;
      d.SetNumeroAnagrafica(n);
      d.SetZona(1);
      ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&d), 1);
    }
  }
  void Fattura(int32_t numero, double data, int32_t cliente, double totale, double pagato) {
    tag_FDV f;
    f.SetData(data);
    f.SetNumero(CCommonDocumenti().CodificaNumSerie(numero, "  "));
    f.SetCliente(cliente);
    f.SetTotale(totale);
    f.SetPagato(pagato);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  }
  void Pagamento(int32_t numero, double data, int32_t cliente, double quando, double importo, int16_t progr) {
    tag_PFV p;
    p.SetChiave(cliente);
    p.SetDataFattura(data);
    p.SetNumeroFattura(CCommonDocumenti().CodificaNumSerie(numero, "  "));
    p.SetDataPagamento(quando);
    p.SetDescrizione(win::Utf8ToCp1252("Acconto Città"));
    p.SetImporto(importo);
    p.SetProgressivo(progr);
    ASSERT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
  }
  void Anno() {
    Fattura(1, Data(10, 2, 2024), 110, 122, 50);
    Pagamento(1, Data(10, 2, 2024), 110, Data(1, 3, 2024), 50, 1);
    Fattura(2, Data(11, 2, 2024), 111, 200, 0);
    Fattura(3, Data(12, 2, 2024), 111, 100, 100);    // paid
    Fattura(4, Data(13, 2, 2024), kCliente, 80, 0);  // no invoicing data: zone 0
  }
  static int Record(int pb) {
    unsigned char k[KEY_BUFFER_SIZE] = {};
    unsigned char r[2048];
    int n = 0;
    int st = gBtFile.GetGreaterEqualRec(&gPB[pb], r, k, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      ++n;
      st = gBtFile.GetGreaterRec(&gPB[pb], r, k, 0, nullptr, BtSilenzio::Tace);
    }
    return n;
  }
  win::ScopedScriptedModalRunner runner_;
};

TEST_F(ResiduoPagamentiTest, OpenInvoicesByZoneAndCustomerWithTheirTotals) {
  Anno();
  const int anaFat = Record(PB_DFC);
  std::vector<orv::payments::RigaResiduo> righe;
  std::atomic<int> running{1};
  ASSERT_TRUE(orv::payments::ScansioneResiduo({}, running, &righe, nullptr));
  EXPECT_EQ(Record(PB_DFC), anaFat);  // no invoicing data created
  // Zone names in order: "* Non Definita *" before "Nord Città".
  ASSERT_EQ(righe.size(), 4u);
  EXPECT_EQ(righe[0].cliente, kCliente);
  EXPECT_EQ(righe[0].nomeZona, "* Non Definita *");
  EXPECT_EQ(righe[1].cliente, 110);
  EXPECT_EQ(righe[2].cliente, 110);
  EXPECT_DOUBLE_EQ(righe[2].importoPagamento, 50.0);
  EXPECT_EQ(righe[3].cliente, 111);

  QTemporaryDir dir;
  const std::string file = dir.filePath("ResiduoPagamentiPerZona.Xml").toStdString();
  ASSERT_EQ(orv::payments::ScriviResiduoXml(righe, file), 1);
  EXPECT_EQ(XPath(file, "count(/ROOT/Zona)"), "2");
  // The customer without code has a group of its own.
  EXPECT_EQ(XPath(file, "count(/ROOT/Zona[2]/Cliente)"), "2");
  EXPECT_EQ(XPath(file, "string(/ROOT/Zona[2]/NomeZona)"), "Nord Città");
  EXPECT_EQ(XPath(file, "string(/ROOT/Zona[2]/Cliente[1]/CliDaP)"), " 72,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/Zona[2]/ZonFat)"), " 322,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/TotDaP)"), " 352,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/Zona[2]/Cliente[1]/Element[2]/DesPag)"), "Acconto Città");
  CXmlDocument xml, xsl;
  bool ok = false;
  ASSERT_EQ(xml.Load(file, &ok), S_OK);
  ASSERT_EQ(xsl.Load(ReportStylesheetPath("ResiduoPagamentiPerZona"), &ok), S_OK);
  ASSERT_TRUE(ok);
  std::string html;
  ASSERT_EQ(xml.TransformNode(xsl, &html), S_OK);
  EXPECT_NE(html.find("Bar Stazione"), std::string::npos);

  // One customer alone, up to a date.
  righe.clear();
  orv::payments::SelezioneResiduo sel;
  sel.cliente = 111;
  sel.aData = Data(11, 2, 2024);
  ASSERT_TRUE(orv::payments::ScansioneResiduo(sel, running, &righe, nullptr));
  ASSERT_EQ(righe.size(), 1u);
  EXPECT_DOUBLE_EQ(righe[0].importoFattura, 200.0);
  EXPECT_DATA_SOUND();
}

// A split-payment body pays the taxable and the fee; the VAT goes to the
// Treasury. The residuals by zone and the payment summary ask what the
// invoice asks, read from the one function, and the body owes nothing.
TEST_F(ResiduoPagamentiTest, ASplitPaymentBodyOwesNoVatInTheResidualsOrTheSummary) {
  tag_RecAna a;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, 111), 1);
  a.SetFlags(a.Flags() | ANA_SPLIT_PAYMENT);
  ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&a), 1);
  tag_FDV f;
  f.SetData(Data(20, 2, 2024));
  f.SetNumero(CCommonDocumenti().CodificaNumSerie(9, "  "));
  f.SetCliente(111);
  f.SetImponibile(200);
  f.SetIVA(44);
  f.SetSpeseIncasso(2);
  f.SetTotale(246);
  f.SetPagato(150);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  ASSERT_DOUBLE_EQ(orv::scadenze::DaPagareFattura(f), 202);

  std::atomic<int> running{1};
  std::vector<orv::payments::RigaResiduo> residui;
  ASSERT_TRUE(orv::payments::ScansioneResiduo({}, running, &residui, nullptr));
  ASSERT_EQ(residui.size(), 1u);
  EXPECT_DOUBLE_EQ(residui[0].importoFattura, orv::scadenze::DaPagareFattura(f));

  orv::payments::SelezioneRiepilogoPagamenti sel;
  std::vector<orv::payments::RigaRiepilogoPagamento> riepilogo;
  ASSERT_TRUE(orv::payments::ScansioneRiepilogoPagamenti(sel, running, &riepilogo, nullptr));
  ASSERT_EQ(riepilogo.size(), 1u);
  EXPECT_DOUBLE_EQ(riepilogo[0].totale, orv::scadenze::DaPagareFattura(f));
  EXPECT_DOUBLE_EQ(riepilogo[0].daPagare, 52);

  // Paid in full: nothing left in either.
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, f.Data(), f.Numero()), 1);
  f.SetPagato(202);
  ASSERT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&f), 1);
  residui.clear();
  ASSERT_TRUE(orv::payments::ScansioneResiduo({}, running, &residui, nullptr));
  EXPECT_TRUE(residui.empty());
  sel.stato = orv::payments::STATO_DA_PAGARE;
  riepilogo.clear();
  ASSERT_TRUE(orv::payments::ScansioneRiepilogoPagamenti(sel, running, &riepilogo, nullptr));
  EXPECT_TRUE(riepilogo.empty());
}

TEST_F(ResiduoPagamentiTest, TheDialogShowsTheReportItSaved) {
  Anno();
  CResiduoPagamentiPerZona d;
  d.show();
  QApplication::processEvents();
  std::remove(d.PercorsoXml().c_str());
  runner_.Expect([&](QDialog& dlg) {
    auto& view = dynamic_cast<CExplorerPrint&>(dlg);
    EXPECT_EQ(view.m_strFile, d.PercorsoXml());
    EXPECT_NE(view.m_Browser->Html().find("Bar Sport"), std::string::npos);
    return win::IDCANCEL;
  });
  d.OnElabora();
  QApplication::processEvents();
  EXPECT_EQ(runner_.runs.size(), 1u);
  EXPECT_EQ(d.Righe().size(), 4u);
  EXPECT_EQ(d.GetDlgItemText(CResiduoPagamentiPerZona::kElabora), "&Elabora");
}

// The customer's look-up button is no Tab stop; F1 in the customer's
// number or code opens the names.
TEST_F(ResiduoPagamentiTest, TheCustomerLookUpTakesNoTabAndOpensOnF1) {
  using R = CResiduoPagamentiPerZona;
  R d;
  d.show();
  QApplication::processEvents();
  CercaSenzaTab(&d);
  TabDaCampo(&d, R::kCliente, R::kCodCliente);
  for (int campo : {R::kCliente, R::kCodCliente}) F1ApreLista(&d, campo, "CArchivioAnagrafica");
}

TEST_F(ResiduoPagamentiTest, PaymentListHasOneRowAPaymentAndItsReport) {
  Anno();
  Pagamento(1, Data(10, 2, 2024), 110, Data(2, 3, 2024), 20, 2);
  Pagamento(1, Data(10, 2, 2024), 110, Data(3, 3, 2024), 0, 3);
  std::vector<orv::payments::RigaPagamento> righe;
  std::atomic<int> running{1};
  ASSERT_TRUE(orv::payments::ScansionePagamenti({}, running, &righe, nullptr));
  ASSERT_EQ(righe.size(), 3u);  // invoices without payments give nothing
  EXPECT_NE(righe[0].numeroFattura, 0);
  EXPECT_EQ(righe[1].numeroFattura, 0);
  const auto t0 = orv::payments::TestiPagamento(righe[0]), t2 = orv::payments::TestiPagamento(righe[2]);
  EXPECT_EQ(t0[0].substr(0, 12), "10/02/2024  ");
  EXPECT_EQ(t0[3], "Bar Sport");
  EXPECT_EQ(t2[0], "");
  EXPECT_EQ(t2[5], std::string(15, ' '));  // a zero payment
  QTemporaryDir dir;
  const std::string file = dir.filePath("ElencoPagamenti.Xml").toStdString();
  ASSERT_EQ(orv::payments::ScriviElencoPagamentiXml(righe, false, file), 1);
  EXPECT_EQ(XPath(file, "count(/ROOT/ElePag)"), "3");
  EXPECT_EQ(XPath(file, "count(/ROOT/ElePag/DtNFat)"), "1");
  EXPECT_EQ(XPath(file, "string(/ROOT/ElePag[2]/ImpPag)"), "          20,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/ElePag[1]/DesPag)"), "Acconto Città");
  // One customer: only its invoices.
  righe.clear();
  orv::payments::SelezionePagamenti sel;
  sel.cliente = 111;
  ASSERT_TRUE(orv::payments::ScansionePagamenti(sel, running, &righe, nullptr));
  EXPECT_TRUE(righe.empty());

  CElencoPagamenti d;
  d.show();
  QApplication::processEvents();
  CZEFInput::FromItem(&d, CElencoPagamenti::kDaData).SetEditDate(Data(1, 2, 2024));
  CZEFInput::FromItem(&d, CElencoPagamenti::kAData).SetEditDate(Data(29, 2, 2024));
  d.OnElabora();
  QApplication::processEvents();
  EXPECT_EQ(d.Lista()->rowCount(), 3);
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&d, CElencoPagamenti::kTotale).GetEditValue(), 70.0);
  ASSERT_TRUE(d.GetDlgItem(CElencoPagamenti::kStampa)->isEnabled());
  runner_.Expect([&](QDialog& dlg) {
    auto& view = dynamic_cast<CExplorerPrint&>(dlg);
    EXPECT_EQ(view.m_strFile, d.PercorsoXml());
    EXPECT_NE(view.m_Browser->Html().find("Bar Sport"), std::string::npos);
    return win::IDCANCEL;
  });
  d.OnStampa();
  EXPECT_EQ(runner_.runs.size(), 1u);
  EXPECT_DATA_SOUND();
}

}  // namespace
