// CStampaIncongruenze, "Stampa incongruenze": the stock inconsistencies on
// the report frame, printed, and their correcting movements generated with
// the causal typed.
#pragma once

#include <vector>

#include "ReportFrame.h"
#include "UtilitaMagazzino.h"

// Declares a report dialog that keeps its scan result in m_Righe, shows it in m_pLista and prints
// or corrects the stock from it.
class CReportList;

class CStampaIncongruenze : public CReportFrame {
  Q_OBJECT
 public:
  // Shared by OnPreparePrinting and OnPrint, which must agree on it or rows would be skipped or
  // repeated between pages.
  static constexpr int kRighePerPagina = 80;
  static constexpr int kData = 1951, kQuantita = 1954, kPrezzi = 1427, kElabora = 2086, kLista = 1128, kCausale = 1064,
                       kDesCausale = 1640, kCercaCausale = 2048, kDataMovimento = 1363, kGenera = 3;
  explicit CStampaIncongruenze(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  // "Genera movimenti".
  void OnGeneraMovimenti();

  const std::vector<tag_IncMag>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void InsertRigaLista(const tag_IncMag& r);
  // Created in the constructor with the dialog as parent; not deleted here.
  CReportList* m_pLista = nullptr;
  std::vector<tag_IncMag> m_Righe;
  SelIncongruenze m_Sel;
  // Set by OnPreparePrinting, so it is 0 until a print is prepared.
  int m_nPagine = 0;
};
