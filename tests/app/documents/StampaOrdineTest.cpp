// The order prints to PDF (the fake printer's spool file) read back with
// pdftotext: a customer order through the "OrdCli" layout with a standard
// text line and a wrapped additional description; a supplier order of
// three pages at fixed positions ("1 di 3" .. "3 di 3", "/* Segue */"
// before the last page's totals); and the print date written by the list
// only after a print that was not a preview.
#include <gtest/gtest.h>

#include <tuple>

#include <QTemporaryDir>
#include <memory>

#include "MyListCtrl.h"
#include "OrdiniClienti.h"
#include "OrdiniFixture.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "StampaOrdine.h"

#undef EXPECT_HAS
// Undefined first, so that this form holds even where an included header brings its own. A failure
// prints the part that was looked for.
#define EXPECT_HAS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (part)

namespace {

// Adds a fake printer to the orders fixture. Stampa runs a print dialog as the user would, in its
// modal loop, and returns the path of the PDF it spooled.
class StampaOrdineTest : public OrdiniFixture {
 protected:
  void SetUp() override {
    OrdiniFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spool_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(spool_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
    // The amounts looked for in the PDFs, such as "37,50", are written with two decimals and
    // depend on this setting.
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 3;
  }
  void TearDown() override {
    // spool_ is declared after printers_ and would be destroyed first. The reset here makes the
    // printer go while its folder still exists.
    printers_.reset();
    OrdiniFixture::TearDown();
  }
  // Runs a print dialog, prints it directly and leaves; the PDF.
  std::string Stampa(CStampaOrdine& dlg, int* esito = nullptr) {
    // The script is registered before DoModal, which does not return until the dialog closes. The
    // cast holds because Stampa accepts only dialogs derived from CStampaOrdine.
    runner.Expect([&](QDialog& q) {
      static_cast<CStampaOrdine&>(q).OnDirectPrint();
      Premi(q, win::IDCANCEL);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    const int r = dlg.DoModal();
    if (esito) *esito = r;
    EXPECT_EQ(printers_->jobFiles.size(), 1u);
    // A print without a job has already failed the check above. The empty path avoids reading the
    // first element of an empty list.
    if (printers_->jobFiles.empty()) return std::string();
    const std::string pdf = printers_->jobFiles[0];
    // Leaves the list empty for the next print, which again expects exactly one job.
    printers_->jobFiles.clear();
    return pdf;
  }

  std::unique_ptr<win::FakePrinterSystem> printers_;
  QTemporaryDir spool_;
};

TEST_F(StampaOrdineTest, CustomerOrderThroughItsLayout) {
  tag_TXT testo;
  testo.SetCodice("CONSEGNA");
  testo.SetTesto("Consegna al mattino, perché il magazzino chiude alle 13"_cp);
  testo.SetDocumenti(TXT_ORDINI);
  ASSERT_EQ(gCommonRecord.PutRecordTesto(&testo), 1);
  tag_OCL t;
  t.SetData(D(5, 3, 2024));
  t.SetCliente(kCliente);
  t.SetPagamento("RB30");
  tag_DOC r;
  r.SetArticolo(1);
  r.SetCodiceArticolo("CAF1");
  r.SetDescrizione("Caffè in grani"_cp);
  // Long enough to be wrapped. The checks look for "Tostatura media" from its start and "Città"
  // from its end, because a line break may fall anywhere between them.
  r.SetDesAgg("Tostatura media, confezioni da un chilo sottovuoto con valvola, consegnate in Città"_cp);
  r.SetQuantita(3);
  r.SetPrezzo(12.5);
  r.SetCausaleIVA("22");
  r.SetAliquotaIVA(22);
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &r), 1);
  tag_DOC txt;
  // The text's code in small letters behind an @: the lookup ignores case, and the printed page
  // must show the text and not this code.
  txt.SetDescrizione("@consegna");
  ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &txt), 1);

  CStampaOrdineCliente dlg;
  // The dialog gets the header as stored after both inserts, found by the date and the number that
  // the first insert gave to t.
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&dlg.m_Testata, t.Data(), t.Numero()), 1);
  int esito = 0;
  const std::string pdf = Stampa(dlg, &esito);
  EXPECT_EQ(esito, win::IDOK);
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  const std::string s = pdfcheck::Text(pdf, 1);
  // The amounts follow from the row: 3 x 12.50 = 37.50, and with 22 % tax (8.25) the total is
  // 45.75.
  for (const char* parte : {"Caffè Rossi S.r.l.", "Caffè in grani", "CAF1", "Tostatura media", "Città",
                            "Consegna al mattino", "37,50", "45,75"})
    EXPECT_HAS(s, parte);
  EXPECT_EQ(s.find("@consegna"), std::string::npos);
  EXPECT_DATA_SOUND();
}

// The order's printed summary counts an exempt line once, among the exempt
// amounts and not in the taxable: every column adds up to its total.
TEST_F(StampaOrdineTest, TheSummaryCountsAnExemptLineOnce) {
  tag_OCL t;
  t.SetData(D(5, 3, 2024));
  t.SetCliente(kCliente);
  t.SetPagamento("RB30");
  // One row of 100.00 at 22 % and one of 10.00 at no rate with an exemption code. The different
  // sizes show in which sum each row was counted.
  for (auto [prezzo, aliquota, esenzione] : {std::tuple{100.0, 22.0, 0}, std::tuple{10.0, 0.0, 3}}) {
    tag_DOC r;
    r.SetArticolo(1);
    r.SetDescrizione("Caffè in grani"_cp);
    r.SetQuantita(1);
    r.SetPrezzo(prezzo);
    r.SetAliquotaIVA(aliquota);
    r.SetEsenzione(static_cast<int16_t>(esenzione));
    ASSERT_EQ(ocl.InsRigaOCL(&f1, &t, &r), 1);
  }
  CStampaOrdineCliente dlg;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&dlg.m_Testata, t.Data(), t.Numero()), 1);
  const std::string pdf = Stampa(dlg);
  const std::vector<pdfcheck::Word> parole = pdfcheck::Words(pdf, 1);
  // Adds up the amounts whose words lie in the rectangle between two corners, so a number printed
  // in the wrong box changes two sums.
  auto somma = [&](double x1, double y1, double x2, double y2) { return pdfcheck::SumAmounts(parole, x1, y1, x2, y2); };
  // Taxable 100.00, tax 22.00, exempt 10.00 and total 132.00. An exempt row counted twice would
  // make the taxable 110.00.
  EXPECT_DOUBLE_EQ(somma(1300, 2220, 2000, 2290), 100.00) << pdfcheck::Text(pdf, 1);
  EXPECT_DOUBLE_EQ(somma(1300, 2290, 2000, 2360), 22.00);
  EXPECT_DOUBLE_EQ(somma(1300, 2360, 2000, 2430), 10.00);
  EXPECT_DOUBLE_EQ(somma(1300, 2430, 2000, 2530), 132.00);
  // The same split in the summary's columns: the taxable column must add up to 100.00 and the
  // exempt one to 10.00, in line with the totals.
  EXPECT_DOUBLE_EQ(somma(100, 2250, 350, 2480), 100.00);
  EXPECT_DOUBLE_EQ(somma(700, 2250, 950, 2480), 10.00);
  EXPECT_DATA_SOUND();
}

TEST_F(StampaOrdineTest, SupplierOrderContinuesOnThreePages) {
  tag_OFO t;
  t.SetData(D(4, 3, 2024));
  t.SetNumero(12);
  t.SetFornitore(kFornitore);
  t.SetPagamento("RB30");
  // The header's totals are set by hand and agree among themselves: 22 % of 1234.50 is 271.59,
  // which makes 1506.09. The 95 rows of 10.00 come to 950.00, so "1.506,09" on the last page can
  // only come from the header.
  t.SetImponibile(1234.5);
  t.SetIVA(271.59);
  t.SetTotale(1506.09);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineFornitore(&t), 1);
  // 95 rows: the layout asks for 40 a page.
  for (int i = 1; i <= 95; ++i) {
    tag_DOF r;
    r.SetData(t.Data());
    r.SetNumero(12);
    r.SetRiga(static_cast<int16_t>(i));
    r.SetArticolo(i == 95 ? 3 : 2);
    r.SetDescrizione(Cp("Miscela Città riga " + std::to_string(i)));
    r.SetQuantita(2);
    r.SetPrezzo(5);
    // Only the first row has discounts, 10 and then 5, which the print joins as "10+5".
    r.SetSconto1(i == 1 ? 10 : 0);
    r.SetSconto2(i == 1 ? 5 : 0);
    r.SetImporto(10);
    r.SetAliquotaIVA(22);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioOrdineFornitore(&r), 1);
  }
  CStampaOrdineFornitore dlg;
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Stampa Ordine Fornitore");
  dlg.m_Testata = t;
  const std::string pdf = Stampa(dlg);
  // At 40 rows a page, 95 rows fill two pages and leave 15 for the third.
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  EXPECT_EQ(dlg.DettagliPerPagina(), 40);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2), p3 = pdfcheck::Text(pdf, 3);
  EXPECT_HAS(p1, "1 di 3");
  EXPECT_HAS(p2, "2 di 3");
  EXPECT_HAS(p3, "3 di 3");
  for (const std::string& p : {p1, p2, p3}) {
    EXPECT_HAS(p, "Torrefazione Città S.p.A.");
    EXPECT_HAS(p, "04/03/2024");
  }
  EXPECT_HAS(p1, "/* Segue */");
  EXPECT_HAS(p2, "/* Segue */");
  EXPECT_EQ(p3.find("/* Segue */"), std::string::npos);
  EXPECT_HAS(p3, "1.506,09");
  EXPECT_HAS(p1, "10+5");
  // Rows 40 and 41 sit on either side of the page break. Checking both shows that no row is lost,
  // repeated or moved at the turn.
  EXPECT_HAS(p1, "Miscela Città riga 40");
  EXPECT_EQ(p1.find("Miscela Città riga 41"), std::string::npos);
  EXPECT_HAS(p2, "Miscela Città riga 41");
  EXPECT_HAS(p3, "Miscela Città riga 95");
}

// A line another workstation adds while the print window is open is on
// the paper, with the order's total as stored.
TEST_F(StampaOrdineTest, ALineAddedWhileThePrintWindowIsOpenIsPrinted) {
  const tag_OCL t = Ordine(D(5, 3, 2024), {{1, 1}});
  CStampaOrdineCliente dlg;
  dlg.m_Testata = t;
  runner.Expect([&](QDialog& q) {
    // The other workstation's insert updates this copy, while the dialog keeps the header it was
    // given. The right total can then come only from a fresh read.
    tag_OCL altro = t;
    tag_DOC r;
    r.SetArticolo(2);
    r.SetCodiceArticolo("CAF2");
    r.SetDescrizione("Zucchero di Città"_cp);
    r.SetQuantita(2);
    r.SetPrezzo(10);
    r.SetAliquotaIVA(22);
    EXPECT_EQ(ocl.InsRigaOCL(&f1, &altro, &r), 1);
    static_cast<CStampaOrdine&>(q).OnDirectPrint();
    Premi(q, win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), win::IDOK);
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  const std::string testo = pdfcheck::Text(printers_->jobFiles[0]);
  EXPECT_HAS(testo, "Zucchero di Città");
  // The new row adds 2 x 10.00 to the 10.00 already there: 30.00 and 22 % tax make 36.60. The
  // total from before the insert would be 12.20.
  EXPECT_HAS(testo, "36,60");
}

TEST_F(StampaOrdineTest, ListWritesThePrintDateOnlyAfterAPrint) {
  COrdiniClienti lista;
  lista.show();
  // The list loads through queued events, so a few rounds are run before it is used.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  box_.Answer(win::IDOK);
  lista.StampaOrdine();  // nothing to select
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Selezionare un ordine"});
  const tag_OCL t = Ordine(D(5, 3, 2024), {{3, 1}});
  // Makes the list read the orders again, since the new one was stored behind its back.
  lista.OnCambiaChiave();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(lista.m_pList->GetItemCount(), 1);
  lista.m_pList->SelectRow(0);
  // A preview leaves the order as it was.
  runner.Expect([&](QDialog& q) {
    Premi(q, win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  lista.StampaOrdine();
  tag_OCL letta;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&letta, t.Data(), t.Numero()), 1);
  // Zero means never printed. The check comes before the real print, so the date found later can
  // only be that print's.
  EXPECT_EQ(letta.DataStampa(), 0);
  runner.Expect([&](QDialog& q) {
    static_cast<CStampaOrdine&>(q).OnDirectPrint();
    Premi(q, win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // Runs on the same selected row: leaving the first window without a print must not lose the
  // selection.
  lista.StampaOrdine();
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&letta, t.Data(), t.Numero()), 1);
  EXPECT_NE(letta.DataStampa(), 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
