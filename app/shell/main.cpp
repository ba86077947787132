// Entry point of OrviaBtrv: the Qt application, the platform services, the
// start-up of the application object and the event loop. With
// "--crea-ditta ROOT CODE NAME YEAR" it only creates a company with its
// first fiscal year and makes it the one the program opens (tools/run.sh
// prepares its default data root this way).
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "Choosers.h"
#include "DataServices.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "OrviaBtrvApp.h"
#include "QtMessageBox.h"
#include "ShellGlobals.h"

namespace {
// Messages of the creation without a window go to standard error.
class StderrMessageBox : public win::IMessageBox {
 public:
  int Show(const win::MessageBoxRequest& request) override {
    std::fprintf(stderr, "%s\n", request.text.c_str());
    switch (request.type & win::MB_TYPEMASK) {
      case win::MB_YESNO:
      case win::MB_YESNOCANCEL: return win::IDYES;
      default: return win::IDOK;
    }
  }
};

int CreaDitta(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "uso: OrviaBtrv --crea-ditta CARTELLA_DATI CODICE NOME ESERCIZIO\n");
    return 2;
  }
  StderrMessageBox box;
  win::SetMessageBoxService(&box);
  orvshell::InitProgramGlobals();
  const std::string root = argv[2], code = argv[3], name = argv[4], year = argv[5];
  if (!orvshell::IsSafeCompanyCode(code) || !orvshell::IsValidYear(year) || root.empty() || root[0] != '/') {
    std::fprintf(stderr, "Cartella, codice o esercizio non validi.\n");
    return 2;
  }
  QDir().mkpath(QString::fromStdString(root));
  if (!DataServices().CreateCompany(root, code, name, year)) return 1;
  orvshell::WriteCompanyChoiceSettings(code, year);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--crea-ditta") == 0) return CreaDitta(argc, argv);

  QApplication app(argc, argv);
  QApplication::setOrganizationName("ZEF");
  QApplication::setApplicationName("OrviaBtrv");
  win::InstallQtMessageBox();
  win::InstallQtModalRunner();
  win::InstallQtChoosers();
  // QApplication has taken its own options out of argv.
  std::vector<std::string> args(argv + 1, argv + argc);

  COrviaBtrvApp theApp;
  if (!theApp.InitInstance(args)) return theApp.ExitInstance();
  int rc = app.exec();
  theApp.ExitInstance();
  return rc;
}
