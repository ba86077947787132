// CStampaMovimentiContabili, "Stampa Movimenti Contabili": whole movements
// of a number range whose first row lies in a date range and whose causal
// is of a chosen kind, every row listed with the totals and written into
// the XML report "StampaMovCon" with its period; "Visualizza" shows the
// report this run saved (a stopped run's report is marked partial). The
// scan runs on the dialog's thread and pumps messages.
#pragma once

#include <vector>

#include "ReportFrame.h"
#include "StampeContabili.h"

class CReportList;
class QProgressBar;

class CStampaMovimentiContabili : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaNumero = 1880, kANumero = 1891, kDaData = 1481, kAData = 1486, kEmesse = 1892,
                       kRicevute = 1425, kCorrispettivi = 1433, kAltri = 1430, kElabora = 2086, kLettura = 1794,
                       kLista = 1128, kTotDare = 1796, kTotAvere = 1797, kSaldo = 1886, kVisualizza = 1994;

  explicit CStampaMovimentiContabili(QWidget* parent = nullptr);
  ~CStampaMovimentiContabili() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void OnVisualizza();

  const std::vector<orv::accounting::MovimentoStampa>& Movimenti() const { return m_Movimenti; }
  CReportList* Lista() const { return m_pLista; }
  std::string PercorsoXml() const;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Movimenti.empty(); }

 private:
  void DateLasciate();
  void NumeriLasciati();
  void MostraTotali();

  int32_t m_nPrimo = 0, m_nUltimo = 0;  // first and last movement numbers of the file
  double m_dDa = 0, m_dA = 0;
  double m_dDare = 0, m_dAvere = 0;
  std::vector<orv::accounting::MovimentoStampa> m_Movimenti;
  CReportList* m_pLista = nullptr;
  QProgressBar* m_pLettura = nullptr;
};
