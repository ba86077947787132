// The edit types of the sales amount fields, from the company's decimals
// ("Real n"; the shell's start value "Real 2" when the company gives none).
#pragma once

#include <string>

#include "DataGlobals.h"

namespace orv::payments {
inline std::string FmtReal(int decimali) {
  return "Real " + std::to_string(decimali >= 1 && decimali <= 6 ? decimali : 2);
}
inline std::string FmtTotaliVen() { return FmtReal(gDecimaliTotaliVen); }
inline std::string FmtPrezziVen() { return FmtReal(gDecimaliPrezziVen); }
}  // namespace orv::payments
