// Small layout helpers of the names dialogs: a label and a typed input
// field (or a search button) placed in a row as an item of the dialog.
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "ZEFInput.h"

class CEditAnaSaldi;
class CXTabCtrl;
class QBoxLayout;
class QPushButton;
class QKeyEvent;
class QLayout;
struct tag_RecAna;

namespace orv::names {

// Label (when not empty), then the field, at the end of a row of fields;
// answers the field.
CZEFInput AddField(win::CDialog* dlg, QBoxLayout* row, const char* label, int id, const char* editType, int width,
                   bool noEdit = false, bool formatted = false);
// A small search button "..." with its tooltip, at the end of the row.
QPushButton* AddSearch(win::CDialog* dlg, QBoxLayout* row, int id, const char* tip);
// The "&OK" (disabled) and "Esci" buttons of an edit dialog, bottom right.
void AddOkEsci(win::CDialog* dlg, QLayout* outer);

// Enter outside the input fields (which move on, and confirm on the last)
// and outside `pages` (which handle their own keys) presses "&OK" as the
// default button would; true when consumed.
bool EnterPremeOk(win::CDialog* dlg, QWidget* target, QKeyEvent* event, QWidget* pages = nullptr);

// The page "Saldi" of a name record of the given kind, added to tab.
CEditAnaSaldi* AddSaldi(CXTabCtrl* tab, int tipo, tag_RecAna* rec);
// Reads the name record of the given number (the record's own when 0)
// into record by key 0; false when missing.
bool LeggiAnagrafica(unsigned char* record, int32_t numero, int64_t* identita);

}  // namespace orv::names
