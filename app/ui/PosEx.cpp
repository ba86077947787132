// Layout anchors: every registered control follows the window edges it is
// anchored to; edges without an anchor keep their place on the screen.
#include "PosEx.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kIdProperty = "orvControlId";

// Right and bottom are exclusive, unlike QRect::right(): left 10 and width 100 give 110, so right
// minus left in Resize returns the full width.
CPosEx::tagPOSEX MakeEntry(const QRect& r) {
  CPosEx::tagPOSEX e;
  e.left = r.left();
  e.top = r.top();
  e.right = r.left() + r.width();
  e.bottom = r.top() + r.height();
  return e;
}
}  // namespace

void CPosEx::SetControlId(QWidget* w, int id) { w->setProperty(kIdProperty, id); }

// Returns 0 for a widget without an id, which is why SetEntry does no lookup for id 0.
int CPosEx::GetControlId(const QWidget* w) {
  const QVariant v = w->property(kIdProperty);
  return v.isValid() ? v.toInt() : 0;
}

// Searches all descendants but not the window itself; with a shared id the first match wins.
QWidget* CPosEx::FindControl(QWidget* window, int id) {
  if (window == nullptr) return nullptr;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (GetControlId(w) == id) return w;
  }
  return nullptr;
}

QRect CPosEx::ScreenRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Must come before any control is added: Resize takes element 0 as the window's previous
// rectangle.
void CPosEx::Attach(QWidget* window) {
  m_pWnd = window;
  tagPOSEX e = MakeEntry(ScreenRect(window));
  e.nId = 0;
  m_List.append(e);
}

void CPosEx::AddControl(int id, int left, int top, int right, int bottom) {
  AddControl(FindControl(m_pWnd, id), left, top, right, bottom);
}

void CPosEx::AddControl(QWidget* control, int left, int top, int right, int bottom) {
  if (control == nullptr) return;
  tagPOSEX e = MakeEntry(ScreenRect(control));
  e.nId = GetControlId(control);
  e.pCtrl = control;
  e.bAnchorLeft = left;
  e.bAnchorTop = top;
  e.bAnchorRight = right;
  e.bAnchorBottom = bottom;
  m_List.append(e);
}

void CPosEx::SetEntry(int id, int l, int t, int r, int b, int al, int at, int ar, int ab, int index) {
  tagPOSEX e;
  e.nId = id;
  e.left = l;
  e.top = t;
  e.right = r;
  e.bottom = b;
  e.bAnchorLeft = al;
  e.bAnchorTop = at;
  e.bAnchorRight = ar;
  e.bAnchorBottom = ab;
  if (id != 0) e.pCtrl = FindControl(m_pWnd, id);
  // Any index outside the list appends, not just -1.
  if (index < 0 || index >= m_List.size()) {
    m_List.append(e);
  } else {
    // An overwrite whose lookup found nothing keeps the control already registered there.
    if (e.pCtrl.isNull()) e.pCtrl = m_List[index].pCtrl;
    m_List[index] = e;
  }
}

// Each edge's shift since the last call is applied to the stored rectangles. If the window's right
// edge goes from 500 to 600, a control at 420-480 anchored right only moves to 520-580; one at
// 120-480 anchored left and right stretches to 120-580.
void CPosEx::Resize() {
  if (m_List.isEmpty() || m_pWnd.isNull()) return;
  const tagPOSEX now = MakeEntry(ScreenRect(m_pWnd));
  tagPOSEX& win = m_List[0];
  const int dl = now.left - win.left, dt = now.top - win.top;
  const int dr = now.right - win.right, db = now.bottom - win.bottom;
  win.left = now.left;
  win.top = now.top;
  win.right = now.right;
  win.bottom = now.bottom;
  for (int i = 1; i < m_List.size(); ++i) {
    tagPOSEX& e = m_List[i];
    if (e.bAnchorLeft) {
      e.left += dl;
      if (!e.bAnchorRight) e.right += dl;
    }
    if (e.bAnchorTop) {
      e.top += dt;
      if (!e.bAnchorBottom) e.bottom += dt;
    }
    if (e.bAnchorRight) {
      e.right += dr;
      if (!e.bAnchorLeft) e.left += dr;
    }
    if (e.bAnchorBottom) {
      e.bottom += db;
      if (!e.bAnchorTop) e.top += db;
    }
    QWidget* c = e.pCtrl;
    // A control that was destroyed or never found is skipped, though its stored rectangle keeps
    // following.
    if (c == nullptr) continue;
    QWidget* parent = c->parentWidget();
    // setGeometry expects parent coordinates. A parent that is itself registered must precede its
    // children in the list, or they are mapped against its old position.
    const QPoint topLeft = parent ? parent->mapFromGlobal(QPoint(e.left, e.top)) : QPoint(e.left, e.top);
    c->setGeometry(topLeft.x(), topLeft.y(), e.right - e.left, e.bottom - e.top);
    c->update();
  }
  m_pWnd->update();
}
