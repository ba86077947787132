// CXTabCtrl: the tab control of the multi-page edit dialogs. Each tab owns
// a page widget; only the selected tab's page is visible; single tabs can
// be disabled (not selectable, grey) and tab texts take their own colours,
// with a colour for the tab under the mouse. Ctrl+Tab and Ctrl+Shift+Tab
// turn the pages (wrapping), through the pages nested in a page as well.
#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

#include "PageTurner.h"

class QTabBar;

class CXTabCtrl : public QWidget, public win::PageTurner {
  Q_OBJECT
 public:
  explicit CXTabCtrl(QWidget* parent = nullptr);

  // Tabs and pages.
  void AddTab(QWidget* page, const QString& caption, int image = -1);
  void EnableTab(int n, bool enable = true);
  int SelectTab(int n);
  bool IsTabEnabled(int n) const;
  void DeleteTab(int n);
  void DeleteAllTabs();
  void SetTopLeftCorner(int x, int y);
  // At least the size that holds the largest page whole (pages laid out
  // by a Qt layout); a larger minimum already set stays.
  void FitToPages();
  // Its largest page as that page's layout wants it, below the bar.
  QSize sizeHint() const override;
  int GetCurSel() const;
  int GetItemCount() const;
  QWidget* GetPage(int n) const;

  // Text colours.
  void SetSelectedColor(const QColor& c);
  void SetNormalColor(const QColor& c);
  void SetDisabledColor(const QColor& c);
  void SetMouseOverColor(const QColor& c);
  // The colour tab n is drawn with now, and the tab under the mouse (-1 none).
  QColor TabTextColor(int n) const;
  int HotTab() const { return m_nHot; }

  QTabBar* TabBar() const { return m_pBar; }

  // The next or previous enabled page as the user selects it, its first
  // field focused. Past the last page the pages holding this control turn
  // on; without such pages the turn wraps. Nested pages of the page shown
  // open at their first page (forward) or their last.
  void TurnPage(bool forward) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void OnCurrentChanged(int index);
  void UpdateColors();
  // Where the pages start: below the bar.
  int PageTop() const;
  void PlacePage(QWidget* page);
  void MouseMoved(const QPoint& barPos);
  void StopTracking();
  int NextEnabledTab(int from, bool forward) const;

  QTabBar* m_pBar = nullptr;
  QVector<int> m_Enabled;
  QVector<QWidget*> m_Pages;
  int m_nPrevSel = 0;
  int m_nCurSel = -1;
  bool m_bReverting = false;
  int m_nOriginX = 2, m_nOriginY = 21;
  QColor m_crSelected, m_crDisabled, m_crNormal, m_crMouseOver;
  bool m_bSelectedSet = false, m_bDisabledSet = false, m_bNormalSet = false, m_bMouseOverSet = false;
  int m_nHot = -1;
  bool m_bTracking = false;
  int m_nTimer = 0;
};
