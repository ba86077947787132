// printf-style formatting into std::string, the stand-in for CString::Format.
#pragma once

#include <cstdarg>
#include <string>

namespace win {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

}  // namespace win
