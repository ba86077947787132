// Tests of the notifying list: every key, wheel, click and menu command
// becomes the right message to the parent, and the list never moves its
// own selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include "ListMessages.h"
#include "NListCtrl.h"
#include "WinMessages.h"

namespace {

// Records the window messages it receives.
struct Recorder : QWidget {
  using QWidget::QWidget;
  std::vector<std::pair<unsigned, uintptr_t>> got;
  bool event(QEvent* e) override {
    // Catches window messages both when sent directly and when posted, since both arrive through
    // event(). Only the message number and wParam are kept, so no test here sees lParam.
    if (auto* m = dynamic_cast<win::WindowMessageEvent*>(e)) {
      got.emplace_back(m->message(), m->wParam);
      m->result = 1;
      return true;
    }
    return QWidget::event(e);
  }
};

using Msgs = std::vector<std::pair<unsigned, uintptr_t>>;

// Nests dialog, control and list, with a recorder at each of the two outer levels, so a test can
// tell which of them a message reached. The dialog is held by value and deletes the other two as
// its Qt children, hence the raw pointers.
struct NListFixture : ::testing::Test {
  void SetUp() override {
    dialog.resize(400, 300);
    control = new Recorder(&dialog);
    control->setGeometry(0, 0, 400, 300);
    list = new CNListCtrl(control);
    list->setGeometry(0, 0, 370, 300);
    list->InsertColumn(0, "Codice", LVCFMT_LEFT, 100);
    for (int i = 0; i < 5; ++i) list->InsertItem(i, "riga " + std::to_string(i));
    // A middle row of 0 to 4, so that a move in either direction would show.
    list->SetSelectedRow(2);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    list->setFocus();
    QApplication::processEvents();
    // Drops whatever the setup itself caused, after processEvents has delivered the posted part.
    control->got.clear();
  }
  Recorder dialog;
  Recorder* control = nullptr;
  CNListCtrl* list = nullptr;
};

TEST_F(NListFixture, KeysBecomeMessagesAndTheSelectionStays) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    Msgs expected;
  };
  // The movement keys carry wParam 1 where the wheel test expects 0. Return gives the same message
  // with or without Ctrl, and only wParam differs.
  const Case cases[] = {
      {Qt::Key_Up, {}, {{WM_LIST_LINEUP, 1}}},     {Qt::Key_Down, {}, {{WM_LIST_LINEDOWN, 1}}},
      {Qt::Key_PageUp, {}, {{WM_LIST_PAGEUP, 1}}}, {Qt::Key_PageDown, {}, {{WM_LIST_PAGEDOWN, 1}}},
      {Qt::Key_Home, {}, {{WM_LIST_HOME, 1}}},     {Qt::Key_End, {}, {{WM_LIST_END, 1}}},
      {Qt::Key_Return, {}, {{WM_LIST_MODIFY, 0}}}, {Qt::Key_Return, Qt::ControlModifier, {{WM_LIST_MODIFY, kCtrlHeld}}},
      {Qt::Key_Insert, {}, {{WM_LIST_NEW, 0}}},    {Qt::Key_Delete, {}, {{WM_LIST_DELETE, 0}}},
      {Qt::Key_F2, {}, {{WM_LIST_F2, 1}}},
  };
  for (const Case& c : cases) {
    control->got.clear();
    QTest::keyClick(list, c.key, c.mods);
    EXPECT_EQ(control->got, c.expected) << "key " << c.key;
    EXPECT_EQ(list->GetSelectedRow(), 2) << "key " << c.key;
  }
  EXPECT_TRUE(dialog.got.empty());
}

TEST_F(NListFixture, WheelMovesThreeRowsWhateverTheDelta) {
  // Only the sign counts: 120 and 720 must both give three line-up messages, -120 and -480 three
  // line-down ones.
  for (int delta : {120, 720, -120, -480}) {
    control->got.clear();
    QWheelEvent wheel(QPointF(10, 10), list->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    const unsigned m = delta > 0 ? WM_LIST_LINEUP : WM_LIST_LINEDOWN;
    EXPECT_EQ(control->got, (Msgs{{m, 0}, {m, 0}, {m, 0}})) << delta;
  }
}

TEST_F(NListFixture, ClickAndSelectRowPostRowChanged) {
  const QRect r = list->visualItemRect(list->item(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_TRUE(control->got.empty());  // posted, not sent
  QApplication::processEvents();
  EXPECT_EQ(control->got, (Msgs{{WM_LIST_ROWCHANGED, 0}}));
  EXPECT_EQ(list->GetSelectedRow(), 1);
  // Otherwise the click's row change would be counted with the one from SelectRow.
  control->got.clear();
  EXPECT_TRUE(list->SelectRow(4));
  EXPECT_EQ(list->GetSelectedRow(), 4);
  QApplication::processEvents();
  EXPECT_EQ(control->got, (Msgs{{WM_LIST_ROWCHANGED, 0}}));
  control->got.clear();
  // The rectangle is still that of row 1 while row 4 is selected, so row changes may be recorded
  // too; only the last message is checked.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
  QApplication::processEvents();
  ASSERT_FALSE(control->got.empty());
  EXPECT_EQ(control->got.back(), (std::pair<unsigned, uintptr_t>{WM_LIST_MODIFY, kCtrlHeld}));
}

TEST_F(NListFixture, MenuCommandsAndDialogItems) {
  const auto actions = list->PopupMenu()->actions();
  // Stops the test here on a mismatch, because the lines below index the actions.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "Nuovo");
  EXPECT_EQ(actions[1]->text(), "Modifica");
  EXPECT_EQ(actions[2]->text(), "Elimina");
  // No event loop runs before the check, so these commands must arrive synchronously, unlike the
  // row change.
  for (QAction* a : actions) a->trigger();
  EXPECT_EQ(control->got, (Msgs{{WM_LIST_NEW, 0}, {WM_LIST_MODIFY, 0}, {WM_LIST_DELETE, 0}}));
  for (int i = 0; i < 11; ++i) list->AddMenuItem(0, "Voce " + std::to_string(i), 7200 + i);
  EXPECT_EQ(list->GetMenuItemCount(), 10);
  EXPECT_EQ(list->PopupMenu()->actions().size(), 13);  // the eleventh was not added
  // Three fixed items plus ten added make index 12 the last, added with i = 9, hence message 7209.
  list->PopupMenu()->actions()[12]->trigger();
  EXPECT_EQ(dialog.got, (Msgs{{7209, 0}}));  // to the dialog, past the control
}

}  // namespace
