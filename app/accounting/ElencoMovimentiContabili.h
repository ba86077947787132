// CElencoMovimentiContabili, "Elenco Movimenti Contabili": the rows of one
// account registered in a date range, optionally of one causal, with the
// running balance from the first row listed and the period totals, on the
// report frame (the scan runs on the dialog's thread and pumps messages).
// A double click opens the movement in the movement edit and runs the list
// again. The print has 40 rows a page, two lines each, and the period
// totals on the last page. Column widths live in the profile section "CNT".
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"
#include "StampeContabili.h"

class CReportList;

class CElencoMovimentiContabili : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kConto = 1714, kCodConto = 1716, kDesConto = 1719,
                       kCercaConto = 1721, kCausale = 1804, kDesCausale = 1806, kCercaCausale = 1836, kElabora = 2086,
                       kLista = 1128, kTotDare = 1796, kTotAvere = 1797, kSaldo = 1886;

  explicit CElencoMovimentiContabili(QWidget* parent = nullptr);
  ~CElencoMovimentiContabili() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnFieldSearch(int which);
  void ModificaMovimento();

  const std::vector<orv::accounting::RigaEstratto>& Righe() const { return m_Righe; }
  const orv::accounting::TotaliEstratto& Totali() const { return m_Totali; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void ContoLasciato(bool perCodice);
  void CausaleLasciata();
  void DateLasciate();
  void MostraTotali();
  void SalvaLarghezzeColonne();

  tag_RecAna m_Conto;
  tag_CCO m_Causale;
  tag_TabC1 m_Parametri;
  double m_dDa = 0, m_dA = 0;
  std::vector<orv::accounting::RigaEstratto> m_Righe;
  orv::accounting::TotaliEstratto m_Totali;
  int m_nPagine = 0;
  CReportList* m_pLista = nullptr;
};
