// The replaceable clock service, the system clock and the scoped fake.
#include "Clock.h"

#include <QDateTime>

namespace win {

namespace {
// Null means the system clock, so a reading works before anything is installed.
IClock* gClock = nullptr;
SystemClock& DefaultClock() {
  static SystemClock clock;
  return clock;
}
}  // namespace

IClock& ClockService() { return gClock ? *gClock : DefaultClock(); }
void SetClockService(IClock* clock) { gClock = clock; }

LocalDateTime SystemClock::LocalNow() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

// previous_ is read before this clock is installed, so a nested scope saves the outer fake.
ScopedFakeClock::ScopedFakeClock() : previous_(&ClockService()) { SetClockService(this); }

ScopedFakeClock::~ScopedFakeClock() {
  // The constructor saved the default clock by address, never as null; it goes back to null here.
  SetClockService(previous_ == &DefaultClock() || previous_ == this ? nullptr : previous_);
}

}  // namespace win
