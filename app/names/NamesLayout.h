// Small layout helpers of the names dialogs: a label and a typed input
// field (or a search button) placed on a grid as an item of the dialog.
#pragma once

#include "Dialog.h"
#include "ZEFInput.h"

class QGridLayout;
class QPushButton;
class QKeyEvent;
class QLayout;

namespace names {

// Label (when not empty) in `col`, the field after it; answers the field.
CZEFInput AddField(win::CDialog* dlg, QGridLayout* grid, int row, int col, const char* label, int id,
                   const char* editType, int width, bool noEdit = false, bool formatted = false);
// A small search button "..." with its tooltip.
QPushButton* AddSearch(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* tip);
// The "&OK" (disabled) and "Esci" buttons of an edit dialog, bottom right.
void AddOkEsci(win::CDialog* dlg, QLayout* outer);

// Enter in a field of the dialog (outside `pages`, which handle their own
// keys) presses "&OK" as the default button would; true when consumed.
bool EnterPremeOk(win::CDialog* dlg, QWidget* target, QKeyEvent* event, QWidget* pages = nullptr);

}  // namespace names
