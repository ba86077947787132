// Wait bar: one single-shot tick at a time (the timer is restarted after
// each repaint), so ticks never pile up while painting is slow.
#include "WaitBar.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>

CWaitBar::CWaitBar(QWidget* parent) : QFrame(parent) {}

CWaitBar::~CWaitBar() {
  if (m_nTimerId != 0) killTimer(m_nTimerId);
}

void CWaitBar::RepaintNow() {
  update();
  if (isVisible()) repaint();
}

void CWaitBar::Start() {
  m_bRunning = 1;
  setEnabled(true);
  RepaintNow();
  // The same timer restarted: a second Start leaves one timer to stop.
  if (m_nTimerId != 0) killTimer(m_nTimerId);
  m_nTimerId = startTimer(m_nInterval);
  StepIt();
}

void CWaitBar::Stop() {
  if (m_nTimerId != 0) {
    killTimer(m_nTimerId);
    m_nTimerId = 0;
  }
  m_bRunning = 0;
  setEnabled(false);
  RepaintNow();
}

void CWaitBar::Reset() {
  m_nPos = 0;
  m_brBack = kDefaultBack;
  m_brBlock = kDefaultBlock;
  RepaintNow();
}

int CWaitBar::StepIt() {
  m_nPos += m_nStep;
  return m_nPos;
}

void CWaitBar::timerEvent(QTimerEvent* e) {
  if (e->timerId() != m_nTimerId) {
    QFrame::timerEvent(e);
    return;
  }
  killTimer(m_nTimerId);
  m_nTimerId = 0;
  StepIt();
  RepaintNow();
  m_nTimerId = startTimer(m_nInterval);
}

void CWaitBar::paintEvent(QPaintEvent* e) {
  if (!isEnabled() || m_bRunning != 1) {
    QFrame::paintEvent(e);
    return;
  }
  QPainter p(this);
  const QRect rc = contentsRect();
  const int L = rc.left(), T = rc.top();
  const int R = rc.left() + rc.width(), B = rc.top() + rc.height();
  if (m_nBlockWidth < 0) m_nBlockWidth = (R - L) / 2;
  if (m_nPos > R + m_nBlockWidth) m_nPos = 0;
  const int start = std::max(m_nPos - m_nBlockWidth, 0);
  const int end = std::min(m_nPos, start + m_nBlockWidth);
  auto band = [&](int x0, int x1, const QColor& c) {
    if (x1 > x0) p.fillRect(QRect(x0, T, x1 - x0, B - T), c);
  };
  band(0, start, m_brBack);
  band(std::min(end, R), R + 1, m_brBack);
  band(start, std::min(end, R), m_brBlock);
  QFrame::paintEvent(e);
}
