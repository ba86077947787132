// CStampaFatturaAccompagnatoria: prints one accompanying invoice with
// layout "FatAcc", with the transport data the user completes (parcels,
// weights, aspect, who transports, start of transport, carriers); it
// previews, prints, prints directly, or prints to PDF and mails it. With
// "Memorizza" the printed transport data go back into the caller's header.
#pragma once

#include <string>
#include <vector>

#include "CommonPrint.h"
#include "LayoutRecords.h"
#include "RecordsTabelle.h"
#include "ZEFPrnPreViewDlg.h"

class QComboBox;
class QLabel;
class QSpinBox;

class CStampaFatturaAccompagnatoria : public CZEFPrnPreViewDlg {
  Q_OBJECT

 public:
  explicit CStampaFatturaAccompagnatoria(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnCancel() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  tag_FDV m_Testata;                      // the document
  tag_FDV* m_pRecordChiamante = nullptr;  // the caller's header: "Memorizza" writes the transport data into it
  // The header as the last print printed it (its identity too), the
  // invoice its stamps go on; before a print, the invoice the window shows.
  const tag_FDV& CopiaStampata() const { return m_bStampata ? m_Stampata : m_Testata; }
  int m_nInizioTrasporto = 0;  // 0 "Corrente", 1 "Memorizzata", 2 "Vuota"
  int m_nVettore[2] = {0, 0};  // 0 "Da Intestazione", 1 "Memorizzato", 2 "Vuoto"

  void CaricaFattura();
  void AggiornaDatiTrasporto();
  void OnInizioTrasporto();
  void OnSelChangeTrasporto();
  void OnVettore(int v);
  void OnEMail();
  void OnSelChangeModulo();

  const std::vector<tag_PagFDV>& Pagine() const { return m_Pagine; }
  int Stampata() const { return m_bStampata; }

  static constexpr int kColli = 1469, kPesoLordo = 1472, kPesoNetto = 1475, kAspetto = 1478, kTrasporto = 1021,
                       kModulo = 1023, kData = 1481, kOra = 1484;
  static constexpr int kCorrente = 1927, kMemorizzata = 1928, kVuota = 1929;
  static constexpr int kVettore1[3] = {1245, 1246, 1249}, kVettore2[3] = {1261, 1263, 1265};
  static constexpr int kRadio1[3] = {1920, 1931, 1933}, kRadio2[3] = {1934, 1935, 1936};
  static constexpr int kStampaQuantita = 1596, kMemorizza = 1598, kCopie = 1912, kEMail = 57610, kDestinatario = 2125;

 private:
  void LeggiLayout(bool varianti);

  tag_FDV m_Memorizzata;
  tag_TabF1 m_Parametri;
  tag_TabSMTP m_Smtp;
  LayoutDocumento m_Lay;
  std::vector<std::string> m_Varianti;
  std::vector<tag_PagFDV> m_Pagine;
  int m_nDettagliPerPagina = 0;
  int m_bStampata = 0;
  tag_FDV m_Stampata;
  int m_bEsito = 1;
  bool aggiornando_ = false;
  QComboBox* trasporto_ = nullptr;
  QComboBox* modulo_ = nullptr;
  QLabel* destinatario_ = nullptr;
  QSpinBox* copie_ = nullptr;
};
