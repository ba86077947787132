// Every file of a folder tree, byte for byte, so a test can show that an
// operation which failed half way left a data root exactly as it was.
// Take the snapshot with the data files closed, and compare after closing.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

struct FileSnapshot {
  std::map<std::string, std::string> files;  // relative path -> bytes

  static FileSnapshot Of(const std::filesystem::path& root) {
    FileSnapshot s;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      s.files[std::filesystem::relative(e.path(), root).string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return s;
  }

  // Empty when identical; otherwise one line per file added, removed or changed.
  std::string Diff(const FileSnapshot& after) const {
    std::ostringstream out;
    for (const auto& [name, bytes] : files) {
      auto it = after.files.find(name);
      if (it == after.files.end()) out << "removed: " << name << "\n";
      else if (it->second != bytes) out << "changed: " << name << "\n";
    }
    for (const auto& [name, bytes] : after.files)
      if (!files.count(name)) out << "added: " << name << "\n";
    return out.str();
  }
};
