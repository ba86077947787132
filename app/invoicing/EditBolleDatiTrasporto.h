// CEditBolleDatiTrasporto, the page "Dati Trasporto" of the sales
// delivery-note and sales-invoice edits: packages, weights, volume,
// appearance, who transports, the start of transport and two carriers,
// shown from and stored into the transport block of the owner's working
// header. Every change is reported to the owner so it can compare its
// header with the saved copy.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsDocumenti.h"

class QComboBox;

// Owners of the transport page: DATIFATT_BDV and DATIFATT_FDV
// (RecordsAnagrafica.h, with the invoicing-data pages).

class CEditBolleDatiTrasporto : public win::CDialog {
  Q_OBJECT

 public:
  explicit CEditBolleDatiTrasporto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void ShowDatiTrasporto();
  void StoreDatiTrasporto();
  // Tells the owner (delivery-note or invoice edit) that its header changed.
  void OnModificaDati();

  // Binds the page to the transport block of the owner's header: the page
  // reads it when shown and writes it back when stored.
  template <typename Testata>
  void LegaTestata(Testata* testata) {
    m_LeggiTrasporto = [testata] { return testata->Trasporto(); };
    m_ScriviTrasporto = [testata](const tag_DatiTrasporto& t) { testata->SetTrasporto(t); };
  }

  int m_nTipoDatiFatt = 0;
  std::function<void()> m_OnModificaTestata;  // the owner's handler
  std::function<tag_DatiTrasporto()> m_LeggiTrasporto;
  std::function<void(const tag_DatiTrasporto&)> m_ScriviTrasporto;

  // Item numbers.
  static constexpr int kColli = 1469;
  static constexpr int kPesoLordo = 1472;
  static constexpr int kPesoNetto = 1475;
  static constexpr int kVolume = 1476;
  static constexpr int kAspetto = 1478;
  static constexpr int kData = 1481;
  static constexpr int kOra = 1484;
  static constexpr int kTrasporto = 1021;
  static constexpr int kVettore1[3] = {1245, 1246, 1249};
  static constexpr int kVettore2[3] = {1261, 1263, 1265};
  static constexpr int kNumeroCliente = 1343;  // the owner's field Escape goes to

 private:
  QComboBox* trasporto_ = nullptr;
};
