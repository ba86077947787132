// The child-process service: runs a program given by absolute path with an
// argument list (never through a shell), feeds its standard input, and waits
// for it with a time limit. Tests install the scripted fake.
#pragma once

#include <string>
#include <vector>

#include "ScriptedAnswers.h"

namespace win {

struct ProcessRequest {
  std::string program;            // absolute path of the executable
  std::vector<std::string> args;  // arguments, passed as they are
  std::string stdinData;          // written to standard input, then closed
  int timeoutMs = 60000;          // the wait ends (and the child is killed) after this
  bool detached = false;          // started and left running: no input, no wait
};

struct ProcessResult {
  bool started = false;   // false: the program could not be started
  bool timedOut = false;  // true: killed after the time limit
  int exitCode = -1;      // valid when started and not timed out
  std::string stdoutData;
  std::string stderrData;
};

class IProcessRunner {
 public:
  virtual ~IProcessRunner() = default;
  virtual ProcessResult Run(const ProcessRequest& request) = 0;
};

// The service in use: the QProcess runner unless another is installed.
IProcessRunner& ProcessService();
// Installs a service (not owned); nullptr restores the QProcess runner.
void SetProcessService(IProcessRunner* service);

// Absolute path of a program found in an absolute folder of PATH (relative
// entries such as "." are skipped), empty when there is none.
std::string FindProgram(const std::string& name);

// The real runner on QProcess. A relative program path is refused (not started).
class QtProcessRunner : public IProcessRunner {
 public:
  ProcessResult Run(const ProcessRequest& request) override;
};

// Recording, scripted fake: records each request and answers the next
// scripted result; with none left it answers "started, exit code 0".
class ScriptedProcessRunner : public IProcessRunner {
 public:
  ProcessResult Run(const ProcessRequest& request) override;
  void Answer(const ProcessResult& result) { answers_.Push(result); }
  void AnswerExit(int code);
  void AnswerNotStarted();

  std::vector<ProcessRequest> requests;

 private:
  ScriptedAnswers<ProcessResult> answers_;
};

// Installs a ScriptedProcessRunner for one scope.
class ScopedScriptedProcessRunner : public ScriptedProcessRunner {
 public:
  ScopedScriptedProcessRunner();
  ~ScopedScriptedProcessRunner() override;
  ScopedScriptedProcessRunner(const ScopedScriptedProcessRunner&) = delete;
  ScopedScriptedProcessRunner& operator=(const ScopedScriptedProcessRunner&) = delete;

 private:
  IProcessRunner* previous_;
};

}  // namespace win
