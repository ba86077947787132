// Wait cursor and disabled active window around the rules' long operations.
#include "BusyUi.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWidget>

#include "LongOperation.h"

namespace {
// Turns the busy signal into a wait cursor and a disabled window, remembered in a QPointer that
// becomes null if the window is destroyed meanwhile.
QPointer<QWidget> gDisabled;

void OnBusy(bool busy) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QWidget* w = QApplication::activeWindow();
    // A window already disabled is not remembered, so the end does not enable it.
    if (w && w->isEnabled()) {
      w->setEnabled(false);
      gDisabled = w;
    }
  } else {
    if (gDisabled) gDisabled->setEnabled(true);
    gDisabled = nullptr;
    QApplication::restoreOverrideCursor();
  }
}
}  // namespace

void InstallBusyUi() { SetBusyHook(&OnBusy); }
