// CRiepilogoProvvigioni, "Riepilogo Provvigioni": every invoice line that
// carries an agent, of a range of documents and optionally one agent, with
// its amount after its own discounts, its commission rate and amount as
// stored when the line was priced; sorted by agent, customer and article,
// the two grand totals, and a print agent by agent (a new agent starts a
// page, at most 70 lines a page with the customer headings). The scan runs
// on the UI thread and pumps messages; "&Elabora" pressed again stops it.
#pragma once

#include <map>
#include <vector>

#include "RiepiloghiVendite.h"
#include "ZEFPrnPreViewDlg.h"

class CReportList;
class CWaitBar;

class CRiepilogoProvvigioni : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int kLimiteRighe = 70;
  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759, kNumAgente = 1269,
                       kCodAgente = 1150, kDesAgente = 1272, kCercaAgente = 1275, kLista = 1128,
                       kTotaleFatture = 1771, kTotaleProvvigioni = 1952, kElabora = 2086, kModifica = 1066,
                       kWaitBar = 1945;

  explicit CRiepilogoProvvigioni(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  // Closing stops a running scan at its next test.
  void done(int result) override;

  void OnElabora();
  void Elabora();
  void RiempiLista();
  void OnFieldSearch();

  CReportList* Lista() const { return m_pLista; }
  const std::vector<tag_RiepPro>& Righe() const { return m_Righe; }
  int Pagine() const { return m_nPagine; }
  bool InElaborazione() const { return m_bElaborazione == 1; }

  tag_RecAna m_Agente;

 private:
  std::vector<tag_RiepPro> m_Righe;
  int m_bElaborazione = 0;
  int m_nPagine = 0;
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pWaitBar = nullptr;
};
