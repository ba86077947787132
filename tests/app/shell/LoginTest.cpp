// The login that gates the program: a data root with a company and no
// readable users file refuses it; the users file is read only when it is a
// plain file, rewritten only when read whole, readable by a second user of
// a shared folder; a change of data root from the menu asks the login of
// the new root; the administrator's reset refuses unknown users.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Cp1252.h"
#include "GetPassword.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "OrviaBtrvApp.h"
#include "ParametriDataBase.h"
#include "ShellGlobals.h"
#include "ShellTestSupport.h"
#include "UserStore.h"

namespace fs = std::filesystem;

namespace {

// Opened in binary mode so that comparisons see the bytes as stored. A file that cannot be opened
// gives an empty string, not an error, so a caller that needs the file to exist has to check that
// apart.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds the two things these tests repeat, a scripted answer to the login window and the exact text
// of a refusal, to the scripted windows, boxes and data services that come from ShellTest.
class LoginTest : public ShellTest {
 protected:
  // Queues the answer to one login window and must be called before the command that opens it. The
  // lambda copies its arguments because it runs later, when the caller's strings may be gone. If
  // another window comes up in its place, the cast to a reference throws instead of filling the
  // wrong fields.
  void ExpectLogin(const std::string& user, const std::string& password, int result = win::IDOK) {
    runner_.Expect([=](QDialog& d) {
      auto& dlg = dynamic_cast<CGetPassword&>(d);
      EXPECT_EQ(dlg.ConfirmField(), nullptr);
      dlg.UserField()->setText(QString::fromStdString(user));
      dlg.PasswordField()->setText(QString::fromStdString(password));
      return result;
    });
  }
  // Builds the whole box text, with the root in it twice: in the path of the users file and in the
  // command that the administrator can type. The tests compare it for equality, so a change of
  // wording in the program has to be made here too.
  std::string Refusal(const std::string& root, const char* what) {
    return "Il file degli utenti\n" + root + "/Utenti.ini\n" + what +
           ": accesso negato.\nL'amministratore può creare un utente con il comando\n"
           "OrviaBtrv --reimposta-password " +
           root + " UTENTE --crea-utente";
  }
};

// Each case puts something different at the path of the users file, starts the program on company
// ALFA and expects one refusal box, no main window and no login window, since no login answer is
// queued.
TEST_F(LoginTest, RootWithACompanyAndNoReadableUsersFileRefusesEveryLogin) {
  MakeCompany("ALFA", "Città Caffè", "2015");
  const std::string file = Root() + "/Utenti.ini";
  const std::string elsewhere = tmp_.filePath("altrove.ini").toStdString();
  // A real users file is written in the temporary folder and then moved to altrove.ini. The link
  // case points to it, so that its content is good and only its being a link can cause the
  // refusal.
  ASSERT_TRUE(CUserStore(tmp_.path().toStdString()).AddUser("mario", "pw"));
  fs::rename(tmp_.filePath("Utenti.ini").toStdString(), elsewhere);
  const std::string good = ReadAll(elsewhere);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* text;
    // Set for the cases where SetPassword must fail as well. The missing file and the two without
    // users leave it false, and SetPassword is not tried on them.
    bool damaged;
  } cases[] = {
      {"missing", [] {}, "manca", false},
      {"empty", [&] { std::ofstream(file) << ""; }, "è vuoto", false},
      {"section only", [&] { std::ofstream(file) << "[Utenti]\n"; }, "è vuoto", false},
      {"damaged", [&] { std::ofstream(file) << "[Utenti]\n6d6172696f=non un hash\n"; }, "è danneggiato", true},
      {"another format", [&] { std::ofstream(file) << "mario:pw\n"; }, "è danneggiato", true},
      {"a link to a good file", [&] { fs::create_symlink(elsewhere, file); }, "è danneggiato", true},
      {"a folder", [&] { fs::create_directory(file); }, "è danneggiato", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const bool link = fs::is_symlink(file);
    // Stays empty for a folder, a link, a missing file and a file of zero bytes; the comparison of
    // bytes further down is then skipped.
    const std::string before = fs::is_regular_file(file) && !link ? ReadAll(file) : "";
    box_.Clear();
    box_.Answer(win::IDOK);
    {
      // The inner block destroys the program object before the files are looked at and before the
      // next case starts another one.
      COrviaBtrvApp app;
      EXPECT_FALSE(app.InitInstance({"/PERCORSO=" + Root(), "/CODICE=ALFA", "/ESERCIZIO=2015"}));
      EXPECT_FALSE(app.MainFrame()->isVisible());
    }
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{Refusal(Root(), c.text)});
    EXPECT_FALSE(data_.open);
    // Nothing was written: no user appeared, the file and the link's target stay.
    EXPECT_EQ(fs::exists(file) || fs::is_symlink(file), std::string(c.what) != "missing");
    if (c.damaged) {
      EXPECT_FALSE(CUserStore(Root()).SetPassword("intruso", "x")) << "a file not read whole is rewritten";
    }
    if (link) {
      EXPECT_TRUE(fs::is_symlink(file));
    } else if (!before.empty()) {
      EXPECT_EQ(ReadAll(file), before);
    }
    // A write that followed the link would leave the link in place and change this file instead.
    EXPECT_EQ(ReadAll(elsewhere), good);
    std::error_code ec;
    // Clears the path for the next case. remove_all takes away a link itself and not its target,
    // so altrove.ini is still there for the checks that follow.
    fs::remove_all(file, ec);
  }
}

// Three writes in a row, two new users and one changed password, must leave every user readable,
// the old password refused and the folder with the users file alone in it.
TEST_F(LoginTest, UsersFileIsReplacedWholeAndReadableByASecondUserOfASharedFolder) {
  CUserStore users(Root());
  ASSERT_TRUE(users.AddUser("mario", "pw-1"));
  ASSERT_TRUE(users.AddUser("Niccolò", "pw-2"));
  ASSERT_TRUE(users.SetPassword("mario", "pw-3"));
  EXPECT_TRUE(users.Verify("Niccolò", "pw-2"));
  EXPECT_TRUE(users.Verify("mario", "pw-3"));
  EXPECT_FALSE(users.Verify("mario", "pw-1"));
  EXPECT_FALSE(users.Verify("nessuno", "pw-3"));
  // Nothing left beside it from the replacement.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Root())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Utenti.ini"});

  // Only root may switch to another user id. Elsewhere the test ends here as skipped, after the
  // checks above have already run.
  if (geteuid() != 0) GTEST_SKIP() << "a second user needs root to switch to";
  // A shared folder: the owner writes, the others read and log in.
  ASSERT_EQ(chmod(Root().c_str(), 0755), 0);
  // QTemporaryDir makes its folder for the owner alone. The second user needs to pass through it
  // as well to reach anything below.
  ASSERT_EQ(chmod(tmp_.path().toStdString().c_str(), 0755), 0);
  const std::string before = ReadAll(users.Path());
  // The child reports through its exit code, because a failed expectation in it would not reach
  // the parent's results: 10 the ids did not change, 11 the login failed, 12 a write went through,
  // 0 all as wanted. _exit also keeps it from running the destructors and exit handlers inherited
  // from the parent.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first: once the user id is no longer root, the process may not change its
    // group any more.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    CUserStore other(Root());
    if (!other.Verify("mario", "pw-3")) _exit(11);
    // With mode 0755 on the folder this user can read but not put a new file there, so the change
    // has to fail and report it.
    if (other.SetPassword("mario", "altra")) _exit(12);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(users.Path()), before);
}

// The calls build on each other: refused while the user is unknown, refused on two different
// passwords, then the user is created, then reset without the creation flag. The result is 0 when
// the file was written and 1 on a refusal, with the reason in message.
TEST_F(LoginTest, AdministratorResetRefusesUnknownUsersAndFilesItCannotRead) {
  std::string message;
  EXPECT_EQ(orv::shell::ResetPassword(Root(), "mario", false, "pw", "pw", message), 1);
  EXPECT_EQ(message, "L'utente mario non esiste. Per crearlo aggiungere --crea-utente.");
  EXPECT_FALSE(fs::exists(Root() + "/Utenti.ini"));
  EXPECT_EQ(orv::shell::ResetPassword(Root(), "mario", true, "pw", "pX", message), 1);
  EXPECT_EQ(message, "Le due password non coincidono o sono vuote.");
  EXPECT_EQ(orv::shell::ResetPassword(Root(), "mario", true, "pw", "pw", message), 0);
  EXPECT_EQ(message, "Utente mario creato.");
  EXPECT_EQ(orv::shell::ResetPassword(Root(), "mario", false, "nuova", "nuova", message), 0);
  EXPECT_EQ(message, "Password dell'utente mario reimpostata.");
  EXPECT_TRUE(CUserStore(Root()).Verify("mario", "nuova"));

  // One line that cannot be parsed is appended to a good file. Even with the creation flag and
  // equal passwords the reset must refuse, since rewriting would drop what it could not read.
  std::ofstream(Root() + "/Utenti.ini", std::ios::app) << "riga rovinata\n";
  const std::string damaged = ReadAll(Root() + "/Utenti.ini");
  EXPECT_EQ(orv::shell::ResetPassword(Root(), "mario", true, "pw", "pw", message), 1);
  EXPECT_EQ(message, "Il file " + Root() + "/Utenti.ini è danneggiato o non si può leggere: non viene riscritto.");
  EXPECT_EQ(ReadAll(Root() + "/Utenti.ini"), damaged);
}

// Three roots are used: the current one with user mario, another with luigi, and a bare one with a
// company but no users file. Each attempt that fails must bring back the first root.
TEST_F(LoginTest, ChangeOfDataRootFromTheMenuAsksTheLoginOfTheNewRoot) {
  MakeCompany("ALFA", "Alfa", "2015");
  ASSERT_TRUE(CUserStore(Root()).AddUser("mario", "pw"));
  const std::string other = tmp_.filePath("altra").toStdString();
  fs::create_directories(other);
  ASSERT_TRUE(data_.CreateCompany(other, "BETA", "Beta Città"_cp, "2015"));
  ASSERT_TRUE(CUserStore(other).AddUser("luigi", "pw-luigi"));
  const std::string bare = tmp_.filePath("senza-utenti").toStdString();
  fs::create_directories(bare);
  ASSERT_TRUE(data_.CreateCompany(bare, "GAMMA", "Gamma", "2015"));

  CMainFrame frame;
  frame.m_ds = {"", "mario", "ALFA", Root(), "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true) && frame.CaricaDatiAzienda());
  frame.ChiudiTuttiIFile();
  const std::string alfa = frame.windowTitle().toStdString();
  // Queues the answer to the parameters window: field 1155 takes the root and 1029 the company
  // code. OnOK runs the window's own checks, and kUseDialogResult passes on the result it reached
  // instead of a scripted one.
  auto type = [this](const std::string& root, const char* code) {
    runner_.Expect([root, code](QDialog& d) {
      auto& dlg = dynamic_cast<CParametriDataBase&>(d);
      dlg.Field(1155)->setText(QString::fromStdString(root));
      dlg.Field(1029)->setText(code);
      dlg.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
  };
  const char* restored = "Accesso non eseguito.\nSono stati ripristinati i parametri precedenti.";

  // Esci at the new root's login: the previous source comes back.
  type(other, "BETA");
  // Queued after the parameters window because the login comes second; the queue is used up in
  // that order.
  ExpectLogin("mario", "pw", win::IDCANCEL);
  box_.Answer(win::IDOK);
  frame.RunCommand(cmd::kParametriDataBase);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{restored});
  EXPECT_EQ(frame.m_ds.m_szPercorso, Root());
  // The stored settings must go back too, or the next start would use the root whose login was
  // abandoned.
  EXPECT_EQ(orv::shell::ReadDataSourceSettings().m_szPercorso, Root());
  EXPECT_EQ(frame.windowTitle().toStdString(), alfa);

  // The old root's user is not one of the new root's: three failures.
  box_.Clear();
  type(other, "BETA");
  for (int i = 0; i < 3; ++i) {
    ExpectLogin("mario", "pw");
    box_.Answer(win::IDOK);
  }
  // Five boxes in all: one for each of the three failures, answered in the loop, then the one on
  // too many attempts and the one on the restored parameters.
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  frame.RunCommand(cmd::kParametriDataBase);
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Nome utente o password errati.", "Nome utente o password errati.",
                                      "Nome utente o password errati.",
                                      "Troppi tentativi non riusciti: restano i parametri precedenti.", restored}));
  EXPECT_EQ(frame.m_ds.m_szPercorso, Root());

  // A root with a company and no users file: refused without a login window.
  box_.Clear();
  type(bare, "GAMMA");
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  frame.RunCommand(cmd::kParametriDataBase);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{Refusal(bare, "manca"), restored}));
  EXPECT_EQ(frame.m_ds.m_szPercorso, Root());
  EXPECT_FALSE(fs::exists(bare + "/Utenti.ini"));

  // The new root's own user gets in.
  box_.Clear();
  type(other, "BETA");
  ExpectLogin("luigi", "pw-luigi");
  frame.RunCommand(cmd::kParametriDataBase);
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_EQ(frame.m_ds.m_szPercorso, other);
  EXPECT_EQ(frame.windowTitle().toStdString(), "OrviaBtrv - Ditta \"BETA\" - \"Beta Città\" - Esercizio 2015");
  EXPECT_FALSE(data_.open);
}

// QString shares its buffer between copies, so clearing the field by giving it a new string would
// leave the typed characters in the old buffer, still visible through the copy held here.
TEST_F(LoginTest, PasswordIsWipedFromTheWindowsOwnText) {
  MakeCompany("ALFA", "Alfa", "2015");
  ASSERT_TRUE(CUserStore(Root()).AddUser("mario", "Caffè-segreto"));
  // A copy sharing the field's own buffer shows what stays in it.
  auto held = std::make_shared<QString>();
  runner_.Expect([held](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.UserField()->setText("mario");
    dlg.PasswordField()->setText("Caffè-segreto");
    *held = dlg.PasswordField()->text();
    return win::IDOK;
  });
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + Root(), "/CODICE=ALFA", "/ESERCIZIO=2015"}));
  EXPECT_FALSE(held->contains("segreto"));
  // The length is kept and each character is zero: the 13 characters of "Caffè-segreto" become 13
  // null ones, which shows that the buffer was overwritten in place.
  EXPECT_EQ(*held, QString(held->size(), QChar(0)));
  app.ExitInstance();
}

}  // namespace
