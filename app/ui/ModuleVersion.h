// CModuleVersion reads the version record of one of our modules (the
// program and its libraries, whose versions are compiled in from the build
// version); CMLDlgTracker and CMLDlgHelper keep track of one modeless dialog.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Fixed file information, 52 bytes, as the version resource holds it.
struct VS_FIXEDFILEINFO {
  uint32_t dwSignature;  // 0xFEEF04BD
  uint32_t dwStrucVersion;
  uint32_t dwFileVersionMS;
  uint32_t dwFileVersionLS;
  uint32_t dwProductVersionMS;
  uint32_t dwProductVersionLS;
  uint32_t dwFileFlagsMask;
  uint32_t dwFileFlags;
  uint32_t dwFileOS;
  uint32_t dwFileType;
  uint32_t dwFileSubtype;
  uint32_t dwFileDateMS;
  uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The 20-byte record a library's DllGetVersion fills.
struct DLLVERSIONINFO {
  uint32_t cbSize;
  uint32_t dwMajorVersion;
  uint32_t dwMinorVersion;
  uint32_t dwBuildNumber;
  uint32_t dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

class CModuleVersion : public VS_FIXEDFILEINFO {
 public:
  CModuleVersion();
  virtual ~CModuleVersion();

  static constexpr uint32_t kSignature = 0xFEEF04BD;

  // Reads the version record of a module (file name with or without
  // folder, "lib" prefix or extension); nullptr = the program itself.
  bool GetFileVersionInfo(const char* module);
  // A string value ("FileVersion", "ProductName" ...) of the first
  // translation; empty when nothing was read or there is no such value.
  std::string GetValue(const std::string& name) const;
  // Loads a shared library and asks its exported DllGetVersion.
  static bool DllGetVersion(const char* library, DLLVERSIONINFO* dvi);

  uint16_t m_wLanguage = 0;
  uint16_t m_wCodePage = 1252;

 private:
  // The version resource: its string values by full path.
  std::unique_ptr<std::map<std::string, std::string>> m_pVersionData;
};

// Keeps track of one modeless dialog.
class CMLDlgTracker {
 public:
  virtual ~CMLDlgTracker();
  bool IsOpen() const { return !m_pDlg.isNull(); }
  QWidget* GetDialog() const { return m_pDlg.data(); }
  int Activate();
  void DestroyDialog();

 protected:
  // Called when the tracked dialog goes away.
  virtual void OnDialogGone() {}

 private:
  friend class CMLDlgHelper;
  QPointer<QWidget> m_pDlg;
};

// Member of a modeless dialog: registers it with a tracker for its life.
class CMLDlgHelper {
 public:
  CMLDlgHelper(CMLDlgTracker* tracker, QWidget* dialog);
  ~CMLDlgHelper();
  CMLDlgHelper(const CMLDlgHelper&) = delete;
  CMLDlgHelper& operator=(const CMLDlgHelper&) = delete;

 private:
  CMLDlgTracker* m_pTracker;
};
