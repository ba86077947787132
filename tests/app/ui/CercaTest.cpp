// Tests of the search dialog over the names, articles and banks files of
// a company made by the program's own creation code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "Cerca.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "MessageBox.h"
#include "ReportList.h"
#include "ZEFBtFile.h"
#include "ZEFInputCtrl.h"

namespace {

// Copies the characters without a closing zero. The text ends properly only because the records
// below start out zeroed.
void Put(unsigned char* rec, int offset, const char* text) { std::memcpy(rec + offset, text, std::strlen(text)); }
void PutLong(unsigned char* rec, int offset, int32_t v) { std::memcpy(rec + offset, &v, 4); }
void PutShort(unsigned char* rec, int offset, int16_t v) { std::memcpy(rec + offset, &v, 2); }

// The company on disk is made once and shared by all the tests, which only search it. The dialog
// and `chosen` belong to the single test, since gtest builds a new fixture object for each one.
struct CercaFixture : ::testing::Test {
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    const std::string root = dir->path().toStdString();
    // The company's files must be created before they can be opened, and both calls answer 1 on
    // success.
    ASSERT_EQ(CreaAziendaEsercizio(root, "PROVA", "2026"), 1);
    ASSERT_EQ(ApriTuttiIFile(DataSource{"", root, "PROVA", "2026"}, 0), 1);
    struct Name {
      int32_t n;
      int16_t type;
      const char *code, *descr, *town;
    };
    // The rows are chosen so that "ross" meets each rule: 1 to 4 match by description in mixed
    // case, 5 only by its town Rossiglione, and 6 has a matching town but type 0, so no kind may
    // list it.
    const Name names[] = {{1, 2, "C1", "ROSSI MARIO SRL", "MILANO"}, {2, 3, "F1", "Forniture Bianchi", "ROSSANO"},
                          {3, 0, "M1", "Clienti rossi", ""},         {4, 1, "S1", "Conto Rossi", ""},
                          {5, 2, "C2", "Verdi", "Rossiglione"},      {6, 0, "M2", "Mastro", "ROSSANO"}};
    for (const Name& nm : names) {
      unsigned char rec[1024] = {};
      PutLong(rec, 0, nm.n);
      PutShort(rec, 8, nm.type);
      Put(rec, 13, nm.code);
      Put(rec, 55, nm.descr);
      Put(rec, 180, nm.town);
      // The record length travels in the file's own block, not as an argument: 1024 for names and
      // articles, 256 for banks.
      gPB[PB_PDC].DataLen = 1024;
      ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PDC], rec, "test"), 0);
    }
    unsigned char art[1024] = {};
    PutLong(art, 0, 7);
    Put(art, 4, "A1");
    Put(art, 39, "Vite");
    Put(art, 79, "PZ");
    const double price = 12.5;
    // Offset 93 is not a multiple of 8, so the price is copied by bytes rather than stored through
    // a double pointer.
    std::memcpy(art + 93, &price, 8);
    // This is the article's only text containing "rossa", so finding the article proves that the
    // field at offset 285 is searched too.
    Put(art, 285, "in acciaio ROSSA");
    gPB[PB_MAG].DataLen = 1024;
    ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_MAG], art, "test"), 0);
    unsigned char ban[256] = {};
    PutLong(ban, 0, 8);
    Put(ban, 4, "03069");
    Put(ban, 9, "01234");
    Put(ban, 14, "Banca Rossa");
    Put(ban, 139, "Roma");
    gPB[PB_BAN].DataLen = 256;
    ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_BAN], ban, "test"), 0);
  }
  static void TearDownTestSuite() {
    // The files are closed first because deleting the QTemporaryDir removes the directory they
    // live in.
    ChiudiTuttiIFile();
    delete dir;
  }

  // Opens a new dialog of the given kind, searches, and returns the record numbers in list order.
  // The dialog stays open in `dlg` so the caller can look at its list, focus and result; the next
  // Run destroys it.
  std::vector<int> Run(int kind, const char* text) {
    dlg = std::make_unique<CCerca>();
    // The kind and the address for the chosen number are set before the dialog is shown.
    dlg->m_nTipoRicerca = kind;
    dlg->m_pNumeroSel = &chosen;
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    QApplication::processEvents();
    dlg->Input()->SetEditText(QString::fromUtf8(text), 40);
    dlg->Search();
    std::vector<int> numbers;
    for (int r = 0; r < dlg->List()->GetItemCount(); ++r) numbers.push_back(int(dlg->List()->GetItemData(r)));
    return numbers;
  }

  static QTemporaryDir* dir;
  std::unique_ptr<CCerca> dlg;
  int chosen = 0;
};
QTemporaryDir* CercaFixture::dir = nullptr;

TEST_F(CercaFixture, KindsListTheirNamesIgnoringCase) {
  struct Case {
    int kind;
    const char* caption;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {CCerca::kMastri, "Cerca - MASTRI", {3}},
      {CCerca::kSottoconti, "Cerca - SOTTOCONTI", {4}},
      {CCerca::kClienti, "Cerca - CLIENTI", {1, 2, 5}},  // suppliers too; towns only for them
      {CCerca::kFornitori, "Cerca - FORNITORI", {1, 2, 5}},
      {CCerca::kTutti, "Cerca - TUTTI", {1, 2, 3, 4, 5}},  // a ledger's town is not searched
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.kind, "ross"), c.expected) << c.caption;
    EXPECT_EQ(dlg->windowTitle().toStdString(), c.caption);
  }
  // `dlg` is still the dialog of the last case, kTutti, so row 0 is name 1 with all its columns.
  EXPECT_EQ(dlg->List()->GetItemText(0, 0), "1");
  EXPECT_EQ(dlg->List()->GetItemText(0, 1), "C1");
  EXPECT_EQ(dlg->List()->GetItemText(0, 2), "ROSSI MARIO SRL");
  EXPECT_EQ(dlg->List()->GetItemText(0, 4), "MILANO");
  EXPECT_EQ(dlg->List()->GetSelectedRow(), 0);
  EXPECT_EQ(QApplication::focusWidget(), dlg->List());
}

TEST_F(CercaFixture, ArticlesAndBanks) {
  // Set before the search, because the price is already text in the list when Run returns: 12.5
  // with two decimals reads "12,50", padded to 15 characters.
  gDecimaliPrezziVen = 2;
  EXPECT_EQ(Run(CCerca::kArticoli, "ROSSA"), std::vector<int>{7});
  EXPECT_EQ(dlg->List()->GetColumnCount(), 7);
  EXPECT_EQ(dlg->List()->GetItemText(0, 3), "Vite");
  EXPECT_EQ(dlg->List()->GetItemText(0, 5), "PZ");
  const std::string price = dlg->List()->GetItemText(0, 6);
  EXPECT_EQ(price.size(), 15u);
  EXPECT_NE(price.find("12,50"), std::string::npos);
  EXPECT_EQ(Run(CCerca::kBanche, "rossa"), std::vector<int>{8});
  EXPECT_EQ(dlg->List()->GetItemText(0, 1), "03069");
  EXPECT_EQ(dlg->List()->GetItemText(0, 5), "Roma");
  EXPECT_TRUE(Run(CCerca::kBanche, "Bianchi").empty());
  // With nothing found the focus stays in the text field, ready for another try; a search with
  // results moves it to the list.
  EXPECT_EQ(QApplication::focusWidget(), dlg->Input());
}

TEST_F(CercaFixture, FourCharactersAtLeast) {
  win::ScopedScriptedMessageBox boxes;
  boxes.Answer(win::IDOK);
  EXPECT_TRUE(Run(CCerca::kTutti, "ros").empty());
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Il testo da cercare deve essere\ndi almeno 4 caratteri"});
  // Four characters are enough to search, but "Vite" is an article and kTutti covers only names,
  // so nothing is listed. "Mast" finds name 6 by its description.
  EXPECT_EQ(Run(CCerca::kTutti, "Vite").size(), 0u);
  EXPECT_EQ(Run(CCerca::kTutti, "Mast").size(), 1u);
}

TEST_F(CercaFixture, OkGivesTheChosenNumberOrLeavesZero) {
  Run(CCerca::kClienti, "ross");
  // The list holds 1, 2 and 5 in that order, so row 1 is name 2.
  dlg->List()->SetSelectedRow(1);
  QTest::keyClick(dlg->List(), Qt::Key_Return);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(dlg->result(), win::IDOK);
  // The dialog writes through the pointer to this member, so the 2 left by the first half must go
  // before the second can show anything.
  chosen = 0;
  Run(CCerca::kClienti, "nessuno");
  static_cast<QPushButton*>(dlg->GetDlgItem(win::IDOK))->click();
  EXPECT_EQ(chosen, 0);
  // OK closes with IDOK even when no row was there to choose. A caller has to test the number for
  // zero, not just the result.
  EXPECT_EQ(dlg->result(), win::IDOK);
}

TEST_F(CercaFixture, EnterInTheFieldRunsTheSearch) {
  // Opens the dialog with a text that matches nothing, so any row seen later comes from the Enter
  // key.
  Run(CCerca::kTutti, "xxxx");
  dlg->Input()->SetEditText("conto", 40);
  dlg->Input()->setFocus();
  QTest::keyClick(dlg->Input(), Qt::Key_Return);
  EXPECT_EQ(dlg->List()->GetItemCount(), 0);  // posted: not yet
  QApplication::processEvents();
  EXPECT_EQ(dlg->List()->GetItemCount(), 1);
  // Enter in the field must search without also accepting the dialog, as it does in the list.
  EXPECT_TRUE(dlg->isVisible());
}

}  // namespace
