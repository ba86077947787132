// The edit type of amounts with a number of decimals ("Real 2"), shared by
// the order lists and edits.
#pragma once

#include <string>

inline std::string TipoReale(int decimali) { return "Real " + std::to_string(decimali); }
