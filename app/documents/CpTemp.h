// Temporary: the cp1252 literal until the shared codec header carries it.
#pragma once
#include <cstddef>
#include "Cp1252.h"
namespace win { namespace detail {
// Converts a UTF-8 string literal to cp1252 while compiling, through the _cp suffix. Bytes 80 to
// 9F come from this table, where the index plus 0x80 is the byte: the euro sign, E2 82 AC, decodes
// to 20AC, found at index 0, and becomes 0x80.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};
template <size_t N>
struct Cp1252Literal {
  char bytes[N] = {};
  // Being consteval, a throw reached here stops the compilation. The output is no longer than the
  // input, so the zeroed array keeps its terminator.
  consteval Cp1252Literal(const char (&utf8)[N]) {
    size_t out = 0;
    for (size_t i = 0; i + 1 < N;) {
      const auto b0 = static_cast<unsigned char>(utf8[i]);
      char32_t cp = b0;
      size_t len = 1;
      if (b0 >= 0xC0 && b0 < 0xE0) len = 2, cp = b0 & 0x1F;
      else if (b0 >= 0xE0 && b0 < 0xF0) len = 3, cp = b0 & 0x0F;
      else if (b0 >= 0x80) throw "not UTF-8";
      for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(utf8[i + k]);
        if ((b & 0xC0) != 0x80) throw "not UTF-8";
        cp = (cp << 6) | (b & 0x3F);
      }
      int byte = -1;
      if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) byte = static_cast<int>(cp);
      for (int h = 0; h < 32 && byte < 0; ++h) {
        if (kCp1252High[h] == cp) byte = 0x80 + h;
      }
      if (byte < 0) throw "no cp1252 byte for this character";
      bytes[out++] = static_cast<char>(byte);
      i += len;
    }
  }
};
}}
// The literal is a template argument with static storage, so the returned pointer stays valid.
template <win::detail::Cp1252Literal L>
constexpr const char* operator""_cp() {
  return L.bytes;
}
