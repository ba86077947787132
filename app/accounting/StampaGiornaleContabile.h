// CStampaGiornaleContabile, "Stampa Giornale Contabile": the general
// journal of a date range on the report frame. The lines are collected by a
// worker thread at normal priority and reach the list, with the totals
// growing, through queued calls; a complete run sorts and numbers them on
// from "Ultima riga" and carries the progressives. The print has 70 lines
// a page (35 on two lines when the parameters ask so), page totals, and on
// the last page the journal and progressive totals. Nothing is written.
#pragma once

#include <vector>

#include "Avvisi.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"
#include "StampeContabili.h"

class CReportList;

class CStampaGiornaleContabile : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kUltimaRiga = 1480, kProgDare = 1494, kProgAvere = 1498,
                       kTotDare = 1796, kTotAvere = 1797, kDiff = 1790, kTotProgDare = 1798, kTotProgAvere = 1799,
                       kDiffProg = 1801, kLista = 1128, kElabora = 2086, kAzzera = 2088;

  explicit CStampaGiornaleContabile(QWidget* parent = nullptr);
  ~CStampaGiornaleContabile() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnAzzera();

  const std::vector<orv::accounting::RigaGiornale>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return m_nPagine; }
  tag_TabC1 m_Parametri;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  struct Totali {
    double dare = 0, avere = 0, progDare = 0, progAvere = 0;
  };
  void AzzeraTotali();
  void Aggiungi(const orv::accounting::RigaGiornale& r);
  void AddRigaLista(int indice, const orv::accounting::RigaGiornale& r);
  void ShowTotali();
  void StampaPagina(int pagina, bool dueRighe);

  std::vector<orv::accounting::RigaGiornale> m_Righe;
  Totali m_Totali;
  DestinoAvvisi m_Avvisi;  // the scan's notices, shown at the end of the run
  int m_nPagine = 0;
  CReportList* m_pLista = nullptr;
};
