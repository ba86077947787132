// An independent reader of e-invoice files: the schema check by xmllint
// against the published schema, and the exchange system's content rules
// (file name, 00301/00305/00306 identifiers, 00400/00401, 00417, 00418,
// 00419, 00421-00430, 00445, Italian seats with a real postal code and
// province, and no empty element) read from the file alone.
#pragma once

#include <string>
#include <vector>

namespace fatturapa {

// "" when xmllint validates the file against the schema, else its output.
std::string ValidaSchema(const std::string& path);
// The broken rules, one text each ("00423 linea 2: ..."); empty when none.
std::vector<std::string> ControllaRegole(const std::string& path);

}  // namespace fatturapa
