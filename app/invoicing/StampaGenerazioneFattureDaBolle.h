// CStampaGenerazioneFattureDaBolle, "Stampa da generazione fatture da
// bolle": the invoices that the generation would write from the active
// rows of the working file, 40 lines a page, each invoice with its
// customer, lines and reference rows, and on its last page the VAT
// summary and the totals. It writes nothing.
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "ZEFPrnPreViewDlg.h"

// One printed page of the report.
struct tag_PrnFormFDV {
  int nPagina = 0;         // within the report, from 1
  int nPaginaFattura = 0;  // within its invoice, from 1
  int nPagineFattura = 0;  // pages of its invoice
  tag_FDV Testata;
  tag_RiepIVA Riepilogo;
  tag_RecAna Cliente;
  std::vector<tag_DFV> Righe;  // at most kRighePerPagina
};

class CStampaGenerazioneFattureDaBolle : public CZEFPrnPreViewDlg {
  Q_OBJECT

 public:
  explicit CStampaGenerazioneFattureDaBolle(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void CostruisciFatture();
  const std::vector<tag_PrnFormFDV>& Pagine() const { return m_arrPagine; }

  static constexpr int kRighePerPagina = 40;
  static constexpr int kBolleDisattivate = 1589, kFattureDaGenerare = 1591;

 private:
  void CostruisciPagine(const tag_FDV& testata, const tag_RiepIVA& riepilogo, const std::vector<tag_DFV>& righe);

  std::vector<tag_PrnFormFDV> m_arrPagine;
  int m_nPagine = 0;
};
