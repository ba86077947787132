// What the due-date dialogs share: a labelled input field and a push
// button laid out in a grid, an input field by item, a record text.
#pragma once

#include <cstddef>
#include <string>

#include "Dialog.h"
#include "ZEFInput.h"

class QGridLayout;
class QPushButton;

namespace pagamenti {

// A label (UTF-8, may be empty) and an input field (item id) in a grid.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label,
                const char* editType, int width, int span = 1);
// A push button as item id with its tooltip (UTF-8); never the default.
QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip);
inline CZEFInput F(const win::CDialog* dlg, int id) { return CZEFInput::FromItem(dlg, id); }
// A record text up to its first zero byte.
std::string Testo(const char* p, size_t n);

}  // namespace pagamenti
