// The beep and chooser services: the fakes record what was asked and give
// the scripted answers; Windows filters become Qt name filters.
#include <gtest/gtest.h>

#include "Beep.h"
#include "Choosers.h"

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
  EXPECT_EQ(FileChooserService().ChooseFile(r), std::optional<std::string>("/tmp/listino.txt"));
  EXPECT_EQ(FileChooserService().ChooseFile(r), std::nullopt);
  EXPECT_EQ(FolderChooserService().ChooseFolder({"Cartella delle immagini", "", "", nullptr}),
            std::optional<std::string>("/tmp/immagini"));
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
