// CEditFatturaDiVenditaCIG, the page "Dati CIG" of the sales-invoice edit:
// the purchase-order references of the e-invoice, edited in the owner's
// working header.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsDocumenti.h"

class CEditFatturaDiVenditaCIG : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditFatturaDiVenditaCIG(QWidget* parent = nullptr);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void CaricaDatiCIG();
  void OnModificaCIG();

  int m_nTipoDatiFatt = 0;
  tag_FDV* m_pTestata = nullptr;              // the owner's working header
  std::function<void()> m_OnModificaTestata;  // the owner's handler
  std::function<void()> m_OnEscape;           // focus to the owner's customer

  static constexpr int kIDDocumento = 2126, kData = 2127, kCommessa = 1479, kCUP = 1480, kCIG = 1481;

 private:
  bool caricando_ = false;
};
