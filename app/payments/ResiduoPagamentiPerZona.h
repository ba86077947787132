// CResiduoPagamentiPerZona, "Residuo Pagamenti per Zona": the issued
// invoices of a date range not yet fully paid, with their payments, for one
// customer or all, grouped by zone and customer, written as the XML report
// "ResiduoPagamentiPerZona" and shown only after this run saved it. On the
// report frame; the scan runs on the dialog's thread and pumps messages.
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "ReportFrame.h"
#include "ResiduoPagamenti.h"

class CWaitBar;

class CResiduoPagamentiPerZona : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kCliente = 1343, kCodCliente = 1345, kDesCliente = 1346,
                       kCercaCliente = 1445, kElabora = 2086, kAttesa = 1957;

  explicit CResiduoPagamentiPerZona(QWidget* parent = nullptr);
  ~CResiduoPagamentiPerZona() override;

  bool OnInitDialog() override;
  const std::vector<orv::payments::RigaResiduo>& Righe() const { return m_Righe; }
  std::string PercorsoXml() const;

 protected:
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  tag_RecAna m_Cliente;
  std::vector<orv::payments::RigaResiduo> m_Righe;
  CWaitBar* m_pAttesa = nullptr;
};
