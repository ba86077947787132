// Date members: the fixed time base, formats and parsing in every shape,
// calendar fields, week numbers, month boundaries, Easter, the numeric
// date check, and "now" through the fake clock.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Clock.h"
#include "ZEFUtil.h"

namespace {

// Shared by the date tests. The helper below and the rows of the case tables also call it, so
// expected values and results come from the same object.
CZEFUtil u;
// UTC midnight of that day is 946684800; the 18000 seconds on top put midnight of the time base at
// 05:00 UTC. The same 18000 is the value of 1 January 1970 below.
constexpr double k2000 = 946702800;  // 1 January 2000 00:00

// Builds expected values from the class's own day count plus plain seconds, with no summer-time
// step. Tests that use it show that members agree with each other; the literal numbers in
// FixedTimeBase tie them to a real instant.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return u.SecondsFromYMD(y, mo, d) + h * 3600 + mi * 60 + s;
}

}  // namespace

TEST(ZEFUtilDate, FixedTimeBase) {
  EXPECT_EQ(u.SecondsFromYMD(2000, 1, 1), k2000);
  EXPECT_EQ(u.SecondsFromYMD(1970, 1, 1), 18000);
  // 2000 is a leap year, so 29 February lies between the two dates and they are two days apart.
  EXPECT_EQ(u.SecondsFromYMD(2000, 3, 1) - u.SecondsFromYMD(2000, 2, 28), 2 * 86400);
  // Rolls over as mktime normalises.
  EXPECT_EQ(u.SecondsFromYMD(2021, 4, 31), u.SecondsFromYMD(2021, 5, 1));
  EXPECT_EQ(u.SecondsFromYMD(2021, 13, 1), u.SecondsFromYMD(2022, 1, 1));
  EXPECT_EQ(u.SecondsFromYMD(2021, 0, 1), u.SecondsFromYMD(2020, 12, 1));
  // Day 0 is the day before the first, so day 0 of March 2021 is 28 February.
  EXPECT_EQ(u.SecondsFromYMD(2021, 3, 0), u.SecondsFromYMD(2021, 2, 28));
  // MakeDate drops the time of day, fractions included. Zero stays zero because it means "no
  // date", not an instant to round down.
  EXPECT_EQ(u.MakeDate(k2000 + 86399.9), k2000);
  EXPECT_EQ(u.MakeDate(0), 0);
  // Years, months and days the time base cannot hold are no date.
  for (int extreme : {INT_MIN, INT_MAX}) {
    EXPECT_EQ(u.SecondsFromYMD(extreme, 1, 1), 0) << extreme;
    // INT_MAX / 500 is 4294967, a year that fits an int easily but still has to be refused.
    EXPECT_EQ(u.SecondsFromYMD(extreme / 500, 1, 1), 0) << extreme;
    EXPECT_EQ(u.SecondsFromYMD(2024, extreme, 1), 0) << extreme;
    EXPECT_EQ(u.SecondsFromYMD(2024, 1, extreme), 0) << extreme;
  }
  EXPECT_NE(u.SecondsFromYMD(9999, 12, 31), 0);
  // Year 1 lies long before 1970, so its value is negative. Callers can test for "no date" only by
  // comparing with 0, not by sign.
  EXPECT_NE(u.SecondsFromYMD(1, 1, 1), 0);
}

TEST(ZEFUtilDate, IndependentOfMachineTimeZone) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may overwrite the storage getenv points into. After that the old
  // pointer serves only to tell whether the variable existed.
  std::string saved = old ? old : "";
  // This zone is 14 hours ahead of UTC, so any use of the machine's local time would shift the
  // hour and often the day.
  setenv("TZ", "Pacific/Kiritimati", 1);
  tzset();
  const double v = At(2024, 3, 31, 2, 30);  // a summer-time change in Italy
  EXPECT_EQ(u.Format16D(v), "31/03/2024 02:30");
  EXPECT_EQ(u.SecondsFromYMD(2000, 1, 1), k2000);
  // An unset TZ must be unset again, since an empty TZ is a different setting. The tzset that
  // follows makes the C library take up the restored value for later tests.
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(ZEFUtilDate, ZEFMkTimeNormalisesTheFields) {
  struct tm f = {};
  f.tm_year = 123;  // 2023
  f.tm_mon = 12;    // January 2024
  f.tm_mday = 31;
  f.tm_hour = 25;  // 1 February 01:xx
  f.tm_min = -30;
  // Month 12 of 2023 becomes January 2024, hour 25 of the 31st becomes 01:00 on 1 February, and
  // minus 30 minutes gives 00:30. The call also writes the settled fields back into f, with
  // tm_yday counted from 0: January's 31 days make 1 February day 31.
  double v = u.ZEFMkTime(&f);
  EXPECT_EQ(v, At(2024, 2, 1, 0, 30));
  EXPECT_EQ(f.tm_year, 124);
  EXPECT_EQ(f.tm_mon, 1);
  EXPECT_EQ(f.tm_mday, 1);
  EXPECT_EQ(f.tm_hour, 0);
  EXPECT_EQ(f.tm_min, 30);
  EXPECT_EQ(f.tm_wday, 4);  // Thursday
  EXPECT_EQ(f.tm_yday, 31);
}

TEST(ZEFUtilDate, FormatsAFullDateTime) {
  // Day, month, year, hour, minute and second all differ, so two swapped fields would show in the
  // text.
  const double v = At(2024, 3, 5, 14, 7, 9);
  struct Case {
    // The formatters share one signature, so a single loop can check both their return value and
    // what they write to the caller's buffer.
    std::string (CZEFUtil::*member)(double, char*) const;
    const char* text;
  } cases[] = {{&CZEFUtil::Format8D, "05/03/24"},
               {&CZEFUtil::Format10D, "05/03/2024"},
               {&CZEFUtil::Format6D, "050324"},
               {&CZEFUtil::Format14D, "05/03/24 14:07"},
               {&CZEFUtil::Format16D, "05/03/2024 14:07"},
               {&CZEFUtil::FormatHD, "05/03/24 14:07:09"},
               {&CZEFUtil::FormatHHD, "05/03/2024 14:07:09"},
               {&CZEFUtil::FormatYYYYMMDD, "20240305"},
               {&CZEFUtil::FormatYYYYMMDD_XML, "2024-03-05"},
               {&CZEFUtil::FormatDDMMYYYY, "05032024"},
               {&CZEFUtil::FormatHM, "14:07"},
               {&CZEFUtil::FormatYMD, "240305"}};
  for (const auto& c : cases) {
    const size_t w = std::strlen(c.text);
    EXPECT_EQ((u.*c.member)(v, nullptr), c.text);
    char out[32];
    // The filler makes any byte written past the text visible, which shows that exactly w
    // characters are stored.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ((u.*c.member)(v, out), c.text);
    EXPECT_EQ(std::string(out, w), c.text);
    EXPECT_EQ(out[w], '#') << "no terminator after " << c.text;
    // No date and dates outside 1980-2080 give blanks of the same width.
    for (double none : {0.0, 315550800.0, 315647999.0, 3471321601.0, -1.0}) {
      // FormatYMD answers 0 with zeros instead of blanks and has its own test below.
      if (c.member == &CZEFUtil::FormatYMD && none == 0) continue;
      // 315550800 is midnight of 1 January 1980 and still gives blanks. 315647999 and 3471321601
      // lie one second outside the two limits accepted below, so both limits are inclusive.
      EXPECT_EQ((u.*c.member)(none, out), std::string(w, ' ')) << c.text << " " << none;
      EXPECT_EQ(std::string(out, w), std::string(w, ' '));
    }
  }
  EXPECT_EQ(u.Format10D(k2000), "01/01/2000");
  EXPECT_EQ(u.Format16D(315648000), "02/01/1980 03:00");  // edges of the span
  EXPECT_EQ(u.Format16D(3471321600), "01/01/2080 03:00");
}

TEST(ZEFUtilDate, FormatYMDOfZeroAndGeneralForm) {
  char out[8] = "abcdefg";
  // The zeros are only returned; a caller that reads just its buffer sees no change for a zero
  // date.
  EXPECT_EQ(u.FormatYMD(0, out), "000000");
  EXPECT_STREQ(out, "abcdefg");  // untouched
  const double v = At(2024, 3, 5);
  // A text shorter than the width is padded on the left: ten characters in a width of 12 get two
  // leading blanks.
  EXPECT_EQ(u.FormatD(v, nullptr, "%d/%m/%Y", 12), "  05/03/2024");
  EXPECT_EQ(u.FormatD(v, nullptr, "%d/%m/%Y", 4), "05/0");  // a longer text is cut
  char four[5] = "xxxx";                                    // width 0 takes the length of the text in out
  // The buffer must hold a terminated text before the call, since its length, here 4, sets the
  // width.
  EXPECT_EQ(u.FormatD(v, four, "%Y", 0), "2024");
  EXPECT_STREQ(four, "2024");
  // With neither a width nor a buffer to measure, the result is empty.
  EXPECT_EQ(u.FormatD(v, nullptr, "%Y", 0), "");
}

TEST(ZEFUtilDate, FormatHHMM) {
  struct Case {
    // Hours times 100 plus minutes, so 905 is 09:05. Unlike the date formatters above, FormatHHMM
    // terminates the buffer.
    int time;
    const char* text;
  } cases[] = {{905, "09:05"}, {1230, "12:30"}, {0, "00:00"}, {2359, "23:59"}};
  for (const auto& c : cases) {
    char out[16];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(u.FormatHHMM(c.time, out), c.text);
    EXPECT_STREQ(out, c.text);
  }
}

TEST(ZEFUtilDate, ParsesEveryShape) {
  struct Case {
    // SecondsFromDate and SecondsFromDate10 read day, month, year; the Inv members read year,
    // month, day. In two-digit years 05, 08 and 09 fall in the 2000s, while 10 and 99 fall in the
    // 1900s, so "010110" is 1 January 1910. Separators are optional, blanks may stand for leading
    // zeros, and blank or zero fields give 0.
    double (CZEFUtil::*member)(const char*) const;
    const char* text;
    double expected;
  } cases[] = {
      {&CZEFUtil::SecondsFromDate, "010105", At(2005, 1, 1)},
      {&CZEFUtil::SecondsFromDate, "01/01/05", At(2005, 1, 1)},
      {&CZEFUtil::SecondsFromDate, "010110", At(1910, 1, 1)},
      {&CZEFUtil::SecondsFromDate, "311299", At(1999, 12, 31)},
      {&CZEFUtil::SecondsFromDate, "290209", At(2009, 3, 1)},  // 2009 is not a leap year
      {&CZEFUtil::SecondsFromDate, " 1/ 3/08", At(2008, 3, 1)},
      {&CZEFUtil::SecondsFromDate, "000000", 0},
      {&CZEFUtil::SecondsFromDate, "00/00/00", 0},
      {&CZEFUtil::SecondsFromDate, "", 0},
      {&CZEFUtil::SecondsFromDate, "      ", 0},
      {&CZEFUtil::SecondsFromDate10, "31/04/2021", At(2021, 5, 1)},
      {&CZEFUtil::SecondsFromDate10, "05032024", At(2024, 3, 5)},
      {&CZEFUtil::SecondsFromDate10, "29/02/2024", At(2024, 2, 29)},
      {&CZEFUtil::SecondsFromDate10, "00000000", 0},
      {&CZEFUtil::SecondsFromDateInv, "050101", At(2005, 1, 1)},
      {&CZEFUtil::SecondsFromDateInv, "99/12/31", At(1999, 12, 31)},
      {&CZEFUtil::SecondsFromDateInv, "000000", 0},
      {&CZEFUtil::SecondsFromDateInv10, "20240229", At(2024, 2, 29)},
      {&CZEFUtil::SecondsFromDateInv10, "2024/03/05", At(2024, 3, 5)},
      {&CZEFUtil::SecondsFromDateInv10, "2023/02/29", At(2023, 3, 1)},
      {&CZEFUtil::SecondsFromDateInv10, "00000000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ((u.*c.member)(c.text), c.expected) << c.text;
  EXPECT_EQ(u.SecondsFromDate(nullptr), 0);
  // A field is read only over its own width: a full field is not terminated.
  const char field[6] = {'0', '5', '0', '3', '0', '5'};
  char record[12];
  std::memcpy(record, field, 6);
  // Digits follow directly, so reading beyond the six characters would alter the result.
  std::memcpy(record + 6, "999999", 6);
  EXPECT_EQ(u.SecondsFromDate(record), At(2005, 3, 5));
}

TEST(ZEFUtilDate, CalendarFields) {
  struct Case {
    double v;
    // Weekdays count from Sunday as 0 and year days from 1. For 28 February 1999, the first
    // Monday, 4 January, opens week 1, so 22 to 28 February is week 8. First days differ: Friday 1
    // January 2021 is week 0, but Sunday 1 January 2023 is week 1. A zero date gives weekday 0
    // too, so test the date itself before trusting a Sunday.
    int year, month, day, weekday, yearDay, week;
  } cases[] = {
      {At(2024, 1, 1, 12), 2024, 1, 1, 1, 1, 1},  // Monday: week 1 from 1 January
      {At(2021, 1, 1), 2021, 1, 1, 5, 1, 0},      // Friday: the first days are week 0
      {At(2021, 1, 8), 2021, 1, 8, 5, 8, 1},
      {At(2024, 12, 31, 23, 59, 59), 2024, 12, 31, 2, 366, 53},
      {At(2023, 1, 1), 2023, 1, 1, 0, 1, 1},     // Sunday
      {At(1999, 2, 28), 1999, 2, 28, 0, 59, 8},  // 1 January was a Friday
      {0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(u.YearFromDate(c.v), c.year) << c.v;
    EXPECT_EQ(u.MonthFromDate(c.v), c.month) << c.v;
    EXPECT_EQ(u.DayFromDate(c.v), c.day) << c.v;
    EXPECT_EQ(u.DayWeekFromDate(c.v), c.weekday) << c.v;
    EXPECT_EQ(u.DayYearFromDate(c.v), c.yearDay) << c.v;
    EXPECT_EQ(u.NumWeekFromDate(c.v), c.week) << c.v;
  }
}

TEST(ZEFUtilDate, MonthLengths) {
  struct Case {
    // 1800 and 1900 check that century years are not leap unless divisible by 400, as 2000 is.
    // Month 13 is not refused: it answers 31.
    int month, year, days;
  } cases[] = {{2, 2000, 29}, {2, 2024, 29}, {2, 1900, 28},  {2, 2023, 28}, {2, 1800, 28},  {4, 2023, 30},
               {6, 2023, 30}, {9, 2023, 30}, {11, 2023, 30}, {1, 2023, 31}, {12, 2023, 31}, {13, 2023, 31}};
  for (const auto& c : cases) EXPECT_EQ(u.MaxDayOfMonthYear(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(ZEFUtilDate, CheckDateNum) {
  struct Case {
    // The date is a number in day, month, year order, while the bounds run year first so that they
    // compare by size. With four set to 0, 150399 becomes 99-03-15 and lies between 990101 and
    // 50101, because 99 ranks before 05. Zero in both bounds means no limit, but a low bound with
    // a zero high bound refuses 150305. Without bounds, 2035 is the last year accepted in the
    // four-digit form.
    double date, low, high;
    int four, valid;
  } cases[] = {
      {29022001, 0, 0, 1, 0},
      {29022000, 0, 0, 1, 1},
      {31122036, 0, 0, 1, 0},
      {31122035, 0, 0, 1, 1},
      {31042021, 0, 0, 1, 0},
      {1132021, 0, 0, 1, 0},
      {0, 0, 0, 1, 0},
      {310405, 0, 0, 0, 0},
      {290200, 0, 0, 0, 1},
      {290201, 0, 0, 0, 0},
      {10199, 0, 0, 0, 1},
      // Two-digit bounds YYMMDD; 00-09 come after 99.
      {150305, 50101, 51231, 0, 1},
      {150399, 50101, 51231, 0, 0},
      {150399, 990101, 50101, 0, 1},
      {20105, 990101, 50101, 0, 0},
      {150305, 50101, 0, 0, 0},
      // Four-digit bounds are YYYYMMDD.
      {15032024, 20240101, 20241231, 1, 1},
      {15032025, 20240101, 20241231, 1, 0},
      // Bounds and dates far outside any calendar: answered, never cast out of range.
      {15032024, -1e300, 1e300, 1, 1},
      {15032024, 1e19, 1e300, 1, 0},
      {15032024, -1e19, -1e18, 1, 0},
      {1e16, 0, 0, 1, 0},
      {-1e300, 0, 0, 0, 0},
      {150305, -1e19, 1e19, 0, 1},
      {std::numeric_limits<double>::infinity(), 0, 0, 1, 0},
      {std::nan(""), 0, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(u.CheckDateNum(c.date, c.low, c.high, c.four), c.valid) << c.date << " " << c.low << "-" << c.high;
}

TEST(ZEFUtilDate, Easter) {
  struct Case {
    // 22 March (1818, 2285) and 25 April (2038) are the earliest and latest dates Easter can fall
    // on, so the table reaches both ends.
    int year, month, day;
  } cases[] = {{2024, 3, 31}, {2025, 4, 20}, {2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2038, 4, 25},
               {2049, 4, 18}, {2076, 4, 19}, {1981, 4, 19}, {1999, 4, 4},  {1818, 3, 22}, {2285, 3, 22}};
  for (const auto& c : cases) {
    int m = 0, d = 0;
    u.CalcolaPasqua(c.year, &m, &d);
    // Month and day are packed into one number, so a single check covers both: 31 March is 331.
    EXPECT_EQ(m * 100 + d, c.month * 100 + c.day) << c.year;
  }
  int m1, d1, m2, d2;
  // Years after 2499 are held at that year, so 3000 gives the Easter of 2499.
  u.CalcolaPasqua(3000, &m1, &d1);
  u.CalcolaPasqua(2499, &m2, &d2);
  EXPECT_EQ(m1 * 100 + d1, m2 * 100 + d2);
}

TEST(ZEFUtilDate, OleDate) {
  EXPECT_EQ(u.DATEFromDouble(k2000), 36526);
  // Eighteen hours are three quarters of a day.
  EXPECT_EQ(u.DATEFromDouble(k2000 + 18 * 3600), 36526.75);
  EXPECT_EQ(u.DATEFromDouble(u.SecondsFromYMD(1899, 12, 30)), 0);
  // Before the origin, 30 December 1899, the whole part counts days backwards while the fraction
  // still adds time in size: day -1 at 06:00 is -1.25, not -0.75.
  EXPECT_EQ(u.DATEFromDouble(u.SecondsFromYMD(1899, 12, 29) + 6 * 3600), -1.25);
  // "No date" and 30 December 1899 both give 0, so the two cannot be told apart afterwards.
  EXPECT_EQ(u.DATEFromDouble(0), 0);
}

TEST(ZEFUtilDate, WeekDayMovesToAWorkingDay) {
  // No count is passed with the list, so the final 0 marks its end.
  const double holidays[] = {At(2024, 3, 12), 0};
  struct Case {
    double from;
    const double* list;
    // The sign sets the direction of the search, and a date that is already a working day stays
    // put. From Saturday 30 March 2024 the search passes Easter and Easter Monday and stops on 2
    // April; from 25 December it also passes the 26th.
    int step;
    double expected;
  } cases[] = {{At(2024, 3, 9, 15), nullptr, 0, At(2024, 3, 9)},  // no step: the date itself
               {At(2024, 3, 9), nullptr, 1, At(2024, 3, 11)},     // Saturday to Monday
               {At(2024, 3, 10), nullptr, -1, At(2024, 3, 8)},    // Sunday back to Friday
               {At(2024, 3, 11), holidays, 1, At(2024, 3, 11)},
               {At(2024, 3, 12), holidays, 1, At(2024, 3, 13)},  // caller's holiday
               {At(2024, 3, 30), nullptr, 1, At(2024, 4, 2)},    // Easter Monday 1 April
               {At(2024, 12, 24), nullptr, 1, At(2024, 12, 24)},
               {At(2024, 12, 25), nullptr, 1, At(2024, 12, 27)},
               {At(2024, 4, 25), nullptr, 1, At(2024, 4, 26)},
               {0, nullptr, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(u.WeekDay(c.from, c.list, c.step), c.expected) << u.Format10D(c.from);
}

TEST(ZEFUtilDate, NowComesFromTheClockAndIsUnique) {
  win::ScopedFakeClock clock;
  clock.Set(2024, 3, 5, 14, 7, 9, 250);
  const double a = u.Now();
  // The fake clock is not moved between the two calls, so the increase comes from Now itself. The
  // step must stay small, as the first value is checked to within 0.01 second.
  const double b = u.Now();
  EXPECT_NE(a, b);
  EXPECT_GT(b, a);
  EXPECT_NEAR(a, At(2024, 3, 5, 14, 7, 9) + 0.25, 0.01);
  EXPECT_EQ(u.Format16D(a), "05/03/2024 14:07");
  EXPECT_EQ(u.DatNow(), At(2024, 3, 5));
  // NowHHMM keeps the minutes and drops the 9.25 seconds, while DatNow drops the whole time of
  // day.
  EXPECT_EQ(u.NowHHMM(), At(2024, 3, 5, 14, 7));
}

TEST(ZEFUtilDate, MonthBoundariesFromNow) {
  win::ScopedFakeClock clock;
  struct Case {
    // Up to day 19 the base month is the previous one, and from day 20 the current one; the offset
    // is then added in months. 5 January 2024 with offset -1 goes to December and then November
    // 2023. The end is midnight at the start of the last day, not its last second.
    int y, m, d, offset;
    double start, end;
  } cases[] = {
      {2024, 3, 10, 0, At(2024, 2, 1), At(2024, 2, 29)},   {2024, 3, 25, 0, At(2024, 3, 1), At(2024, 3, 31)},
      {2024, 3, 20, 0, At(2024, 3, 1), At(2024, 3, 31)},   {2024, 1, 5, 0, At(2023, 12, 1), At(2023, 12, 31)},
      {2024, 1, 5, -1, At(2023, 11, 1), At(2023, 11, 30)}, {2023, 12, 25, 1, At(2024, 1, 1), At(2024, 1, 31)},
      {2023, 11, 25, 2, At(2024, 1, 1), At(2024, 1, 31)},  {2023, 4, 19, 0, At(2023, 3, 1), At(2023, 3, 31)},
  };
  for (const auto& c : cases) {
    clock.Set(c.y, c.m, c.d, 9);
    EXPECT_EQ(u.StartMonthFromNow(c.offset), c.start) << c.d << "/" << c.m << " " << c.offset;
    EXPECT_EQ(u.EndMonthFromNow(c.offset), c.end) << c.d << "/" << c.m << " " << c.offset;
  }
}
