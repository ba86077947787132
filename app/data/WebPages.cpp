// The web commands: the browser is started through the child-process
// service with the address as its only argument, never through a shell.
#include "WebPages.h"

#include <memory>

#include "Process.h"
#include "Settings.h"

std::string gBrowserPath;

std::string ExtractBrowserPath(const std::string& command) {
  // A quoted program path ends at the next quote: the arguments that
  // follow may hold quotes of their own ("%1").
  size_t first = command.find('"');
  if (first != std::string::npos) {
    size_t closing = command.find('"', first + 1);
    if (closing != std::string::npos) return command.substr(first + 1, closing - first - 1);
    return command;
  }
  size_t slash = command.rfind('\\');
  if (slash == std::string::npos) slash = command.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    size_t blank = command.find(' ', slash);
    if (blank != std::string::npos) return command.substr(0, blank);
  }
  return command;
}

std::string GetDefaultBrowser() {
  // The desktop's opener stands for the registry's http command; when none
  // is found the former path is kept.
  std::string opener = win::FindProgram("xdg-open");
  if (!opener.empty()) gBrowserPath = ExtractBrowserPath(opener);
  return gBrowserPath;
}

namespace {

bool IsWebAddress(const std::string& address) {
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// The built-in address, kept in the settings (the assistance address
// carries the access token, which is not written into the program).
std::string BuiltInAddress(const char* name) {
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\Settings"));
  std::string value;
  if (key) key->GetString(name, &value);
  return value;
}

int OpenAddress(const char* address, const char* settingName) {
  std::string target = address ? std::string(address) : BuiltInAddress(settingName);
  if (!IsWebAddress(target)) return 0;
  std::string browser = GetDefaultBrowser();
  if (browser.empty()) return 0;
  win::ProcessRequest request;
  request.program = browser;
  request.args = {target};
  request.timeoutMs = 30000;
  return win::ProcessService().Run(request).started ? 1 : 0;
}

}  // namespace

int OpenRemoteAssistance(const char* address) { return OpenAddress(address, "Remote Assistance Address"); }
int OpenWebSite(const char* address) { return OpenAddress(address, "Web Site Address"); }
