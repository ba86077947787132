// CRepeatButton: a push button that repeats its command while held down,
// so holding a scroll button keeps a list moving. The command is the
// Command signal, emitted synchronously like a sent WM_COMMAND.
#pragma once

#include <QPushButton>

class CRepeatButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CRepeatButton(QWidget* parent = nullptr, int id = 0);

  int ControlId() const { return m_nId; }
  void SetControlId(int id) { m_nId = id; }
  // Delays of the first repetition and of the following ones, in ms.
  static constexpr int kFirstDelay = 300;
  static constexpr int kRepeatDelay = 30;

 signals:
  // The button's click notification: sent on every repetition and once at
  // release; the plain clicked() signal never follows a press of this button.
  void Command(int id);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  void StopTimer();
  void SendCommand();

  int m_nId = 0;
  int m_nTimer = 0;          // running Qt timer, 0 = none
  bool m_bCaptured = false;  // the left button went down on us and is held
};
