// CChiusuraIVAPeriodo, "Chiusura IVA del periodo": the settlement of a
// month, a quarter or the year from the VAT progressives and the credit
// carried into the period; the amounts may be corrected by hand before the
// one-page annotation is printed and a resulting credit is carried into
// the next month ("A&ggiorna").
#pragma once

#include "LiquidazioneIva.h"
#include "ZEFPrnPreViewDlg.h"

class CChiusuraIVAPeriodo : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int kEtichettaPeriodo = 1869, kPeriodo = 1874, kNotaPeriodo = 1870, kDescrizione = 1168,
                       kTabellaPrecedente = 1879, kTabellaPeriodo = 1424, kVendite = 1179, kAcquisti = 1186,
                       kCorrispettivi = 1180, kCredito = 1195, kDebito = 1198, kAggiorna = 1877;

  explicit CChiusuraIVAPeriodo(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  // Period field left: a new valid period reads the progressives and the
  // credit again; an invalid one disables printing and storing. False
  // when the period in the field is not valid.
  bool CalcolaPeriodo();
  void CalcolaDebito();
  void OnAggiorna();

  const PeriodoIVA& Periodo() const { return m_Periodo; }
  const LiquidazioneIVA& Liquidazione() const { return m_Liquidazione; }

 private:
  void AbilitaStampa(bool stampa, bool aggiorna);

  bool m_bTrimestrale = false;
  PeriodoIVA m_Periodo;
  LiquidazioneIVA m_Liquidazione;
};
