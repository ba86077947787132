// The company header on the main window, the database-parameters dialog and its menu
// command, the background dialog, the login window and the about box.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <memory>

#include "DlgSfondo.h"
#include "GetPassword.h"
#include "MDIClient.h"
#include "MainFrame.h"
#include "NuovaAzienda.h"
#include "SelezioneAzienda.h"
#include "UserStore.h"
#include "MenuTable.h"
#include "OrviaBtrvApp.h"
#include "ParametriDataBase.h"
#include "ShellGlobals.h"
#include "ShellTestSupport.h"

namespace {
class DialogsTest : public ShellTest {};

TEST_F(DialogsTest, CompanyHeaderShowsTheLogoOrTheBuiltInPicture) {
  MakeCompany("ALFA", "Alfa", "2015");
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", Root(), "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true));
  ASSERT_TRUE(frame.CaricaDatiAzienda());
  EXPECT_EQ(frame.Client()->Text(), " 2015 - Alfa");
  EXPECT_EQ(frame.Client()->PictureSize(), CMDIClient::BuiltInPicture().size());
  // A logo only in the common folder is copied into the company folder.
  QImage logo(30, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  QDir().mkpath(QString::fromStdString(gDirCommonFiles));
  ASSERT_TRUE(logo.save(QString::fromStdString(gDirCommonFiles + "ALFA.bmp"), "BMP"));
  ASSERT_TRUE(frame.CaricaDatiAzienda());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Root() + "/ALFA/ALFA.bmp")));
  EXPECT_EQ(frame.Client()->PictureSize(), QSize(30, 20));
  frame.ChiudiTuttiIFile();

  // Print pictures: names match whatever their case; missing ones stay empty.
  ASSERT_TRUE(logo.save(QString::fromStdString(Root() + "/ALFA/sfondo.bmp"), "BMP"));
  frame.CaricaImmagini();
  EXPECT_FALSE(ImgSfondo().isNull());
  EXPECT_TRUE(ImgIntestazione().isNull());
  EXPECT_TRUE(ImgPiedePagina().isNull());
}

TEST_F(DialogsTest, DatabaseParametersStoreTheSourceAndRefuseFoldersOutsideTheRoot) {
  CMainFrame frame;
  frame.m_ds = {"", "", "", "", ""};
  CParametriDataBase dlg(frame.m_ds, nullptr);
  EXPECT_FALSE(dlg.Field(1039)->text().isEmpty()) << "the user comes from the system";
  dlg.Field(1155)->setText(QString::fromStdString(Root()));
  dlg.Field(1029)->setText("../altro");
  dlg.Field(1033)->setText("2015");
  box_.Answer(win::IDOK);
  dlg.OnOK();
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Il codice azienda non può contenere separatori di percorso, \".\" o \"..\"."}));
  EXPECT_EQ(frame.m_ds.m_szAzienda, "");
  dlg.Field(1029)->setText("ALFA");
  dlg.Field(1155)->setText("postgresql://orv:segreta@127.0.0.1/orvtest");
  box_.Clear();
  box_.Answer(win::IDOK);
  dlg.OnOK();
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"L'indirizzo del server dei dati non può contenere la password.\n"
                                      "Indicarla nel file delle password di PostgreSQL (~/.pgpass) del computer."}));
  EXPECT_EQ(frame.m_ds.m_szAzienda, "");
  dlg.Field(1155)->setText(QString::fromStdString(Root()));
  dlg.OnOK();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(frame.m_ds.m_szPercorso, Root());
  EXPECT_EQ(orv::shell::ReadDataSourceSettings().m_szAzienda, "ALFA");
  EXPECT_EQ(orv::shell::ReadDataSourceSettings().m_szPercorso, Root());
}

TEST_F(DialogsTest, ChangedSourceFromTheMenuReloadsTheHeaderOrRollsBack) {
  MakeCompany("ALFA", "Alfa", "2015");
  MakeCompany("BETA", "Beta", "2015");
  CMainFrame frame;
  frame.m_ds = {"", "io", "ALFA", Root(), "2015"};
  ASSERT_TRUE(frame.ApriTuttiIFile(true) && frame.CaricaDatiAzienda());
  frame.ChiudiTuttiIFile();

  auto type = [this](const char* code) {
    runner_.Expect([code](QDialog& d) {
      auto& dlg = dynamic_cast<CParametriDataBase&>(d);
      dlg.Field(1029)->setText(code);
      dlg.OnOK();
      return win::ScriptedModalRunner::kUseDialogResult;
    });
  };
  type("BETA");
  frame.RunCommand(cmd::kParametriDataBase);
  EXPECT_EQ(frame.windowTitle().toStdString(), "OrviaBtrv - Ditta \"BETA\" - \"Beta\" - Esercizio 2015");
  EXPECT_EQ(gRagioneSocialeAzienda, "Beta");

  type("NESSUNA");
  box_.Answer(win::IDOK);  // the opening's message
  box_.Answer(win::IDOK);
  frame.RunCommand(cmd::kParametriDataBase);
  EXPECT_EQ(box_.Texts().back(),
            "Impossibile aprire gli archivi con i nuovi parametri.\nSono stati ripristinati i parametri precedenti.");
  EXPECT_EQ(frame.m_ds.m_szAzienda, "BETA");
  EXPECT_EQ(orv::shell::ReadDataSourceSettings().m_szAzienda, "BETA");
  EXPECT_EQ(gRagioneSocialeAzienda, "Beta");
  EXPECT_FALSE(data_.open);
}

TEST_F(DialogsTest, BackgroundDialogEmptiesAndResetsThePicture) {
  CMDIClient client(nullptr, false);
  client.SetResourceBitmap(" 2015 - Alfa");
  DlgSfondo dlg(&client, nullptr);
  EXPECT_TRUE(dlg.Radio(1)->isChecked()) << "the display mode shown is always centred";
  dlg.OnRadio(3);
  EXPECT_FALSE(client.HasPicture());
  dlg.OnReset();
  EXPECT_TRUE(client.HasPicture());
  EXPECT_EQ(client.Text(), " 2015 - Alfa") << "reset keeps the text";
  dlg.OnBrowse("/nessuna/immagine.bmp");
  EXPECT_TRUE(client.HasPicture()) << "a file that does not load leaves the picture";
  EXPECT_EQ(dlg.FileField()->text(), "/nessuna/immagine.bmp");
  client.SetBkColor(0x0000FF);
  EXPECT_EQ(client.BkColor(), CMDIClient::kColore);
}

TEST_F(DialogsTest, LoginWindowShowsTheVersionsAndArrowsMoveTheFocus) {
  CGetPassword dlg(false, "mario", nullptr);
  EXPECT_EQ(dlg.Versioni()->text(), "Prog. 4.61 - DB 1.15");
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.UserField()->setFocus();
  QTest::keyClick(dlg.UserField(), Qt::Key_Down);
  EXPECT_TRUE(dlg.PasswordField()->hasFocus());
  QTest::keyClick(dlg.PasswordField(), Qt::Key_Up);
  EXPECT_TRUE(dlg.UserField()->hasFocus());
  EXPECT_EQ(dlg.PasswordField()->echoMode(), QLineEdit::Password);
}

TEST_F(DialogsTest, StartUpDialogsGiveOkAndEsciTheirAltLetters) {
  CMainFrame frame;
  CMDIClient client(nullptr, false);
  std::unique_ptr<QDialog> dialogs[] = {std::make_unique<CGetPassword>(false, "mario", nullptr),
                                        std::make_unique<CNuovaAzienda>(Root(), nullptr),
                                        std::make_unique<CSelezioneAzienda>(frame.m_ds, frame.Archivi(), nullptr),
                                        std::make_unique<CParametriDataBase>(frame.m_ds, nullptr),
                                        std::make_unique<DlgSfondo>(&client, nullptr),
                                        std::make_unique<CAboutDlg>(nullptr)};
  for (auto& dlg : dialogs) {
    dlg->show();
    QStringList texts;
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
      const QString plain = QString(b->text()).remove(u'&');
      if (plain == u"OK" || plain == u"Esci") texts << b->text();
    }
    texts.sort();
    const bool about = qobject_cast<CAboutDlg*>(dlg.get());
    const bool sfondo = qobject_cast<DlgSfondo*>(dlg.get());  // its radio buttons hold the E
    EXPECT_EQ(texts.join(u' ').toStdString(), about    ? "&OK"
                                              : sfondo ? "&OK Esc&i"
                                                       : "&Esci &OK")
        << dlg->metaObject()->className();
    dlg->hide();
  }
}

TEST_F(DialogsTest, LoginEndsWithAltEAndTheAboutBoxWithItsLetterAlone) {
  auto waitEnd = [](QDialog& d) {
    for (int i = 0; i < 100 && d.result() == 0; ++i) QTest::qWait(10);  // Alt presses as a click would, animated
    return win::ScriptedModalRunner::kUseDialogResult;
  };
  runner_.Expect([&](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.PasswordField()->setFocus();
    QTest::keyClick(dlg.PasswordField(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(dlg.PasswordField()->text().isEmpty());
    return waitEnd(d);
  });
  CUserStore users(Root());
  ASSERT_TRUE(users.AddUser("mario", "pw"));
  std::string logged;
  EXPECT_FALSE(orv::shell::RunLogin(users, "mario", logged, false));
  EXPECT_EQ(runner_.Pending(), 0u);
  // A window of buttons only takes the letter without Alt.
  runner_.Expect([&](QDialog& d) {
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(qobject_cast<QPushButton*>(focus));
    QTest::keyClick(focus, Qt::Key_O);
    return waitEnd(d);
  });
  CAboutDlg about(nullptr);
  EXPECT_EQ(win::RunModal(about), win::IDOK);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(DialogsTest, AboutBoxShowsBothVersions) {
  CAboutDlg dlg(nullptr);
  EXPECT_EQ(dlg.findChild<QLabel*>("1977")->text(), "Versione Programma: 4.61");
  EXPECT_EQ(dlg.findChild<QLabel*>("1979")->text(), "Versione DataBase: 1.15");
}

}  // namespace
