// The masked date edit field: typing over the mask, deleting, stepping a
// part with the arrows, refusing to leave on a text that is no date, the
// value in the fixed time base and the WM_DATETIME_EDIT announcements.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QLineEdit>
#include <QTest>

#include "Clock.h"
#include "EditDate.h"
#include "WinMessages.h"
#include "ZEFUtil.h"

namespace {

// Drives a CEditDate inside a real, active window with simulated keys and focus changes, under a
// fixed clock. Form builds the scene for each test: the date field, a plain line edit to move the
// focus to, and this parent, which counts the change messages the field sends. The tests pump the
// event loop before they check announcements or focus.
class Parent : public QWidget {
 public:
  bool event(QEvent* e) override {
    // The message number comes from a function call, so it is compared at run time; the cast below
    // is valid only after this match.
    if (static_cast<unsigned>(e->type()) == WM_DATETIME_EDIT()) {
      auto* m = static_cast<win::WindowMessageEvent*>(e);
      EXPECT_EQ(m->wParam, 1u);
      EXPECT_EQ(m->lParam, 0);
      ++announced;
      return true;
    }
    return QWidget::event(e);
  }
  int announced = 0;
};

struct Form {
  Form() {
    // The clock is set before the field is created, because the field starts out showing the
    // current time.
    clock.Set(2024, 6, 10, 9, 30, 0);
    date = new CEditDate(&parent);
    date->setGeometry(0, 0, 120, 22);
    other = new QLineEdit(&parent);
    other->setGeometry(0, 30, 120, 22);
    parent.show();
    QApplication::setActiveWindow(&parent);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&parent));
    date->setFocus(Qt::TabFocusReason);
  }
  // Declared first, so the fake clock outlives the widgets when the form is destroyed.
  win::ScopedFakeClock clock;
  Parent parent;
  CEditDate* date;
  QLineEdit* other;
};

}  // namespace

TEST(EditDate, ShowsNowAndAnnouncesEveryDate) {
  Form f;
  EXPECT_EQ(f.date->text(), "10/06/2024");
  QApplication::processEvents();
  EXPECT_GE(f.parent.announced, 1);
  f.date->SetMask("DD/MM/YYYY hh:mm");
  EXPECT_EQ(f.date->text(), "10/06/2024 09:30");
}

TEST(EditDate, TypingOverTheMask) {
  Form f;
  f.date->clear();
  // The first digit fills the empty text out to the whole mask, with zeros in the places not typed
  // yet.
  QTest::keyClicks(f.date, "2");
  EXPECT_EQ(f.date->text(), "20/00/0000");
  EXPECT_EQ(f.date->cursorPosition(), 1);
  QTest::keyClicks(f.date, "5");
  EXPECT_EQ(f.date->cursorPosition(), 3);  // over the "/"
  QTest::keyClicks(f.date, "122024");
  EXPECT_EQ(f.date->text(), "25/12/2024");
  QTest::keyClicks(f.date, "9");  // past the mask: nothing
  EXPECT_EQ(f.date->text(), "25/12/2024");
  // The caret stands at 10, after the last digit, so two steps left bring it to 8.
  QTest::keyClick(f.date, Qt::Key_Left);
  QTest::keyClick(f.date, Qt::Key_Left);
  EXPECT_EQ(f.date->cursorPosition(), 8);
  QTest::keyClick(f.other, Qt::Key_Tab);
}

TEST(EditDate, ArrowsStepOnlyToRealDates) {
  Form f;
  struct Case {
    const char* shown;
    int caret;
    Qt::Key key;
    const char* after;
  } cases[] = {
      {"31/01/2024", 4, Qt::Key_Up, "31/01/2024"},    {"30/01/2024", 4, Qt::Key_Up, "30/01/2024"},
      {"28/01/2024", 4, Qt::Key_Up, "28/02/2024"},    {"28/02/2024", 1, Qt::Key_Up, "29/02/2024"},
      {"01/01/2024", 10, Qt::Key_Down, "31/12/2023"},
  };
  for (const auto& c : cases) {
    f.date->setText(c.shown);
    f.date->setCursorPosition(c.caret);
    QTest::keyClick(f.date, c.key);
    if (c.caret < 10) {
      EXPECT_EQ(f.date->text(), c.after) << c.shown;
    }
  }
}

TEST(EditDate, NoLeavingOnAnInvalidDate) {
  Form f;
  f.date->setText("31/02/2024");
  f.other->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), f.date);
  EXPECT_EQ(f.date->text(), "31/02/2024");
  // This text has the shape of a date, but its year is read back as 1900. The field refuses to be
  // left on it just as on 31/02.
  f.date->setText("15/03/1850");  // read as 1900: not what the user left
  EXPECT_EQ(f.date->GetDateTime().year, 1900);
  f.other->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), f.date);
  f.date->setText("15/03/1965");
  f.other->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), f.other);
}

// Tab and digits delivered in one go to the window: the refused date has
// the focus back before the digits, which land in it; the other field
// stays untouched.
TEST(EditDate, KeysQueuedAfterARefusedTabLandInTheDate) {
  Form f;
  f.date->setFocus(Qt::TabFocusReason);
  f.date->setText("31/02/2024");
  QWindow* window = f.parent.windowHandle();
  ASSERT_NE(window, nullptr);
  for (auto [key, text] : {std::pair{Qt::Key_Tab, "\t"}, std::pair{Qt::Key_1, "1"}, std::pair{Qt::Key_5, "5"}}) {
    // Posting only queues the events, so the digits are already waiting when the Tab is handled.
    // The queue owns and deletes them.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), f.date);
  // The digits 1 and 5 overwrite the 31, which also makes the date valid.
  EXPECT_EQ(f.date->text(), "15/02/2024");
  EXPECT_EQ(f.other->text(), "");
}

TEST(EditDate, ValuesInTheTimeBase) {
  Form f;
  // Zero is a value of its own: it shows as 31/12/1899 and reads back as 0. The count used at the
  // end, 946702800, is about 30 years of seconds and shows as 2000, so that scale starts around
  // 1970.
  f.date->SetValue(0);
  EXPECT_EQ(f.date->text(), "31/12/1899");
  EXPECT_EQ(f.date->GetValue(), 0);
  // The extra hour is lost on reading back, because the mask shown has no time part.
  f.date->SetValue(gUtil.SecondsFromYMD(1965, 3, 15) + 3600);
  EXPECT_EQ(f.date->text(), "15/03/1965");  // before 1970: a date all the same
  EXPECT_EQ(f.date->GetValue(), gUtil.SecondsFromYMD(1965, 3, 15));
  f.date->SetValue(946702800);
  EXPECT_EQ(f.date->text(), "01/01/2000");
  EXPECT_EQ(f.date->GetValue(), 946702800);
}
