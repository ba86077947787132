// Lock-key state from the X keyboard extension.
#include "LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace orv::shell {

// Reads the three lock indicators by name from the X server. Without an application, or on a
// platform other than X11, it returns false before it writes to state. An indicator the server
// does not know counts as off.
bool QueryLockKeys(LockKeys& state) {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  auto indicator = [display](const char* name) {
    Bool on = False;
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on == True;
  };
  state.caps = indicator("Caps Lock");
  state.num = indicator("Num Lock");
  state.scroll = indicator("Scroll Lock");
  return true;
}

}  // namespace orv::shell
