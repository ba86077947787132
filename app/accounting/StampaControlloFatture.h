// CStampaControlloFatture, "Stampa Controllo Fatture": the issued and
// received invoice movements of a number and date range, each with its
// customer or supplier row, its VAT rows and its revenue or cost rows with
// their VAT causal (a causal missing from the VAT-causal file shows
// "*** ERRORE ***"), listed and printed one block an invoice; a block grows
// with its rows and pages break between blocks. The scan runs on the
// dialog's thread and pumps messages; nothing is written.
#pragma once

#include <vector>

#include "ReportFrame.h"
#include "StampeContabili.h"

class CReportList;

class CStampaControlloFatture : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaNumero = 1880, kANumero = 1891, kDaData = 1481, kAData = 1486, kEmesse = 1892,
                       kRicevute = 1425, kElabora = 2086, kLista = 1128, kTotDare = 1796, kTotAvere = 1797,
                       kSaldo = 1886;

  explicit CStampaControlloFatture(QWidget* parent = nullptr);
  ~CStampaControlloFatture() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  const std::vector<orv::accounting::RigaControllo>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return static_cast<int>(m_Pagine.size()); }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void DateLasciate();
  void NumeriLasciati();

  int32_t m_nPrimo = 0, m_nUltimo = 0;
  double m_dDa = 0, m_dA = 0;
  std::vector<orv::accounting::RigaControllo> m_Righe;
  std::vector<int32_t> m_Pagine;  // first invoice ordinal of each page
  CReportList* m_pLista = nullptr;
};
