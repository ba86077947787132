// Tests of the editable grid: cell moves by keyboard, in-place editing
// with Enter/Esc kept from the dialog, owner answers, drawing rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "Dialog.h"
#include "EditListCtrl.h"

namespace {

// The instalment grid of the payment types: 12 rows, three centred
// columns, at most 3 digits, percentages from 0 to 100.
struct GridFixture : ::testing::Test {
  // Builds a dialog with a default OK button and a 12-row grid, and plays the grid's owner through
  // the notify handler. OK is wired to accept, so an Enter that escaped the grid would close the
  // dialog and be noticed.
  void SetUp() override {
    dlg.resize(400, 300);
    auto* ok = new QPushButton("OK", &dlg);
    ok->setDefault(true);
    ok->setGeometry(300, 260, 80, 25);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    grid = new CEditListCtrl(&dlg, 1200);
    grid->setGeometry(10, 10, 280, 150);
    grid->InsertColumn(0, "Giorni", LVCFMT_CENTER, 60);
    grid->InsertColumn(1, "% Imp.", LVCFMT_CENTER, 60);
    grid->InsertColumn(2, "% IVA", LVCFMT_CENTER, 60);
    for (int r = 0; r < 12; ++r) {
      grid->InsertItem(r, "");
      // Item data of 100 + row lets a test see which row a notification came from.
      grid->SetItemData(r, 100 + r);
    }
    // The owner records each code, then answers: 0 lets the grid carry on, anything else refuses
    // the edit or consumes the key. It reads refuseEdit and consumeCode at each call, so a test
    // can change them midway.
    grid->SetNotifyHandler([this](EditListNotify& n) -> intptr_t {
      codes.push_back(n.code);
      if (n.code == LVN_BEGINLABELEDIT) {
        // Kept so that the end handler can put the cell back if the new value is refused.
        oldText = n.text;
        n.grid->SetEditLimitText(3);
        n.grid->ModifyEditStyle(ES_NUMBER, 0);
        return refuseEdit;
      }
      if (n.code == LVN_ENDLABELEDIT) {
        ends.push_back(n);
        // Only columns 1 and 2 are percentages; column 0 holds days and may exceed 100. An edit
        // ended without a text is skipped, and an empty text is read as "0" because std::stoi
        // throws on it.
        if (n.hasText && n.subItem > 0 && std::stoi(n.text.empty() ? "0" : n.text) > 100)
          n.grid->SetItemText(n.item, n.subItem, oldText);
      }
      if (n.code == consumeCode) return 1;
      return 0;
    });
    grid->SetCurCell(0, 0);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    grid->setFocus();
    QApplication::processEvents();
    // Forgets the notifications caused by the set-up, so that codes.front() is the first one a
    // test provokes.
    codes.clear();
  }
  void Key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(w, k, m); }
  QWidget* Focus() { return QApplication::focusWidget(); }
  // Also refreshes col, so it has to be called before col is checked.
  int Row() { return grid->GetCurCell(&col); }

  QDialog dlg;
  CEditListCtrl* grid = nullptr;
  std::vector<int> codes;
  std::vector<EditListNotify> ends;
  std::string oldText;
  intptr_t refuseEdit = 0;
  int consumeCode = 0;
  int col = -1;
};

TEST_F(GridFixture, ArrowsMoveTheCurrentCellWithinTheGrid) {
  // At the first cell, Up and Left have nowhere to go and leave the position at 0, 0.
  Key(grid, Qt::Key_Up);
  Key(grid, Qt::Key_Left);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(col, 0);
  Key(grid, Qt::Key_Right);
  Key(grid, Qt::Key_Down);
  Key(grid, Qt::Key_Down);
  EXPECT_EQ(Row(), 2);
  EXPECT_EQ(col, 1);
  Key(grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(col, 2);
  Key(grid, Qt::Key_Home);
  EXPECT_EQ(Row(), 11);
  EXPECT_EQ(col, 0);
  Key(grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Row(), 0);
  // The key is announced even though Up could not move: it was the first one pressed.
  EXPECT_EQ(codes.front(), ELN_UP);
  EXPECT_NE(std::find(codes.begin(), codes.end(), ELN_CELLCHANGED), codes.end());
}

TEST_F(GridFixture, PageKeysGoToTheEdgeRowThenByAPage) {
  const int perPage = grid->GetCountPerPage();
  ASSERT_LT(perPage, 12);
  Key(grid, Qt::Key_PageDown);
  EXPECT_EQ(Row(), perPage - 1);  // first to the bottom visible row
  Key(grid, Qt::Key_PageDown);
  // The next press moves on by perPage - 1 rows, capped at the last row. With 8 rows per page that
  // is 7, then min(11, 14) = 11.
  EXPECT_EQ(Row(), std::min(11, 2 * (perPage - 1)));
  Key(grid, Qt::Key_End, Qt::ControlModifier);
  Key(grid, Qt::Key_PageUp);
  // From the last row, the first PageUp goes only to the top visible row.
  EXPECT_EQ(Row(), grid->GetTopIndex());
}

TEST_F(GridFixture, OwnerMayConsumeAMoveKey) {
  // The handler now answers 1 to the Down key, so the grid must not move.
  consumeCode = ELN_DOWN;
  Key(grid, Qt::Key_Down);
  EXPECT_EQ(Row(), 0);
}

TEST_F(GridFixture, DigitOpensTheEditEnterWritesAndStaysInTheDialog) {
  // The digit that opens the edit is also its first character.
  Key(grid, Qt::Key_4);
  CInPlaceEdit* edit = grid->GetInPlaceEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "4");
  EXPECT_EQ(Focus(), edit);
  QTest::keyClicks(edit, "5x6");  // digits only
  EXPECT_EQ(edit->text(), "456");
  // The limit of 3 set by the owner drops this digit; the cell gets 456, not 4567.
  QTest::keyClick(edit, Qt::Key_7);  // at most 3 characters
  Key(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 0), "456");
  EXPECT_TRUE(dlg.isVisible());  // Enter did not reach the default button
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_EQ(Focus(), grid);
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].hasText);
  // The ending carries the item data of row 0, set in SetUp.
  EXPECT_EQ(ends[0].param, 100);
}

// Without SetTabMovesCells, Tab leaves the grid as it would any field. From an open cell it first
// writes the text, and the current cell doesn't move.
TEST_F(GridFixture, TabLeavesTheGridForTheNextFieldAndWritesAnOpenCell) {
  auto* ok = dlg.findChild<QPushButton*>();
  Key(grid, Qt::Key_Tab);
  EXPECT_EQ(Focus(), ok);
  grid->setFocus();
  Key(grid, Qt::Key_3);
  QTest::keyClicks(grid->GetInPlaceEdit(), "0");
  Key(grid->GetInPlaceEdit(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 0), "30");
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
  EXPECT_EQ(Focus(), ok);
  grid->setFocus();
  Key(grid, Qt::Key_4);
  // The button is the only other field in the dialog, so going backwards ends on it too.
  Key(grid->GetInPlaceEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 0), "4");
  EXPECT_EQ(Focus(), ok);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(col, 0);
}

// The instalment grid: Tab goes from cell to cell, the typed digits land
// in the next cell; Tab past an empty row leaves the grid.
TEST_F(GridFixture, TabMovesBetweenTheCellsWhereTheGridAsksForIt) {
  auto* ok = dlg.findChild<QPushButton*>();
  grid->SetTabMovesCells(true);
  const char* riga[3] = {"30", "100", "100"};
  for (const char* t : riga) {
    // Qt's digit keys have the same values as the ASCII digits, so the first character can serve
    // as the key that opens the edit; t + 1 types the rest.
    Key(grid, static_cast<Qt::Key>(t[0]));
    QTest::keyClicks(grid->GetInPlaceEdit(), t + 1);
    Key(grid->GetInPlaceEdit(), Qt::Key_Tab);
    QApplication::processEvents();
  }
  EXPECT_EQ(grid->GetItemText(0, 0), "30");
  EXPECT_EQ(grid->GetItemText(0, 1), "100");
  EXPECT_EQ(grid->GetItemText(0, 2), "100");
  EXPECT_EQ(Focus(), grid);
  // The third Tab, from the last column, wraps to the first cell of the next row.
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(col, 0);
  Key(grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(col, 2);
  // Back to the first cell of the second row. Of the three Tabs that follow, two reach columns 1
  // and 2 and the third leaves the grid.
  Key(grid, Qt::Key_Tab);
  for (int i = 0; i < 3; ++i) Key(grid, Qt::Key_Tab);  // along the empty row 2, then out
  EXPECT_EQ(Focus(), ok);
}

TEST_F(GridFixture, ArrowPastTheTextWritesTheCellAndMovesOn) {
  Key(grid, Qt::Key_3);
  QTest::keyClicks(grid->GetInPlaceEdit(), "0");
  Key(grid->GetInPlaceEdit(), Qt::Key_Right);  // "30", Right, "50": 30 days, 50 %
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 0), "30");
  EXPECT_EQ(Row(), 0);
  EXPECT_EQ(col, 1);
  Key(grid, Qt::Key_5);
  QTest::keyClicks(grid->GetInPlaceEdit(), "0");
  CInPlaceEdit* edit = grid->GetInPlaceEdit();
  // From the end of "50" the caret goes from 2 to 1, so the edit stays open.
  Key(edit, Qt::Key_Left);  // inside the text the caret moves
  EXPECT_EQ(grid->GetInPlaceEdit(), edit);
  EXPECT_EQ(edit->cursorPosition(), 1);
  // Down has no use inside a single line of text, so it writes the cell wherever the caret is.
  Key(edit, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 1), "50");
  EXPECT_EQ(Row(), 1);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
  EXPECT_EQ(ends.size(), 2u);
}

// Alt and a button's letter typed in an open cell write the cell first and
// press the button, as from any field; a letter no item has leaves the
// cell open.
TEST_F(GridFixture, AltLetterInAnOpenCellWritesItAndPressesTheButton) {
  auto* conferma = new QPushButton("&Conferma", &dlg);
  conferma->setGeometry(200, 260, 80, 25);
  // A child added to a dialog already on screen stays hidden until it is shown explicitly.
  conferma->show();
  int pressed = 0;
  std::string seen = "-";
  bool openAtPress = true;
  // The state is captured at the moment of the click, which proves that the cell was written and
  // closed before the button acted, not after.
  QObject::connect(conferma, &QPushButton::clicked, [&] {
    ++pressed;
    seen = grid->GetItemText(0, 0);
    openAtPress = grid->GetInPlaceEdit() != nullptr;
  });
  Key(grid, Qt::Key_3);
  QTest::keyClicks(grid->GetInPlaceEdit(), "0");
  Key(grid->GetInPlaceEdit(), Qt::Key_X, Qt::AltModifier);
  // Waits long enough for a delayed press or closing to show itself before checking that nothing
  // happened.
  QTest::qWait(150);
  ASSERT_NE(grid->GetInPlaceEdit(), nullptr);
  EXPECT_EQ(grid->GetInPlaceEdit()->text(), "30");
  Key(grid->GetInPlaceEdit(), Qt::Key_C, Qt::AltModifier);
  for (int i = 0; i < 40 && pressed == 0; ++i) QTest::qWait(10);  // the button's pressed look lasts a moment
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(seen, "30");
  EXPECT_FALSE(openAtPress);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].hasText);
}

TEST_F(GridFixture, EscLeavesTheCellUnchanged) {
  grid->SetItemText(0, 1, "30");
  Key(grid, Qt::Key_Right);
  Key(grid, Qt::Key_F2);
  CInPlaceEdit* edit = grid->GetInPlaceEdit();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "30");
  // F2 opens the edit on the existing text with the caret at its end, whereas a typed digit
  // replaces the text.
  EXPECT_EQ(edit->cursorPosition(), 2);
  QTest::keyClicks(edit, "5");
  Key(edit, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 1), "30");
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(ends.size(), 1u);
  // Esc still notifies the owner, but without a text, so the handler's range check is skipped.
  EXPECT_FALSE(ends[0].hasText);
}

TEST_F(GridFixture, LetterInADigitsOnlyGridOpensNoEdit) {
  Key(grid, Qt::Key_1);  // the first edit gives the grid the digits-only style
  Key(grid->GetInPlaceEdit(), Qt::Key_Escape);
  QApplication::processEvents();
  Key(grid, Qt::Key_A);
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
}

TEST_F(GridFixture, OwnerAnsweringOneRefusesTheEditAndOwnerCanRevert) {
  // The handler sets the limit and the digits-only style before it answers, so even this refused
  // attempt applies them.
  refuseEdit = 1;
  Key(grid, Qt::Key_Return);
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
  refuseEdit = 0;
  grid->SetItemText(0, 2, "22");
  grid->SetCurCell(0, 2);
  Key(grid, Qt::Key_Backspace);  // an empty start is refused under digits-only
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
  // The digit starts a new text, and "50" makes it 150. That is above 100, so the owner restores
  // the text it kept when the edit began.
  Key(grid, Qt::Key_1);
  CInPlaceEdit* edit = grid->GetInPlaceEdit();
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "50");
  // Clicking elsewhere ends the edit and writes; the owner puts 22 back.
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(grid->GetItemText(0, 2), "22");
}

TEST_F(GridFixture, WideColumnScrollsSoItsLeftEdgeIsVisible) {
  // At 600 pixels the column is wider than the 280-pixel grid and can never be shown whole.
  grid->InsertColumn(3, "Note", LVCFMT_LEFT, 600);
  EXPECT_EQ(grid->SetCurCell(1, 3), 1);
  EXPECT_EQ(grid->GetCurCellRect().left(), 0);
  EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(grid->SetCurCell(1, 0), 1);
  EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
  // A negative row returns 0 and leaves no current cell: both the row and the column read -1
  // afterwards.
  EXPECT_EQ(grid->SetCurCell(-1, 2), 0);
  EXPECT_EQ(grid->GetCurCell(&col), -1);
  EXPECT_EQ(col, -1);
}

// A dialog that takes Enter for itself before any of its controls.
struct EnterEatingDialog : win::CDialog {
  int eaten = 0;
  // Returning true means the key is used up here and goes no further; the counter tells whether
  // the dialog saw an Enter at all.
  bool PreTranslateMessage(QWidget*, QKeyEvent* e) override {
    if (e->key() != Qt::Key_Return) return false;
    ++eaten;
    return true;
  }
};

TEST(EditListCtrl, InPlaceEditGetsEnterBeforeTheDialog) {
  EnterEatingDialog dlg;
  auto* grid = new CEditListCtrl(&dlg);
  grid->resize(200, 150);
  grid->InsertColumn(0, "A");
  grid->InsertItem(0, "");
  grid->SetCurCell(0, 0);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  grid->setFocus();
  QApplication::processEvents();
  QTest::keyClick(grid, Qt::Key_7);
  ASSERT_NE(grid->GetInPlaceEdit(), nullptr);
  QTest::keyClick(grid->GetInPlaceEdit(), Qt::Key_Return);
  QApplication::processEvents();
  // A zero count shows that the open edit took the Enter before the dialog's own hook could.
  EXPECT_EQ(dlg.eaten, 0);
  EXPECT_EQ(grid->GetItemText(0, 0), "7");
  EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
}

TEST(EditListCtrl, TextFittingAndMaskedColumns) {
  CEditListCtrl grid;
  const QFontMetrics fm(grid.font());
  const QString text = "ABCDEFGHIJ";
  // Widths are measured with the grid's own font, so the expected cuts hold whatever font is
  // installed.
  const int w = fm.horizontalAdvance("ABCDE");
  EXPECT_EQ(CEditListCtrl::FitText(text, w, fm, false), "ABCDE");
  // With the last argument true the end of the text is kept instead of its start.
  EXPECT_EQ(CEditListCtrl::FitText(text, fm.horizontalAdvance("FGHIJ"), fm, true), "FGHIJ");
  // Each line is cut on its own: "AB" fits whole, while the second line is cut to "ABC".
  EXPECT_EQ(CEditListCtrl::FitText("AB\nABCDEFG", fm.horizontalAdvance("ABC"), fm, false), "AB\nABC");
  EXPECT_EQ(CEditListCtrl::FitText(text, 0, fm, false), "");
  grid.InsertColumn(0, "Codice");
  grid.InsertItem(0, "ab 1");
  grid.SetColumnMasked(0, true);
  EXPECT_TRUE(grid.IsColumnMasked(0));
  // One asterisk stands for each character, the blank included.
  EXPECT_EQ(grid.DisplayText(0, 0), "****");
}

TEST(EditListCtrl, CurrentCellColoursFollowTheFocus) {
  QDialog dlg;
  auto* grid = new CEditListCtrl(&dlg);
  auto* other = new QPushButton(&dlg);
  other->move(0, 250);
  grid->resize(200, 200);
  grid->InsertColumn(0, "A");
  grid->InsertColumn(1, "B");
  grid->InsertItem(0, "1");
  grid->InsertItem(1, "2");
  grid->SetCellBkColorFocus(Qt::white);
  grid->SetCellBkColorNoFocus(QColor(220, 220, 220));
  grid->SetSelBkColor(QColor(190, 190, 190));
  grid->SetBkColor(Qt::yellow);
  // Cell 0, 1 is current, so it takes the focus colours. Cell 0, 0 shares its row and takes the
  // selection colour, and row 1 keeps the plain background.
  grid->SetCurCell(0, 1);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  grid->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(grid->CellColors(0, 1).first, QColor(Qt::white));
  EXPECT_EQ(grid->CellColors(0, 0).first, QColor(190, 190, 190));
  EXPECT_EQ(grid->CellColors(1, 0).first, QColor(Qt::yellow));
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(grid->CellColors(0, 1).first, QColor(220, 220, 220));
}

}  // namespace
