// The text-file and folder choosers: what they ask the chooser services
// and what they hand back on a choice and on a cancel.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "Choosers.h"
#include "FileChoosers.h"
#include "WinTypes.h"

namespace {

// Drives the two choosers against scripted services, which give out the queued answers in order
// and record each request in asked. The path is passed in by reference: a choice overwrites it and
// a cancel leaves it alone. The results differ in form, IDOK or IDCANCEL for the file chooser and
// 1 or 0 for the folder chooser. The second test is only after the start folder, so it cancels
// every time.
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
  // The path held "prima" at this point, so the current value is not proposed as a file name.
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

// A folder field's "...": the chooser opens at the folder typed, at its
// nearest existing parent, or at the data folder.
TEST(FileChoosersTest, FolderChooserOpensAtTheFolderTyped) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = dir.path().toStdString();
  ASSERT_TRUE(QDir().mkpath(dir.filePath("Caffè/Città")));
  std::ofstream(root + "/Caffè/listino.txt") << "x";
  const std::string dati = root + "/dati";
  // The chooser folder outlives the test, so the old value is kept and put back at the end.
  const std::string before = win::ChooserFolder();
  win::SetChooserFolder(dati);
  // Each case pairs the typed text with the expected start. In "Caffè/Nuova/Più giù/" neither of
  // the last two folders exists, so the start climbs to "Caffè"; a file gives its folder, and ".."
  // is resolved. A relative path gives the data folder.
  const struct {
    std::string typed, start;
  } cases[] = {
      {root + "/Caffè/Città", root + "/Caffè/Città"},
      {root + "/Caffè/Città/", root + "/Caffè/Città"},
      {root + "/Caffè/Nuova/Più giù/", root + "/Caffè"},
      {root + "/Caffè/listino.txt", root + "/Caffè"},
      {root + "/Caffè/../Caffè/Città/x", root + "/Caffè/Città"},
      {"/", "/"},
      {"", dati},
      {"Caffè/Città", dati},
  };
  win::ScopedScriptedFolderChooser folders;
  for (const auto& c : cases) {
    win::SystemPath path(c.typed);
    folders.Cancel();
    EXPECT_EQ(ChooseFolder(nullptr, path, "Cartella"), 0);
    // The cancel leaves the text exactly as typed, trailing slash included.
    EXPECT_EQ(path.Bytes(), c.typed);
    EXPECT_EQ(folders.asked.back().startFolder, c.start) << c.typed;
  }
  win::SetChooserFolder(before);
}

}  // namespace
