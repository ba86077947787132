// Running a modal dialog through one replaceable function, so tests drive
// the shell's dialogs without a blocking exec().
#pragma once

#include <functional>

class QDialog;

namespace orvshell {

using DialogRunner = std::function<int(QDialog&)>;

// Runs the dialog modally (exec() unless a runner is installed).
int RunModal(QDialog& dialog);
// Installs a runner for tests; an empty one restores exec().
void SetDialogRunner(DialogRunner runner);

}  // namespace orvshell
