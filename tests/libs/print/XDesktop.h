// A desktop for the tests that need a real window manager: an X server
// (Xvfb) on a free display with openbox on it, and a connection of the
// test's own that sees what the window manager did with the program's
// windows (mapped or not, where, which one is active, in what order).
// Window ids are those of QWidget::winId().
#pragma once

#include <QPoint>
#include <QString>
#include <map>
#include <string>
#include <vector>

class QProcess;

// Xvfb and openbox for the scope of the object, ended by their process ids.
class TestDesktop {
 public:
  // The programs of the desktop that are not installed, empty when none.
  static std::string Missing();

  TestDesktop();
  ~TestDesktop();
  TestDesktop(const TestDesktop&) = delete;
  TestDesktop& operator=(const TestDesktop&) = delete;

  // Why the desktop is not ready; empty once openbox manages the screen.
  const std::string& Error() const { return error_; }
  // ":<n>", for DISPLAY.
  const QString& Display() const { return display_; }

 private:
  void Start();

  QProcess* server_ = nullptr;
  QProcess* manager_ = nullptr;
  QString display_;
  std::string error_;
};

class XDesktop {
 public:
  // On DISPLAY, or on the display named.
  explicit XDesktop(const QString& display = QString());
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  // A window manager has announced itself on the screen.
  bool HasWindowManager();
  // The window is mapped and shown (false for a window gone).
  bool Viewable(unsigned long window);
  // The window manager has put its frame around the window.
  bool Framed(unsigned long window);
  // Where the window's client area stands on the screen.
  QPoint Position(unsigned long window);
  // The window the window manager calls active (0 when none).
  unsigned long Active();
  // The managed windows, bottom to top.
  std::vector<unsigned long> Stacking();
  // Whether upper lies above lower in the stacking.
  bool Over(unsigned long upper, unsigned long lower);
  // Counts the times the window is unmapped from now on.
  void WatchUnmaps(unsigned long window);
  int Unmaps(unsigned long window);

 private:
  unsigned long Intern(const char* name);
  std::vector<unsigned long> WindowsProperty(unsigned long window, const char* name);
  void ReadEvents();

  void* display_ = nullptr;
  unsigned long root_ = 0;
  std::map<unsigned long, int> unmaps_;
};
