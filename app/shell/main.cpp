// Entry point of OrviaBtrv: the Qt application, the message-box service,
// the start-up of the application object and the event loop. With
// "--crea-ditta ROOT CODE NAME YEAR" it only creates a company (used by
// tools/run.sh to prepare its default data root).
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "DataServices.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "OrviaBtrvApp.h"
#include "QtMessageBox.h"
#include "ShellGlobals.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("ZEF");
  QApplication::setApplicationName("OrviaBtrv");
  win::InstallQtMessageBox();
  // QApplication has taken its own options out of argv.
  std::vector<std::string> args(argv + 1, argv + argc);

  if (!args.empty() && args[0] == "--crea-ditta") {
    if (args.size() != 5) {
      std::fprintf(stderr, "uso: OrviaBtrv --crea-ditta CARTELLA_DATI CODICE NOME ESERCIZIO\n");
      return 2;
    }
    orvshell::InitProgramGlobals();
    QDir().mkpath(QString::fromStdString(args[1]));
    return DataServices().CreateCompany(args[1], args[2], args[3], args[4]) ? 0 : 1;
  }

  COrviaBtrvApp theApp;
  if (!theApp.InitInstance(args)) return theApp.ExitInstance();
  int rc = app.exec();
  theApp.ExitInstance();
  return rc;
}
