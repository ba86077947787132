// Repeat button: 300 ms after the press the command starts repeating every
// 30 ms while the cursor stays on the button; release sends it once more.
#include "RepeatButton.h"

#include <QCursor>
#include <QMouseEvent>

CRepeatButton::CRepeatButton(QWidget* parent, int id) : QPushButton(parent), m_nId(id) {
  setAutoDefault(false);
  // A keyboard or programmatic click is one plain command.
  connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(); });
}

void CRepeatButton::StopTimer() {
  if (m_nTimer != 0) {
    killTimer(m_nTimer);
    m_nTimer = 0;
  }
}

void CRepeatButton::SendCommand() { emit Command(m_nId); }

void CRepeatButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QPushButton::mousePressEvent(e);
    return;
  }
  m_bCaptured = true;
  setDown(true);
  StopTimer();
  m_nTimer = startTimer(kFirstDelay, Qt::PreciseTimer);
  e->accept();
}

void CRepeatButton::mouseMoveEvent(QMouseEvent* e) {
  // Keep the press whatever the cursor does: the timer decides about
  // repetition, and the release always sends the command.
  e->accept();
}

void CRepeatButton::timerEvent(QTimerEvent* e) {
  if (e->timerId() != m_nTimer) {
    QPushButton::timerEvent(e);
    return;
  }
  StopTimer();
  if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
    // Off the button: the repetition ends for this press.
    setDown(false);
    return;
  }
  setDown(true);
  SendCommand();
  m_nTimer = startTimer(kRepeatDelay, Qt::PreciseTimer);
}

void CRepeatButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QPushButton::mouseReleaseEvent(e);
    return;
  }
  StopTimer();
  const bool captured = m_bCaptured;
  m_bCaptured = false;
  setDown(false);
  if (captured) SendCommand();
  e->accept();
}
