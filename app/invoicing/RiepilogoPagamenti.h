// CRiepilogoPagamenti, "Riepilogo Pagamenti Fatture Emesse": the sales
// invoices of a date range, optionally of a range of numbers and one
// customer, one row each with its total, paid and still to pay and a bar
// icon of the unpaid share, filtered by payment state and optionally ordered
// by zone; totals under the list; "&Modifica" opens the invoice and
// refreshes its row. Printed 70 rows a page. On the report frame; the scan
// runs on the dialog's thread and pumps messages.
#pragma once

#include <vector>

#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"
#include "ResiduoPagamenti.h"

class CReportList;
class CWaitBar;

class CRiepilogoPagamenti : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759, kCliente = 1343,
                       kCodCliente = 1345, kDesCliente = 1346, kCercaCliente = 1445, kTutte = 1390, kDaPagare = 1774,
                       kPagate = 1776, kPerZona = 1956, kElabora = 2086, kModifica = 1066, kTotaleFatture = 1771,
                       kTotalePagato = 1765, kTotaleDaPagare = 1769, kLista = 1751, kAttesa = 1957;

  explicit CRiepilogoPagamenti(QWidget* parent = nullptr);
  ~CRiepilogoPagamenti() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void ModificaFattura();

  const std::vector<orv::payments::RigaRiepilogoPagamento>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return m_nPagine; }
  // Icon index of a list row, -1 when none.
  int IconaRiga(int row) const;

 protected:
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  int Stato() const;
  void AggiungiRiga(int index, const orv::payments::RigaRiepilogoPagamento& r);
  void ImpostaImporti(int index, const orv::payments::RigaRiepilogoPagamento& r);
  void MostraTotali();

  tag_RecAna m_Cliente;
  tag_TabZONE m_Zone;
  std::vector<orv::payments::RigaRiepilogoPagamento> m_Righe;
  double m_Totali[3] = {0, 0, 0};  // invoices, paid, to pay
  int m_nPagine = 0;
  double m_DaData = 0, m_AData = 0;  // the period of the last run, for the print
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pAttesa = nullptr;
};
