// The list routines of the dialogs: the selected row to edit, and the
// right-click menu of the records with its commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "Beep.h"
#include "Dialog.h"
#include "ListMessages.h"
#include "ListRoutines.h"
#include "ReportList.h"

namespace {
// Checks two helpers: one finds the selected row or beeps, the other builds the record menu, whose
// commands CommandLog collects in the order they arrive.
class CommandLog : public win::CDialog {
 public:
  bool OnCommand(int id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<int> commands;
};
}  // namespace

TEST(ListRoutines, SelectedItemOrABeep) {
  win::ScopedRecordingBeep beeps;
  CReportList list;
  list.InsertColumn(0, "Codice", 0, 80, -1);
  for (int r = 0; r < 3; ++r) list.InsertItem(r, std::to_string(r));
  // The list has only rows 0 to 2, so 42 cannot come from it and any write to index would show.
  int index = 42;
  EXPECT_EQ(GetSelectedListItem(&list, &index), 0);
  EXPECT_EQ(index, 42) << "untouched without a selection";
  EXPECT_EQ(beeps.beeps, std::vector<unsigned>{win::kBeepDefault});
  list.SetSelectedRow(2);
  EXPECT_EQ(GetSelectedListItem(&list, &index), 1);
  EXPECT_EQ(index, 2);
  // Still the one beep of the first call: a successful lookup is silent.
  EXPECT_EQ(beeps.beeps.size(), 1u);
}

TEST(ListRoutines, RecordMenuSendsItsCommandsToTheWindow) {
  CommandLog dlg;
  QMenu* menu = CreateRecordPopupMenu(&dlg);
  EXPECT_EQ(menu->title(), "Seleziona");
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "&Nuovo");
  EXPECT_EQ(actions[1]->text(), "&Modifica");
  EXPECT_EQ(actions[2]->text(), "&Elimina");
  // Triggering the entries from top to bottom makes the order of the logged ids prove which entry
  // sends which command.
  for (QAction* a : actions) a->trigger();
  EXPECT_EQ(dlg.commands, (std::vector<int>{32854, 32853, 32852}));
}
