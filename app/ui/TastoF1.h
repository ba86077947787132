// F1 in a code field opens its lookup: the dialog posts WM_FIELD_SEARCH to
// itself with the field's lookup, as the search button beside it does.
#pragma once

#include <initializer_list>

#include "WinMessages.h"

class QKeyEvent;
class QWidget;
namespace win {
class CDialog;
}

struct F1Lookup {
  int id;                  // the field, or a widget inside it
  win::WPARAM wParam = 0;  // the lookup
  win::LPARAM lParam = 0;  // its variant (by number, by code ...)
};

// For PreTranslateMessage: true when the key is F1 in one of the fields and
// the lookup was posted (the key may go on all the same).
bool PostF1Lookup(win::CDialog* dialog, QWidget* target, const QKeyEvent* event,
                  std::initializer_list<F1Lookup> lookups);
