// CControlloPagamentiContabilizzati: the payments of a date range whose
// posted mark disagrees with the payment movements, and the payment
// movements no payment accounts for; "&Ripara" marks the payments that
// have their movement, "E&strazione" writes the list as a spreadsheet.
#pragma once

#include <string>

#include "Contabilizzazioni.h"
#include "ReportFrame.h"
#include "TotaliPDC.h"

class CReportList;
class QProgressBar;

class CControlloPagamentiContabilizzati : public CReportFrame, private IAvanzamentoTotali {
  Q_OBJECT

 public:
  static constexpr int kLista = 1128, kDaData = 1481, kAData = 1486, kElabora = 2086, kEstrazione = 1876,
                       kRipara = 2087, kAttesa = 1945;

  explicit CControlloPagamentiContabilizzati(QWidget* parent = nullptr);
  ~CControlloPagamentiContabilizzati() override;
  bool OnInitDialog() override;

  CReportList* Lista() const { return m_pLista; }
  const orv::accounting::EsitoControllo& Esito() const { return m_Esito; }
  // Writes the spreadsheet to path (tests; the button asks for the file).
  int Estrai(const std::string& path);

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Esito.pagamenti.empty() || !m_Esito.movimenti.empty(); }

 private:
  void Inizio(long) override {}
  void Record(long, const std::string&) override {}
  bool Continua() override;
  void OnEstrazione();
  void OnRipara();

  CReportList* m_pLista = nullptr;
  QProgressBar* m_pAttesa = nullptr;
  tag_TabC1 m_Parametri;
  orv::accounting::EsitoControllo m_Esito;
  std::atomic<int>* m_pRunning = nullptr;
  std::string m_strFile;
};
