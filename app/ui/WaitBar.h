// CWaitBar: the busy indicator of the batch, update and print dialogs: a
// dark block slides left to right over a light band while an elaboration
// runs. It shows activity, not progress. The business rules drive it
// through IWaitBar.
#pragma once

#include <QColor>
#include <QFrame>

#include "LongOperation.h"

class CWaitBar : public QFrame, public IWaitBar {
  Q_OBJECT
 public:
  explicit CWaitBar(QWidget* parent = nullptr);
  ~CWaitBar() override;

  void Start() override;
  void Stop() override;
  void Reset() override;
  int StepIt();
  void SetStep(int step) { m_nStep = step; }
  void SetBlockWidth(int width) { m_nBlockWidth = width; }
  void SetBkColor(const QColor& c) { m_brBack = c; }
  void SetBlockColor(const QColor& c) { m_brBlock = c; }

  int GetPos() const { return m_nPos; }
  int GetBlockWidth() const { return m_nBlockWidth; }
  bool IsRunning() const { return m_bRunning != 0; }
  int TimerId() const { return m_nTimerId; }
  QColor BkColor() const { return m_brBack; }
  QColor BlockColor() const { return m_brBlock; }

  static constexpr QColor kDefaultBack{192, 255, 255};
  static constexpr QColor kDefaultBlock{0, 64, 64};

 protected:
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  void RepaintNow();

  QColor m_brBack = kDefaultBack;
  QColor m_brBlock = kDefaultBlock;
  int m_nStep = 3;
  int m_nBlockWidth = -1;  // negative = half the client width
  int m_nPos = 0;          // x of the block's right edge
  int m_nTimerId = 0;
  int m_nInterval = 20;
  int m_bRunning = 0;
};
