// CSituazioneCliFor, "Situazione Clienti" / "Situazione Fornitori": the
// taxable, VAT and exempt amounts of the movement rows registered on each
// customer's or supplier's account between two dates, with their totals.
// A click on a column heading sorts by it (the other way on a second
// click); prints 75 rows a page with the totals under the last one and
// exports an XML spreadsheet. The scan runs on the dialog's thread.
#pragma once

#include <string>
#include <vector>

#include "BilanciContabili.h"
#include "ReportFrame.h"

class CReportList;

class CSituazioneCliFor : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 75;
  static constexpr int kLista = 1128, kClienti = 1394, kFornitori = 1396, kDaData = 1481, kAData = 1486,
                       kElabora = 2086, kFileXml = 1876, kImponibile = 1499, kIVA = 1853, kEsente = 1724,
                       kTotale = 1642;

  explicit CSituazioneCliFor(QWidget* parent = nullptr);
  ~CSituazioneCliFor() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnTipo();
  void OnKillFocusData();
  void OnOrdina(int colonna);
  void OnFileXml();
  int EsportaExcel(const std::string& path);

  CReportList* Lista() const { return m_pLista; }
  const std::vector<tag_SitClFo>& Righe() const { return m_Righe; }
  int m_nTipo = 0;  // 0 customers, 1 suppliers
  std::string m_strFileXml;
  int m_nPagine = 0;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void Aggiungi(const tag_SitClFo& s);
  void MostraTotali();

  std::vector<tag_SitClFo> m_Righe;
  double m_dImponibile = 0, m_dIVA = 0, m_dEsente = 0, m_dImpEse = 0, m_dTotale = 0;
  CReportList* m_pLista = nullptr;
};
