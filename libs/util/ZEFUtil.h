// CZEFUtil: the utility library's date, text-field, number-parsing and
// settings members. Dates are doubles of seconds in the program's fixed
// time base (1 January 2000 00:00 = 946702800; 0 = no date); texts handed
// to the field members are single-byte cp1252 arrays, widths in characters.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "Settings.h"

class CZEFUtil {
 public:
  // Producing date values.
  double Now() const;                         // local date and time, unique per call
  double DatNow() const;                      // today at 00:00
  double NowHHMM() const;                     // now with the seconds set to 0
  double ZEFMkTime(struct tm* fields) const;  // normalises *fields like mktime
  double MakeDate(double value) const;        // the same day at 00:00
  double SecondsFromYMD(int year, int month, int day) const;
  double SecondsFromDate(const char* text) const;       // DDMMYY, DD/MM/YY
  double SecondsFromDate10(const char* text) const;     // DDMMYYYY, DD/MM/YYYY
  double SecondsFromDateInv(const char* text) const;    // YYMMDD, YY/MM/DD
  double SecondsFromDateInv10(const char* text) const;  // YYYYMMDD, YYYY/MM/DD
  double StartMonthFromNow(int offset) const;
  double EndMonthFromNow(int offset) const;
  // The date at 00:00; with a nonzero step, moved by step days at a time
  // until it is a working day (no weekend, national holiday, Easter Monday
  // or date of the 0-terminated holiday list).
  double WeekDay(double value, const double* holidays, int step) const;
  double DATEFromDouble(double value) const;  // OLE automation date

  // Taking values apart; 0 for a value of 0.
  int YearFromDate(double value) const;
  int MonthFromDate(double value) const;  // 1..12
  int DayFromDate(double value) const;
  int DayWeekFromDate(double value) const;  // 0 = Sunday
  int DayYearFromDate(double value) const;  // 1 = 1 January
  int NumWeekFromDate(double value) const;
  int MaxDayOfMonthYear(int month, int year) const;

  // Checks and calendar rules.
  int CheckDateNum(double date, double low, double high, int fourDigits) const;
  void CalcolaPasqua(int year, int* month, int* day) const;

  // Fixed-width date texts; out, when given, receives the characters
  // without a terminator. 0 or a value outside 1980-2080 gives blanks.
  std::string Format8D(double value, char* out = nullptr) const;
  std::string Format10D(double value, char* out = nullptr) const;
  std::string Format6D(double value, char* out = nullptr) const;
  std::string Format14D(double value, char* out = nullptr) const;
  std::string Format16D(double value, char* out = nullptr) const;
  std::string FormatHD(double value, char* out = nullptr) const;
  std::string FormatHHD(double value, char* out = nullptr) const;
  std::string FormatYYYYMMDD(double value, char* out = nullptr) const;
  std::string FormatYYYYMMDD_XML(double value, char* out = nullptr) const;
  std::string FormatDDMMYYYY(double value, char* out = nullptr) const;
  std::string FormatHM(double value, char* out = nullptr) const;
  std::string FormatYMD(double value, char* out = nullptr) const;  // 0 gives "000000"
  // strftime format in width characters; width 0 takes out's text length.
  std::string FormatD(double value, char* out, const char* format, int width) const;
  // hours * 100 + minutes as "HH:MM"; out receives it with a terminator.
  std::string FormatHHMM(int time, char* out = nullptr) const;

  // Numbers read from the first length characters of a field (leading
  // blanks skipped, reading stops at the first other character or zero
  // byte); AtoF_l takes "," as the decimal point. Out-of-range integers
  // are clamped to the 32-bit range.
  int AtoI_l(const char* text, int length) const;
  int32_t AtoL_l(const char* text, int length) const;
  double AtoF_l(const char* text, int length) const;

  // Text layout in fixed widths.
  char* RemoveTrailingBlanks(char* text, int length = 0) const;
  char* CenterString(const char* text, char* buffer, int length, int width) const;
  // buffer must hold length + 3 bytes.
  char* PackBlank(const char* text, char* buffer, int length) const;
  // Codes 0 left, 1 centred, 2 right write exactly width characters;
  // 3 justified leaves a terminated text (the buffer holds width + 1).
  char* AlignStr(char* text, int width, int code) const;
  int Vocal(char c) const;
  int ByConVoc(const char* p) const;
  // Breaks text into lines of width characters (Italian hyphenation when
  // hyphenate is nonzero) appended to lines; CR and LF in text are
  // rewritten to blank and '|'.
  void Sillaba(char* text, std::vector<std::string>* lines, int width, int code, int hyphenate) const;

  // Settings under HKEY_CURRENT_USER (the settings store).
  win::HKEY OpenRegistryKey(const std::string& subkey) const;
  void CloseRegistryKey(win::HKEY key) const;
  std::string GetRegistryString(win::HKEY key, const std::string& name, const std::string& def) const;
  int SetRegistryString(win::HKEY key, const std::string& name, const std::string& value) const;
  int GetRegistryInt(win::HKEY key, const std::string& name, int def) const;
  int SetRegistryInt(win::HKEY key, const std::string& name, uint32_t value) const;
  double GetRegistryDouble(win::HKEY key, const std::string& name, double def) const;
  int SetRegistryDouble(win::HKEY key, const std::string& name, double value) const;
  int GetRegistryStruct(win::HKEY key, const std::string& name, void* buffer, int length) const;
  int SetRegistryStruct(win::HKEY key, const std::string& name, const void* data, int length) const;
};

extern CZEFUtil gUtil;
