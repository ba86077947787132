// printf-style formatting into std::string, the stand-in for CString::Format.
// Numbers are printed and read in the "C" locale whatever the process
// locale is: the point is always '.', never a desktop's decimal comma.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace win {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// snprintf in the "C" locale.
int FormatInto(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// strtod in the "C" locale.
double ReadDouble(const char* text, char** end = nullptr);

}  // namespace win
