// Start-up driven through the fakes: first start on a fresh data root,
// login created and checked, command line naming the whole data source,
// company selection with the previous choice restored on failure.
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "DataSource.h"
#include "GetPassword.h"
#include "MainFrame.h"
#include "NuovaAzienda.h"
#include "OrviaBtrvApp.h"
#include "SelezioneAzienda.h"
#include "Settings.h"
#include "ShellTestSupport.h"
#include "UserStore.h"

namespace {
// Drives the application object's start-up with scripted dialogs and message boxes on the
// fixture's private data root. A test queues its answers before InitInstance, in the order the
// program will ask, and then checks the window title, the stored settings, the state of the data
// services and the texts shown. Companies and users made beforehand keep their creation steps out
// of the script. Dialogs left unopened or opened without a script fail in the fixture's TearDown.
// The selection dialog and the users' store are also tested directly, without the application
// object.
class StartupTest : public ShellTest {
 protected:
  // Expects the login window and types into it.
  void ExpectLogin(const std::string& user, const std::string& password, const char* confirm = nullptr,
                   int result = win::IDOK) {
    // Captures by value, because the dialog opens after this method has returned. A null confirm
    // demands a window without the confirmation field, the form for a known user; any other value,
    // even "", demands the field. If another dialog comes up, the reference cast throws.
    runner_.Expect([=](QDialog& d) {
      auto& dlg = dynamic_cast<CGetPassword&>(d);
      EXPECT_EQ(dlg.ConfirmField() != nullptr, confirm != nullptr);
      dlg.UserField()->setText(QString::fromStdString(user));
      dlg.PasswordField()->setText(QString::fromStdString(password));
      if (confirm) dlg.ConfirmField()->setText(confirm);
      return result;
    });
  }
  std::string Setting(const char* name) {
    std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\Settings"));
    // Starts empty, so a check for "" does not tell a name never stored from one stored empty.
    std::string v;
    key->GetString(name, &v);
    return v;
  }
  std::string Title(COrviaBtrvApp& app) { return app.MainFrame()->windowTitle().toStdString(); }
};

TEST_F(StartupTest, FreshDataRootCreatesCompanyThenUserThenShowsTheMainWindow) {
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CNuovaAzienda&>(d);
    dlg.CodiceField()->setText("ALFA");
    dlg.NomeField()->setText("Alfa S.r.l.");
    dlg.EsercizioField()->setText("2015");
    // Calls the dialog's own OK handler and lets its outcome stand, so the input passes the
    // dialog's checks instead of being accepted by the script.
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // Queued after the company dialog because the program asks in that order. The confirmation is
  // given since the new root has no user yet.
  ExpectLogin("mario", "segreto-1", "segreto-1");
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + Root()}));
  EXPECT_EQ(Title(app), "OrviaBtrv - Ditta \"ALFA\" - \"Alfa S.r.l.\" - Esercizio 2015");
  EXPECT_TRUE(app.MainFrame()->isVisible());
  EXPECT_EQ(app.Utente(), "mario");
  EXPECT_FALSE(data_.open) << "start-up closes the data files again";
  EXPECT_TRUE(data_.lastCheck) << "the company opens with the version check, after the login";
  EXPECT_EQ(Setting("DataBase Name"), "ALFA");
  EXPECT_EQ(Setting("Esercizio"), "2015");
  EXPECT_EQ(Setting("DataPath Name"), "") << "the command line is not written to the settings";

  // The users file holds a slow salted hash, never the password.
  CUserStore users(Root());
  std::ifstream in(users.Path());
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str().find("segreto-1"), std::string::npos);
  EXPECT_NE(content.str().find("$argon2id$"), std::string::npos);
  EXPECT_TRUE(users.Verify("mario", "segreto-1"));
  // Name and password have to match together: a wrong password fails, and so does the right
  // password under an unknown name.
  EXPECT_FALSE(users.Verify("mario", "segreto-2"));
  EXPECT_FALSE(users.Verify("luigi", "segreto-1"));
  app.ExitInstance();
}

TEST_F(StartupTest, CommandLineNamingTheWholeSourceAsksOnlyTheLogin) {
  MakeCompany("ALFA", "Alfa", "2015");
  // With two companies present, the title proves that the switches made the choice. No selection
  // dialog is scripted, so one that opened would fail the test.
  MakeCompany("BETA", "Beta", "2016");
  ASSERT_TRUE(CUserStore(Root()).AddUser("mario", "pw"));
  ExpectLogin("mario", "pw");
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + Root(), "/CODICE=BETA", "/ESERCIZIO=2016"}));
  EXPECT_EQ(Title(app), "OrviaBtrv - Ditta \"BETA\" - \"Beta\" - Esercizio 2016");
  app.ExitInstance();
}

TEST_F(StartupTest, WrongLoginIsRefusedAndRepeatedFailuresEndTheProgram) {
  MakeCompany("ALFA", "Alfa", "2015");
  ASSERT_TRUE(CUserStore(Root()).AddUser("mario", "pw"));
  const std::vector<std::string> args = {"/PERCORSO=" + Root(), "/CODICE=ALFA", "/ESERCIZIO=2015"};
  // Each refused login takes one dialog and one message box. The third failure is followed by a
  // further box announcing the end, hence the extra answer after the loop: four boxes for three
  // attempts.
  for (int i = 0; i < 3; ++i) {
    ExpectLogin("mario", "sbagliata");
    box_.Answer(win::IDOK);
  }
  box_.Answer(win::IDOK);
  {
    // The inner scope destroys this application object before the second one is made below.
    COrviaBtrvApp app;
    EXPECT_FALSE(app.InitInstance(args));
    EXPECT_FALSE(app.MainFrame()->isVisible());
  }
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Nome utente o password errati.", "Nome utente o password errati.",
                                                    "Nome utente o password errati.",
                                                    "Troppi tentativi non riusciti: il programma termina."}));
  EXPECT_FALSE(data_.open);

  // Esci ends the program at once.
  box_.Clear();
  // The password is right, so only the cancelled result can end this start. It has to do so
  // without a message.
  ExpectLogin("mario", "pw", nullptr, win::IDCANCEL);
  COrviaBtrvApp app;
  EXPECT_FALSE(app.InitInstance(args));
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(StartupTest, FirstUserNeedsThePasswordTypedTwiceAlike) {
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CNuovaAzienda&>(d);
    dlg.CodiceField()->setText("ALFA");
    dlg.NomeField()->setText("Alfa");
    dlg.EsercizioField()->setText("2015");
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // Three attempts in one start: "uno" and "due" differ, two empty entries agree but are refused
  // as empty, and the third pair is accepted. All three expect the confirmation field, as no user
  // exists until the last one succeeds.
  ExpectLogin("mario", "uno", "due");
  box_.Answer(win::IDOK);
  ExpectLogin("mario", "", "");
  box_.Answer(win::IDOK);
  ExpectLogin("mario", "uno", "uno");
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + Root(), "/CODICE=ALFA", "/ESERCIZIO=2015"}));
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Le due password non coincidono.", "La password non può essere vuota."}));
  app.ExitInstance();
}

TEST_F(StartupTest, TraceShowsTheNumberedPointsInOrder) {
  MakeCompany("ALFA", "Alfa", "2015");
  ASSERT_TRUE(CUserStore(Root()).AddUser("mario", "pw"));
  ExpectLogin("mario", "pw");
  // One answer for each of the twelve trace points listed below. A new point needs another answer
  // here and its number in the list.
  for (int i = 0; i < 12; ++i) box_.Answer(win::IDOK);
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/TRACE", "/PERCORSO=" + Root(), "/CODICE=ALFA", "/ESERCIZIO=2015"}));
  std::vector<std::string> expected;
  // 401 belongs between 4 and 5: the points follow the order of the program's steps, not their
  // numeric value.
  for (int n : {0, 1, 2, 3, 4, 401, 5, 6, 7, 8, 9, 10}) expected.push_back("Trace " + std::to_string(n));
  EXPECT_EQ(box_.Texts(), expected);
  app.ExitInstance();
}

TEST_F(StartupTest, AutomationSwitchesEndQuietly) {
  COrviaBtrvApp app;
  // Nothing is scripted, so a login window or a message would fail the test in TearDown. The start
  // has to stop before the main window is made and before any data file is opened.
  EXPECT_FALSE(app.InitInstance({"-Embedding"}));
  EXPECT_EQ(app.MainFrame(), nullptr);
  EXPECT_EQ(data_.opens, 0);
}

TEST_F(StartupTest, SelectionListsTheYearFoldersAndRestoresThePreviousChoiceOnFailure) {
  MakeCompany("ALFA", "Alfa", "2014");
  MakeCompany("ALFA", "Alfa", "2015");
  MakeCompany("BETA", "Beta", "2015");
  std::filesystem::create_directories(Root() + "/GAMMA/2017");  // no tables file
  std::filesystem::create_directories(Root() + "/VUOTA");       // no year folder
  std::ofstream(Root() + "/nota.txt") << "x";                   // a file, not a folder
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  CSelezioneAzienda dlg(frame.m_ds, frame.Archivi(), nullptr);
  QTreeWidget* list = dlg.List();
  // The four rows are ALFA 2014, ALFA 2015, BETA 2015 and GAMMA 2017. A year folder is listed even
  // without a tables file; VUOTA and the plain file give no row.
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(list->headerItem()->text(0), "Codice");
  EXPECT_EQ(list->headerItem()->text(1), "Azienda");
  EXPECT_EQ(list->headerItem()->text(2), "Esercizio");
  EXPECT_EQ(list->currentItem()->text(0), "ALFA");
  EXPECT_EQ(list->currentItem()->text(2), "2015");
  EXPECT_EQ(list->currentItem()->text(1), "Alfa");

  // value(0) yields a null pointer when nothing was found, which the next check reports instead of
  // crashing.
  QTreeWidgetItem* gamma = list->findItems("GAMMA", Qt::MatchExactly, 0).value(0);
  ASSERT_NE(gamma, nullptr);
  list->setCurrentItem(gamma);
  // Answers the message OpenAll shows because GAMMA has no marker file.
  box_.Answer(win::IDOK);
  dlg.OnOK();
  // 0 is what a dialog reports until it is accepted, which would give 1.
  EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";
  EXPECT_EQ(frame.m_ds.m_szAzienda, "ALFA");
  EXPECT_EQ(frame.m_ds.m_szEsercizio, "2015");
  // The list goes back to the previous company too, so the row shown agrees with the data source
  // still in force.
  EXPECT_EQ(list->currentItem()->text(0), "ALFA");
  EXPECT_FALSE(data_.open);

  // The same dialog is used again after the failure. This opening succeeds and therefore needs no
  // message answer.
  list->setCurrentItem(list->findItems("BETA", Qt::MatchExactly, 0).value(0));
  dlg.OnOK();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(frame.windowTitle().toStdString(), "OrviaBtrv - Ditta \"BETA\" - \"Beta\" - Esercizio 2015");
  EXPECT_TRUE(data_.lastCheck);
  EXPECT_FALSE(data_.open);
  EXPECT_EQ(Setting("DataBase Name"), "BETA");
  EXPECT_EQ(Setting("Esercizio"), "2015");
}

TEST_F(StartupTest, AdministratorResetReplacesTheHash) {
  CUserStore users(Root());
  EXPECT_FALSE(users.HasUsers());
  ASSERT_TRUE(users.AddUser("mario", "vecchia"));
  // AddUser refuses a name that is taken, and only SetPassword replaces a password. The checks
  // below make sure that the old one stops working.
  EXPECT_FALSE(users.AddUser("mario", "altra")) << "an existing user is not replaced by a login";
  ASSERT_TRUE(users.SetPassword("mario", "nuova"));
  EXPECT_FALSE(users.Verify("mario", "vecchia"));
  EXPECT_TRUE(users.Verify("mario", "nuova"));
  // Readable by whoever may open the folder, writable by its owner.
  EXPECT_EQ(QFile::permissions(QString::fromStdString(users.Path())),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}  // namespace
