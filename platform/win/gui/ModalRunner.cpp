// The modal-dialog service, its scripted fake and the Qt implementation.
#include "ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include "MessageBox.h"
#include "WinTypes.h"

namespace win {

namespace {
IModalRunner* gRunner = nullptr;
ScriptedModalRunner& DefaultRunner() {
  static ScriptedModalRunner fake;
  return fake;
}
}  // namespace

IModalRunner& ModalRunnerService() { return gRunner ? *gRunner : DefaultRunner(); }
void SetModalRunnerService(IModalRunner* service) { gRunner = service; }
int RunModal(QDialog& dialog) {
  WatchPrompt("dialog " + std::string(dialog.metaObject()->className()) + " \"" + dialog.windowTitle().toStdString() +
              "\"");
  return ModalRunnerService().Run(dialog);
}

void ScriptedModalRunner::Answer(int result) {
  Expect([result](QDialog&) { return result; });
}

int ScriptedModalRunner::Run(QDialog& dialog) {
  dialog.setResult(0);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QApplication::processEvents();
  runs.push_back({dialog.metaObject()->className(), dialog.windowTitle().toStdString()});
  int result = IDCANCEL;
  std::optional<Script> script = scripts_.Next();
  if (!script) {
    ++unexpected;
  } else {
    result = (*script)(dialog);
    if (result == kUseDialogResult) result = dialog.result() != 0 ? dialog.result() : IDCANCEL;
  }
  dialog.hide();
  return result;
}

ScopedScriptedModalRunner::ScopedScriptedModalRunner() : previous_(gRunner) { SetModalRunnerService(this); }
ScopedScriptedModalRunner::~ScopedScriptedModalRunner() { SetModalRunnerService(previous_); }

int QtModalRunner::Run(QDialog& dialog) {
  QPointer<QWidget> opener = QApplication::activeWindow();
  const int result = dialog.exec();
  // A dialog that ends right after a message box can leave no window
  // active (on X11 the box hands the activation back to the dialog after
  // the dialog is gone): the window that opened it takes the keyboard back.
  QWidget* active = QApplication::activeWindow();
  if (opener && opener != &dialog && opener->isVisible() &&
      (active == nullptr || active == &dialog || !active->isVisible()))
    opener->activateWindow();
  return result;
}

void InstallQtModalRunner() {
  static QtModalRunner service;
  SetModalRunnerService(&service);
}

}  // namespace win
