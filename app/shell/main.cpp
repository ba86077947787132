// Entry point of OrviaBtrv: the Qt application, the platform services, the
// start-up of the application object and the event loop. With
// "--crea-ditta ROOT CODE NAME YEAR [--dimostrativa]" it only creates a
// company with its first fiscal year (with the demonstration data when
// asked) and makes it the one the program opens (tools/run.sh prepares its
// default data root this way); with "--reimposta-password
// ROOT USER [--crea-utente]" an administrator sets a new password for a
// user (and creates it when asked); with "--copia-dati SOURCE TARGET" it
// copies a whole data root (folders or a PostgreSQL server) into an empty
// one of either kind and checks the copy record by record.
#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include "Applicazione.h"
#include "Choosers.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataRoot.h"
#include "DataServices.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "OrviaBtrvApp.h"
#include "QtItaliano.h"
#include "QtMessageBox.h"
#include "SegnalazioniArchivi.h"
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
      case win::MB_YESNOCANCEL:
        return win::IDYES;
      default:
        return win::IDOK;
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
  line.reserve(1024);  // no reallocation leaves a copy behind
  std::getline(std::cin, line);
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
  std::fprintf(stderr, "\n");
  return line;
}

// Reads a line from standard input ("" at its end).
std::string ReadLine(const char* prompt) {
  std::fprintf(stderr, "%s", prompt);
  std::string line;
  std::getline(std::cin, line);
  return line;
}

void Wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

// The administrator's reset of a forgotten password; --crea-utente also
// creates a user that does not exist yet.
int ReimpostaPassword(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool create = argc == 5 && std::strcmp(argv[4], "--crea-utente") == 0;
  if (argc != 4 && !create) {
    std::fprintf(stderr, "uso: OrviaBtrv --reimposta-password CARTELLA_DATI UTENTE [--crea-utente]\n");
    return 2;
  }
  CUserStore users(argv[2]);
  const CUserStore::State state = users.Read();
  std::string message;
  if (state == CUserStore::State::Damaged || state == CUserStore::State::Unreadable ||
      (!create && !users.HasUser(argv[3]))) {
    int rc = orv::shell::ResetPassword(argv[2], argv[3], create, {}, {}, message);
    std::fprintf(stderr, "%s\n", message.c_str());
    return rc;
  }
  std::string first = ReadHidden("Nuova password: ");
  std::string second = ReadHidden("Ripetere la password: ");
  int rc = orv::shell::ResetPassword(argv[2], argv[3], create, first, second, message);
  Wipe(first);
  Wipe(second);
  std::fprintf(stderr, "%s\n", message.c_str());
  return rc;
}

int CopiaDati(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "uso: OrviaBtrv --copia-dati ORIGINE DESTINAZIONE\n");
    return 2;
  }
  for (int i = 2; i < 4; ++i)
    if (dataroot::HasPassword(argv[i])) {
      std::fprintf(stderr, "La password del server va nel file delle password di PostgreSQL (~/.pgpass), "
                           "non sulla riga di comando.\n");
      return 2;
    }
  // The record library's reports of the closing files made after the copy.
  StderrMessageBox box;
  win::SetMessageBoxService(&box);
  std::string error, avviso;
  dataroot::Result r = CopiaCartellaDati(argv[2], argv[3], error, avviso);
  // What a copy cut off left in the target: cleared when the user says so.
  if (r == dataroot::Result::Exists && dataroot::UnfinishedCopy(argv[3])) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::string answer = ReadLine("Eliminare la copia interrotta e copiare di nuovo? (s/n) ");
    if (answer != "s" && answer != "S") return 1;
    r = CopiaCartellaDati(argv[2], argv[3], error, avviso, true);
  }
  if (r != dataroot::Result::Ok) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "Copia completata e verificata: %s\n", argv[3]);
  if (!avviso.empty()) std::fprintf(stderr, "%s", win::Cp1252ToUtf8(avviso).c_str());
  return 0;
}

int CreaDitta(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool demo = argc == 7 && std::strcmp(argv[6], "--dimostrativa") == 0;
  if (argc != 6 && !demo) {
    std::fprintf(stderr, "uso: OrviaBtrv --crea-ditta CARTELLA_DATI CODICE NOME ESERCIZIO [--dimostrativa]\n");
    return 2;
  }
  StderrMessageBox box;
  win::SetMessageBoxService(&box);
  orv::ui::InstallaSegnalazioniArchivi();
  orv::ui::InstallaAttesaTurni();
  orv::shell::InitProgramGlobals();
  const std::string root = argv[2], code = argv[3], name = win::Utf8ToCp1252(argv[4]), year = argv[5];
  if (!orv::shell::IsSafeCompanyCode(code) || !orv::shell::IsValidYear(year) || root.empty() ||
      (root[0] != '/' && !dataroot::IsServerAddress(root))) {
    std::fprintf(stderr, "Cartella, codice o esercizio non validi.\n");
    return 2;
  }
  // Nothing made on a server by a login that may only read and write.
  if (dataroot::Result may = dataroot::MayCreate(root); may != dataroot::Result::Ok) {
    std::fprintf(stderr, "%s\n", dataroot::Describe(may, root).c_str());
    return 1;
  }
  if (dataroot::Result made = dataroot::MakeFolder(root); made != dataroot::Result::Ok) {
    std::fprintf(stderr, "%s\n", dataroot::Describe(made, root).c_str());
    return 1;
  }
  if (!(demo ? DataServices().CreateDemoCompany(root, code, name, year)
             : DataServices().CreateCompany(root, code, name, year)))
    return 1;
  orv::shell::WriteCompanyChoiceSettings(code, year);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--crea-ditta") == 0) return CreaDitta(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--reimposta-password") == 0) return ReimpostaPassword(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--copia-dati") == 0) return CopiaDati(argc, argv);

  CApplicazione app(argc, argv);
  // Qt has applied the desktop's locale: numbers are printed and read with
  // a point, never a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setOrganizationName("ZEF");
  QApplication::setApplicationName("OrviaBtrv");
  win::InstallQtMessageBox();
  orv::ui::InstallaSegnalazioniArchivi();
  orv::ui::InstallaAttesaTurni();
  win::InstallQtModalRunner();
  win::InstallQtChoosers();
  orv::shell::CaricaTraduzioniQt();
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
