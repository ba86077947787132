// The beep service and its recording fake (the Qt one is in gui/).
#include "Beep.h"

namespace win {

namespace {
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
  if (&BeepService() == &SilentDefault()) SilentDefault().Clear();
}

ScopedRecordingBeep::ScopedRecordingBeep() : previous_(gBeep) { SetBeepService(this); }
ScopedRecordingBeep::~ScopedRecordingBeep() { SetBeepService(previous_); }

}  // namespace win
