// The tab labels and column headings of every window a menu entry opens
// (and the edit its "Nuovo" opens) on a new company, in the default fonts
// of desktops (9, 10 and 11 points): every heading's text fits its column
// (with the header's margins and a sort arrow), and every tab label lies
// whole on its bar, inside its tab control, with no other item over it.
// Among them the windows a clerk meets every day: the invoice edit, the
// purchase note card, the customer card, the two due-date schedules and
// the bank-receipt list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <algorithm>
#include <set>

#include "DesktopFont.h"
#include "ShellTestSupport.h"

namespace headings_and_tabs {
namespace {

// The everyday windows, by class.
const std::set<std::string> kWindows = {"CEditFatturaDiVendita",        "CEditBolleAcquisto", "CEditCliente",
                                        "CScadenzarioClientiFornitori", "CStampaScadenzario", "CStampaListaRiBa"};

// The width a heading's text needs in its section, as the style draws it:
// the header margin on each side, and room for the sort arrow where one is
// shown.
int HeadingNeeds(const QHeaderView& header, int section, const QString& text) {
  const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  int needed = header.fontMetrics().horizontalAdvance(text) + 2 * margin;
  if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
    needed += header.height() / 2 + 2 * margin;
  return needed;
}

void CheckHeadings(QDialog& d, const std::string& where, std::vector<std::string>& faults) {
  for (QHeaderView* header : d.findChildren<QHeaderView*>()) {
    if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(&d) || !header->model()) continue;
    for (int s = 0; s < header->count(); ++s) {
      if (header->isSectionHidden(s)) continue;
      const QString text = header->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const int needed = HeadingNeeds(*header, s, text), width = header->sectionSize(s);
      if (needed > width)
        faults.push_back(where + "heading \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
                         " px, its column has " + std::to_string(width));
    }
  }
}

bool Related(const QWidget* a, const QWidget* b) { return a == b || a->isAncestorOf(b) || b->isAncestorOf(a); }

void CheckTabs(QDialog& d, const std::string& where, std::vector<std::string>& faults) {
  std::vector<QWidget*> items;
  for (QWidget* w : d.findChildren<QWidget*>())
    if (!w->isWindow() && w->isVisibleTo(&d)) items.push_back(w);
  for (QTabBar* bar : d.findChildren<QTabBar*>()) {
    if (!bar->isVisibleTo(&d)) continue;
    QWidget* holder = bar->parentWidget();
    for (int t = 0; t < bar->count(); ++t) {
      const QString text = bar->tabText(t).remove(u'&');
      const std::string tab = where + "tab \"" + text.toStdString() + "\" ";
      const QRect r = bar->tabRect(t);
      const int hspace = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
      if (bar->fontMetrics().horizontalAdvance(text) + hspace > r.width())
        faults.push_back(tab + "is narrower than its label");
      if (!bar->rect().contains(r)) faults.push_back(tab + "lies outside its bar");
      const QRect onHolder(bar->mapTo(holder, r.topLeft()), r.size());
      if (!holder->rect().contains(onHolder)) faults.push_back(tab + "lies outside its tab control");
      const QRect onWindow(bar->mapTo(&d, r.topLeft()), r.size());
      for (QWidget* w : items) {
        // Each item over the bar once: the outermost, a child of a widget
        // that holds the bar.
        if (Related(w, bar) || !w->parentWidget()->isAncestorOf(bar)) continue;
        const QRect other(w->mapTo(&d, QPoint(0, 0)), w->size());
        if (other.intersects(onWindow))
          faults.push_back(tab + "lies under " + w->metaObject()->className() +
                           (w->objectName().isEmpty() ? "" : " " + w->objectName().toStdString()));
      }
    }
  }
}

// The faults of a window as it opens, and of each page of its tabs.
std::vector<std::string> Faults(QDialog& d, const std::string& entry) {
  std::vector<std::string> faults;
  const std::string where = entry + " > " + d.windowTitle().toStdString() + ": ";
  QApplication::processEvents();
  CheckHeadings(d, where, faults);
  CheckTabs(d, where, faults);
  EachOtherTabPage(d, [&](const std::string& page) {
    CheckHeadings(d, where + page, faults);
    CheckTabs(d, where + page, faults);
  });
  return faults;
}

class HeadingsAndTabs : public ::testing::TestWithParam<int> {};

TEST_P(HeadingsAndTabs, EveryLabelAndHeadingReadsWhole) {
  const desktop_test::DesktopFont desktop(GetParam());
  ASSERT_EQ(QFontInfo(QApplication::font()).family(), "DejaVu Sans") << "fonts-dejavu-core is not installed";
  std::vector<std::string> faults;
  std::set<std::string> seen;
  VisitMenuDialogs([&](QDialog& d, const std::string& where) {
    const std::string cls = d.metaObject()->className();
    if (kWindows.count(cls)) seen.insert(cls);
    for (auto& f : Faults(d, where)) faults.push_back(f);
  });
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  EXPECT_EQ(seen, kWindows);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
}

INSTANTIATE_TEST_SUITE_P(DesktopPoints, HeadingsAndTabs, desktop_test::DesktopPoints(), desktop_test::PointsName);

}  // namespace
}  // namespace headings_and_tabs
