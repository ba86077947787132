// Version records of our modules. There are no version resources on this
// platform: each module's record is built from the build version that every
// target is compiled with, with one Italian translation block.
#include "ModuleVersion.h"

#include <dlfcn.h>

#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifndef ORV_VERSION_TEXT
// Answers version queries from a fixed table of modules instead of reading files, and ties a
// modeless dialog's life to a tracker object. GetFileVersionInfo reduces a path to a bare
// lower-case name, finds it in the table and fills both the numeric fields and a map of strings,
// which GetValue then searches; it must therefore succeed before GetValue can return text. On the
// dialog side, a helper inside the dialog sets the tracker's pointer when it is built and clears
// it when it is destroyed.
#define ORV_VERSION_TEXT "0.0.0.0"
#endif

namespace {
struct ModuleInfo {
  const char* name;
  const char* description;
};
// The program and the libraries built with it.
const ModuleInfo kModules[] = {
    {"OrviaBtrv", "OrviaBtrv - gestione aziendale"},
    {"ZEFUtil", "Libreria ZEFUtil"},
    {"ZEFMath", "Libreria ZEFMath"},
    {"ZEFMem", "Libreria ZEFMem"},
    {"ZEFBtFile", "Libreria ZEFBtFile"},
    {"ZEFOrvFile", "Libreria ZEFOrvFile"},
    {"ZEFInput", "Controllo ZEFInput"},
    {"ZEFPrn", "Libreria ZEFPrn"},
};
constexpr uint16_t kLanguage = 0x0410;  // Italian
constexpr uint16_t kCodePage = 1252;

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// "/x/libZEFUtil.so.1" -> "zefutil"
std::string BaseModuleName(const char* file) {
  std::string name = std::filesystem::path(file).filename().string();
  // Cuts at the first dot, not the last, so that ".so.1" goes away as a whole; a name without a
  // dot is kept entire.
  name = name.substr(0, name.find('.'));
  name = Lower(name);
  // The prefix is dropped only if something follows it, so a file called just "lib" does not
  // become an empty name.
  if (name.rfind("lib", 0) == 0 && name.size() > 3) name = name.substr(3);
  return name;
}

std::string StringPath(uint16_t lang, uint16_t cp, const std::string& name) {
  char buf[300];
  // Both numbers are written as four hex digits: 0x0410 and 1252 (0x04e4) give the block
  // "041004e4". Storing and searching both use this function, so the keys agree.
  std::snprintf(buf, sizeof buf, "\\StringFileInfo\\%04x%04x\\%s", lang, cp, name.c_str());
  return buf;
}
}  // namespace

// The cast limits the clearing to the plain base structure. Clearing the whole object would
// overwrite its virtual table pointer and its members.
CModuleVersion::CModuleVersion() { std::memset(static_cast<VS_FIXEDFILEINFO*>(this), 0, sizeof(VS_FIXEDFILEINFO)); }

CModuleVersion::~CModuleVersion() = default;

bool CModuleVersion::GetFileVersionInfo(const char* module) {
  m_wCodePage = 1252;
  // Earlier results are dropped before the search, so a failed call leaves zeroed fields and no
  // strings instead of those of the previous module.
  std::memset(static_cast<VS_FIXEDFILEINFO*>(this), 0, sizeof(VS_FIXEDFILEINFO));
  m_pVersionData.reset();
  const std::string wanted = module ? BaseModuleName(module) : Lower(kModules[0].name);
  const ModuleInfo* info = nullptr;
  for (const ModuleInfo& m : kModules) {
    if (Lower(m.name) == wanted) info = &m;
  }
  if (info == nullptr) return false;

  unsigned v[4] = {0, 0, 0, 0};
  // Parts missing from the version text keep the 0 set above.
  std::sscanf(ORV_VERSION_TEXT, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]);
  dwSignature = kSignature;
  dwStrucVersion = 0x00010000;
  dwFileVersionMS = dwProductVersionMS = (v[0] << 16) | (v[1] & 0xFFFF);
  dwFileVersionLS = dwProductVersionLS = (v[2] << 16) | (v[3] & 0xFFFF);
  dwFileFlagsMask = 0x3F;
  dwFileOS = 0x40004;                         // 32-bit Windows NT
  // The program must stay the first entry of kModules: both this test and the nullptr default rely
  // on it.
  dwFileType = info == &kModules[0] ? 1 : 2;  // application, library

  auto data = std::make_unique<std::map<std::string, std::string>>();
  char version[64];
  std::snprintf(version, sizeof version, "%u, %u, %u, %u", v[0], v[1], v[2], v[3]);
  const std::string file = std::string(info->name) + (dwFileType == 1 ? ".exe" : ".dll");
  const std::pair<const char*, std::string> values[] = {
      {"CompanyName", "ZEF"},      {"FileDescription", info->description},
      {"FileVersion", version},    {"InternalName", info->name},
      {"OriginalFilename", file},  {"ProductName", info->name},
      {"ProductVersion", version},
  };
  for (const auto& [name, value] : values) (*data)[StringPath(kLanguage, kCodePage, name)] = value;
  m_pVersionData = std::move(data);
  // The first translation gives language and code page.
  m_wLanguage = kLanguage;
  m_wCodePage = kCodePage;
  return dwSignature == kSignature;
}

std::string CModuleVersion::GetValue(const std::string& name) const {
  if (!m_pVersionData) return {};
  // The path is built from the public language and code page members, so changing them after a
  // read changes which block is searched.
  const auto it = m_pVersionData->find(StringPath(m_wLanguage, m_wCodePage, name));
  return it == m_pVersionData->end() ? std::string() : it->second;
}

bool CModuleVersion::DllGetVersion(const char* library, DLLVERSIONINFO* dvi) {
  if (library == nullptr || dvi == nullptr) return false;
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);  // stays loaded
  if (handle == nullptr) return false;
  using Fn = int32_t (*)(DLLVERSIONINFO*);
  auto fn = reinterpret_cast<Fn>(dlsym(handle, "DllGetVersion"));
  if (fn == nullptr) return false;
  std::memset(dvi, 0, sizeof *dvi);
  dvi->cbSize = sizeof *dvi;
  // The result is read as an HRESULT, where negative values mean failure.
  return fn(dvi) >= 0;
}

// Deleting the dialog runs its helper, which still writes to this tracker. By now a derived
// tracker's part is gone, so the base OnDialogGone is the one called.
CMLDlgTracker::~CMLDlgTracker() { DestroyDialog(); }

int CMLDlgTracker::Activate() {
  if (m_pDlg.isNull()) return 0;
  m_pDlg->raise();
  m_pDlg->activateWindow();
  return 1;
}

void CMLDlgTracker::DestroyDialog() {
  // The pointer is not cleared here: QPointer resets itself when the widget dies, and a helper in
  // the dialog clears it too.
  if (!m_pDlg.isNull()) delete m_pDlg.data();
}

CMLDlgHelper::CMLDlgHelper(CMLDlgTracker* tracker, QWidget* dialog) : m_pTracker(tracker) {
  if (m_pTracker) m_pTracker->m_pDlg = dialog;
}

CMLDlgHelper::~CMLDlgHelper() {
  if (m_pTracker == nullptr) return;
  // Cleared before the notification, so that OnDialogGone already sees IsOpen() as false.
  m_pTracker->m_pDlg = nullptr;
  m_pTracker->OnDialogGone();
}
