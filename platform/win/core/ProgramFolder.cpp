// The program's folder from the link of the running process.
#include "ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace win {

std::string ProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string();
}

std::string ProgramShareFolder() {
  std::string bin = ProgramFolder();
  if (bin.empty()) return std::string();
  return (std::filesystem::path(bin).parent_path() / "share" / "OrviaBtrv").lexically_normal().string();
}

}  // namespace win
