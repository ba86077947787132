#include "Applicazione.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <exception>

#include "Cp1252.h"
#include "MessageBox.h"
#include "SystemPath.h"

CApplicazione::CApplicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool CApplicazione::notify(QObject* receiver, QEvent* event) {
  return orv::shell::ConsegnaProtetta([&] { return QApplication::notify(receiver, event); });
}

namespace orv::shell {

namespace {

// Appends "yyyy-MM-dd hh:mm:ss <what>" to the log; false when it cannot.
bool ScriviErrore(const QString& file, const std::string& what) {
  static QMutex mutex;
  const QMutexLocker lock(&mutex);
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile log(file);
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
  log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray line = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8() + ' ' +
                          QByteArray::fromStdString(what) + '\n';
  return log.write(line) == line.size();
}

// Runs on the GUI thread; an error raised while the message is up is only
// logged.
void MostraErrore(const std::string& file, bool scritto) {
  static bool mostrando = false;
  if (mostrando) return;
  mostrando = true;
  std::string testo = "Si è verificato un errore imprevisto."_cp;
  if (scritto) testo += " Il dettaglio è stato scritto in "_cp + win::PathToCp1252(win::SystemPath(file)) + ".";
  win::AfxMessageBox(testo, win::MB_OK | win::MB_ICONSTOP);
  mostrando = false;
}

void SegnalaErrore(const std::string& what) {
  const std::string file = FileErroriImprevisti();
  const bool scritto = ScriviErrore(QFile::decodeName(QByteArray::fromStdString(file)), what);
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread())
    MostraErrore(file, scritto);
  else  // an event loop of another thread: the message is shown by the GUI thread
    QMetaObject::invokeMethod(
        app, [file, scritto] { MostraErrore(file, scritto); }, Qt::QueuedConnection);
}

}  // namespace

std::string FileErroriImprevisti() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/errori.log")
      .toStdString();
}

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
