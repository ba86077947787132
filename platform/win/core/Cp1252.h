// The Windows-1252 codec: record text fields hold single-byte cp1252,
// the program and Qt speak UTF-8/UTF-16. Every byte decodes and encodes
// back to itself; characters cp1252 cannot hold become '?'.
#pragma once

#include <cstddef>
#include <string>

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

// Encodes UTF-8 text. A character cp1252 cannot hold, or a byte that is
// not valid UTF-8, becomes kCp1252Replacement; when exact is given it is
// set to false if that happened, true otherwise.
std::string Utf8ToCp1252(const std::string& text, bool* exact = nullptr);
std::string QStringToCp1252(const QString& text, bool* exact = nullptr);

// The Unicode code point of one cp1252 byte, and the byte of a code point
// (-1 when cp1252 has none).
char32_t Cp1252ToCodePoint(unsigned char byte);
int CodePointToCp1252(char32_t cp);

}  // namespace win
