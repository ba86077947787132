// Entry point of every test executable: a headless QApplication, and a
// check after each test that no prompt went unanswered.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "MessageBox.h"

namespace {
class NoUnexpectedPrompt : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { fake_.Clear(); win::SetMessageBoxService(&fake_); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (&win::MessageBoxService() == &fake_ && fake_.unexpected > 0) {
      std::string texts;
      for (const auto& t : fake_.Texts()) texts += "\n  " + t;
      ADD_FAILURE() << "unexpected prompt(s):" << texts;
    }
    win::SetMessageBoxService(nullptr);
  }
  win::ScriptedMessageBox fake_;
};
}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoUnexpectedPrompt);
  return RUN_ALL_TESTS();
}
