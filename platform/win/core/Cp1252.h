// The Windows-1252 codec and the program's one rule for text:
//  - a char text (record fields, the program's std::string texts, texts
//    handed to the print library, settings values, messages) is cp1252,
//    like the records;
//  - a QString is Unicode;
//  - the two meet only through this codec, where Qt is reached (widgets,
//    painter, XML, mail, settings, file names).
// Source files are UTF-8, so a literal with characters outside ASCII that
// goes into a char text is written "Città"_cp (below). File-system paths
// are the one exception: they keep the system's own bytes and reach Qt
// through QFile::decodeName / encodeName. Every byte decodes
// and encodes back to itself; characters cp1252 cannot hold become '?'.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class QString;

namespace win {

// The character written in place of one that cp1252 cannot hold.
constexpr char kCp1252Replacement = '?';

// Decodes at most n bytes of p, stopping at the first zero byte (record
// fields are zero-padded). The five bytes cp1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters of the same
// number, so they survive a round trip.
std::string Cp1252ToUtf8(const char* p, size_t n);
std::string Cp1252ToUtf8(const std::string& text);
QString Cp1252ToQString(const char* p, size_t n);
QString Cp1252ToQString(std::string_view text);

// Encodes UTF-8 text. A character cp1252 cannot hold, or a byte that is
// not valid UTF-8, becomes kCp1252Replacement; when exact is given it is
// set to false if that happened, true otherwise.
std::string Utf8ToCp1252(const std::string& text, bool* exact = nullptr);
std::string QStringToCp1252(const QString& text, bool* exact = nullptr);

// The Unicode code point of one cp1252 byte, and the byte of a code point
// (-1 when cp1252 has none).
char32_t Cp1252ToCodePoint(unsigned char byte);
int CodePointToCp1252(char32_t cp);

namespace detail {

// Code points of bytes 0x80-0x9F; undefined bytes map to themselves.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// A UTF-8 source literal converted to cp1252 by the compiler. A literal
// that is not valid UTF-8 or holds a character cp1252 lacks does not
// compile (the throw is not a constant expression).
template <size_t N>
struct Cp1252Literal {
  char bytes[N] = {};
  consteval Cp1252Literal(const char (&utf8)[N]) {
    size_t out = 0;
    for (size_t i = 0; i + 1 < N;) {
      const auto b0 = static_cast<unsigned char>(utf8[i]);
      char32_t cp = b0;
      size_t len = 1;
      if (b0 >= 0xC0 && b0 < 0xE0)
        len = 2, cp = b0 & 0x1F;
      else if (b0 >= 0xE0 && b0 < 0xF0)
        len = 3, cp = b0 & 0x0F;
      else if (b0 >= 0x80)
        throw "not UTF-8";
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

}  // namespace detail

// A cp1252 text where it reaches a message box or a field: a runtime char
// text (std::string, char pointer or buffer, "Città"_cp), or a literal
// that is plain ASCII. A literal with any other byte is UTF-8 and does not
// compile; UTF-8 from Qt or the file system comes in through
// QStringToCp1252 / Utf8ToCp1252 / PathToCp1252. Valid for the call it is
// passed to.
class CpText {
 public:
  template <size_t N>
  consteval CpText(const char (&literal)[N]) : text_(literal, N - 1) {
    for (size_t i = 0; i + 1 < N; ++i) {
      if (static_cast<unsigned char>(literal[i]) >= 0x80) throw "a literal that is not ASCII is written \"...\"_cp";
    }
  }
  template <size_t N>
  CpText(char (&buffer)[N]) : text_(buffer, strnlen(buffer, N)) {}
  template <typename P>
  requires std::same_as<P, const char*> || std::same_as<P, char*> CpText(P text)
      : text_(text ? std::string_view(text) : std::string_view()) {}
  CpText(const std::string& text) : text_(text) {}

  std::string_view View() const { return text_; }
  std::string Str() const { return std::string(text_); }
  bool empty() const { return text_.empty(); }

 private:
  std::string_view text_;
};

}  // namespace win

// "Città"_cp: the cp1252 bytes of a UTF-8 literal, zero-terminated, with
// static storage. The one way a non-ASCII literal enters a char text.
// Inline, not constexpr: the conversion is done at compile time by the
// literal's constructor all the same, and clang 14 crashes on the
// constexpr form compared with a std::string.
template <win::detail::Cp1252Literal L>
inline const char* operator""_cp() {
  return L.bytes;
}
