// Date members of CZEFUtil: pure calendar arithmetic in the fixed time
// base (seconds since 1970 of the wall-clock date and time, plus 18000),
// never through the machine's time zone; "now" comes from the clock service.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Clock.h"
#include "ZEFUtil.h"

namespace {

constexpr int64_t kBase = 18000;  // offset of the time base
constexpr int64_t kDay = 86400;
constexpr double kFormatLow = 315648000;    // 2 January 1980 03:00
constexpr double kFormatHigh = 3471321600;  // 1 January 2080 03:00
constexpr double kMaxMagnitude = 1e14;      // far beyond any calendar use

// Raised by 0.000001 on every Now, so two calls never give the same value.
std::atomic<double> gUniqueness{0.0};

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int* m, int* d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

// Calendar fields of whole seconds in the base.
void FieldsOfSeconds(int64_t t, struct tm* f) {
  const int64_t local = t - kBase;
  const int64_t days = FloorDiv(local, kDay);
  const int64_t rem = local - days * kDay;
  int64_t y;
  int m, d;
  CivilFromDays(days, &y, &m, &d);
  *f = {};
  f->tm_year = static_cast<int>(y - 1900);
  f->tm_mon = m - 1;
  f->tm_mday = d;
  f->tm_hour = static_cast<int>(rem / 3600);
  f->tm_min = static_cast<int>(rem % 3600 / 60);
  f->tm_sec = static_cast<int>(rem % 60);
  f->tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  f->tm_yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
  f->tm_isdst = 0;
}

// Fields of a value; false for 0 (no date) and for values no calendar holds.
bool Fields(double value, struct tm* f) {
  if (value == 0 || !std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return false;
  FieldsOfSeconds(static_cast<int64_t>(value), f);
  return true;
}

// Seconds in the base of the clock's wall-clock reading, without fractions.
int64_t ClockSeconds(int* millisecond) {
  const win::LocalDateTime n = win::ClockService().LocalNow();
  if (millisecond) *millisecond = n.millisecond;
  return DaysFromCivil(n.year, n.month, n.day) * kDay + n.hour * 3600 + n.minute * 60 + n.second + kBase;
}

// The fixed-width text of a strftime format; see CZEFUtil::FormatD.
std::string FormatFixed(double value, char* out, const char* format, int width) {
  if (!(value >= kFormatLow && value <= kFormatHigh)) value = 0;
  if (width <= 0) width = 0;
  std::string buffer(static_cast<size_t>(width), ' ');
  struct tm f;
  if (value != 0 && format && Fields(value, &f)) {
    // Room for any text the format gives; a longer text is cut to width.
    std::vector<char> text(static_cast<size_t>(width) + 256 + std::strlen(format) * 64);
    size_t n = std::strftime(text.data(), text.size(), format, &f);
    if (n < static_cast<size_t>(width)) {
      std::memcpy(buffer.data(), text.data(), n);
      buffer[n] = '\0';
    } else {
      std::memcpy(buffer.data(), text.data(), static_cast<size_t>(width));
    }
  }
  if (out) std::memcpy(out, buffer.data(), static_cast<size_t>(width));
  const size_t len = strnlen(buffer.c_str(), buffer.size());
  return std::string(static_cast<size_t>(width) - len, ' ') + buffer.substr(0, len);
}

int TwoDigitYear(int yy) { return yy < 10 ? 2000 + yy : 1900 + yy; }

// A date text copied into a zero-padded buffer, so short texts read as zeros.
struct DateText {
  explicit DateText(const char* text) {
    if (text) std::memcpy(b, text, strnlen(text, 10));
  }
  char b[11] = {};
};

}  // namespace

double CZEFUtil::Now() const {
  int ms = 0;
  const int64_t seconds = ClockSeconds(&ms);
  const double counter = gUniqueness.fetch_add(0.000001) + 0.000001;
  return static_cast<double>(seconds) + ms / 1000.0 + counter;
}

double CZEFUtil::DatNow() const { return MakeDate(static_cast<double>(ClockSeconds(nullptr))); }

double CZEFUtil::NowHHMM() const {
  struct tm f;
  FieldsOfSeconds(ClockSeconds(nullptr), &f);
  f.tm_sec = 0;
  return ZEFMkTime(&f);
}

double CZEFUtil::ZEFMkTime(struct tm* f) const {
  if (!f) return -1;
  const int64_t months = static_cast<int64_t>(f->tm_year) * 12 + f->tm_mon;
  const int64_t year = FloorDiv(months, 12) + 1900;
  const int64_t month = months - FloorDiv(months, 12) * 12 + 1;
  const int64_t days = DaysFromCivil(year, month, 1) + f->tm_mday - 1;
  const int64_t t =
      days * kDay + static_cast<int64_t>(f->tm_hour) * 3600 + static_cast<int64_t>(f->tm_min) * 60 + f->tm_sec + kBase;
  if (std::llabs(t) > static_cast<int64_t>(kMaxMagnitude)) return -1;  // as mktime: not representable
  FieldsOfSeconds(t, f);
  return static_cast<double>(t);
}

double CZEFUtil::MakeDate(double value) const {
  struct tm f;
  if (!Fields(value, &f)) return 0;
  f.tm_hour = f.tm_min = f.tm_sec = 0;
  f.tm_isdst = 0;
  return ZEFMkTime(&f);
}

double CZEFUtil::SecondsFromYMD(int year, int month, int day) const {
  // Far outside the time base either way: no date (and no int overflow
  // in the fields below).
  if (year < -4000000 || year > 4000000 || month < -48000000 || month > 48000000) return 0;
  struct tm f = {};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = f.tm_min = f.tm_sec = 1;
  // With the time of day at 01:01:01 a real result is never -1, the
  // answer for a moment the time base cannot hold.
  const double t = ZEFMkTime(&f);
  return t == -1 ? 0 : MakeDate(t);
}

namespace {
double FromParts(const CZEFUtil& u, int year, int month, int day) {
  struct tm f = {};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  return u.ZEFMkTime(&f);
}
}  // namespace

double CZEFUtil::SecondsFromDate(const char* text) const {
  DateText t(text);
  if (AtoF_l(t.b, 6) == 0) return 0;
  const bool slashes = t.b[2] == '/' && t.b[5] == '/';
  const int day = AtoI_l(t.b, 2);
  const int month = AtoI_l(t.b + (slashes ? 3 : 2), 2);
  const int year = AtoI_l(t.b + (slashes ? 6 : 4), 2);
  return FromParts(*this, TwoDigitYear(year), month, day);
}

double CZEFUtil::SecondsFromDate10(const char* text) const {
  DateText t(text);
  if (AtoF_l(t.b, 8) == 0) return 0;
  const bool slashes = t.b[2] == '/' && t.b[5] == '/';
  const int day = AtoI_l(t.b, 2);
  const int month = AtoI_l(t.b + (slashes ? 3 : 2), 2);
  const int year = AtoI_l(t.b + (slashes ? 6 : 4), 4);
  return FromParts(*this, year, month, day);
}

double CZEFUtil::SecondsFromDateInv(const char* text) const {
  DateText t(text);
  if (AtoF_l(t.b, 6) == 0) return 0;
  const bool slashes = t.b[2] == '/' && t.b[5] == '/';
  const int year = AtoI_l(t.b, 2);
  const int month = AtoI_l(t.b + (slashes ? 3 : 2), 2);
  const int day = AtoI_l(t.b + (slashes ? 6 : 4), 2);
  return FromParts(*this, TwoDigitYear(year), month, day);
}

double CZEFUtil::SecondsFromDateInv10(const char* text) const {
  DateText t(text);
  if (AtoF_l(t.b, 6) == 0) return 0;
  const bool slashes = t.b[4] == '/' && t.b[7] == '/';
  const int year = AtoI_l(t.b, 4);
  const int month = AtoI_l(t.b + (slashes ? 5 : 4), 2);
  const int day = AtoI_l(t.b + (slashes ? 8 : 6), 2);
  return FromParts(*this, year, month, day);
}

namespace {
// The month of StartMonthFromNow/EndMonthFromNow as year * 12 + month - 1.
int64_t OffsetMonth(int offset) {
  struct tm today;
  FieldsOfSeconds(ClockSeconds(nullptr), &today);
  int64_t months = (static_cast<int64_t>(today.tm_year) + 1900) * 12 + today.tm_mon + offset;
  if (today.tm_mday < 20) --months;
  return months;
}
}  // namespace

double CZEFUtil::StartMonthFromNow(int offset) const {
  const int64_t months = OffsetMonth(offset);
  return SecondsFromYMD(static_cast<int>(FloorDiv(months, 12)),
                        static_cast<int>(months - FloorDiv(months, 12) * 12 + 1), 1);
}

double CZEFUtil::EndMonthFromNow(int offset) const {
  const int64_t months = OffsetMonth(offset);
  const int year = static_cast<int>(FloorDiv(months, 12));
  const int month = static_cast<int>(months - FloorDiv(months, 12) * 12 + 1);
  return SecondsFromYMD(year, month, MaxDayOfMonthYear(month, year));
}

double CZEFUtil::WeekDay(double value, const double* holidays, int step) const {
  double date = MakeDate(value);
  if (date == 0 || step == 0) return date;
  auto working = [&](double d) {
    const int wd = DayWeekFromDate(d);
    if (wd == 0 || wd == 6) return false;
    const int day = DayFromDate(d), month = MonthFromDate(d);
    static const int kFixed[][2] = {{1, 1}, {6, 1}, {25, 4}, {1, 5}, {15, 8}, {1, 11}, {8, 12}, {25, 12}, {26, 12}};
    for (const auto& h : kFixed) {
      if (h[0] == day && h[1] == month) return false;
    }
    int em, ed;
    CalcolaPasqua(YearFromDate(d), &em, &ed);
    if (SecondsFromYMD(YearFromDate(d), em, ed + 1) == d) return false;  // Easter Monday
    for (const double* h = holidays; h && *h != 0; ++h) {
      if (MakeDate(*h) == d) return false;
    }
    return true;
  };
  // A year holds far fewer than 400 days off in a row; the bound only
  // guards against a list that blocks every day.
  for (int i = 0; i < 400 && !working(date); ++i) date += step * 86400.0;
  return date;
}

double CZEFUtil::DATEFromDouble(double value) const {
  struct tm f;
  if (!Fields(value, &f)) return 0;
  const double days =
      static_cast<double>(DaysFromCivil(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday) - DaysFromCivil(1899, 12, 30));
  const double fraction = (f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec) / 86400.0;
  // Before 30 December 1899 the fraction still counts forward from the day.
  return days >= 0 ? days + fraction : days - fraction;
}

int CZEFUtil::YearFromDate(double value) const {
  struct tm f;
  return Fields(value, &f) ? f.tm_year + 1900 : 0;
}

int CZEFUtil::MonthFromDate(double value) const {
  struct tm f;
  return Fields(value, &f) ? f.tm_mon + 1 : 0;
}

int CZEFUtil::DayFromDate(double value) const {
  struct tm f;
  return Fields(value, &f) ? f.tm_mday : 0;
}

int CZEFUtil::DayWeekFromDate(double value) const {
  struct tm f;
  return Fields(value, &f) ? f.tm_wday : 0;
}

int CZEFUtil::DayYearFromDate(double value) const {
  struct tm f;
  return Fields(value, &f) ? f.tm_yday + 1 : 0;
}

int CZEFUtil::NumWeekFromDate(double value) const {
  struct tm f;
  if (!Fields(value, &f)) return 0;
  const int firstWeekday = ((f.tm_wday - f.tm_yday % 7) % 7 + 7) % 7;
  return f.tm_yday / 7 + (firstWeekday < 5 ? 1 : 0);
}

int CZEFUtil::MaxDayOfMonthYear(int month, int year) const {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return (year % 4 == 0 && year != 1800 && year != 1900) ? 29 : 28;
    default:
      return 31;
  }
}

int CZEFUtil::CheckDateNum(double date, double low, double high, int fourDigits) const {
  if (!std::isfinite(date) || std::fabs(date) > 1e15) return 0;
  const int64_t a = static_cast<int64_t>(date);
  int64_t day, month, year;
  if (fourDigits) {
    day = a / 1000000;
    month = a % 1000000 / 10000;
    year = a % 10000;
    if (year > 2035) return 0;
  } else {
    day = a / 10000;
    month = a % 10000 / 100;
    year = a % 100;
    // Bounds are YYMMDD; years 00-09 sort after 99.
    for (double* b : {&low, &high}) {
      if (*b == 0 || !std::isfinite(*b) || std::fabs(*b) > 1e15) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%06.0lf", *b);
      if (AtoI_l(text, 2) < 10) *b += 1000000;
    }
  }
  if (year < 10) year += 100;
  if (month < 1 || month > 12 || day < 1 || day > MaxDayOfMonthYear(static_cast<int>(month), static_cast<int>(year)))
    return 0;
  if (low == 0 && high == 0) return 1;
  if (!std::isfinite(low) || !std::isfinite(high)) return 0;
  // Both forms compare year, month and day as one number: YYMMDD (with the
  // century shift above) or YYYYMMDD.
  const int64_t n = year * 10000 + month * 100 + day;
  // Bounds are compared cut to whole numbers, as doubles: any finite bound
  // is valid, however large.
  const double whole = static_cast<double>(n);
  return std::trunc(low) <= whole && whole <= std::trunc(high) ? 1 : 0;
}

void CZEFUtil::CalcolaPasqua(int year, int* month, int* day) const {
  // The Gregorian computus (Meeus/Jones/Butcher), exact for every year.
  const int y = year > 2499 ? 2499 : year;
  const int a = y % 19;
  const int b = y / 100;
  const int c = y % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = ((32 + 2 * e + 2 * i - h - k) % 7 + 7) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  if (month) *month = n / 31;
  if (day) *day = n % 31 + 1;
}

std::string CZEFUtil::FormatD(double value, char* out, const char* format, int width) const {
  if (width == 0 && out) width = static_cast<int>(std::strlen(out));
  return FormatFixed(value, out, format, width);
}

std::string CZEFUtil::Format8D(double value, char* out) const { return FormatFixed(value, out, "%d/%m/%y", 8); }
std::string CZEFUtil::Format10D(double value, char* out) const { return FormatFixed(value, out, "%d/%m/%Y", 10); }
std::string CZEFUtil::Format6D(double value, char* out) const { return FormatFixed(value, out, "%d%m%y", 6); }
std::string CZEFUtil::Format14D(double value, char* out) const { return FormatFixed(value, out, "%d/%m/%y %H:%M", 14); }
std::string CZEFUtil::Format16D(double value, char* out) const { return FormatFixed(value, out, "%d/%m/%Y %H:%M", 16); }
std::string CZEFUtil::FormatHD(double value, char* out) const {
  return FormatFixed(value, out, "%d/%m/%y %H:%M:%S", 17);
}
std::string CZEFUtil::FormatHHD(double value, char* out) const {
  return FormatFixed(value, out, "%d/%m/%Y %H:%M:%S", 19);
}
std::string CZEFUtil::FormatYYYYMMDD(double value, char* out) const { return FormatFixed(value, out, "%Y%m%d", 8); }
std::string CZEFUtil::FormatYYYYMMDD_XML(double value, char* out) const {
  return FormatFixed(value, out, "%Y-%m-%d", 10);
}
std::string CZEFUtil::FormatDDMMYYYY(double value, char* out) const { return FormatFixed(value, out, "%d%m%Y", 8); }
std::string CZEFUtil::FormatHM(double value, char* out) const { return FormatFixed(value, out, "%H:%M", 5); }

std::string CZEFUtil::FormatYMD(double value, char* out) const {
  if (value == 0) return "000000";
  return FormatFixed(value, out, "%y%m%d", 6);
}

std::string CZEFUtil::FormatHHMM(int time, char* out) const {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", time / 100, time % 100);
  if (out) std::memcpy(out, text, std::strlen(text) + 1);
  return text;
}
