// CProspettoMerceConsegnata, "Prospetto Merce Consegnata": the goods
// delivered to one customer in a date range, article by article and
// transport causal by transport causal, from its delivery notes and then
// its accompanying invoices, optionally for one article category; the
// average prices and values, the total value, a print of 80 rows a page and
// an XML spreadsheet export. The scan runs on the UI thread and pumps
// messages; "&Elabora" pressed again stops it.
#pragma once

#include <string>
#include <vector>

#include "RiepiloghiVendite.h"
#include "ReportFrame.h"

class CReportList;
class CWaitBar;

class CProspettoMerceConsegnata : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;
  static constexpr int kDaData = 1481, kAData = 1486, kCausale = 1328, kDesCausale = 1603, kCercaCausale = 1575,
                       kNumCliente = 1343, kCodCliente = 1345, kDesCliente = 1346, kCercaCliente = 1445,
                       kCategoria = 1024, kDesCategoria = 1211, kCercaCategoria = 1664, kElabora = 2086, kLista = 1969,
                       kEstrazione = 1876, kPrezzi = 2047, kTotale = 1635, kWaitBar = 1945;

  explicit CProspettoMerceConsegnata(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnFieldSearch(int indice);
  void OnEstrazione();
  // 1 when every write succeeded.
  int ScriviFileXML(const std::string& path);

  CReportList* Lista() const { return m_pLista; }
  const std::vector<tag_ProVen>& Righe() const { return m_Righe; }
  double Totale() const { return m_dTotale; }

  tag_RecAna m_Cliente;
  tag_CTG m_Categoria;
  tag_TabF1 m_ParametriFatturazione;
  std::string m_strFileXml;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  bool ConPrezzi() const;

  std::vector<tag_ProVen> m_Righe;
  double m_dTotale = 0;
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pWaitBar = nullptr;
};
