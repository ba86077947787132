// CFolderDialog: lets the user choose a folder with Qt's own file dialog
// (folders only) and gives back its path. The browser's events reach
// virtual operations that a derived class may replace.
#pragma once

#include <QPointer>
#include <string>

class QFileDialog;
class QWidget;

// Browser flags.
constexpr unsigned BIF_RETURNONLYFSDIRS = 0x0001;
constexpr unsigned BIF_STATUSTEXT = 0x0004;
constexpr unsigned BIF_EDITBOX = 0x0010;
constexpr unsigned BIF_VALIDATE = 0x0020;

// Browser events.
constexpr int BFFM_INITIALIZED = 1;
constexpr int BFFM_SELCHANGED = 2;
constexpr int BFFM_VALIDATEFAILED = 3;
constexpr int BFFM_IUNKNOWN = 5;

class CFolderDialog {
 public:
  CFolderDialog(const char* title = nullptr, const char* startFolder = nullptr, QWidget* parent = nullptr,
                unsigned flags = BIF_RETURNONLYFSDIRS);
  virtual ~CFolderDialog();
  CFolderDialog(const CFolderDialog&) = delete;
  CFolderDialog& operator=(const CFolderDialog&) = delete;

  // 1 = a folder was chosen (in m_szFolderPath), 2 = cancelled.
  virtual int DoModal();

  // For use while the browser is open.
  void EnableOkButton(bool enable);
  void SelectItem(const std::string& item) { SelectPath(item); }
  void SelectPath(const std::string& path);
  void ShowStatusText(const std::string& text);
  void ExpandPath(const std::string& path) { SelectPath(path); }
  void ExpandItem(const std::string& item) { SelectPath(item); }
  void SetOkButtonText(const std::string& text);

  // The folder the browser opens in; empty path clears it.
  bool SetBrowseRoot(const char* path);
  bool GetBrowseRootPath(std::string& path) const;

  // The browser's events, routed through here.
  int BrowseCallback(int event, const std::string& item);

  std::string m_szTitle;
  unsigned m_nFlags;
  std::string m_szSelPath;     // start folder, empty = the browser's default
  std::string m_szFolderPath;  // the chosen folder
  std::string m_szStatusText;  // last status text shown
  QWidget* m_pParent;
  // The browser, set only while it is open.
  QPointer<QFileDialog> m_pBrowser;

 protected:
  virtual void OnBrowseInit();
  virtual void OnBrowseSelChange(const std::string& item);
  virtual int OnBrowseValidateFailed(const std::string& name);
  virtual void OnBrowseObject() {}

 private:
  std::string m_szRoot;
};
