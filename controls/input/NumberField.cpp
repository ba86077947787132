// Number rendering of the input field.
#include "NumberField.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Format.h"

namespace zef {

namespace {

// x with six decimals, as "%.6f" prints it, except that the digits are
// those of the shortest text that reads back as x: from about 1e9 up six
// printed decimals show the binary value's noise (98765432109.01 would
// print as ...109.009995 and be cut to ,00).
std::string SixDecimals(double x) {
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
  std::string s(buffer, ec == std::errc() ? end : buffer);
  const size_t dot = s.find('.');
  const size_t decimals = dot == std::string::npos ? 0 : s.size() - dot - 1;
  if (s.empty() || decimals > 6) {
    win::FormatInto(buffer, sizeof buffer, "%.6f", x);
    return buffer;
  }
  if (dot == std::string::npos) s += '.';
  s.append(6 - decimals, '0');
  return s;
}

// Right-aligned in 30 characters, as "%30.6f" or "%030.6f".
std::string Width30(const std::string& s, bool zeroFill) {
  if (s.size() >= 30) return s;
  if (!zeroFill) return std::string(30 - s.size(), ' ') + s;
  const bool negative = s[0] == '-';
  return (negative ? "-" : "") + std::string(30 - s.size(), '0') + s.substr(negative ? 1 : 0);
}

}  // namespace

NumberText FormatNumberField(double x, int width, int dec, unsigned options) {
  const bool zeroFill = options & kNumZeroFill;
  const bool points = !(options & kNumNoPoints);
  if (dec < 0) dec = 0;
  if (dec > 6) dec = 6;
  if (width < 0) width = 0;
  if (!std::isfinite(x) || std::fabs(x) >= kTooLargeToShow) return {std::string(std::max(width, 1), kOverflowMark), x};

  // Printed form: the whole part with its sign right-aligned before the
  // point, six decimals after it.
  std::string printed;
  if (x != 0) {
    printed = Width30(SixDecimals(x), zeroFill);
  } else {
    printed = std::string(23, zeroFill ? '0' : ' ') + "." + std::string(6, zeroFill ? '0' : ' ');
  }
  const int point = static_cast<int>(printed.find('.'));

  // Room the whole part needs (digits, sign, points) and room it has.
  int needed = 0;
  if (x != 0) {
    const std::string plain = SixDecimals(x);
    int wholeChars = static_cast<int>(plain.find('.'));
    int digits = wholeChars - (plain[0] == '-' ? 1 : 0);
    needed = wholeChars + (points && digits > 3 ? (digits - 1) / 3 : 0);
  }
  int room = width - dec - (dec > 0 ? 1 : 0);
  if (needed > room) width += needed - room;

  std::string out(width, ' ');
  if (dec > 0) {
    for (int k = 0; k < dec; ++k) out[width - dec + k] = printed[point + 1 + k];
    if (x != 0) out[width - dec - 1] = ',';
  }
  int o = width - dec - (dec > 0 ? 1 : 0) - 1;
  int i = point - 1;
  int taken = 0;
  int leftmost = point;  // leftmost printed character copied
  while (o >= 0 && i >= 0 && taken < point) {
    out[o--] = printed[i];
    leftmost = i--;
    ++taken;
    if (points && taken % 3 == 0 && o >= 0 && i >= 0 && std::isdigit(static_cast<unsigned char>(printed[i])))
      out[o--] = '.';
  }
  double value = x != 0 ? win::ReadDouble(printed.c_str() + leftmost, nullptr) : 0.0;

  if (options & kNumTrim) {
    if (!out.empty() && out[0] == '.') out[0] = ' ';
    size_t first = out.find_first_not_of(' ');
    out = first == std::string::npos ? std::string() : out.substr(first);
  }
  return {out, value};
}

}  // namespace zef
