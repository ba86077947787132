// The modal-dialog service: every DoModal of the program runs its dialog
// through one replaceable object. The Qt one blocks in exec(); the
// scripted fake shows the dialog, lets the test act on it and returns, so
// list-to-edit flows run in tests without a blocking event loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ScriptedAnswers.h"

class QDialog;

namespace win {

class IModalRunner {
 public:
  virtual ~IModalRunner() = default;
  // Runs the dialog modally and returns its result (IDOK, IDCANCEL ...).
  virtual int Run(QDialog& dialog) = 0;
};

// The service in use. Until one is installed, the scripted fake without
// scripts, which cancels every dialog and counts it as unexpected.
IModalRunner& ModalRunnerService();
void SetModalRunnerService(IModalRunner* service);  // nullptr: the default

// Runs a dialog through the service (what DoModal calls).
int RunModal(QDialog& dialog);

// Scripted fake. Each Run records the dialog (its class name and caption),
// shows it (so its initialisation runs), and calls the next script with
// it. A script acts on the dialog (fills fields, presses buttons) and
// returns the result of the run; it may return kUseDialogResult to take
// the result the dialog ended with (EndDialog), or IDCANCEL when the
// dialog is still open. The dialog is hidden afterwards. Without a
// script the dialog is cancelled and counted as unexpected.
class ScriptedModalRunner : public IModalRunner {
 public:
  using Script = std::function<int(QDialog&)>;
  static constexpr int kUseDialogResult = -1000;

  int Run(QDialog& dialog) override;
  void Expect(Script script) { scripts_.Push(std::move(script)); }
  // Expects a dialog that the test only wants to see opened: it ends with
  // the given result.
  void Answer(int result);
  void Clear() {
    runs.clear();
    scripts_.Clear();
    unexpected = 0;
  }
  size_t Pending() const { return scripts_.Pending(); }

  struct RunRecord {
    std::string className;  // the dialog's C++ class as Qt knows it
    std::string caption;    // window title when the script started
  };
  std::vector<RunRecord> runs;
  int unexpected = 0;

 private:
  ScriptedAnswers<Script> scripts_;
};

class ScopedScriptedModalRunner : public ScriptedModalRunner {
 public:
  ScopedScriptedModalRunner();
  ~ScopedScriptedModalRunner() override;
  ScopedScriptedModalRunner(const ScopedScriptedModalRunner&) = delete;
  ScopedScriptedModalRunner& operator=(const ScopedScriptedModalRunner&) = delete;

 private:
  IModalRunner* previous_;
};

// QDialog::exec behind the service.
class QtModalRunner : public IModalRunner {
 public:
  int Run(QDialog& dialog) override;
};
void InstallQtModalRunner();

}  // namespace win
