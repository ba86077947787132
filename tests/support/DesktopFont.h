// The font of a desktop, for a test's scope.
#pragma once

#include <QApplication>
#include <QFont>

namespace desktop_test {

// "Sans Serif" at the given points (Qt's own default 9, 10 or 11 on several
// desktops) as the desktop's fonts resolve it, as the application's font
// while it lives; the font before comes back after.
class DesktopFont {
 public:
  explicit DesktopFont(int points) : before_(QApplication::font()) {
    QApplication::setFont(QFont("Sans Serif", points));
  }
  ~DesktopFont() { QApplication::setFont(before_); }
  DesktopFont(const DesktopFont&) = delete;
  DesktopFont& operator=(const DesktopFont&) = delete;

 private:
  QFont before_;
};

}  // namespace desktop_test
