// A sample print dialog as the program's print dialogs are written: three
// print buttons, a page count, and two pages drawn with every primitive.
#pragma once

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "ZEFPrnPreViewDlg.h"

class CSampleDlg : public CZEFPrnPreViewDlg {
  Q_OBJECT

 public:
  explicit CSampleDlg(QWidget* parent = nullptr);

  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  int m_nPages = 2;
  bool m_bFailPrepare = false;
  std::vector<unsigned> printedPages;
  std::vector<int> copyOfPage;  // m_nCopy while each page was drawn
  std::function<void()> onEndPrinting;
  tag_PrmDeviceCaps lastCaps{};
  QTemporaryDir pictures;
  std::string bitmapFile;  // a green BMP
  int loadResult = -1;
};
