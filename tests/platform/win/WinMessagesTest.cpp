// Window messages as events: a send answers at once, a post arrives after
// the current event, an unhandled message answers 0, registered names
// keep their number.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include "WinMessages.h"

using namespace win;

namespace {
constexpr unsigned WM_TEST_ASK = 7036;
constexpr unsigned WM_TEST_TELL = 7024;

class Receiver : public QObject {
 public:
  Receiver() {
    map.On(WM_TEST_ASK, [this](WPARAM w, LPARAM l) -> LRESULT {
      log.push_back("ask");
      return static_cast<LRESULT>(w) + l;
    });
    map.On(WM_TEST_TELL, [this](WPARAM, LPARAM) -> LRESULT {
      log.push_back("tell");
      return 1;
    });
  }
  bool event(QEvent* e) override { return map.Dispatch(e) || QObject::event(e); }
  MessageMap map;
  std::vector<std::string> log;
};
}  // namespace

TEST(WindowMessages, SendAnswersAtOncePostIsQueued) {
  Receiver r;
  EXPECT_EQ(SendMessage(&r, WM_TEST_ASK, 7, 2), 9);
  EXPECT_EQ(SendMessage(&r, 6600, 1, 1), 0);  // no handler
  EXPECT_EQ(SendMessage(nullptr, WM_TEST_ASK), 0);
  EXPECT_TRUE(PostMessage(&r, WM_TEST_TELL));
  r.log.push_back("after post");
  QCoreApplication::sendPostedEvents(&r);
  EXPECT_EQ(r.log, (std::vector<std::string>{"ask", "after post", "tell"}));
}

TEST(WindowMessages, PostToDeletedReceiverIsDropped) {
  auto* r = new Receiver;
  PostMessage(r, WM_TEST_TELL);
  delete r;
  QCoreApplication::sendPostedEvents();  // must not crash
}

TEST(WindowMessages, RegisteredNamesKeepTheirNumber) {
  unsigned a = RegisterWindowMessage("WM_DATETIME_EDIT");
  unsigned b = RegisterWindowMessage("WM_SOMETHING_ELSE");
  EXPECT_EQ(RegisterWindowMessage("WM_DATETIME_EDIT"), a);
  EXPECT_NE(a, b);
  EXPECT_GE(a, 0x8000u);
}
