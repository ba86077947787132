// CStampaPianoDeiConti, "Stampa Piano dei Conti": the chart of accounts in
// one of three selections (every ledger with the sub-accounts, the customer
// ledgers with their customers, the supplier ledgers with their suppliers)
// and three orders (number, code, description). Every print and export
// first rebuilds the rows from the names file. The export writes an XML
// spreadsheet in the reading layout or, with "Estrazione per scambio dai",
// in the exchange layout of one flat row per customer or supplier; it
// reads notes, invoicing data and tables without creating any record.
#pragma once

#include <string>
#include <vector>

#include "RecordsAnagrafica.h"
#include "ZEFPrnPreViewDlg.h"

class CStampaPianoDeiConti : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int kSottoconti = 1791, kClienti = 1792, kFornitori = 1793, kNumero = 1637, kCodice = 1641,
                       kDescrizione = 1154, kFileXml = 1876, kScambio = 2102, kAvanzamento = 1794, kContatore = 1519,
                       kLetto = 1795;

  explicit CStampaPianoDeiConti(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  // Rebuilds the rows for the selection and order of the radio buttons:
  // 1 when complete.
  int PreparaDati();
  void OnFileXml();
  // 1 when the file is in place.
  int EsportaExcel(const std::string& path);
  int EsportaScambioDati(const std::string& path);

  const std::vector<tag_RecAna>& Righe() const { return m_Righe; }
  int m_nSelezione = 0;  // 0 sub-accounts, 1 customers, 2 suppliers
  int m_nOrdine = 0;     // 0 number, 1 code, 2 description
  int m_nRighePerPagina = 80;
  int m_nPagine = 0;
  std::string m_strFileXml;

 private:
  void LeggiScelte();
  std::vector<tag_RecAna> m_Righe;
};
