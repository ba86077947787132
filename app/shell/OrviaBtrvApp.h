// The application object: brings the program from launch to the idle main
// window (versions, globals, data source, command line, opening of the data
// files, login, record-size check, company header, print pictures).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"

class CMainFrame;

class CAboutDlg : public win::CDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent);
};

class COrviaBtrvApp {
 public:
  COrviaBtrvApp();
  ~COrviaBtrvApp();

  // Start-up; true when the main window is shown and the program goes on.
  bool InitInstance(const std::vector<std::string>& args);
  int ExitInstance();
  // Exit code of a start that ended before the main loop: 0 for the
  // automation switches, 1 when no company was opened.
  int StartFailureCode() const { return exitCode_; }

  // Record-size checks of the names and articles records: failures found.
  int ControllaStrutture();
  int ControllaStruttura(int file, int size, const char* name, int expected);

  CMainFrame* MainFrame() const { return frame_.get(); }
  const std::string& Utente() const { return utente_; }
  bool Trace() const { return trace_; }

 private:
  void MostraTrace(int n) const;
  std::unique_ptr<CMainFrame> frame_;
  std::string utente_;
  bool trace_ = false;
  int exitCode_ = 1;
};
