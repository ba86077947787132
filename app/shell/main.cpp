// Entry point of OrviaBtrv: the Qt application, the platform services, the
// start-up of the application object and the event loop. With
// "--crea-ditta ROOT CODE NAME YEAR" it only creates a company with its
// first fiscal year and makes it the one the program opens (tools/run.sh
// prepares its default data root this way); with "--reimposta-password
// ROOT USER" an administrator sets a new password for a user.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <termios.h>
#include <unistd.h>

#include "Choosers.h"
#include "Cp1252.h"
#include "DataServices.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "OrviaBtrvApp.h"
#include "QtItaliano.h"
#include "QtMessageBox.h"
#include "ShellGlobals.h"
#include "UserStore.h"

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

// Reads a line from the terminal without echoing it.
std::string ReadHidden(const char* prompt) {
  std::fprintf(stderr, "%s", prompt);
  termios old{};
  const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
  std::fprintf(stderr, "\n");
  return line;
}

// The administrator's reset of a forgotten password.
int ReimpostaPassword(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "uso: OrviaBtrv --reimposta-password CARTELLA_DATI UTENTE\n");
    return 2;
  }
  CUserStore users(argv[2]);
  std::string first = ReadHidden("Nuova password: ");
  std::string second = ReadHidden("Ripetere la password: ");
  if (first.empty() || first != second) {
    std::fprintf(stderr, "Le due password non coincidono o sono vuote.\n");
    return 1;
  }
  if (!users.SetPassword(argv[3], first)) {
    std::fprintf(stderr, "Impossibile scrivere il file %s\n", users.Path().c_str());
    return 1;
  }
  std::fprintf(stderr, "Password dell'utente %s reimpostata.\n", argv[3]);
  return 0;
}

int CreaDitta(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "uso: OrviaBtrv --crea-ditta CARTELLA_DATI CODICE NOME ESERCIZIO\n");
    return 2;
  }
  StderrMessageBox box;
  win::SetMessageBoxService(&box);
  orvshell::InitProgramGlobals();
  const std::string root = argv[2], code = argv[3], name = win::Utf8ToCp1252(argv[4]), year = argv[5];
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
  if (argc > 1 && std::strcmp(argv[1], "--reimposta-password") == 0) return ReimpostaPassword(argc, argv);

  QApplication app(argc, argv);
  QApplication::setOrganizationName("ZEF");
  QApplication::setApplicationName("OrviaBtrv");
  win::InstallQtMessageBox();
  win::InstallQtModalRunner();
  win::InstallQtChoosers();
  orvshell::CaricaTraduzioniQt();
  // QApplication has taken its own options out of argv.
  std::vector<std::string> args(argv + 1, argv + argc);

  COrviaBtrvApp theApp;
  // A start that opens no company ends with a failure code.
  if (!theApp.InitInstance(args)) {
    theApp.ExitInstance();
    return theApp.StartFailureCode();
  }
  int rc = app.exec();
  theApp.ExitInstance();
  return rc;
}
