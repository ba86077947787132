// printf-style formatting into std::string, locale-free.
#include "Format.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace win {

namespace {

// Created on first use, which C++ makes thread-safe for a static, and never freed, so a thread can
// hold it for as long as it likes.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// The calling thread formats in the "C" locale while this lives.
class CNumbers {
 public:
  // uselocale swaps the locale of the calling thread alone and returns the one it replaces, which
  // the destructor puts back.
  CNumbers() : old_(uselocale(CLocale())) {}
  ~CNumbers() { uselocale(old_); }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  locale_t old_;
};

}  // namespace

std::string FormatV(const char* format, va_list args) {
  CNumbers c;
  va_list copy;
  // Measuring uses up its va_list, so it runs on a copy and args stays unread for the second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative n is a formatting error; it gives the same empty string as an empty result.
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatV(format, args);
  va_end(args);
  return out;
}

int FormatInto(char* buffer, size_t size, const char* format, ...) {
  CNumbers c;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

double ReadDouble(const char* text, char** end) { return strtod_l(text, end, CLocale()); }

}  // namespace win
