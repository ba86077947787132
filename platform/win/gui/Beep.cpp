// The beep service, its recording fake and the Qt implementation.
#include "Beep.h"

#include <QApplication>

namespace win {

namespace {
// Sends each beep to the object gBeep points to, or to a silent recorder while it is null; the
// pointer owns nothing, so an installed service must outlive its use.
IBeep* gBeep = nullptr;
RecordingBeep& SilentDefault() {
  static RecordingBeep silent;
  return silent;
}
}  // namespace

IBeep& BeepService() { return gBeep ? *gBeep : SilentDefault(); }
void SetBeepService(IBeep* service) { gBeep = service; }

void MessageBeep(unsigned type) {
  BeepService().Beep(type);
  // Without this the default's record would grow for the whole run.
  if (&BeepService() == &SilentDefault()) SilentDefault().Clear();
}

ScopedRecordingBeep::ScopedRecordingBeep() : previous_(gBeep) { SetBeepService(this); }
ScopedRecordingBeep::~ScopedRecordingBeep() { SetBeepService(previous_); }

void QtBeep::Beep(unsigned) { QApplication::beep(); }

void InstallQtBeep() {
  static QtBeep service;
  SetBeepService(&service);
}

}  // namespace win
