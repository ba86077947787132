// F1 lookups of the edit dialogs.
#include "TastoF1.h"

#include <QKeyEvent>
#include <QWidget>

#include "Dialog.h"
#include "ListMessages.h"

// Posts the first matching lookup's message to the dialog and returns true. Other keys, a null
// target or an unlisted field return false.
bool PostF1Lookup(win::CDialog* dialog, QWidget* target, const QKeyEvent* event,
                  std::initializer_list<F1Lookup> lookups) {
  if (event->key() != Qt::Key_F1 || target == nullptr) return false;
  for (const F1Lookup& l : lookups) {
    QWidget* w = dialog->GetDlgItem(l.id);
    // Focus may be on a child of the field's control.
    if (w && (w == target || w->isAncestorOf(target))) {
      dialog->PostMessage(WM_FIELD_SEARCH, l.wParam, l.lParam);
      return true;
    }
  }
  return false;
}
