// The system beep through Qt: the implementation of the beep service that
// the program installs.
#include <QApplication>

#include "Beep.h"

namespace win {

void QtBeep::Beep(unsigned) { QApplication::beep(); }

void InstallQtBeep() {
  static QtBeep service;
  SetBeepService(&service);
}

}  // namespace win
