// The schedule dialogs over a two-year range: the list shows a total per
// month told apart by year and a grand total, and the print gives one page
// per month with the month's total and, on the last page, the grand total
// (read back with pdftotext, to the cent).
#include <gtest/gtest.h>

#include "PdfCheck.h"
#include "ReportList.h"
#include "RiBaFixture.h"
#include "ScadenzarioDlg.h"
#include "ZEFInput.h"

using namespace riba_test;

namespace {

// Fills the two schedule dialogs from bank receipts that fall in December and January of
// neighbouring years, then compares list rows and printed pages with the same totals. Each test
// sets the period, elaborates the list and only then prints, and the fake printer leaves the job
// as a PDF whose pages are searched for text. The invoices of SetUp are common to both tests; the
// first adds three small ones of its own, so its grand total is higher.
class ScadenzarioDlgTest : public RiBaFixture {
 protected:
  // With 22% VAT invoice 1 comes to 1220, two receipts of 610, and invoice 2 to 610, two of 305. A
  // period from December 2023 to December 2024 takes 610 + 610 + 305 = 1525 and leaves out the
  // receipt of 9/1/2025. December occurs in both years, so a total by month number alone would
  // merge them.
  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    Fattura(1, Data(10, 11, 2023), kSocieta, kBancaSocieta, 1000);  // due 10/12/2023 and 9/1/2024
    Fattura(2, Data(10, 11, 2024), kPrivato, kBancaPrivato, 500);   // due 10/12/2024 and 9/1/2025
  }
  // a and b are the control ids of the first and last date; a template because each dialog class
  // has its own.
  template <class D>
  void Periodo(D& d, int a, int b, double dal, double al) {
    CZEFInput::FromItem(&d, a).SetEditDate(dal);
    CZEFInput::FromItem(&d, b).SetEditDate(al);
  }
  // Keeps total and separator rows too, so an index here is the list row and back() is the grand
  // total.
  static std::vector<std::string> Colonna(CReportList* l, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < l->GetItemCount(); ++r) out.push_back(l->GetItemText(r, c));
    return out;
  }
};

TEST_F(ScadenzarioDlgTest, ByCustomerPrintsEachMonthOfEachYearOnItsPage) {
  // Declared before the dialog so that it outlives it: the temporary spool folder is deleted, PDFs
  // included, when this object goes.
  StampanteDiProva stampante;
  CScadenzarioClientiFornitori d;
  // Cents that binary fractions hold only roughly: 610 + 610 + 305 + 6,71 + 1,83 + 0,61.
  Fattura(3, Data(10, 11, 2024), kPrivato, kBancaPrivato, 11);
  // 3 plus VAT is 3,66, so the 30-day receipt is 1,83. The 60-day halves of these added invoices
  // fall in January 2025, past the period.
  Fattura(4, Data(11, 11, 2024), kPrivato, kBancaPrivato, 3);
  Fattura(5, Data(12, 11, 2024), kPrivato, kBancaPrivato, 1);
  // Selects the customer side, and is set before show() because the title checked next depends on
  // it.
  d.m_nCliFor = 0;
  d.show();
  EXPECT_EQ(d.windowTitle(), "Scadenzario per Cliente");
  Periodo(d, CScadenzarioClientiFornitori::kDal, CScadenzarioClientiFornitori::kAl, Data(1, 12, 2023),
          Data(31, 12, 2024));
  d.Elabora();
  const auto descr = Colonna(d.Lista(), 3);
  const std::string societa = win::Utf8ToCp1252("Società Né Più");
  // The four "Mario Rossi" rows are invoices 2 to 5: receipts of one customer in one month stay
  // separate rows.
  const std::vector<std::string> attese = {societa,
                                           "Totale mese di Dicembre 2023",
                                           "---------",
                                           societa,
                                           "Totale mese di Gennaio 2024",
                                           "---------",
                                           "Mario Rossi",
                                           "Mario Rossi",
                                           "Mario Rossi",
                                           "Mario Rossi",
                                           "Totale mese di Dicembre 2024",
                                           "---------",
                                           "Totale generale"};
  EXPECT_EQ(descr, attese);
  EXPECT_EQ(Colonna(d.Lista(), 5).back(), " 1.534,15");
  EXPECT_EQ(Colonna(d.Lista(), 7).back(), " 1.534,15");
  EXPECT_TRUE(d.GetDlgItem(ID_FILE_PRINT_DIRECT)->isEnabled());
  d.OnDirectPrint();
  // All the pages make up one job. ASSERT, because the next line indexes the list.
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  EXPECT_NE(pdfcheck::Text(pdf, 1).find("TOTALE Dicembre 2023"), std::string::npos);
  EXPECT_NE(pdfcheck::Text(pdf, 3).find("TOTALE Dicembre 2024"), std::string::npos);
  EXPECT_NE(pdfcheck::Text(pdf, 3).find("Pagina 3 di 3"), std::string::npos);
  EXPECT_EQ(pdfcheck::Text(pdf, 1).find("TOTALE GENERALE"), std::string::npos);
  const std::string ultima = pdfcheck::Text(pdf, 3);
  const auto generale = ultima.find("TOTALE GENERALE");
  ASSERT_NE(generale, std::string::npos) << ultima;
  // The search starts at the label, so the same figure printed higher on the page would not pass
  // for the grand total.
  EXPECT_NE(ultima.find("1.534,15", generale), std::string::npos) << ultima.substr(generale);
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

TEST_F(ScadenzarioDlgTest, ByMonthSumsBothSidesAndPrintsAPagePerMonth) {
  StampanteDiProva stampante;
  CStampaScadenzario d;
  d.show();
  Periodo(d, CStampaScadenzario::kDaData, CStampaScadenzario::kAData, Data(1, 12, 2023), Data(31, 12, 2024));
  d.ElaboraScadenzario();
  const auto date = Colonna(d.Lista(), 0);
  // Three months of one receipt row and one total, with separators after the first two only: 3 + 3
  // + 2, plus the grand total, makes 9. The customer list above also has a separator before its
  // grand total.
  ASSERT_EQ(date.size(), 9u);
  EXPECT_EQ(date[0], "10/12/2023  Clienti");
  EXPECT_EQ(date[1], "Totale mese di Dicembre 2023");
  EXPECT_EQ(date[2], "--------");
  EXPECT_EQ(date[7], "Totale mese di Dicembre 2024");
  EXPECT_EQ(date[8], "Totale generale");
  EXPECT_EQ(Colonna(d.Lista(), 1).back(), " 1.525,00");
  // The page count is already known after the elaboration, before anything is printed.
  EXPECT_EQ(d.m_nPagine, 3);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  EXPECT_NE(pdfcheck::Text(pdf, 1).find("Scadenzario Clienti/Fornitori"), std::string::npos);
  EXPECT_NE(pdfcheck::Text(pdf, 2).find("TOTALE Gennaio 2024"), std::string::npos);
  EXPECT_EQ(pdfcheck::Text(pdf, 2).find("TOTALE GENERALE"), std::string::npos);
  const std::string ultima = pdfcheck::Text(pdf, 3);
  const auto generale = ultima.find("TOTALE GENERALE");
  ASSERT_NE(generale, std::string::npos) << ultima;
  EXPECT_NE(ultima.find("1.525,00", generale), std::string::npos) << ultima.substr(generale);
  // Neither side: nothing to print.
  d.CheckDlgButton(CStampaScadenzario::kClienti, false);
  d.CheckDlgButton(CStampaScadenzario::kFornitori, false);
  // The list still holds the nine rows of the first pass, so a count of 0 shows that elaborating
  // again clears it and adds no grand total row.
  d.ElaboraScadenzario();
  EXPECT_EQ(d.Lista()->GetItemCount(), 0);
  EXPECT_FALSE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  d.OnCancel();
  EXPECT_DATA_SOUND();
}

}  // namespace
