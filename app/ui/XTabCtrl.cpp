// Tab control with disabled tabs and coloured tab texts. A click on a
// disabled tab puts the previous selection back; the tab under the mouse
// is tracked with a short timer so that leaving it restores its colour.
#include "XTabCtrl.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimerEvent>

#include "UiGlobals.h"

// Pairs a QTabBar with page widgets held in the same order, so that tab n, m_Pages[n] and
// m_Enabled[n] belong together. A click arrives through currentChanged in OnCurrentChanged, which
// swaps the pages or puts the old tab back; SelectTab makes the same swap from code with the bar's
// signals blocked. Changes of selection, enabling or hot tab end in UpdateColors, which asks
// TabTextColor for each tab's colour. Mouse moves come in through the event filter on the bar, and
// a timer ends the hot state once the cursor is away.
CXTabCtrl::CXTabCtrl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  m_pBar = new QTabBar(this);
  m_pBar->setFocusPolicy(Qt::NoFocus);
  m_pBar->setDrawBase(false);
  m_pBar->setExpanding(false);
  m_pBar->setMouseTracking(true);
  m_pBar->installEventFilter(this);
  m_pBar->move(0, 0);
  connect(m_pBar, &QTabBar::currentChanged, this, &CXTabCtrl::OnCurrentChanged);
}

int CXTabCtrl::GetItemCount() const { return m_pBar->count(); }
int CXTabCtrl::GetCurSel() const { return m_pBar->currentIndex(); }
QWidget* CXTabCtrl::GetPage(int n) const { return n >= 0 && n < m_Pages.size() ? m_Pages[n] : nullptr; }
bool CXTabCtrl::IsTabEnabled(int n) const { return n >= 0 && n < m_Enabled.size() && m_Enabled[n] != 0; }

// The larger of the set origin and the bar's height: with m_nOriginY at 21, a bar 30 high puts the
// pages at 30, one 18 high at 21.
int CXTabCtrl::PageTop() const { return std::max(m_nOriginY, m_pBar->sizeHint().height()); }

void CXTabCtrl::PlacePage(QWidget* page) {
  if (page == nullptr) return;
  if (page->parentWidget() != this) page->setParent(this);
  // Below the bar, however tall the font makes it.
  const int top = PageTop();
  // Two pixels stay free at the right and bottom: a 400 by 300 control with origin 2 and top 30
  // gives a page of 396 by 268.
  page->setGeometry(m_nOriginX, top, width() - 2 - m_nOriginX, height() - 2 - top);
}

void CXTabCtrl::AddTab(QWidget* page, const QString& caption, int /*image*/) {
  const int n = m_pBar->count();
  m_Pages.append(page);
  m_Enabled.append(1);
  {
    // Keep the page logic of the first tab to ourselves.
    const QSignalBlocker block(m_pBar);
    // The bar makes its first tab current and would emit currentChanged here; the page and
    // m_nCurSel are set below instead.
    m_pBar->insertTab(n, caption);
  }
  m_pBar->adjustSize();
  PlacePage(page);
  // What the page asks later (its list's columns, set up on its first
  // show) reaches the window's layout.
  if (page != nullptr) page->installEventFilter(this);
  updateGeometry();
  if (page != nullptr) {
    if (n == 0) {
      page->show();
      m_nCurSel = 0;
    } else {
      page->hide();
    }
  }
  if (n == 0) m_nCurSel = 0;
  // Taken again from the shared colours with every tab added, so a dialog's own selected or
  // mouse-over colour must be set after its last AddTab.
  SetSelectedColor(gColoriTab.first);
  SetMouseOverColor(gColoriTab.second);
}

// Changes the flag and the colour only. The bar itself still accepts a click on a disabled tab,
// and OnCurrentChanged undoes it.
void CXTabCtrl::EnableTab(int n, bool enable) {
  if (n < 0 || n >= m_Enabled.size()) return;
  const int flag = enable ? 1 : 0;
  if (m_Enabled[n] == flag) return;
  m_Enabled[n] = flag;
  UpdateColors();
}

// Returns 1 when tab n is selected, 0 with nothing changed when it is disabled or out of range.
// Hiding comes before showing, so selecting the current tab again leaves its page visible.
int CXTabCtrl::SelectTab(int n) {
  if (!IsTabEnabled(n)) return 0;
  const int cur = m_pBar->currentIndex();
  if (QWidget* p = GetPage(cur)) p->hide();
  m_nPrevSel = cur;
  {
    // Without the block OnCurrentChanged would run the page swap a second time.
    const QSignalBlocker block(m_pBar);
    m_pBar->setCurrentIndex(n);
  }
  m_nCurSel = n;
  if (QWidget* p = GetPage(n)) p->show();
  UpdateColors();
  return 1;
}

void CXTabCtrl::OnCurrentChanged(int index) {
  if (m_bReverting) return;
  // The tab selected until now is the previous selection.
  m_nPrevSel = m_nCurSel;
  if (IsTabEnabled(index)) {
    if (QWidget* p = GetPage(m_nPrevSel)) p->hide();
    if (QWidget* p = GetPage(index)) p->show();
    m_nCurSel = index;
  } else {
    // Putting the tab back emits currentChanged from within this slot; the flag makes that nested
    // call return at once. With tab 0 selected and disabled tab 2 clicked, the bar goes to 2 and
    // back to 0, and page 0 is never hidden.
    m_bReverting = true;
    m_pBar->setCurrentIndex(m_nPrevSel);
    m_bReverting = false;
  }
  UpdateColors();
}

// The tab at from is not looked at itself: -1 going forward starts at tab 0, GetItemCount() going
// backward starts at the last. Gives -1 when no enabled tab lies that way.
int CXTabCtrl::NextEnabledTab(int from, bool forward) const {
  const int step = forward ? 1 : -1;
  for (int i = from + step; i >= 0 && i < GetItemCount(); i += step)
    if (IsTabEnabled(i)) return i;
  return -1;
}

void CXTabCtrl::TurnPage(bool forward) {
  if (!isEnabled()) return;
  int next = NextEnabledTab(GetCurSel(), forward);
  if (next < 0) {
    // Climbs to the nearest tab control around this one in the same window. If enabled it takes
    // over the turn and may pass it further out; if disabled the search ends and this control
    // wraps.
    for (QWidget* w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
      auto* outer = qobject_cast<CXTabCtrl*>(w);
      if (outer == nullptr) continue;
      if (outer->isEnabled()) {
        outer->TurnPage(forward);
        return;
      }
      break;
    }
    next = NextEnabledTab(forward ? -1 : GetItemCount(), forward);
    if (next < 0) return;
  }
  // Signals stay on here, so OnCurrentChanged swaps the pages as it does for a click.
  m_pBar->setCurrentIndex(next);
  QWidget* page = GetPage(next);
  if (page == nullptr) return;
  for (CXTabCtrl* inner : page->findChildren<CXTabCtrl*>()) {
    const int first = inner->NextEnabledTab(forward ? -1 : inner->GetItemCount(), forward);
    if (first >= 0 && first != inner->GetCurSel()) inner->SelectTab(first);
  }
  // The first field the page gives Tab to, else the first it lets focus.
  QWidget* first = nullptr;
  // The focus chain is a ring that leads back to the page, which ends the loop. The visibility
  // test needs the page swaps above to be done first.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !w->isVisible() || !w->isEnabled()) continue;
    // StrongFocus contains the TabFocus bits and passes; a click-only widget is merely remembered
    // as the fallback.
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
      first = w;
      break;
    }
    if (first == nullptr && w->focusPolicy() != Qt::NoFocus) first = w;
  }
  if (first) first->setFocus(Qt::TabFocusReason);
}

void CXTabCtrl::DeleteTab(int n) {
  if (n < 0 || n >= m_Enabled.size()) return;
  m_Enabled.remove(n);
  m_Pages.remove(n);
  // Removing the selected tab makes the bar choose another and emit currentChanged; the flag keeps
  // OnCurrentChanged out, and m_nCurSel is read back from the bar.
  m_bReverting = true;
  m_pBar->removeTab(n);
  m_bReverting = false;
  m_nCurSel = m_pBar->currentIndex();
  if (m_nHot >= m_pBar->count()) m_nHot = -1;
  UpdateColors();
}

void CXTabCtrl::DeleteAllTabs() {
  m_bReverting = true;
  while (m_pBar->count() > 0) m_pBar->removeTab(0);
  m_bReverting = false;
  m_Enabled.clear();
  m_Pages.clear();
  m_nCurSel = -1;
  m_nPrevSel = 0;
  m_nHot = -1;
}

void CXTabCtrl::SetTopLeftCorner(int x, int y) {
  m_nOriginX = x;
  m_nOriginY = y;
}

QSize CXTabCtrl::sizeHint() const {
  QSize pagine;
  for (const QWidget* page : m_Pages)
    if (page && page->layout()) pagine = pagine.expandedTo(page->sizeHint());
  // A default QSize is invalid and stays so when no page has a layout.
  if (!pagine.isValid()) return QWidget::sizeHint();
  return {std::max(pagine.width() + m_nOriginX + 4, m_pBar->sizeHint().width()), pagine.height() + PageTop() + 4};
}

void CXTabCtrl::FitToPages() {
  QSize pagine;
  for (QWidget* page : m_Pages)
    if (page) pagine = pagine.expandedTo(page->minimumSizeHint());
  setMinimumSize(minimumSize().expandedTo(QSize(pagine.width() + m_nOriginX + 4, pagine.height() + PageTop() + 4)));
}

void CXTabCtrl::SetSelectedColor(const QColor& c) {
  m_crSelected = c;
  m_bSelectedSet = true;
  UpdateColors();
}
void CXTabCtrl::SetNormalColor(const QColor& c) {
  m_crNormal = c;
  m_bNormalSet = true;
  UpdateColors();
}
void CXTabCtrl::SetDisabledColor(const QColor& c) {
  m_crDisabled = c;
  m_bDisabledSet = true;
  UpdateColors();
}
void CXTabCtrl::SetMouseOverColor(const QColor& c) {
  m_crMouseOver = c;
  m_bMouseOverSet = true;
  UpdateColors();
}

// Disabled wins over selected, selected over mouse-over, mouse-over over normal. A colour never
// set comes from the palette.
QColor CXTabCtrl::TabTextColor(int n) const {
  const QPalette& pal = palette();
  const QColor normal = m_bNormalSet ? m_crNormal : pal.color(QPalette::Active, QPalette::ButtonText);
  if (!IsTabEnabled(n)) return m_bDisabledSet ? m_crDisabled : pal.color(QPalette::Disabled, QPalette::ButtonText);
  if (n == m_pBar->currentIndex())
    return m_bSelectedSet ? m_crSelected : pal.color(QPalette::Active, QPalette::ButtonText);
  if (!m_bMouseOverSet) return normal;
  return n == m_nHot ? m_crMouseOver : normal;
}

void CXTabCtrl::UpdateColors() {
  for (int i = 0; i < m_pBar->count(); ++i) m_pBar->setTabTextColor(i, TabTextColor(i));
  m_pBar->update();
}

void CXTabCtrl::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  m_pBar->setMaximumWidth(width());
  // Pages added before the control had its size follow it.
  for (QWidget* page : m_Pages) PlacePage(page);
}

void CXTabCtrl::MouseMoved(const QPoint& pos) {
  if (!m_bMouseOverSet) return;
  if (m_nTimer == 0) m_nTimer = startTimer(10);
  // m_bTracking stays set here, so a neighbouring tab can light up only after the next timer tick
  // has called StopTracking.
  if (m_nHot >= 0 && !m_pBar->tabRect(m_nHot).contains(pos)) {
    m_nHot = -1;
    UpdateColors();
    return;
  }
  if (!m_bTracking) {
    const int hit = m_pBar->tabAt(pos);
    if (hit >= 0 && IsTabEnabled(hit)) {
      m_bTracking = true;
      m_nHot = hit;
      UpdateColors();
    }
  }
}

void CXTabCtrl::StopTracking() {
  if (m_nTimer != 0) killTimer(m_nTimer);
  m_nTimer = 0;
  m_bTracking = false;
  if (m_nHot >= 0) {
    m_nHot = -1;
    UpdateColors();
  }
}

// Ticks every 10 ms until the cursor is off the hot tab or no tab is hot; the next mouse move over
// the bar starts the timer again.
void CXTabCtrl::timerEvent(QTimerEvent* e) {
  if (e->timerId() != m_nTimer) {
    QWidget::timerEvent(e);
    return;
  }
  const QPoint pos = m_pBar->mapFromGlobal(QCursor::pos());
  if (m_nHot < 0 || !m_pBar->tabRect(m_nHot).contains(pos)) StopTracking();
}

bool CXTabCtrl::eventFilter(QObject* o, QEvent* e) {
  // AddTab installs this filter on the pages too, so a page's changed layout reaches the layout
  // around this control.
  if (e->type() == QEvent::LayoutRequest && o != m_pBar) updateGeometry();
  if (o == m_pBar) {
    if (e->type() == QEvent::MouseMove) {
      MouseMoved(static_cast<QMouseEvent*>(e)->position().toPoint());
    } else if (e->type() == QEvent::Leave) {
      if (m_bMouseOverSet && m_nTimer == 0 && m_nHot >= 0) m_nTimer = startTimer(10);
    }
  }
  return QWidget::eventFilter(o, e);
}
