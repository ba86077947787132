// The child-process service: the QProcess runner with real programs (stdin,
// exit code, time limit, refused relative path) and the scripted fake.
#include <gtest/gtest.h>

#include <chrono>

#include "Process.h"

using namespace win;

TEST(Process, RunsByAbsolutePathWithStdinAndExitCode) {
  QtProcessRunner runner;
  // cat ends only when its input does, so exit code 0 also shows that the runner closes the
  // child's stdin after writing the text.
  ProcessResult cat = runner.Run({"/bin/cat", {}, "riga \"uno\"\n", 10000});
  EXPECT_TRUE(cat.started);
  EXPECT_EQ(cat.exitCode, 0);
  EXPECT_EQ(cat.stdoutData, "riga \"uno\"\n");
  // Arguments reach the program as they are, never through a shell.
  ProcessResult echo = runner.Run({"/bin/echo", {"a b", "$HOME", "; ls"}, "", 10000});
  // echo joins its arguments with single blanks; a shell would have expanded $HOME and run ls.
  EXPECT_EQ(echo.stdoutData, "a b $HOME ; ls\n");
  ProcessResult code = runner.Run({"/bin/sh", {"-c", "exit 3"}, "", 10000});
  EXPECT_EQ(code.exitCode, 3);
}

TEST(Process, RefusesRelativePathsAndMissingPrograms) {
  QtProcessRunner runner;
  // The first program is refused for its relative path, the second is absolute but does not exist;
  // both report started as false.
  EXPECT_FALSE(runner.Run({"cat", {}, "", 1000}).started);
  EXPECT_FALSE(runner.Run({"/nessuna/cartella/programma", {}, "", 1000}).started);
  std::string sh = FindProgram("sh");
  ASSERT_FALSE(sh.empty());
  EXPECT_EQ(sh[0], '/');
  EXPECT_TRUE(FindProgram("programma-che-non-esiste-davvero").empty());
}

TEST(Process, TimeLimitKillsTheChild) {
  QtProcessRunner runner;
  auto start = std::chrono::steady_clock::now();
  ProcessResult r = runner.Run({"/bin/sleep", {"20"}, "", 300});
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  // The child would sleep 20 seconds, so returning within 10 proves the limit of 300 ms ended the
  // wait, with room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Process, ScriptedFakeRecordsAndAnswers) {
  IProcessRunner* before = &ProcessService();
  {
    ScopedScriptedProcessRunner fake;
    EXPECT_EQ(&ProcessService(), &fake);
    // Answers are used in the order queued: the first Run gets exit code 7, the second is not
    // started, and the third finds none left and gets a started program with exit code 0.
    fake.AnswerExit(7);
    fake.AnswerNotStarted();
    EXPECT_EQ(ProcessService().Run({"/usr/bin/curl", {"-T", "x"}, "segreto", 5}).exitCode, 7);
    EXPECT_FALSE(ProcessService().Run({"/usr/bin/curl", {}, "", 5}).started);
    ProcessResult unscripted = ProcessService().Run({"/usr/bin/curl", {}, "", 5});
    EXPECT_TRUE(unscripted.started);
    EXPECT_EQ(unscripted.exitCode, 0);
    ASSERT_EQ(fake.requests.size(), 3u);
    EXPECT_EQ(fake.requests[0].args, (std::vector<std::string>{"-T", "x"}));
    EXPECT_EQ(fake.requests[0].stdinData, "segreto");
  }
  EXPECT_EQ(&ProcessService(), before);
}
