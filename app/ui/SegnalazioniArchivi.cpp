// The record engine's messages as boxes on the GUI thread.
#include "SegnalazioniArchivi.h"

#include <QtGlobal>
#include <atomic>

#include "Cp1252.h"
#include "MessageBox.h"
#include "ZEFBtFile.h"

namespace orv::ui {

namespace {
std::atomic<int> gFuoriThread{0};
}  // namespace

bool MostraSegnalazioneArchivi(const BtSegnalazione& segnalazione) {
  // A worker's scan builds no box: the message layer would refuse it.
  if (!win::IsMessageBoxThread()) {
    ++gFuoriThread;
    qWarning("engine message outside the GUI thread: %s", win::Cp1252ToUtf8(segnalazione.text).c_str());
    return false;
  }
  unsigned type = win::MB_ICONSTOP | win::MB_OK;
  if (segnalazione.tono == BtTono::Avvertimento) type = win::MB_ICONEXCLAMATION | win::MB_OK;
  if (segnalazione.tono == BtTono::Nota) type = win::MB_OK;
  if (segnalazione.tono == BtTono::Domanda) type = win::MB_YESNO | win::MB_ICONWARNING;
  return win::AfxMessageBox(segnalazione.text, type) == win::IDYES;
}

void InstallaSegnalazioniArchivi() { gBtFile.SetSegnalatore(MostraSegnalazioneArchivi); }

int PrendiSegnalazioniFuoriThread() { return gFuoriThread.exchange(0); }

}  // namespace orv::ui
