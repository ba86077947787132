// The record engine's messages as boxes on the GUI thread.
#include "SegnalazioniArchivi.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QtGlobal>
#include <atomic>

#include "Cp1252.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ZEFBtFile.h"

namespace orv::ui {

namespace {
std::atomic<int> gFuoriThread{0};

// The wait bar of a save waiting for another workstation's turn.
QPointer<QProgressDialog> gAttesa;
}  // namespace

bool AttendiTurno(const std::string& cosa) {
  // A worker waits without a bar (its dialog shows its own progress).
  if (!win::IsMessageBoxThread()) return true;
  if (cosa.empty()) {
    delete gAttesa;
    return false;
  }
  if (!gAttesa) {
    gAttesa = new QProgressDialog(win::Cp1252ToQString("Un'altra postazione sta usando " + cosa +
                                                       ".\nIl salvataggio riprende appena è libero."_cp),
                                  QStringLiteral("Interrompi"), 0, 0, QApplication::activeWindow());
    gAttesa->setWindowTitle(QString::fromStdString(win::MessageBoxCaption()));
    gAttesa->setWindowModality(Qt::ApplicationModal);
    gAttesa->setMinimumDuration(500);
    gAttesa->setValue(0);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return !gAttesa->wasCanceled();
}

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

void InstallaAttesaTurni() { gBtFile.SetAttesaTurno(AttendiTurno); }

int PrendiSegnalazioniFuoriThread() { return gFuoriThread.exchange(0); }

}  // namespace orv::ui
