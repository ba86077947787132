// Sheet numbering: the sheets printed to PDF and read back with pdftotext,
// the range kept consistent when a field is left, and the ranges refused
// when printing starts.
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MessageBox.h"
#include "NumerazioneFogli.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"

namespace {

// Prints numbered sheets through a fake printer system and checks the text and word positions read
// back from the job file. Imposta fills the fields, Stampa starts the print and returns the newest
// job, and box_ takes the messages of a refused range. The dialog is driven by control numbers, so
// the tests depend on those staying the same.
class NumerazioneFogliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(dir_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
    dlg_.show();
  }
  void Imposta(const char* testo, const char* da, const char* a, const char* dopo) {
    dlg_.SetDlgItemText(2017, testo);
    dlg_.SetDlgItemText(2018, da);
    dlg_.SetDlgItemText(2019, a);
    dlg_.SetDlgItemText(2022, dopo);
  }
  // Nothing clears jobFiles here, so an empty result means no job in the whole test: a refusal
  // after a good print would give back the older file.
  std::string Stampa() {
    dlg_.OnDirectPrint();
    return printers_->jobFiles.empty() ? std::string() : printers_->jobFiles.back();
  }

  // Members are destroyed in reverse order: the dialog goes first, the folder holding the job
  // files last.
  QTemporaryDir dir_;
  std::unique_ptr<win::FakePrinterSystem> printers_;
  win::ScopedScriptedMessageBox box_;
  CNumerazioneFogli dlg_;
};

TEST_F(NumerazioneFogliTest, OneNumberedLinePerSheetFromTheFirstNumber) {
  EXPECT_EQ(dlg_.GetDlgItemText(2018), "1");
  EXPECT_TRUE(dlg_.IsDlgButtonChecked(2071));
  EXPECT_TRUE(dlg_.IsDlgButtonChecked(2080));
  Imposta("Libro giornale Città", "5", "7", "/2015");
  dlg_.SetDlgItemText(2010, "5");
  const std::string pdf = Stampa();
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  // Sheet p carries 4 + p, so the range 5 to 7 gives three pages; the final \f is the page end
  // written by pdftotext.
  for (int p = 1; p <= 3; ++p)
    EXPECT_EQ(pdfcheck::Text(pdf, p), "Libro giornale Città - Pag. " + std::to_string(4 + p) + "/2015\n\n\f") << p;
  // At the top below the 5 mm margin, centred.
  auto box = pdfcheck::WordBox(pdf, 1, "Libro");
  ASSERT_TRUE(box.found);
  // Positions are tenths of a millimetre: the 5 mm margin is 50, less 5 of tolerance.
  EXPECT_GT(box.yMin, 45);
  EXPECT_LT(box.yMax, 100);
  EXPECT_GT(box.xMin, 600);
}

TEST_F(NumerazioneFogliTest, EmptyTextAtTheFootLeftAndATooWideTextShrinks) {
  Imposta("", "3", "3", "");
  dlg_.CheckDlgButton(2071, false);
  dlg_.CheckDlgButton(2079, true);
  dlg_.CheckDlgButton(2080, false);
  dlg_.CheckDlgButton(2072, true);
  dlg_.SetDlgItemText(2010, "10");
  std::string pdf = Stampa();
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  EXPECT_EQ(pdfcheck::Text(pdf, 1), "- Pag. 3\n\n\f");
  auto box = pdfcheck::WordBox(pdf, 1, "Pag.");
  ASSERT_TRUE(box.found);
  EXPECT_LT(box.xMin, 150);
  // On a sheet 2970 high with a margin of 100, the 40 high line must start below 2825, tolerance
  // included.
  EXPECT_GT(box.yMin, 2970 - 100 - 40 - 5);
  EXPECT_LT(box.yMax, 2970 - 100 + 2);

  Imposta(std::string(150, 'W').c_str(), "1", "1", "");
  pdf = Stampa();
  ASSERT_EQ(pdfcheck::Pages(pdf), 1);
  EXPECT_LT(dlg_.AltezzaUsata(), 40);
  EXPECT_GT(dlg_.AltezzaUsata(), 1);
  EXPECT_NE(pdfcheck::Text(pdf, 1).find("- Pag. 1"), std::string::npos);
  // Shrunk to the rectangle it is drawn in (5 mm from either edge).
  const auto ws = pdfcheck::WordBox(pdf, 1, std::string(150, 'W')), numero = pdfcheck::WordBox(pdf, 1, "1");
  ASSERT_TRUE(ws.found && numero.found);
  EXPECT_GE(ws.xMin, 45);
  EXPECT_LE(numero.xMax, 2055);
}

TEST_F(NumerazioneFogliTest, LeavingAFieldKeepsTheRangeAndBadRangesAreRefusedAtPrint) {
  // The field being left wins: leaving 2019 at 3 lowers 2018 from 5, leaving 2018 at 8 raises 2019
  // from 3.
  Imposta("x", "5", "3", "");
  emit dlg_.Item<QLineEdit>(2019)->editingFinished();
  EXPECT_EQ(dlg_.GetDlgItemText(2018), "3");
  Imposta("x", "8", "3", "");
  emit dlg_.Item<QLineEdit>(2018)->editingFinished();
  EXPECT_EQ(dlg_.GetDlgItemText(2019), "8");

  // Fields changed without leaving them: the print start checks again.
  for (auto [da, a] : {std::pair{"5", "3"}, {"0", "2"}, {"", ""}}) {
    box_.Clear();
    box_.Answer(win::IDOK);
    Imposta("x", da, a, "");
    EXPECT_EQ(Stampa(), "") << da << "-" << a;
    ASSERT_EQ(box_.Texts().size(), 1u);
    EXPECT_EQ(box_.Texts()[0],
              "Intervallo di pagine non valido:\n\"Da pagina\" deve essere almeno 1\ne \"A pagina\" non inferiore a "
              "\"Da pagina\".");
  }
}

}  // namespace
