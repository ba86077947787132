// The clock service: the local wall-clock date and time, behind one
// replaceable object so tests can fix "now". The system clock is used
// until a program or a test installs another.
#pragma once

namespace win {

// A local wall-clock reading: the date and time the user's clock shows.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual LocalDateTime LocalNow() const = 0;
};

// The service in use: the system clock unless another is installed.
IClock& ClockService();
// Installs a clock (not owned); nullptr restores the system clock.
void SetClockService(IClock* clock);

// The machine's clock in its own time zone (QDateTime::currentDateTime).
class SystemClock : public IClock {
 public:
  LocalDateTime LocalNow() const override;
};

// A clock that shows whatever time it is set to.
class FakeClock : public IClock {
 public:
  LocalDateTime LocalNow() const override { return now_; }
  void Set(const LocalDateTime& now) { now_ = now; }
  void Set(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
    now_ = {year, month, day, hour, minute, second, millisecond};
  }

 private:
  LocalDateTime now_;
};

// Installs a FakeClock for one scope and restores the previous clock.
class ScopedFakeClock : public FakeClock {
 public:
  ScopedFakeClock();
  ~ScopedFakeClock() override;
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

 private:
  IClock* previous_;
};

}  // namespace win
