// The clock service: the system clock by default, a scoped fake that
// answers the time it is set to and restores the previous clock.
#include <gtest/gtest.h>

#include <QDate>

#include "Clock.h"

using namespace win;

TEST(Clock, SystemClockGivesTodaysLocalDate) {
  LocalDateTime now = ClockService().LocalNow();
  QDate today = QDate::currentDate();
  if (now.day != today.day()) today = QDate::currentDate();  // midnight passed between the two reads
  EXPECT_EQ(now.year, today.year());
  EXPECT_EQ(now.month, today.month());
  EXPECT_EQ(now.day, today.day());
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LT(now.millisecond, 1000);
}

TEST(Clock, ScopedFakeIsUsedAndRestored) {
  IClock* before = &ClockService();
  {
    ScopedFakeClock clock;
    clock.Set(2024, 3, 10, 14, 30, 5, 250);
    LocalDateTime now = ClockService().LocalNow();
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.day, 10);
    EXPECT_EQ(now.millisecond, 250);
    {
      ScopedFakeClock inner;
      EXPECT_EQ(&ClockService(), &inner);
    }
    EXPECT_EQ(&ClockService(), &clock);
  }
  EXPECT_EQ(&ClockService(), before);
}
