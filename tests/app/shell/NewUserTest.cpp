// What a new user meets: a data folder that is not there, a company
// remembered from another data folder, the exit code of a start that opens
// nothing, the company dialogs saving a full record byte for byte, the
// main window's way out, tooltips, status bar and lock indicators, the
// choosers opening in the data folder and Qt's dialogs in Italian.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>

#include "Choosers.h"
#include "Cp1252.h"
#include "DatiAzienda.h"
#include "DlgSfondo.h"
#include "GetPassword.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "OrviaBtrvApp.h"
#include "ParametriAzienda.h"
#include "ParametriDataBase.h"
#include "QtItaliano.h"
#include "SelezioneAzienda.h"
#include "ShellGlobals.h"
#include "ShellTestSupport.h"
#include "UserStore.h"
#include "ZEFInput.h"

namespace fs = std::filesystem;

namespace {
class NewUserTest : public ShellTest {
 protected:
  void ExpectLogin() {
    runner_.Expect([](QDialog& d) {
      auto& dlg = dynamic_cast<CGetPassword&>(d);
      dlg.UserField()->setText("anna");
      dlg.PasswordField()->setText("pw");
      if (dlg.ConfirmField()) dlg.ConfirmField()->setText("pw");
      return win::IDOK;
    });
  }
  std::string& Record(const std::string& code, const std::string& year) {
    return data_.records[Root() + "/" + code + "/" + year];
  }
};

// Every byte of a record set, text fields full with accented letters and
// the euro sign (cp1252), so that any byte a dialog rewrites shows.
std::string FullRecord() {
  std::string r(1024, '\0');
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>(0x41 + i % 26);
  const struct {
    int offset, width;
  } texts[] = {{4, 40},  {44, 40},  {84, 40}, {124, 11}, {183, 32}, {215, 32},  {266, 3}, {269, 25},
               {294, 2}, {296, 25}, {321, 5}, {326, 16}, {342, 12}, {354, 256}, {610, 4}};
  for (const auto& t : texts)
    for (int i = 0; i < t.width; ++i) r[t.offset + i] = "Citt\xE0 Caff\xE8 \x80 "[i % 14];
  for (int i = 0; i < 5; ++i) r[321 + i] = static_cast<char>('0' + i);  // C.A.P. takes digits
  for (int i = 0; i < 12; ++i) r[342 + i] = static_cast<char>('0' + i % 10);
  std::memcpy(r.data(), "D  1", 4);
  int16_t year = 2015;
  std::memcpy(r.data() + 264, &year, 2);
  return r;
}

TEST_F(NewUserTest, MissingDataFolderIsSaidPlainlyAndNothingIsMadeOverIt) {
  const std::string missing = Root() + "/nessuna";
  runner_.Expect([](QDialog& d) {
    EXPECT_NE(dynamic_cast<CParametriDataBase*>(&d), nullptr);
    return win::IDCANCEL;
  });
  box_.Answer(win::IDOK);
  COrviaBtrvApp app;
  EXPECT_FALSE(app.InitInstance({"/PERCORSO=" + missing}));
  EXPECT_EQ(app.StartFailureCode(), 1);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"La cartella dei dati\n" + missing +
                                                    "\nnon esiste o non è raggiungibile.\n"
                                                    "Indicare la cartella giusta nei parametri del database."}));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(CUserStore(missing).HasUsers());
  EXPECT_FALSE(fs::exists(CUserStore(missing).Path()));
  EXPECT_FALSE(app.MainFrame()->isVisible());
  EXPECT_EQ(data_.opens, 0);
}

TEST_F(NewUserTest, CompanyRememberedFromAnotherFolderLeadsToTheSelectionOfThisOne) {
  MakeCompany("DEMO", "Azienda Dimostrativa", "2026");
  ASSERT_TRUE(CUserStore(Root()).AddUser("anna", "pw"));    // a folder with a company has its users
  orv::shell::WriteCompanyChoiceSettings("ALTRA", "2015");  // chosen on another data folder
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CSelezioneAzienda&>(d);
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 1);
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(0));
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ExpectLogin();
  COrviaBtrvApp app;
  ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + Root()}));
  EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(),
            "OrviaBtrv - Ditta \"DEMO\" - \"Azienda Dimostrativa\" - Esercizio 2026");
  EXPECT_TRUE(box_.shown.empty()) << "no error about the remembered company";
  EXPECT_EQ(orv::shell::ReadDataSourceSettings().m_szAzienda, "DEMO");
  app.ExitInstance();

  // A remembered year that this folder lacks asks the same; Esci ends the
  // start with a failure code instead of coming back.
  orv::shell::WriteCompanyChoiceSettings("DEMO", "2020");
  runner_.Expect([](QDialog& d) {
    EXPECT_NE(dynamic_cast<CSelezioneAzienda*>(&d), nullptr);
    return win::IDCANCEL;
  });
  COrviaBtrvApp again;
  EXPECT_FALSE(again.InitInstance({"/PERCORSO=" + Root()}));
  EXPECT_EQ(again.StartFailureCode(), 1);
}

TEST_F(NewUserTest, StartsThatOpenNoCompanyEndWithAFailureCode) {
  MakeCompany("ALFA", "Alfa", "2015");
  ASSERT_TRUE(CUserStore(Root()).AddUser("mario", "pw"));
  for (int i = 0; i < orv::shell::kMaxLoginAttempts; ++i) {
    runner_.Expect([](QDialog& d) {
      auto& dlg = dynamic_cast<CGetPassword&>(d);
      dlg.UserField()->setText("mario");
      dlg.PasswordField()->setText("no");
      return win::IDOK;
    });
    box_.Answer(win::IDOK);
  }
  box_.Answer(win::IDOK);
  COrviaBtrvApp app;
  EXPECT_FALSE(app.InitInstance({"/PERCORSO=" + Root(), "/CODICE=ALFA", "/ESERCIZIO=2015"}));
  EXPECT_EQ(app.StartFailureCode(), 1);

  COrviaBtrvApp automation;
  EXPECT_FALSE(automation.InitInstance({"/RegServer"}));
  EXPECT_EQ(automation.StartFailureCode(), 0) << "the automation switches are no failure";
}

TEST_F(NewUserTest, CompanyDataSavesAFullRecordUnchanged) {
  MakeCompany("ALFA", "Alfa", "2015");
  const std::string full = FullRecord();
  Record("ALFA", "2015") = full;
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CDatiAzienda&>(d);
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    // Every field shows the whole stored field.
    EXPECT_EQ(CZEFInput::FromItem(&dlg, 1005).GetEditText().size(), 40u);  // cp1252: one byte a character
    EXPECT_EQ(CZEFInput::FromItem(&dlg, 1013).GetEditText().size(), 32u);
    EXPECT_EQ(CZEFInput::FromItem(&dlg, 1008).GetEditText().substr(0, 11), "Città Caffè"_cp);
    for (int id : {1005, 1006, 1745, 1008, 1747, 1741, 1749, 1743, 1009, 1011, 1013, 1014, 1012, 1015, 1016, 1017}) {
      // What a Change of each field does, with nothing typed.
      CZEFInput field = CZEFInput::FromItem(&dlg, id);
      if (id == 1012)
        field.SetEditValue(field.GetEditValue());
      else
        field.SetEditText(field.GetEditText(), 0);
      dlg.RileggiCampi();
    }
    EXPECT_FALSE(dlg.Modificato());
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame.RunCommand(cmd::kDatiAzienda);
  EXPECT_EQ(Record("ALFA", "2015"), full);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(NewUserTest, CompanyParametersSaveAFullRecordUnchanged) {
  MakeCompany("ALFA", "Alfa", "2015");
  std::string full = FullRecord();
  auto put = [&full](int offset, auto v) { std::memcpy(full.data() + offset, &v, sizeof v); };
  put(256, int32_t{0x1 | 0x2 | 0x4 | 0x10 | 0x80 | 0x100});  // every option shown
  put(260, int32_t{0x1 | 0x2 | 0x4 | 0x8 | 0x10});
  put(135, int16_t{5});
  put(137, int16_t{4});
  put(163, int16_t{3});
  put(165, int16_t{2});
  put(139, 0.0000001);  // more decimals than a field shows
  put(147, 1234.567891);
  put(167, 99999.5);  // more digits than a field shows
  put(175, 0.05);
  put(155, 0.01);
  Record("ALFA", "2015") = full;
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    dlg.RileggiCampi();  // as every focus change does
    EXPECT_FALSE(dlg.Modificato());
    EXPECT_FALSE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame.RunCommand(cmd::kParametriAzienda);
  EXPECT_EQ(Record("ALFA", "2015"), full);

  // A step the user changes is stored; the others keep their bytes.
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CParametriAzienda&>(d);
    CZEFInput::FromItem(&dlg, 1120).SetEditValue(0.1);
    dlg.RileggiCampi();
    EXPECT_TRUE(dlg.GetDlgItem(win::IDOK)->isEnabled());
    dlg.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  frame.RunCommand(cmd::kParametriAzienda);
  std::string expected = full;
  double step = 0.1;
  std::memcpy(expected.data() + 175, &step, 8);
  EXPECT_EQ(Record("ALFA", "2015"), expected);
}

TEST_F(NewUserTest, MainWindowMenusToolbarAndStatusBar) {
  CMainFrame frame;
  // The menu sets replace the skeleton menu once a company is open.
  MakeCompany("ALFA", "Alfa", "2015");
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true));
  ASSERT_TRUE(frame.CaricaDatiAzienda());
  frame.ChiudiTuttiIFile();
  // Every menu set ends with the way out, which closes the window.
  for (int set = 0; set < 4; ++set) {
    frame.MenuSetBar()->actions()[set]->trigger();
    QMenu* last = frame.menuBar()->actions().back()->menu();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->actions().back()->text(), "&Esci") << set;
  }
  frame.show();
  box_.Answer(win::IDYES);  // "Vuoi uscire dal programma ?"
  frame.ActionOf(cmd::kEsci)->trigger();
  EXPECT_FALSE(frame.isVisible());

  const char* tips[4] = {"Contabilità (Shift+C)", "Magazzino (Shift+M)", "Vendite (Shift+F)", "Servizi (Shift+S)"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.MenuSetBar()->actions()[i]->toolTip().toStdString(), tips[i]);

  EXPECT_EQ(frame.statusBar()->currentMessage(), "Pronto");
  frame.statusBar()->showMessage("Programmi di servizio");
  frame.statusBar()->clearMessage();  // the pointer left the entry, the menu closed
  EXPECT_EQ(frame.statusBar()->currentMessage(), "Pronto");

  // Without a display that tells, the indicators follow the lock keys seen.
  frame.show();
  frame.setFocus();
  const QString before = frame.Indicator(0)->text();
  QTest::keyClick(&frame, Qt::Key_CapsLock);
  EXPECT_NE(frame.Indicator(0)->text(), before);
  EXPECT_TRUE(frame.Indicator(0)->text() == "MAIUSC" || frame.Indicator(0)->text().isEmpty());
  QTest::keyClick(&frame, Qt::Key_CapsLock);
  EXPECT_EQ(frame.Indicator(0)->text(), before);
}

TEST_F(NewUserTest, ChoosersOpenInTheDataFolder) {
  MakeCompany("ALFA", "Alfa", "2015");
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true) && frame.CaricaDatiAzienda());
  frame.ChiudiTuttiIFile();
  EXPECT_EQ(win::ChooserFolder(), Root());

  win::ScopedScriptedFolderChooser folders;
  folders.Cancel();
  CParametriDataBase params(frame.m_ds, nullptr);
  params.OnCerca();
  ASSERT_EQ(folders.asked.size(), 1u);
  EXPECT_EQ(folders.asked[0].startFolder, Root());
  EXPECT_EQ(params.windowTitle(), "Parametri DataBase");

  win::ScopedScriptedFileChooser files;
  files.Cancel();
  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<DlgSfondo&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Sfondo");
    dlg.OnSfoglia();
    return win::IDCANCEL;
  });
  frame.RunCommand(cmd::kSfondo);
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].initialDir, Root() + "/ALFA");
}

TEST(QtItaliano, QtsOwnDialogsSpeakItalian) {
  ASSERT_TRUE(orv::shell::CaricaTraduzioniQt());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annulla");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Cerca in:");
}

TEST_F(NewUserTest, TabGoesFromDecimalsToTheRoundingStepsPastTheUpDownControls) {
  CMainFrame frame;
  CParametriAzienda dlg(nullptr);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  for (int i = 0; i < 3; ++i) {
    dlg.Decimali(i)->setFocus();
    QTest::keyClick(dlg.Decimali(i), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.Decimali(i + 1)) << i;
  }
  dlg.Decimali(3)->setFocus();
  QTest::keyClick(dlg.Decimali(3), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(1044));
}

}  // namespace
