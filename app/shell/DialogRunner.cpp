// The modal-dialog runner.
#include "DialogRunner.h"

#include <QDialog>

namespace orvshell {

namespace {
// Keeps the installed runner in a function-local static, built on first use, so that RunModal can
// test it for emptiness before it falls back to exec().
DialogRunner& Runner() {
  static DialogRunner runner;
  return runner;
}
}  // namespace

int RunModal(QDialog& dialog) {
  if (Runner()) return Runner()(dialog);
  return dialog.exec();
}

void SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

}  // namespace orvshell
