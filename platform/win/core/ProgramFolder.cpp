// The program's folder from the link of the running process.
#include "ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace win {

std::string ProgramFolder() {
  std::error_code ec;
  // The kernel's link names the running file itself, whatever the current folder or the way the
  // program was started.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return exe.parent_path().string();
}

std::string ProgramShareFolder() {
  std::string bin = ProgramFolder();
  std::error_code ec;
  if (!bin.empty()) {
    // With the program in /opt/x/bin this gives /opt/x/share/orviabtrv, used only if it is an
    // existing folder.
    auto beside = (std::filesystem::path(bin).parent_path() / "share" / "orviabtrv").lexically_normal();
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
#ifdef ORV_SHARE_INSTALL_DIR
  return ORV_SHARE_INSTALL_DIR;
#else
  return std::string();
#endif
}

}  // namespace win
