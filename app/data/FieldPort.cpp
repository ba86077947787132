// The input-field operations installed by the UI layer.
#include "FieldPort.h"

#include <cstring>

namespace orv {

namespace {
// Keeps one shared table of function pointers, empty until InstallFieldPort copies one in, and
// sends field reads and writes through it. FieldSetChars and FieldSetLong go through FieldSetText
// and FieldSetValue, which, like the reads, test the one pointer they use.
FieldPort& Port() {
  static FieldPort port;
  return port;
}
}  // namespace

void InstallFieldPort(const FieldPort& port) { Port() = port; }
bool FieldPortInstalled() { return Port().setText != nullptr; }

void FieldSetChars(CZEFInput* field, const char* cp1252, size_t width) {
  if (!field) return;
  // A field filled to its full width has no zero byte, so the search stops at width.
  size_t n = cp1252 ? strnlen(cp1252, width) : 0;
  FieldSetText(field, std::string(cp1252 ? cp1252 : "", n), static_cast<int>(width));
}

void FieldSetText(CZEFInput* field, const std::string& cp1252, int length) {
  if (field && Port().setText) Port().setText(*field, cp1252, length);
}

void FieldSetValue(CZEFInput* field, double value) {
  if (field && Port().setValue) Port().setValue(*field, value);
}

void FieldSetLong(CZEFInput* field, long value) { FieldSetValue(field, static_cast<double>(value)); }

std::string FieldGetText(const CZEFInput* field) {
  return field && Port().getText ? Port().getText(*field) : std::string();
}

double FieldGetValue(const CZEFInput* field) { return field && Port().getValue ? Port().getValue(*field) : 0.0; }

}  // namespace orv
