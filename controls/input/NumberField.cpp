// Number rendering of the input field.
#include "NumberField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zef {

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
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, zeroFill ? "%030.6lf" : "%30.6lf", x);
    printed = buffer;
  } else {
    printed = std::string(23, zeroFill ? '0' : ' ') + "." + std::string(6, zeroFill ? '0' : ' ');
  }
  const int point = static_cast<int>(printed.find('.'));

  // Room the whole part needs (digits, sign, points) and room it has.
  int needed = 0;
  if (x != 0) {
    char plain[400];
    std::snprintf(plain, sizeof plain, "%.6lf", x);
    const char* dot = std::strchr(plain, '.');
    int wholeChars = static_cast<int>(dot - plain);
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
  double value = x != 0 ? std::strtod(printed.c_str() + leftmost, nullptr) : 0.0;

  if (options & kNumTrim) {
    if (!out.empty() && out[0] == '.') out[0] = ' ';
    size_t first = out.find_first_not_of(' ');
    out = first == std::string::npos ? std::string() : out.substr(first);
  }
  return {out, value};
}

}  // namespace zef
