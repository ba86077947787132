// The text-file and folder choosers: what they ask the chooser services
// and what they hand back on a choice and on a cancel.
#include <gtest/gtest.h>

#include "Choosers.h"
#include "FileChoosers.h"
#include "WinTypes.h"

namespace {

TEST(FileChoosersTest, TextFileAndFolder) {
  win::ScopedScriptedFileChooser files;
  files.Answer("/dati/import/Clienti Città.txt");
  files.Cancel();
  win::SystemPath path("prima");
  EXPECT_EQ(ChooseTxtFile(path), win::IDOK);
  EXPECT_EQ(path.Bytes(), "/dati/import/Clienti Città.txt");
  EXPECT_EQ(ChooseTxtFile(path), win::IDCANCEL);
  EXPECT_EQ(path.Bytes(), "/dati/import/Clienti Città.txt");
  ASSERT_EQ(files.asked.size(), 2u);
  EXPECT_TRUE(files.asked[0].open);
  EXPECT_EQ(files.asked[0].filter, "Testo (delimitato da tabulazione) (*.txt)|*.txt||");
  EXPECT_EQ(files.asked[0].defaultExt, "TXT");
  EXPECT_TRUE(files.asked[0].fileName.empty());

  win::ScopedScriptedFolderChooser folders;
  folders.Answer("/immagini");
  folders.Cancel();
  win::SystemPath folder;
  EXPECT_EQ(ChooseFolder(nullptr, folder, "Cartella delle immagini"), 1);
  EXPECT_EQ(folder.Bytes(), "/immagini");
  EXPECT_EQ(ChooseFolder(nullptr, folder, "Cartella delle immagini"), 0);
  EXPECT_EQ(folders.asked.at(0).title, "Cartella delle immagini");
  EXPECT_TRUE(folders.asked.at(0).root.empty());
}

}  // namespace
