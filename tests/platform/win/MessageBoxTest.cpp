// The message-box service: scripted answers, recorded texts, the safest
// answer for an unscripted prompt, scope restore, and boxes refused
// outside the GUI thread.
#include <gtest/gtest.h>

#include <thread>

#include "Cp1252.h"
#include "MessageBox.h"

using namespace win;

TEST(MessageBox, ScriptedAnswersAndRecordedRequests) {
  ScopedScriptedMessageBox box;
  box.Answer(IDYES);
  EXPECT_EQ(AfxMessageBox("Confermi la cancellazione ?", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBox("Attenzione!", "Titolo", MB_OK), IDOK);  // unscripted: OK
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(box.shown[1].caption, "Titolo");
  EXPECT_EQ(box.unexpected, 1);
  box.Clear();
}

TEST(MessageBox, UnscriptedPromptGetsSafestAnswer) {
  ScopedScriptedMessageBox box;
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_OKCANCEL, IDCANCEL},
               {MB_YESNO, IDNO},
               {MB_YESNOCANCEL, IDCANCEL},
               {MB_RETRYCANCEL, IDCANCEL},
               {MB_ABORTRETRYIGNORE, IDABORT}};
  for (const auto& c : cases) EXPECT_EQ(AfxMessageBox("x", c.type), c.answer) << c.type;
  box.Clear();
}

TEST(MessageBox, ScopeRestoresPreviousService) {
  IMessageBox* before = &MessageBoxService();
  {
    ScopedScriptedMessageBox inner;
    EXPECT_EQ(&MessageBoxService(), &inner);
  }
  EXPECT_EQ(&MessageBoxService(), before);
}

TEST(MessageBox, TextsAreCp1252AndReachTheServiceDecoded) {
  ScopedScriptedMessageBox box;
  AfxMessageBox("La città di Forlì costa 5 €"_cp);
  MessageBox("Caffè"_cp, "Attenzione è"_cp, MB_OK);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text, "La città di Forlì costa 5 €");
  EXPECT_EQ(box.shown[1].text, "Caffè");
  EXPECT_EQ(box.shown[1].caption, "Attenzione è");
  box.Clear();
}

// A worker thread gets no box: nothing reaches the service, the worker
// gets the safest button and the refusal is counted (the test programs
// fail a test that leaves one).
TEST(MessageBox, AskedFromAWorkerThreadIsRefused) {
  ScopedScriptedMessageBox box;
  box.Answer(IDYES);
  int answers[2] = {};
  std::thread worker([&] {
    answers[0] = AfxMessageBox("Confermi la cancellazione ?", MB_YESNO | MB_ICONQUESTION);
    answers[1] = MessageBox("Città"_cp, "Attenzione", MB_OKCANCEL);
  });
  worker.join();
  EXPECT_EQ(answers[0], IDNO);
  EXPECT_EQ(answers[1], IDCANCEL);
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(TakeRefusedMessageBoxes(), 2);
  EXPECT_EQ(TakeRefusedMessageBoxes(), 0);
  // The same box on the GUI thread is shown and answered.
  EXPECT_EQ(AfxMessageBox("Confermi la cancellazione ?", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  box.Clear();
}
