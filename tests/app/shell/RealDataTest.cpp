// Start-up, company selection and the command wrapper on a real data root
// made by the program's own creation code.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "BtrTesting.h"
#include "CommonRecord.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Cp1252.h"
#include "DataServices.h"
#include "DatiAzienda.h"
#include "FileSnapshot.h"
#include "MenuTable.h"
#include "ParametriAzienda.h"
#include "ZEFInput.h"
#include "GetPassword.h"
#include "UserStore.h"
#include "ZEFOrvFile.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "NuovaAzienda.h"
#include "OrviaBtrvApp.h"
#include "ParametriDataBase.h"
#include "SelezioneAzienda.h"
#include "ShellGlobals.h"
#include "ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {
class RealDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = ProgramFolders(tmp_);
  }
  void TearDown() override {
    ChiudiTuttiIFile();
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(runner_.unexpected, 0);
    EXPECT_EQ(runner_.Pending(), 0u);
  }
  QTemporaryDir tmp_;
  std::string root_;
  win::ScopedScriptedMessageBox box_;
  win::ScopedScriptedModalRunner runner_;
};

TEST_F(RealDataTest, FreshRootCreatesCompanyAndReachesTheMainWindow) {
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CNuovaAzienda&>(d);
    dlg.CodiceField()->setText("ALFA");
    dlg.NomeField()->setText("Alfa S.r.l.");
    dlg.EsercizioField()->setText("2015");
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.UserField()->setText("mario");
    dlg.PasswordField()->setText("pw");
    dlg.ConfirmField()->setText("pw");
    return win::IDOK;
  });
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + root_}));
  EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(),
            "OrviaBtrv - Ditta \"ALFA\" - \"Alfa S.r.l.\" - Esercizio 2015");
  EXPECT_DOUBLE_EQ(gArrotondamentoImporti, 0.01);
  EXPECT_EQ(gFmtPrezziVen, "Real 2");
  EXPECT_TRUE(fs::exists(root_ + "/ALFA/2015/Orv_Tab.Btr"));
  app.ExitInstance();
}

TEST_F(RealDataTest, SelectionReadsCompanyNamesAndWrapperFailsCleanly) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  ASSERT_TRUE(DataServices().CreateCompany(root_, "BETA", "Caffè Città di Forlì €"_cp, "2016"));
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root_, "2015"};
  {
    CSelezioneAzienda dlg(frame.m_ds, frame.Archivi(), nullptr);
    ASSERT_EQ(dlg.List()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), "Alfa");
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(1), QString::fromUtf8("Caffè Città di Forlì €"));
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(1));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(frame.windowTitle(),
              QString::fromUtf8("OrviaBtrv - Ditta \"BETA\" - \"Caffè Città di Forlì €\" - Esercizio 2016"));
    EXPECT_EQ(gRagioneSocialeAzienda, "Caffè Città di Forlì €"_cp);
  }
  // A command on a company whose tables file is missing runs no dialog.
  frame.m_ds.m_szAzienda = "GAMMA";
  frame.RegisterDialog(32786, CMainFrame::CommandKind::Wrapped,
                       [](QWidget* p) { return std::make_unique<QDialog>(p); });
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  EXPECT_TRUE(frame.RunCommand(32786));
  EXPECT_TRUE(runner_.runs.empty());
  ASSERT_FALSE(box_.shown.empty());
  EXPECT_EQ(box_.shown[0].text.rfind("File tabelle non trovato.\n", 0), 0u) << box_.shown[0].text;
  EXPECT_EQ(gPB[PB_TAB].RecordLength(), 0) << "nothing stays open";
}

TEST_F(RealDataTest, FilesNamedInAnotherCaseAreOpenedNotReplaced) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  const fs::path year = fs::path(root_) / "ALFA" / "2015";
  fs::rename(year / "Ana_PDC.Btr", year / "ANA_PDC.BTR");
  fs::rename(fs::path(root_) / "Testi.Btr", fs::path(root_) / "testi.btr");
  CDataSource ds{"", "", "ALFA", root_, "2015"};
  ASSERT_EQ(DataServices().OpenAll(ds, true), 1);
  EXPECT_EQ(DataServices().RecordLength(kFilePDC), 1024);
  DataServices().CloseAll();
  EXPECT_FALSE(fs::exists(year / "Ana_PDC.Btr"));
  EXPECT_FALSE(fs::exists(fs::path(root_) / "Testi.Btr"));
  EXPECT_TRUE(box_.shown.empty());
}

// A company of the previous database version: the program asks once,
// realigns it and says what it did; the next opening asks nothing.
TEST_F(RealDataTest, AnOlderCompanyIsRealignedOnceAndTheClerkIsTold) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  CDataSource ds{"", "", "ALFA", root_, "2015"};
  ASSERT_EQ(DataServices().OpenAll(ds, false), 1);
  ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
  DataServices().CloseAll();
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  ASSERT_EQ(DataServices().OpenAll(ds, true), 1);
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[0], "È necessario aggiornare il database dalla versione 1.14 alla versione 1.15?\n"
                             "Procedo con l'aggiornamento del database");
  EXPECT_EQ(box_.Texts()[1].rfind("Il database è stato aggiornato alla versione 1.15.\nRiallineati", 0), 0u)
      << box_.Texts()[1];
  int programma = 0, database = 0;
  ASSERT_EQ(gOrvFile.GetDBVersion(&gPB[PB_TAB], &programma, &database), 0);
  EXPECT_EQ(database, kVersioneRiallineamentoDati);
  DataServices().CloseAll();
  box_.Clear();
  ASSERT_EQ(DataServices().OpenAll(ds, true), 1);
  EXPECT_TRUE(box_.Texts().empty());
  DataServices().CloseAll();
}

// A company of the previous database version opened at start-up: the
// upgrade is asked once, after the login and before the main window
// shows. No says that the company stays closed and brings the company
// choice: Esci there ends the start with nothing changed, another company
// goes on with it; Yes upgrades it, and a menu command then asks nothing.
TEST_F(RealDataTest, AnOlderCompanyIsUpgradedAsItOpensOrStaysClosed) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  CDataSource ds{"", "", "ALFA", root_, "2015"};
  ASSERT_EQ(DataServices().OpenAll(ds, false), 1);
  ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
  DataServices().CloseAll();
  std::string message;
  ASSERT_EQ(orv::shell::ResetPassword(root_, "mario", true, "pw", "pw", message), 0) << message;
  auto login = [this] {
    runner_.Expect([](QDialog& d) {
      auto& dlg = dynamic_cast<CGetPassword&>(d);
      dlg.UserField()->setText("mario");
      dlg.PasswordField()->setText("pw");
      return win::IDOK;
    });
  };
  const std::vector<std::string> args{"/PERCORSO=" + root_, "/CODICE=ALFA", "/ESERCIZIO=2015"};
  const std::string domanda = "È necessario aggiornare il database dalla versione 1.14 alla versione 1.15?\n"
                              "Procedo con l'aggiornamento del database";
  auto versione = [&] {
    EXPECT_EQ(DataServices().OpenAll(ds, false), 1);
    int programma = 0, database = 0;
    EXPECT_EQ(gOrvFile.GetDBVersion(&gPB[PB_TAB], &programma, &database), 0);
    DataServices().CloseAll();
    return database;
  };
  const std::vector<std::string> chiusa = {domanda,
                                           "Il database della ditta ALFA, esercizio 2015, non è stato aggiornato:\n"
                                           "la ditta resta chiusa finché non viene aggiornato alla versione 1.15."};
  ASSERT_TRUE(DataServices().CreateCompany(root_, "BETA", "Beta Caff\xE8", "2015"));
  for (const bool altra : {false, true}) {
    SCOPED_TRACE(altra ? "another company chosen" : "Esci");
    box_.Clear();
    login();
    box_.Answer(win::IDNO);
    box_.Answer(win::IDOK);
    bool scelta = false;
    runner_.Expect([&](QDialog& d) {
      auto* dlg = dynamic_cast<CSelezioneAzienda*>(&d);
      scelta = dlg != nullptr;
      if (!dlg || !altra) return win::IDCANCEL;
      for (int i = 0; i < dlg->List()->topLevelItemCount(); ++i)
        if (dlg->List()->topLevelItem(i)->text(0) == "BETA") dlg->List()->setCurrentItem(dlg->List()->topLevelItem(i));
      dlg->OnOK();
      return dlg->result() == win::IDOK ? win::IDOK : win::IDCANCEL;
    });
    COrviaBtrvApp app;
    EXPECT_EQ(app.InitInstance(args), altra);
    EXPECT_TRUE(scelta);
    EXPECT_EQ(app.MainFrame()->isVisible(), altra);
    if (altra) {
      EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(),
                "OrviaBtrv - Ditta \"BETA\" - \"Beta Caffè\" - Esercizio 2015");
    } else {
      EXPECT_EQ(app.StartFailureCode(), 0);
    }
    app.ExitInstance();
    EXPECT_EQ(box_.Texts(), chiusa);
    EXPECT_EQ(versione(), kVersioneRiallineamentoDati - 1);
  }
  box_.Clear();
  login();
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance(args));
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[0], domanda);
  EXPECT_EQ(box_.Texts()[1].rfind("Il database è stato aggiornato alla versione 1.15.\n", 0), 0u) << box_.Texts()[1];
  box_.Clear();
  // What a menu command does first: nothing more is asked.
  EXPECT_EQ(app.MainFrame()->ApriTuttiIFile(true), 1);
  app.MainFrame()->ChiudiTuttiIFile();
  EXPECT_TRUE(box_.Texts().empty());
  app.ExitInstance();
  EXPECT_EQ(versione(), kVersioneRiallineamentoDati);
}

TEST_F(RealDataTest, StartCommandOnAPreparedRootAsksOnlyTheLogin) {
  // What tools/run.sh does: the company made by the creation code and
  // chosen in the settings, the data folder on the command line.
  // Then the administrator's command creates the first user.
  ASSERT_TRUE(DataServices().CreateCompany(root_, "DEMO", "Azienda Dimostrativa", "2026"));
  orv::shell::WriteCompanyChoiceSettings("DEMO", "2026");
  std::string message;
  ASSERT_EQ(orv::shell::ResetPassword(root_, "anna", true, "pw", "pw", message), 0) << message;
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    EXPECT_EQ(dlg.ConfirmField(), nullptr) << "the user exists: the login is checked";
    dlg.UserField()->setText("anna");
    dlg.PasswordField()->setText("pw");
    return win::IDOK;
  });
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + root_}));
  EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(),
            "OrviaBtrv - Ditta \"DEMO\" - \"Azienda Dimostrativa\" - Esercizio 2026");
  EXPECT_TRUE(box_.shown.empty());
  app.ExitInstance();
}

TEST_F(RealDataTest, DataFileRefusedAtStartUpGoesOnWithTheFilesThatOpened) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  fs::remove(fs::path(root_) / "Testi.Btr");
  std::string message;
  ASSERT_EQ(orv::shell::ResetPassword(root_, "mario", true, "pw", "pw", message), 0) << message;
  box_.Answer(win::IDOK);  // the library's report of the missing file
  box_.Answer(win::IDNO);  // not created: no list says it again
  runner_.Expect([](QDialog& d) {
    EXPECT_NE(dynamic_cast<CParametriDataBase*>(&d), nullptr);
    return win::IDCANCEL;  // Esci: go on
  });
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.UserField()->setText("mario");
    dlg.PasswordField()->setText("pw");
    return win::IDOK;
  });
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + root_, "/CODICE=ALFA", "/ESERCIZIO=2015"}));
  EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(), "OrviaBtrv - Ditta \"ALFA\" - \"Alfa\" - Esercizio 2015");
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_NE(box_.shown[0].text.find("Testi.Btr"), std::string::npos);
  EXPECT_NE(box_.shown[1].text.find("Archivio Testi per ordini/bolle/fatture"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(root_) / "Testi.Btr"));
  app.ExitInstance();
}

// A company another program holds at start-up is said once, with the
// company choice after it: Esci ends the start cleanly; once the other
// program has closed the company, choosing it again opens it, no restart.
TEST_F(RealDataTest, ACompanyOpenInAnotherProgramIsSaidOnceAndOpensOnceTheOtherClosesIt) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Caff\xE8", "2015"));
  std::string message;
  ASSERT_EQ(orv::shell::ResetPassword(root_, "mario", true, "pw", "pw", message), 0) << message;
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t other = fork();
  if (other == 0) {
    // The other program: holds the company's files open until told.
    const int opened = ApriTuttiIFile(DataSource{"", root_, "ALFA", "2015"}, 0);
    char c = opened ? 'k' : 'x';
    if (write(ready[1], &c, 1) != 1 || read(done[0], &c, 1) != 1) _exit(1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'k');
  const std::string inUso =
      "La ditta ALFA \u00e8 in uso da un altro programma.\nChiuderla nell'altro programma o sull'altra postazione e "
      "riprovare.";
  const std::vector<std::string> args = {"/PERCORSO=" + root_, "/CODICE=ALFA", "/ESERCIZIO=2015"};
  {
    box_.Answer(win::IDOK);
    bool scelta = false;
    runner_.Expect([&](QDialog& d) {
      scelta = dynamic_cast<CSelezioneAzienda*>(&d) != nullptr;
      return win::IDCANCEL;
    });
    COrviaBtrvApp app;
    EXPECT_FALSE(app.InitInstance(args));
    EXPECT_TRUE(scelta);
    EXPECT_EQ(app.StartFailureCode(), 0);
    app.ExitInstance();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{inUso});
  }
  box_.Clear();
  box_.Answer(win::IDOK);
  box_.Answer(win::IDOK);
  runner_.Expect([&](QDialog& d) {
    auto& dlg = dynamic_cast<CSelezioneAzienda&>(d);
    // Still held: said again, the choice stays.
    dlg.OnOK();
    EXPECT_NE(dlg.result(), win::IDOK);
    char q = 'q';
    EXPECT_EQ(write(done[1], &q, 1), 1);
    int status = 0;
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    dlg.OnOK();
    return dlg.result() == win::IDOK ? win::IDOK : win::IDCANCEL;
  });
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.UserField()->setText("mario");
    dlg.PasswordField()->setText("pw");
    return win::IDOK;
  });
  COrviaBtrvApp app;
  EXPECT_TRUE(app.InitInstance(args));
  EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(),
            "OrviaBtrv - Ditta \"ALFA\" - \"Caff\u00e8\" - Esercizio 2015");
  app.ExitInstance();
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{inUso, inUso}));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(RealDataTest, NewCompanyIsSetUpForEuroAndItsDialogsLeftAsTheyAreChangeNothing) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Città Caffè €"_cp, "2015"));
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root_, "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true));  // a first command's own records made
  frame.ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Of(root_);
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dlg.Decimali(i)->text(), "2") << i;
    for (int id : {1044, 1051, 1103, 1120, 1087}) EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&dlg, id).GetEditValue(), 0.01);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(1031)) << "La procedura lavora in EURO";
    dlg.RileggiCampi();
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame.RunCommand(cmd::kParametriAzienda);
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CDatiAzienda&>(d);
    EXPECT_EQ(CZEFInput::FromItem(&dlg, 1012).GetEditText(), "2015");
    EXPECT_EQ(CZEFInput::FromItem(&dlg, 1005).GetEditText(), "Città Caffè €"_cp);
    dlg.RileggiCampi();
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame.RunCommand(cmd::kDatiAzienda);
  EXPECT_EQ(before.Diff(FileSnapshot::Of(root_)), "");
  EXPECT_TRUE(box_.shown.empty());
}

// The faults of the system at the opening of a company, injected at the
// engine's open (the tests run as root, whom permissions do not stop): a
// folder and everything below it that cannot be looked into, a file that
// cannot be read, a file that may only be read (a read-only file or disk).
std::string gCartellaNegata, gFileIllegibile, gFileSoloLettura;
int AperturaNegata(btr::OpenStep step, const char* path) {
  const std::string p = path;
  if (step == btr::OpenStep::Look)
    return !gCartellaNegata.empty() && (p == gCartellaNegata || p.rfind(gCartellaNegata + "/", 0) == 0) ? EACCES : 0;
  if (p == gFileIllegibile) return EACCES;
  return step == btr::OpenStep::ReadWrite && p == gFileSoloLettura ? EROFS : 0;
}
struct AperturaNegataAttiva {
  AperturaNegataAttiva() { btr::SetOpenFault(AperturaNegata); }
  ~AperturaNegataAttiva() {
    btr::SetOpenFault(nullptr);
    gCartellaNegata.clear();
    gFileIllegibile.clear();
    gFileSoloLettura.clear();
  }
};

// Each fault of a folder or of a file at the opening is said once, in plain
// words naming the file or the folder and what was not opened; the list of
// what did not open names a folder once, not by each of its files, and
// adds no box of its own for the one fault said. Nothing is written.
TEST_F(RealDataTest, AFolderOrAFileTheSystemRefusesIsSaidOnceAsWhatItIs) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Città Caffè €"_cp, "2015"));
  const std::string year = root_ + "/ALFA/2015", movimenti = year + "/Mov_Con.Btr";
  const std::string chiedere = "chiedere a chi amministra il computer di rendere la cartella leggibile e scrivibile.";
  struct Caso {
    const char* caso;
    std::function<void()> guasta;
    std::string detto;
    std::vector<std::string> elenco;
    std::string tolto;  // what the test itself took away
  } casi[] = {
      {"a folder where the file should be",
       [&] {
         fs::remove(movimenti);
         fs::create_directory(movimenti);
       },
       "Il file\n" + movimenti +
           "\n(Movimenti di Contabilità)\nnon è stato aperto: al suo posto c'è una cartella.\nSpostare o rinominare "
           "la cartella e riprovare.",
       {movimenti + ": è una cartella, non un file"},
       "removed: ALFA/2015/Mov_Con.Btr\n"},
      {"a file that cannot be read",
       [&] { gFileIllegibile = movimenti; },
       "Il file\n" + movimenti +
           "\n(Movimenti di Contabilità)\nnon è stato aperto: non si può leggere, mancano i permessi di lettura.\n"
           "Chiedere a chi amministra il computer di renderlo leggibile e scrivibile.",
       {movimenti + ": non leggibile (permessi)"},
       ""},
      {"a year folder that cannot be read",
       [&] { gCartellaNegata = year; },
       "La cartella\n" + year + "\nnon si può leggere: mancano i permessi.\nIl file\n" + year +
           "/Orv_Tab.Btr\n(File Tabelle)\nnon è stato aperto: " + chiedere,
       {year + ": cartella non leggibile (permessi)"},
       ""},
      {"the data folder that cannot be read",
       [&] { gCartellaNegata = root_; },
       "La cartella\n" + root_ + "\nnon si può leggere: mancano i permessi.\nIl file\n" + year +
           "/Orv_Tab.Btr\n(File Tabelle)\nnon è stato aperto: " + chiedere,
       {root_ + ": cartella non leggibile (permessi)"},
       ""},
  };
  const FileSnapshot prima = FileSnapshot::Saved(root_);
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root_, "2015"};
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    ASSERT_TRUE(prima.Restore(root_));
    box_.Clear();
    {
      AperturaNegataAttiva negata;
      c.guasta();
      box_.Answer(win::IDOK);
      EXPECT_FALSE(frame.ApriTuttiIFile(false));
      frame.ChiudiTuttiIFile();
      std::vector<std::string> elenco = DataServices().UnopenableFiles(frame.m_ds);
      for (std::string& riga : elenco) riga = win::Cp1252ToUtf8(riga);
      EXPECT_EQ(elenco, c.elenco);
      frame.SegnalaArchiviNonApribili();
    }
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.detto});
    if (fs::is_directory(movimenti)) fs::remove(movimenti);
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(root_)), c.tolto);
  }
  ASSERT_TRUE(prima.Restore(root_));
  box_.Clear();
  ASSERT_TRUE(frame.ApriTuttiIFile(false));
  EXPECT_DATA_SOUND();
  EXPECT_TRUE(box_.Texts().empty());
}

// A disk remounted read-only: what writes is refused, reads and syncs of
// nothing written go on.
bool gDiscoSoloLettura = false;
int DiscoSoloLettura(btr::IoOp op, const char*) {
  const bool scrive =
      op == btr::IoOp::Write || op == btr::IoOp::Truncate || op == btr::IoOp::Rename || op == btr::IoOp::Unlink;
  return gDiscoSoloLettura && scrive ? EROFS : 0;
}

// A file that may only be read when the company opens is said at the
// opening (the company opens, to be looked at); a save into it is refused
// once, in plain words. A disk that turns read-only while the company is
// open refuses the save the same way, once. Nothing is written.
TEST_F(RealDataTest, AFileOrDiskThatMayOnlyBeReadIsSaidAtTheOpeningAndOnceAtTheSave) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root_, "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true));  // a first command's own records made
  frame.ChiudiTuttiIFile();
  const std::string tabelle = root_ + "/ALFA/2015/Orv_Tab.Btr";
  const std::string rifiuto = "Il file\n" + tabelle +
                              "\nnon può essere scritto: è in sola lettura o mancano i permessi di scrittura.\nLe "
                              "modifiche non sono state salvate: chiedere a chi amministra il computer di renderlo "
                              "scrivibile.";
  auto salva = [] {
    tag_TabD1 d1;
    EXPECT_TRUE(gCommonRecord.GetParametriAzienda(&d1));
    d1.SetRagioneSociale("Città Caffè €"_cp);
    CTransazione tran;
    EXPECT_TRUE(tran.Inizia());
    EXPECT_FALSE(tran.Chiudi(gCommonRecord.SetParametriAzienda(&d1) != 0));
  };
  const FileSnapshot prima = FileSnapshot::Of(root_);
  {
    AperturaNegataAttiva negata;
    gFileSoloLettura = tabelle;
    box_.Answer(win::IDOK);
    frame.AccessoEseguito();
    ASSERT_TRUE(frame.ApriTuttiIFile(false));
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                                "La ditta ALFA, esercizio 2015, si può consultare ma non modificare: questi archivi "
                                "sono in sola lettura o mancano i permessi di scrittura:\n\n" +
                                tabelle +
                                "\n\nNessuna modifica potrà essere salvata: chiedere a chi amministra il computer di "
                                "renderli scrivibili."});
    box_.Clear();
    box_.Answer(win::IDOK);
    salva();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{rifiuto});
    EXPECT_DATA_SOUND();
    frame.ChiudiTuttiIFile();
  }
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(root_)), "");
  // The disk turns read-only after the opening.
  btr::SetIoFault(DiscoSoloLettura);
  box_.Clear();
  ASSERT_TRUE(frame.ApriTuttiIFile(false));
  EXPECT_TRUE(box_.Texts().empty());
  gDiscoSoloLettura = true;
  box_.Answer(win::IDOK);
  salva();
  gDiscoSoloLettura = false;
  btr::SetIoFault(nullptr);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{rifiuto});
  EXPECT_DATA_SOUND();
  frame.ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(root_)), "");
}

// The data root of a read-only company, for the run as another user.
constexpr const char* kDatiSoloLettura = "ORV_TEST_DITTA_SOLA_LETTURA";

// A company whose files the user may only read (files of another user,
// the run as a user other than root) is said once: after the login, at
// its opening; nothing of it before the login, nothing again before the
// windows the menu opens.
TEST_F(RealDataTest, ACompanyThatMayOnlyBeReadIsSaidOnceAfterTheLogin) {
  if (!qEnvironmentVariableIsSet(kDatiSoloLettura)) {
    ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Città Caffè €"_cp, "2015"));
    ASSERT_TRUE(CUserStore(root_).AddUser("mario", "pw"));
    CMainFrame frame;
    frame.m_ds = {"", "", "ALFA", root_, "2015"};
    ASSERT_TRUE(frame.ApriTuttiIFile(true));  // a first command's own records made
    frame.ChiudiTuttiIFile();
    // Readable by all, written by nobody: as root the run goes on as
    // another user, to whom neither the files nor the folders belong.
    for (const auto& e : fs::recursive_directory_iterator(tmp_.path().toStdString()))
      fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0444));
    fs::permissions(tmp_.path().toStdString(), fs::perms(0755));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDatiSoloLettura, QString::fromStdString(root_));
    env.insert("QT_QPA_PLATFORM", "offscreen");  // the screen of its own test run
    PassInAChild(env, "RealDataTest.ACompanyThatMayOnlyBeReadIsSaidOnceAfterTheLogin", 300, "1 test.",
                 ::geteuid() == 0 ? 65534 : -1);
    for (const auto& e : fs::recursive_directory_iterator(tmp_.path().toStdString()))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms(0700));
    return;
  }
  const std::string root = qEnvironmentVariable(kDatiSoloLettura).toStdString();
  size_t primaDelLogin = SIZE_MAX;
  runner_.Expect([&](QDialog& d) {
    primaDelLogin = box_.shown.size();
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.UserField()->setText("mario");
    dlg.PasswordField()->setText("pw");
    return win::IDOK;
  });
  box_.Answer(win::IDOK);
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + root, "/CODICE=ALFA", "/ESERCIZIO=2015"}));
  EXPECT_EQ(primaDelLogin, 0u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "La ditta ALFA, esercizio 2015, si può consultare ma non modificare: questi archivi "
                              "sono in sola lettura o mancano i permessi di scrittura:\n\ntutti gli archivi della "
                              "cartella " +
                              root + "/ALFA/2015\ntutti gli archivi della cartella " + root +
                              "/ALFA\ntutti gli archivi della cartella " + root +
                              "\n\nNessuna modifica potrà essere salvata: chiedere a chi amministra il computer di "
                              "renderli scrivibili."});
  for (int comando : {cmd::kOrdiniClienti, cmd::kArchivioArticoli}) {
    runner_.Answer(win::IDCANCEL);
    app.MainFrame()->RunCommand(comando);
  }
  EXPECT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
  app.ExitInstance();
}

TEST_F(RealDataTest, DamagedFilesAreNamedInOneMessage) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "ALFA", "Alfa", "2015"));
  const fs::path year = fs::path(root_) / "ALFA" / "2015";
  for (const char* name : {"Ana_Mag.Btr", "MovMag.Btr"}) {
    std::ofstream(year / name, std::ios::trunc) << "questo non è un archivio";
  }
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root_, "2015"};
  box_.Answer(win::IDOK);  // the record-file library's own report of the first
  EXPECT_FALSE(frame.ApriTuttiIFile(false));
  frame.ChiudiTuttiIFile();
  box_.Answer(win::IDOK);
  frame.SegnalaArchiviNonApribili();
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_EQ(box_.shown[0].text.rfind("Operazione 0 - ", 0), 0u) << "the library's report keeps its text";
  const std::string& text = box_.shown[1].text;
  EXPECT_EQ(text,
            "Attenzione!\nNon è stato possibile aprire questi archivi:\n\n" + (year / "Ana_Mag.Btr").string() +
                ": danneggiato o non è un archivio del programma\n" + (year / "MovMag.Btr").string() +
                ": danneggiato o non è un archivio del programma\n\nControllare che esistano e che l'utente abbia "
                "il permesso di leggerli e scriverli.\nUn archivio danneggiato va sostituito con l'ultima copia "
                "di sicurezza.");
}

}  // namespace
