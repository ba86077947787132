// The record engine's messages as boxes on the GUI thread.
#include "SegnalazioniArchivi.h"

#include <QtGlobal>
#include <atomic>

#include "Cp1252.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ZEFBtFile.h"

namespace orv::ui {

namespace {
std::atomic<int> gFuoriThread{0};
}  // namespace

bool MostraSegnalazioneArchivi(const Avviso& avviso) {
  // A worker's scan builds no box: the message layer would refuse it.
  if (!win::IsMessageBoxThread()) {
    ++gFuoriThread;
    qWarning("engine message outside the GUI thread: %s", win::Cp1252ToUtf8(avviso.testo).c_str());
    return false;
  }
  return MostraAvviso(avviso);
}

void InstallaSegnalazioniArchivi() { gBtFile.SetSegnalatore(MostraSegnalazioneArchivi); }

int PrendiSegnalazioniFuoriThread() { return gFuoriThread.exchange(0); }

}  // namespace orv::ui
