// How the record layer reads and fills the input fields its callers hand
// it (CZEFInput wrappers of the UI layer) without linking any widget: the
// input-field wrapper installs these operations when it is linked in.
// Texts here are cp1252 bytes, as in the records. A null field is skipped;
// before the wrapper is installed, writes do nothing and reads give "" or 0.
#pragma once

#include <cstddef>
#include <string>

class CZEFInput;

namespace orv {

struct FieldPort {
  void (*setText)(CZEFInput& field, const std::string& cp1252, int length) = nullptr;
  std::string (*getText)(const CZEFInput& field) = nullptr;  // cp1252
  void (*setValue)(CZEFInput& field, double value) = nullptr;
  double (*getValue)(const CZEFInput& field) = nullptr;
};
void InstallFieldPort(const FieldPort& port);
bool FieldPortInstalled();

// The text of a record field: up to its first zero byte, at most width
// bytes, shown with width as the field's length.
void FieldSetChars(CZEFInput* field, const char* cp1252, size_t width);
void FieldSetText(CZEFInput* field, const std::string& cp1252, int length);
void FieldSetValue(CZEFInput* field, double value);
void FieldSetLong(CZEFInput* field, long value);
std::string FieldGetText(const CZEFInput* field);
double FieldGetValue(const CZEFInput* field);

}  // namespace orv
