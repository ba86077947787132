// How an edit dialog ends when a test closes it with OK or Esci.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "Dialog.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "WinTypes.h"

namespace fine_edit {

// The outcome of a dialog that is still open.
constexpr int kAperta = -1;

// A row of a table of the ways an edit ends.
struct Uscita {
  const char* caso;
  int modo;                          // the edit's mode, or the list message that opens it
  bool cambia;                       // a field is changed first
  bool ok;                           // OK, else Esci
  std::vector<int> risposte;         // the answers to its questions
  std::vector<std::string> domande;  // the questions it asks
  int esito;                         // its result, kAperta while it stays open
};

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
