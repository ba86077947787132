// The shared list routines that need a widget.
#include "ListRoutines.h"

#include <QMenu>
#include <QPoint>

#include "Beep.h"
#include "Dialog.h"
#include "ListMessages.h"
#include "ReportList.h"

// Helps list dialogs act on a record: one routine turns the list's selection into a checked row
// index, the others offer the record commands in a popup menu that calls the window's OnCommand
// with the chosen id.
int GetSelectedListItem(const CReportList* list, int* index) {
  const int row = list ? list->GetSelectedRow() : -1;
  if (row < 0) {
    win::MessageBeep(win::kBeepDefault);
    return 0;
  }
  *index = row;
  return 1;
}

QMenu* CreateRecordPopupMenu(win::CDialog* window) {
  auto* menu = new QMenu(QStringLiteral("Seleziona"), window);
  const struct {
    const char* text;
    int id;
  } items[] = {{"&Nuovo", ID_LIST_NUOVO}, {"&Modifica", ID_LIST_MODIFICA}, {"&Elimina", ID_LIST_ELIMINA}};
  for (const auto& item : items) {
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    // The id is copied because items is gone once this function returns; window as context drops
    // the connection when it is destroyed.
    QObject::connect(action, &QAction::triggered, window, [window, id = item.id] { window->OnCommand(id); });
  }
  return menu;
}

void ShowRecordPopupMenu(win::CDialog* window, const QPoint& point) {
  if (!window) return;
  QMenu* menu = CreateRecordPopupMenu(window);
  // Blocks until the menu closes, so it can be released straight after.
  menu->exec(point);
  menu->deleteLater();
}
