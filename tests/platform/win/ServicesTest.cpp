// The beep and chooser services: the fakes record what was asked and give
// the scripted answers; Windows filters become Qt name filters. The Qt
// modal runner gives the keyboard back to the window that opened a dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "Beep.h"
#include "Choosers.h"
#include "ModalRunner.h"

using namespace win;

TEST(Services, BeepsAreRecordedInOrder) {
  ScopedRecordingBeep beep;
  MessageBeep();
  MessageBeep(kBeepCriticalStop);
  EXPECT_EQ(beep.beeps, (std::vector<unsigned>{kBeepDefault, kBeepCriticalStop}));
}

TEST(Services, ChoosersGiveScriptedAnswers) {
  ScopedScriptedFileChooser files;
  ScopedScriptedFolderChooser folders;
  files.Answer("/tmp/listino.txt");
  files.Cancel();
  folders.Answer("/tmp/immagini");
  FileChooserRequest r;
  r.filter = "Testo (delimitato da tabulazione) (*.txt)|*.txt||";
  r.defaultExt = "TXT";
  EXPECT_EQ(FileChooserService().ChooseFile(r), std::optional<SystemPath>(SystemPath("/tmp/listino.txt")));
  EXPECT_EQ(FileChooserService().ChooseFile(r), std::nullopt);
  EXPECT_EQ(FolderChooserService().ChooseFolder({"Cartella delle immagini", "", "", nullptr}),
            std::optional<SystemPath>(SystemPath("/tmp/immagini")));
  EXPECT_EQ(files.asked.size(), 2u);
  EXPECT_EQ(folders.asked[0].title, "Cartella delle immagini");
  EXPECT_EQ(files.unexpected + folders.unexpected, 0);
  EXPECT_EQ(FolderChooserService().ChooseFolder({}), std::nullopt);
  EXPECT_EQ(folders.unexpected, 1);
}

TEST(Services, WindowsFiltersBecomeQtFilters) {
  EXPECT_EQ(QtNameFilters("Testo (delimitato da tabulazione) (*.txt)|*.txt||"),
            std::vector<std::string>{"Testo (delimitato da tabulazione) (*.txt)"});
  EXPECT_EQ(QtNameFilters("Immagini|*.bmp;*.jpg|Tutti (*.*)|*.*||"),
            (std::vector<std::string>{"Immagini (*.bmp *.jpg)", "Tutti (*.*)"}));
}

// A dialog ending right after a message box (the box already gone, no
// window active) hands the keyboard back to the window that opened it.
TEST(Services, QtModalRunnerGivesTheKeyboardBackToTheOpener) {
  QWidget frame;
  frame.setWindowTitle("OrviaBtrv");
  frame.show();
  frame.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &frame);
  for (const bool boxBeforeEnd : {false, true}) {
    QDialog dialog(&frame);
    QTimer::singleShot(0, &dialog, [&dialog, boxBeforeEnd] {
      if (boxBeforeEnd) QApplication::setActiveWindow(nullptr);
      dialog.accept();
    });
    QtModalRunner runner;
    EXPECT_EQ(runner.Run(dialog), QDialog::Accepted);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &frame) << "box before the end: " << boxBeforeEnd;
  }
}
