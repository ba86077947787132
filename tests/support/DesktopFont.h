// The font of a desktop, for a test's scope.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <string>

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

// The points of the desktops' default fonts, for a test run at each, and
// the name of each run ("9pt").
inline auto DesktopPoints() { return ::testing::Values(9, 10, 11); }
inline std::string PointsName(const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "pt"; }

}  // namespace desktop_test
