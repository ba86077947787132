// Every dialog a menu entry opens, and the edit its "Nuovo" opens, on a
// new company, in the default fonts of desktops (9, 10 and 11 points): the
// window with its title bar and frame fits a 1280x800 screen, no item lies
// outside it (or outside the page it scrolls, where it cannot fit) or over
// another item it sees, every button of a scrolled window scrolls into
// view, and labels and boxes show their texts whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <set>

#include "DataFiles.h"
#include "DataServices.h"
#include "DesktopFont.h"
#include "Dialog.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "ShellTestSupport.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// What the window manager adds around a window: its title bar, and a
// border on each side.
constexpr int kTitleBar = 40;
constexpr int kFrameBorder = 4;

// The size of the window on the screen, with its title bar and frame.
QSize WithFrame(QSize client) { return client + QSize(2 * kFrameBorder, kTitleBar + 2 * kFrameBorder); }

std::string Describe(const QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<const QLabel*>(w))
    text = l->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(w))
    text = b->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w))
    text = g->title();
  std::string out = w->metaObject()->className();
  if (!text.isEmpty())
    out += " \"" + text.toStdString() + "\"";
  else if (!w->objectName().isEmpty())
    out += " " + w->objectName().toStdString();
  return out;
}

// Widgets whose children are items of the dialog (not parts of a
// composite control such as a list, a combo box or an input field).
bool HoldsItems(const QWidget* w, const QWidget& d) {
  if (w == &d) return true;
  const QMetaObject* m = w->metaObject();
  return m == &QWidget::staticMetaObject || m == &QGroupBox::staticMetaObject || m == &QFrame::staticMetaObject;
}

// A frame or group box lies around the items it groups; a stacked page
// fills its stack.
bool MayCover(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w)) return true;
  const QMetaObject* m = w->metaObject();
  if (m == &QWidget::staticMetaObject) return true;
  if (m == &QFrame::staticMetaObject) return true;
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().isEmpty() && l->pixmap().isNull();
  return false;
}

bool Inside(const QWidget* w, const QWidget& d) {
  for (const QWidget* p = w; p && p != &d; p = p->parentWidget())
    if (!HoldsItems(p->parentWidget(), d)) return false;
  return true;
}

// The scroll area of a dialog too large for the screen, or null.
QScrollArea* ScrollOf(QDialog& d) {
  auto* c = qobject_cast<win::CDialog*>(&d);
  return c ? c->ScrollArea() : nullptr;
}

void CheckItems(QDialog& d, const std::string& where, std::vector<std::string>& faults) {
  // The items of a scrolled window lie on its scrolled page (its scroll
  // bars settle through queued events).
  QScrollArea* scroll = ScrollOf(d);
  for (int i = 0; scroll && i < 5; ++i) QApplication::processEvents();
  QWidget& page = scroll ? *scroll->widget() : d;
  const QRect window = page.rect();
  std::vector<QWidget*> items;
  for (QWidget* w : page.findChildren<QWidget*>())
    if (!w->isWindow() && w->isVisibleTo(&d) && Inside(w, page)) items.push_back(w);
  for (QWidget* w : items) {
    const QRect r(w->mapTo(&page, QPoint(0, 0)), w->size());
    if (!window.contains(r)) faults.push_back(where + Describe(w) + " lies outside the window");
    // Texts shown whole.
    if (auto* l = qobject_cast<QLabel*>(w);
        l && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull() && l->sizeHint().width() > l->width() + 1)
      faults.push_back(where + Describe(w) + " cuts its text");
    if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && w->sizeHint().width() > w->width() + 1)
      faults.push_back(where + Describe(w) + " cuts its text");
    if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && l->heightForWidth(l->width()) > l->height() + 1)
      faults.push_back(where + Describe(w) + " cuts its text");
  }
  // Every button of a scrolled window comes into view, its face and text
  // whole, when it takes the focus.
  if (scroll) {
    for (QWidget* w : items) {
      auto* b = qobject_cast<QAbstractButton*>(w);
      if (!b || !b->isEnabled()) continue;
      if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
      b->setFocus(Qt::TabFocusReason);
      const QRect at(b->mapTo(scroll->viewport(), QPoint(0, 0)),
                     QSize(std::min(b->width(), b->sizeHint().width()), b->height()));
      const QRect view = scroll->viewport()->rect();
      if (!view.contains(at))
        faults.push_back(where + Describe(b) + " does not come into view (" + std::to_string(at.x()) + "," +
                         std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" + std::to_string(at.height()) +
                         " in " + std::to_string(view.width()) + "x" + std::to_string(view.height()) + ")");
    }
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (MayCover(items[i])) continue;
    for (size_t j = i + 1; j < items.size(); ++j) {
      if (MayCover(items[j]) || items[i]->parentWidget() != items[j]->parentWidget()) continue;
      if (items[i]->geometry().intersects(items[j]->geometry()))
        faults.push_back(where + Describe(items[i]) + " and " + Describe(items[j]) + " overlap");
    }
  }
}

// The faults of a dialog as it opens, and of each page of its tabs.
std::vector<std::string> FitFaults(QDialog& d, const std::string& entry) {
  std::vector<std::string> faults;
  const std::string where = entry + " > " + d.windowTitle().toStdString() + " (" + d.metaObject()->className() + "): ";
  const QSize size = WithFrame(d.size());
  if (size.width() > kScreenWidth || size.height() > kScreenHeight)
    faults.push_back(where + "window " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
  const QSize least = WithFrame(d.minimumSizeHint().expandedTo(d.minimumSize()));
  if (least.width() > kScreenWidth || least.height() > kScreenHeight)
    faults.push_back(where + "least size " + std::to_string(least.width()) + "x" + std::to_string(least.height()));
  CheckItems(d, where, faults);
  EachOtherTabPage(d, [&](const std::string& page) { CheckItems(d, where + page, faults); });
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  return faults;
}

class MenuDialogsFit : public ::testing::TestWithParam<int> {};

TEST_P(MenuDialogsFit, EveryDialogFitsTheScreenAndShowsItsItemsWhole) {
  const desktop_test::DesktopFont desktop(GetParam());
  // The fonts a desktop has, not a fallback of the platform's.
  ASSERT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans") << "fonts-dejavu-core is not installed";
  std::vector<std::string> faults;
  const int dialogs = VisitMenuDialogs([&](QDialog& d, const std::string& where) {
    for (auto& f : FitFaults(d, where)) faults.push_back(f);
  });
  EXPECT_GE(dialogs, 140);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(DesktopPoints, MenuDialogsFit, desktop_test::DesktopPoints(), desktop_test::PointsName);

}  // namespace
