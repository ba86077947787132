// Sheet numbering: prints a run of sheets, each with one line made of a
// text, the sheet number and a trailing text, at the top or at the foot of
// the page, aligned left, centred or right. No data files.
#pragma once

#include "ZEFPrnPreViewDlg.h"

class QLineEdit;

class CNumerazioneFogli : public CZEFPrnPreViewDlg {
  Q_OBJECT

 public:
  explicit CNumerazioneFogli(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  // The first and last sheet as the fields hold them.
  long DaPagina() const;
  long APagina() const;
  // Height of the last line drawn, tenths of a millimetre.
  int AltezzaUsata() const { return m_nAltezza; }

 private:
  void OnLostFocusDa();
  void OnLostFocusA();
  int m_nAllineamento = 1;  // 0 left, 1 centre, 2 right: the drawing format
  int m_nVerticale = 0;     // 0 top, 8 foot
  int m_nAltezza = 0;
};
