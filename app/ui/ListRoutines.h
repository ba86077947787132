// The shared list routines of the dialogs that need a widget: the row a
// list dialog edits, and the right-click menu of its records (new, modify,
// delete), whose commands go to the dialog's OnCommand.
#pragma once

class CReportList;
class QMenu;
class QPoint;

namespace win {
class CDialog;
}

// The first selected row into *index: 1 when there is one (and it is not
// negative), else the default beep and 0 with *index untouched.
int GetSelectedListItem(const CReportList* list, int* index);

// The menu "Seleziona": "&Nuovo", "&Modifica", "&Elimina", sending
// ID_LIST_NUOVO, ID_LIST_MODIFICA and ID_LIST_ELIMINA to window. The menu
// belongs to window; ShowRecordPopupMenu builds it and runs it at a
// screen point.
QMenu* CreateRecordPopupMenu(win::CDialog* window);
void ShowRecordPopupMenu(win::CDialog* window, const QPoint& point);
