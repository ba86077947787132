// The text of a fixed-width char field: its bytes up to the first zero
// byte, at most the field's width (a full field has no terminator). The
// bytes stay as stored (cp1252 for record fields).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace win {

inline std::string FieldText(const char* field, size_t width) {
  return field ? std::string(field, strnlen(field, width)) : std::string();
}

// A char array field: the width is the array's size.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(static_cast<const char*>(field), N);
}

}  // namespace win
