// Every general table's menu entry opens its list on a real data root.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>

#include "DataFiles.h"
#include "DataServices.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "ShellTestSupport.h"
#include "Tabelle.h"

namespace {

// Sets up one company on a temporary data root, gathers command and caption of the tables in both
// registries, then triggers their menu actions one after another. The scripted modal runner notes
// the title of the dialog that opens and cancels it; the title must equal the caption, with no
// message box and no dialog left over.
TEST(TablesMenu, EveryTableEntryOpensItsList) {
  QTemporaryDir tmp;
  const std::string root = ProgramFolders(tmp);
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedModalRunner runner;
  ASSERT_TRUE(DataServices().CreateCompany(root, "ALFA", "Alfa", "2015"));
  CMainFrame frame;
  frame.m_ds = {"", "", "ALFA", root, "2015"};
  std::vector<std::pair<int, std::string>> expected;
  for (const auto& t : orv::tables::DataTables()) expected.push_back({t.command, t.list().caption});
  for (const auto& t : orv::tables::SlotTables()) expected.push_back({t.command, t.decl().caption});
  for (const auto& [command, caption] : expected) {
    ASSERT_NE(frame.ActionOf(command), nullptr) << command;
    EXPECT_TRUE(frame.ActionOf(command)->isEnabled()) << caption;
    // Fresh for each entry: a command that opens no dialog leaves it empty, so the previous title
    // cannot satisfy the comparison.
    std::string shown;
    runner.Expect([&](QDialog& d) {
      shown = d.windowTitle().toStdString();
      return win::IDCANCEL;
    });
    frame.ActionOf(command)->trigger();
    EXPECT_EQ(shown, caption);
  }
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_TRUE(box.shown.empty()) << ::testing::PrintToString(box.Texts());
  ChiudiTuttiIFile();
}

}  // namespace
