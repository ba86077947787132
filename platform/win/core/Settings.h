// The settings store, standing in for the user's branch of the Windows
// registry: QSettings of organisation "ZEF", application "OrviaBtrv"
// (an INI file under $XDG_CONFIG_HOME/ZEF on Linux), same key and value
// names. Values are never truncated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace win {

// The file that holds the settings; follows XDG_CONFIG_HOME at every call.
std::string SettingsFilePath();

// An open key. The path is a registry path under HKEY_CURRENT_USER with
// backslashes ("SOFTWARE\\ZEF\\OrviaBtrv\\Settings"); the program's own
// prefix "SOFTWARE\\ZEF\\OrviaBtrv" is the root of the store, any other
// path is kept whole as a group. As in the registry, key and value names
// ignore case. Every read goes to the file and every write is flushed at
// once, so two open keys always agree.
class SettingsKey {
 public:
  // Null when the path cannot name a key (empty, or empty parts).
  static SettingsKey* Open(const std::string& path);

  // Each Get answers false, leaving *value alone, when the value is
  // missing or of another kind; each Set answers false when not written.
  // Value names holding '/' or '\\', and empty ones, are refused.
  // String values are cp1252 (stored as Unicode text).
  bool GetString(const std::string& name, std::string* value) const;
  bool SetString(const std::string& name, const std::string& value);
  bool GetDword(const std::string& name, uint32_t* value) const;
  bool SetDword(const std::string& name, uint32_t value);
  bool GetBinary(const std::string& name, std::string* bytes) const;
  bool SetBinary(const std::string& name, const void* data, size_t length);
  bool Remove(const std::string& name);

  // The group inside the store ("Settings" for the program's key).
  const std::string& Group() const { return group_; }

 private:
  explicit SettingsKey(std::string group) : group_(std::move(group)) {}
  std::string group_;
};

// The key handle as the program's code passes it around.
using HKEY = SettingsKey*;

}  // namespace win
