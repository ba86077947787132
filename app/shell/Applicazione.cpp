#include "Applicazione.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <exception>
#include <filesystem>

#include "Cp1252.h"
#include "MessageBox.h"
#include "PrivateFiles.h"
#include "SystemPath.h"

CApplicazione::CApplicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool CApplicazione::notify(QObject* receiver, QEvent* event) {
  return orv::shell::ConsegnaProtetta([&] { return QApplication::notify(receiver, event); });
}

namespace orv::shell {

namespace {

// The message on one line of the log: a line break in it is written as
// \n, a return as \r and a backslash as \\, so each line is one error.
std::string UnaRiga(const std::string& what) {
  std::string out;
  for (const char c : what) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Appends "yyyy-MM-dd hh:mm:ss <what>" to the log, in a folder and a file
// of the user's own; false when it cannot.
bool ScriviErrore(const std::string& file, const std::string& what) {
  static QMutex mutex;
  const QMutexLocker lock(&mutex);
  const std::filesystem::path path(file);
  const int dir = win::OpenPrivateFolder(path.parent_path().string());
  if (dir < 0) return false;
  const int fd = win::OpenOwnFile(dir, path.filename().c_str(), O_WRONLY | O_APPEND);
  ::close(dir);
  if (fd < 0) return false;
  const std::string line =
      QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString() + ' ' + UnaRiga(what) + '\n';
  const bool scritto = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return scritto;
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
  const bool scritto = ScriviErrore(file, what);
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
