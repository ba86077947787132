// CRiepilogoProvvigioni, "Riepilogo Provvigioni": every invoice line that
// carries an agent, of a range of documents and optionally one agent, with
// its amount after its own discounts, its commission rate and amount as
// stored when the line was priced; sorted by agent, customer and article,
// the two grand totals, and a print agent by agent (a new agent starts a
// page, at most 70 lines a page with the customer headings). A report
// dialog on the report frame: the scan runs in a worker thread at the
// lowest priority and hands its result over by a queued call; "&Elabora"
// pressed again stops it, and the dialog stops and joins it before it
// closes. A stopped or failed run leaves the previous list as it was.
#pragma once

#include <vector>

#include "ReportFrame.h"
#include "RiepiloghiVendite.h"

class CReportList;
class CWaitBar;

class CRiepilogoProvvigioni : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kLimiteRighe = 70;
  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759, kNumAgente = 1269,
                       kCodAgente = 1150, kDesAgente = 1272, kCercaAgente = 1275, kLista = 1128, kTotaleFatture = 1771,
                       kTotaleProvvigioni = 1952, kElabora = 2086, kModifica = 1066, kWaitBar = 1945;

  explicit CRiepilogoProvvigioni(QWidget* parent = nullptr);
  ~CRiepilogoProvvigioni() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void RiempiLista();
  void OnFieldSearch();

  CReportList* Lista() const { return m_pLista; }
  const std::vector<tag_RiepPro>& Righe() const { return m_Righe; }
  int Pagine() const { return m_nPagine; }

  tag_RecAna m_Agente;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  std::vector<tag_RiepPro> m_Righe;
  EsitoRiepilogoProvvigioni m_Esito;  // handed over by the worker
  int m_nPagine = 0;
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pWaitBar = nullptr;
};
