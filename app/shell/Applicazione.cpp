#include "Applicazione.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

#include "ErroriImprevisti.h"
#include "MessageBox.h"

CApplicazione::CApplicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool CApplicazione::notify(QObject* receiver, QEvent* event) {
  return orv::shell::ConsegnaProtetta([&] { return QApplication::notify(receiver, event); });
}

namespace orv::shell {

namespace {

// Runs on the GUI thread; an error raised while the message is up is only
// logged.
void MostraErrore(const std::string& file, bool scritto) {
  static bool mostrando = false;
  if (mostrando) return;
  mostrando = true;
  win::AfxMessageBox(win::TestoErroreImprevisto(file, scritto), win::MB_OK | win::MB_ICONSTOP);
  mostrando = false;
}

void SegnalaErrore(const std::string& what) {
  const std::string file = FileErroriImprevisti();
  const bool scritto = win::ScriviErroreImprevisto(file, what);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    MostraErrore(file, scritto);
  else  // an event loop of another thread: the message is shown by the GUI thread
    QMetaObject::invokeMethod(
        app, [file, scritto] { MostraErrore(file, scritto); }, Qt::QueuedConnection);
}

}  // namespace

std::string FileErroriImprevisti() { return win::FileErroriImprevisti(); }

bool ConsegnaProtetta(const std::function<bool()>& consegna) {
  try {
    return consegna();
  } catch (const std::exception& e) {
    SegnalaErrore(e.what());
  } catch (...) {
    SegnalaErrore("eccezione sconosciuta");
  }
  return false;
}

}  // namespace orv::shell
