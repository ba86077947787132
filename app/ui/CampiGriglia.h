// The items of the dialogs that lay themselves out in a grid: a labelled
// input field, a push button with its tooltip, an item as an input field.
#pragma once

#include "Dialog.h"
#include "ZEFInput.h"

class QGridLayout;
class QPushButton;

namespace griglia {

// A label (UTF-8, may be empty) and an input field (item id) in a grid.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label,
                const char* editType, int width, int span = 1);
// A push button as item id with its tooltip (UTF-8, may be null); never the
// default.
QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip);
inline CZEFInput F(const win::CDialog* dlg, int id) { return CZEFInput::FromItem(dlg, id); }

}  // namespace griglia
