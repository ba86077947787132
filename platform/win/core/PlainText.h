// Plain forms of cp1252 texts: without the blanks that pad a field,
// accented letters folded to ASCII, code points as UTF-8 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "FieldText.h"

namespace win {

// The text without the blanks that pad it on the right (blanks: the
// characters taken as blanks).
inline std::string TrimmedText(std::string_view text, std::string_view blanks = " ") {
  const size_t end = text.find_last_not_of(blanks);
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The text without blanks on either side.
inline std::string StrippedText(std::string_view text, std::string_view blanks = " ") {
  const size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return std::string();
  return std::string(text.substr(begin, text.find_last_not_of(blanks) - begin + 1));
}

// The text of a field without the blanks that pad it.
inline std::string TrimmedFieldText(const char* field, size_t width) { return TrimmedText(FieldText(field, width)); }

// The plain ASCII letter of an accented cp1252 letter (0xC0-0xFF: 0xE0 'a',
// 0xC7 'C', 0xDF 's'); '\0' for any other byte.
char PlainLetter(unsigned char byte);

// Appends the UTF-8 bytes of a code point of at most 0xFFFF.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace win
