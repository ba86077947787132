// CElencoPagamenti, "Elenco Pagamenti Fatture Emesse": every payment of the
// sales invoices of a date range, optionally of a range of numbers and one
// customer, listed with the running total and written as the XML report
// "ElencoPagamenti"; "Stampa" shows the report this run saved (a stopped
// run's is marked partial). On the report frame; the scan runs on the
// dialog's thread and pumps messages.
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "ReportFrame.h"
#include "ResiduoPagamenti.h"

class CReportList;
class CWaitBar;

class CElencoPagamenti : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759, kCliente = 1343,
                       kCodCliente = 1345, kDesCliente = 1346, kCercaCliente = 1445, kElabora = 2086, kStampa = 1994,
                       kTotale = 1765, kLista = 1998, kAttesa = 1957;

  explicit CElencoPagamenti(QWidget* parent = nullptr);
  ~CElencoPagamenti() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void OnStampa();

  const std::vector<orv::payments::RigaPagamento>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  std::string PercorsoXml() const;

 protected:
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  tag_RecAna m_Cliente;
  std::vector<orv::payments::RigaPagamento> m_Righe;
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pAttesa = nullptr;
};
