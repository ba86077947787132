// A path of the file system in the system's own bytes (UTF-8 here), a type
// of its own: it never passes for a cp1252 text of a record, a field or a
// message, nor one of those for a path. The two cross in one place:
//
//   win::SystemPath cartella = win::PathFromCp1252(campo.GetEditText());
//   campo.SetEditText(win::PathToCp1252(scelta), 255);
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace win {

class SystemPath {
 public:
  SystemPath() = default;
  explicit SystemPath(std::string bytes) : bytes_(std::move(bytes)) {}
  // The bytes as the file system takes them.
  const std::string& Bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  // folder / "name.xml" (name in the system's bytes: ASCII names only).
  SystemPath operator/(std::string_view name) const { return SystemPath(bytes_ + "/" + std::string(name)); }
  bool operator==(const SystemPath&) const = default;

 private:
  std::string bytes_;
};

// The path a cp1252 text names (a field, a record, a setting).
SystemPath PathFromCp1252(std::string_view cp1252);
// The cp1252 text of a path, for a field, a record or a message; exact is
// set to false when the path holds a character cp1252 lacks (written '?').
std::string PathToCp1252(const SystemPath& path, bool* exact = nullptr);

}  // namespace win
