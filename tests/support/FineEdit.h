// How an edit dialog ends when a test closes it with OK or Esci.
#pragma once

#include <QDialog>
#include <vector>

#include "Dialog.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "WinTypes.h"

namespace fine_edit {

// The outcome of a dialog that is still open.
constexpr int kAperta = -1;

// Queues the answers for the questions to come, presses OK (else Esci) and
// answers how d ended: its result, or kAperta while it stays open.
inline int Chiudi(win::CDialog& d, win::ScriptedMessageBox& box, bool ok, const std::vector<int>& risposte) {
  for (int r : risposte) box.Answer(r);
  if (ok)
    d.OnOK();
  else
    d.OnCancel();
  return d.isVisible() ? kAperta : d.result();
}

// What a modal runner's script answers for a dialog it closed: the
// dialog's own result once it ended, Cancel while it stays open.
inline int FineScript(const QDialog& d) {
  return d.isVisible() ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
}

}  // namespace fine_edit
