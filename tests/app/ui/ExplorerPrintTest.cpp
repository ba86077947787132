// The XML report view: a report shown through its stylesheet, printed to
// a PDF whose text holds the report's values, the browser and buttons
// following a resize, a refused stylesheet shown as such and not printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include "Cp1252.h"
#include "ExplorerPrint.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "PrnView.h"
#include "WinTypes.h"
#include "XmlDocument.h"

namespace explorer_print {
namespace {

// Runs the report dialog over payment lists that the fixture writes into a temporary folder, with
// a fake printer system in place of real printers. Each test sets m_strFile before DoModal or
// show, because the report is loaded while the dialog initialises. It then drives the dialog
// through OnCommand and reads the result from the browser, the preview frame or the PDF. The
// literals here are UTF-8, so accented text and the euro sign pass through W on their way into the
// document, while the expectations compare UTF-8.
std::string W(const char* utf8) { return win::Utf8ToCp1252(utf8); }

class ExplorerPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs without its
    // folder.
    ASSERT_TRUE(dir_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(dir_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
  }
  // A payments list of n rows, saved as the report file.
  std::string WriteReport(int rows, const std::string& href) {
    CXmlDocument doc;
    doc.Create();
    // The declared encoding must match the bytes W produces, or the accented letters and the euro
    // sign would be read back wrongly.
    doc.AddProcessingInstruction("xml", "version=\"1.0\" encoding=\"Windows-1252\"");
    // The href is what the tests vary: a path from ReportStylesheetPath is accepted, one inside
    // the temporary folder is refused.
    doc.AddProcessingInstruction("xml-stylesheet", ("type=\"text/xsl\" href=\"" + href + "\"").c_str());
    doc.CreateRoot("ROOT");
    doc.AddElement(nullptr, "RSNom", W("Alfa S.r.l.").c_str());
    for (int i = 1; i <= rows; ++i) {
      XmlNode row = nullptr;
      // AddElement hands the new ElePag node back through row, and the three fields below are
      // attached to it as their parent.
      doc.AddElement(&row, "ElePag");
      // The running number makes each row distinct, so a test can look for the first and the last
      // one in the printed text.
      doc.AddElement(nullptr, "DtNFat", ("31/12/2024 N. " + std::to_string(i)).c_str(), NODE_ELEMENT, row);
      // The text goes in raw, with characters that XML reserves; the tests expect it back
      // unchanged on screen and on paper.
      doc.AddElement(nullptr, "DesCli", W("Città & <Caffè>").c_str(), NODE_ELEMENT, row);
      doc.AddElement(nullptr, "ImpFat", W("1.234,50 €").c_str(), NODE_ELEMENT, row);
    }
    const std::string path = dir_.filePath("ElencoPagamenti.Xml").toStdString();
    // This is EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(doc.Save(path), S_OK);
    return path;
  }

  // Declared before printers_, so it is destroyed after it and the folder outlives the fake that
  // was given its path.
  QTemporaryDir dir_;
  std::unique_ptr<win::FakePrinterSystem> printers_;
};

TEST_F(ExplorerPrintTest, ShowsTheReportAndPrintsItsValues) {
  CExplorerPrint dlg;
  // The 120 rows are there to fill more than one page, which the page count below relies on.
  dlg.m_strFile = WriteReport(120, ReportStylesheetPath("ElencoPagamenti"));
  win::ScopedScriptedModalRunner runner;
  // The script is queued first because DoModal blocks: the lambda runs while the dialog is open
  // and is the only place to act on it.
  runner.Expect([&](QDialog&) {
    const QString shown = dlg.m_Browser->toPlainText();
    EXPECT_TRUE(shown.contains("Elenco Pagamenti"));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Città & <Caffè>")));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("1.234,50 €")));
    // The print dialog opens inside the IDC_STAMPA command, so its answer, with the PDF path, has
    // to be waiting beforehand.
    printers_->AnswerDialog({true, 0, 0, 0, "", dir_.filePath("report.pdf").toStdString()});
    dlg.OnCommand(CExplorerPrint::IDC_STAMPA);
    // Ends the dialog; kUseDialogResult then lets DoModal return this IDCANCEL.
    dlg.OnCommand(win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg.DoModal(), win::IDCANCEL);
  ASSERT_EQ(printers_->dialogs.size(), 1u);
  const std::string pdf = dir_.filePath("report.pdf").toStdString();
  EXPECT_GE(pdfcheck::Pages(pdf), 2);
  const std::string text = pdfcheck::Text(pdf);
  EXPECT_NE(text.find("Elenco Pagamenti"), std::string::npos) << text;
  EXPECT_NE(text.find("Città & <Caffè>"), std::string::npos);
  EXPECT_NE(text.find("1.234,50 €"), std::string::npos);
  EXPECT_NE(text.find("31/12/2024 N. 1"), std::string::npos);
  EXPECT_NE(text.find("31/12/2024 N. 120"), std::string::npos);
  // The page count doubles as the number of the last page, since pages count from 1; row 120 has
  // to be printed there.
  EXPECT_NE(pdfcheck::Text(pdf, pdfcheck::Pages(pdf)).find("N. 120"), std::string::npos);
}

TEST_F(ExplorerPrintTest, PreviewShowsEveryPageOfTheReport) {
  CExplorerPrint dlg;
  dlg.m_strFile = WriteReport(120, ReportStylesheetPath("ElencoPagamenti"));
  dlg.show();
  dlg.OnCommand(CExplorerPrint::IDC_ANTEPRIMA);
  auto* frame = static_cast<CZEFPrnPreviewFrame*>(dlg.m_pPreviewFrame);
  ASSERT_NE(frame, nullptr);
  QApplication::processEvents();
  EXPECT_GE(frame->PageCount(), 2);
  frame->close();
  // Closing the preview must clear the dialog's pointer, otherwise the dialog would keep the
  // address of a closed window. The local frame is not used after close either.
  EXPECT_EQ(dlg.m_pPreviewFrame, nullptr);
}

TEST_F(ExplorerPrintTest, BrowserAndButtonsFollowTheDialogsSize) {
  CExplorerPrint dlg;
  dlg.m_strFile = WriteReport(1, ReportStylesheetPath("ElencoPagamenti"));
  dlg.show();  // runs OnInitDialog
  // Pending layout events are handled first, so the size and position taken as a baseline are the
  // settled ones.
  QApplication::processEvents();
  const QSize browser = dlg.m_Browser->size();
  QWidget* esci = dlg.GetDlgItem(win::IDCANCEL);
  const QPoint button = esci->pos();
  EXPECT_EQ(static_cast<QPushButton*>(esci)->toolTip(), "Esci");
  dlg.resize(dlg.size() + QSize(100, 50));
  QApplication::processEvents();
  // The browser takes up the whole growth, 100 wide and 50 high, while the button moves by the
  // same amount, keeping its distance from the bottom right corner.
  EXPECT_EQ(dlg.m_Browser->size(), browser + QSize(100, 50));
  EXPECT_EQ(esci->pos(), button + QPoint(100, 50));
  EXPECT_EQ(dlg.GetDlgItem(CExplorerPrint::IDC_STAMPA)->size(), esci->size());
}

TEST_F(ExplorerPrintTest, RefusedStylesheetIsShownAndNotPrinted) {
  const std::string outside = dir_.filePath("Altro.Xsl").toStdString();
  // The copy has the same content as the accepted stylesheet, so the refusal can only come from
  // its path.
  QFile::copy(QString::fromStdString(ReportStylesheetPath("ElencoPagamenti")), QString::fromStdString(outside));
  CExplorerPrint dlg;
  dlg.m_strFile = WriteReport(1, outside);
  dlg.show();  // runs OnInitDialog
  EXPECT_EQ(dlg.m_Browser->get_Document(), nullptr);
  EXPECT_EQ(dlg.m_Browser->toPlainText().toStdString(), "Foglio di stile non consentito: " + outside);
  // Both commands are sent although no document was loaded; neither may ask for a printer or
  // produce a job file.
  dlg.OnCommand(CExplorerPrint::IDC_STAMPA);
  dlg.OnCommand(CExplorerPrint::IDC_ANTEPRIMA);
  EXPECT_TRUE(printers_->dialogs.empty());
  EXPECT_TRUE(printers_->jobFiles.empty());
}

}  // namespace
}  // namespace explorer_print
using explorer_print::ExplorerPrintTest;
