// The due-date schedules: CScadenzarioClientiFornitori ("Scadenzario per
// Cliente" or "per Fornitore": due dates of a range, of one name or all,
// amounts by payment kind and a total after each month and a grand total) and
// CStampaScadenzario ("Stampa Scadenzario": receivables and payables per
// day and kind, one page per month). Both list the result, keep their
// column widths in the profile section "FAT" and print through the
// preview base.
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "Scadenzari.h"
#include "ReportFrame.h"

class CReportList;

class CScadenzarioClientiFornitori : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDal = 1481, kAl = 1486, kNumero = 1714, kCodice = 1716, kNome = 1719, kCerca = 1721,
                       kElabora = 2086, kLista = 1128;
  explicit CScadenzarioClientiFornitori(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void Elabora() { OnElabora(); }
  void OnCliForKillFocus(bool codice);
  void OnDateKillFocus();
  void SalvaLarghezzeColonne();
  CReportList* Lista() const { return m_pLista; }

  int m_nCliFor = 0;
  std::vector<tag_TmpSCCF> m_Righe;
  int m_nPagine = 0;
  tag_RecAna m_Nome;

 protected:
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void MostraImporti(int row, const tag_TmpSCCF& r);
  CReportList* m_pLista = nullptr;
  EsitoScadenzario m_Esito;
};

class CStampaScadenzario : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kClienti = 1907, kFornitori = 1426, kElabora = 2086,
                       kLista = 1128;
  explicit CStampaScadenzario(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnCancel() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void ElaboraScadenzario() { OnElabora(); }
  void SalvaLarghezzeColonne();
  CReportList* Lista() const { return m_pLista; }

  std::vector<tag_TmpSCAD> m_arrScadenze;
  int m_nPagine = 0;

 protected:
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_arrScadenze.empty(); }

 private:
  void MostraImporti(int row, const double* importi, double totale);
  CReportList* m_pLista = nullptr;
  EsitoScadenzario m_Esito;
};
