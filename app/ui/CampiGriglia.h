// The items of the dialogs that lay themselves out in a grid: a labelled
// input field, a push button with its tooltip, an item as an input field,
// a look-up button bound to F1 of its fields, a report list.
#pragma once

#include <initializer_list>

#include "Dialog.h"
#include "ZEFInput.h"

class CReportList;
class QGridLayout;
class QPushButton;

namespace orv::ui {

// A label (UTF-8, may be empty) and an input field (item id) in a grid.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label,
                const char* editType, int width, int span = 1);
// A push button as item id with its tooltip (UTF-8, may be null); never the
// default.
QPushButton* Bottone(win::CDialog* dlg, int id, const char* text, const char* tooltip);
// A look-up button "..." as item id with its tooltip (UTF-8, may be null):
// no Tab stop (Tab goes from field to field), pressed by a click or by F1 in
// the fields campi (item ids, made before it; none where the dialog routes
// F1 itself).
QPushButton* BottoneCerca(win::CDialog* dlg, int id, const char* tooltip, std::initializer_list<int> campi = {});
// F1 in the field campo presses the button id when it is enabled; the
// command runs after the key is handled.
void F1Preme(win::CDialog* dlg, int campo, int id);
// A report list as item id: whole rows selected, grid lines, at least
// width x height.
CReportList* ListaReport(win::CDialog* dlg, int id, int width, int height);
inline CZEFInput F(const win::CDialog* dlg, int id) { return CZEFInput::FromItem(dlg, id); }

}  // namespace orv::ui
