// Windows-1252 to and from UTF-8 and QString, through our own table of the
// 0x80-0x9F range (the only bytes where cp1252 differs from Latin-1).
#include "Cp1252.h"

#include <QString>

#include "PlainText.h"

namespace win {

namespace {

// Entry k is the character of byte 0x80 + k; a reference, so the table is not copied.
constexpr const char16_t (&kHigh)[32] = detail::kCp1252High;

// Reads one UTF-8 character at text[i]; returns its length in bytes, or 0
// for an invalid sequence (bad lead, truncated, overlong, surrogate, too big).
size_t ReadUtf8(const std::string& text, size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  size_t len;
  char32_t value;
  char32_t min;
  // The lead byte's high bits give the length, its low bits start the value, and min is the
  // smallest code point that needs that length.
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  // A value below min is an overlong form: C0 80 decodes to 0, under 0x80.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *cp = value;
  return len;
}

}  // namespace

// Writes at most three bytes, so cp must be below 0x10000; the char16_t table keeps
// Cp1252ToCodePoint within that.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The base letter of an accented one, E9 giving index 41 and 'e'. The embedded zeros at D7 and F7
// hold the places of two signs that are not letters, so they answer '\0' as bytes below C0 do.
char PlainLetter(unsigned char byte) {
  static constexpr char kPlain[] = "AAAAAAACEEEEIIII"    // C0-CF
                                   "DNOOOOO\0OUUUUYTs"   // D0-DF
                                   "aaaaaaaceeeeiiii"    // E0-EF
                                   "dnooooo\0ouuuuyty";  // F0-FF
  return byte >= 0xC0 ? kPlain[byte - 0xC0] : '\0';
}

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

// 0x80-0x9F do not pass straight through: like code points above 0xFF they must be found in the
// table, or the answer is -1.
int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k) {
    if (kHigh[k] == cp) return 0x80 + k;
  }
  return -1;
}

std::string Cp1252ToUtf8(const char* p, size_t n) {
  std::string out;
  if (!p) return out;
  out.reserve(n);
  // A NUL ends the text even before n bytes, so a zero-padded buffer can be passed with its full
  // size.
  for (size_t i = 0; i < n && p[i] != '\0'; ++i) {
    AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(p[i])));
  }
  return out;
}

std::string Cp1252ToUtf8(const std::string& text) { return Cp1252ToUtf8(text.data(), text.size()); }

QString Cp1252ToQString(const char* p, size_t n) {
  QString out;
  if (!p) return out;
  out.reserve(static_cast<qsizetype>(n));
  for (size_t i = 0; i < n && p[i] != '\0'; ++i) {
    out += QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(p[i]))));
  }
  return out;
}

QString Cp1252ToQString(std::string_view text) { return Cp1252ToQString(text.data(), text.size()); }

std::string Utf8ToCp1252(const std::string& text, bool* exact) {
  std::string out;
  out.reserve(text.size());
  bool all = true;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    size_t len = ReadUtf8(text, i, &cp);
    int byte = len ? CodePointToCp1252(cp) : -1;
    if (byte < 0) {
      out += kCp1252Replacement;
      all = false;
      // An unmappable character is skipped whole, an invalid sequence by one byte so that reading
      // resumes at the next. E2 82 41 gives two replacements, then 'A'.
      i += len ? len : 1;
    } else {
      out += static_cast<char>(byte);
      i += len;
    }
  }
  if (exact) *exact = all;
  return out;
}

std::string QStringToCp1252(const QString& text, bool* exact) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  bool all = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    int byte = -1;
    // A surrogate without its partner matches neither branch, leaves byte at -1 and becomes one
    // replacement too.
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      ++i;  // a character outside the BMP is one replacement
    } else if (!QChar::isSurrogate(u)) {
      byte = CodePointToCp1252(u);
    }
    if (byte < 0) {
      out += kCp1252Replacement;
      all = false;
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (exact) *exact = all;
  return out;
}

}  // namespace win
