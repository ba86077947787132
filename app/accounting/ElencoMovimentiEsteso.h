// CCNTElencoMovimenti, "Elenco Movimenti Contabili" (extended): the rows of
// every account of a range of the names file, in the chosen print order
// and of the chosen kind, over a date range and optionally one causal,
// each account with its running balance and totals, written as the XML
// report "ElencoMovimentiContabili" and shown in the report view. The scan
// runs on the dialog's thread and pumps messages; a stopped run writes no
// report, and a run without rows says so.
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"
#include "StampeContabili.h"

class CWaitBar;

class CCNTElencoMovimenti : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kDal = 1757, kCodDal = 1762, kDesDal = 1723, kCercaDal = 1939,
                       kAl = 1759, kCodAl = 1767, kDesAl = 1726, kCercaAl = 1942, kCausale = 1804, kDesCausale = 1806,
                       kCercaCausale = 1836, kNumero = 2076, kCodice = 2078, kDescrizione = 2070, kTutti = 2072,
                       kSottoconti = 2093, kClienti = 2094, kFornitori = 2095, kAttesa = 1957, kElabora = 2086;

  explicit CCNTElencoMovimenti(QWidget* parent = nullptr);
  ~CCNTElencoMovimenti() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void OnFieldSearch(int which);
  void OrdinaConti();

  const std::vector<orv::accounting::ContoElenco>& Conti() const { return m_Conti; }
  const tag_RecAna& Dal() const { return m_Dal; }
  const tag_RecAna& Al() const { return m_Al; }
  // The report file of the last run that wrote one.
  std::string PercorsoXml() const;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Conti.empty(); }

 private:
  int Ordine() const;
  int Tipo() const;
  void ContoLasciato(bool fine, bool perCodice);
  void CausaleLasciata();
  void MostraConto(bool fine);

  tag_RecAna m_Dal, m_Al;
  tag_CCO m_Causale;
  tag_TabC1 m_Parametri;
  double m_dDa = 0, m_dA = 0;
  std::vector<orv::accounting::ContoElenco> m_Conti;
  CWaitBar* m_pAttesa = nullptr;
};
