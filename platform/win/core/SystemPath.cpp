// The one crossing between cp1252 texts and the file system's paths.
#include "SystemPath.h"

#include "Cp1252.h"

namespace win {

SystemPath PathFromCp1252(std::string_view cp1252) { return SystemPath(Cp1252ToUtf8(std::string(cp1252))); }

std::string PathToCp1252(const SystemPath& path, bool* exact) { return Utf8ToCp1252(path.Bytes(), exact); }

}  // namespace win
