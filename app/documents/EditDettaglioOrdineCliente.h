// CEditDettaglioOrdineCliente: the edit of one customer-order line, with
// its sales account, agent, commission and margin. It saves or deletes the
// line through the customer-order line runner (line, committed-quantity
// movements and order totals in one transaction; the order header with
// its first line).
#pragma once

#include "EditDettaglioOrdine.h"

class CEditDettaglioOrdineCliente : public CEditDettaglioOrdine<tag_DOC, tag_OCL> {
  Q_OBJECT
 public:
  explicit CEditDettaglioOrdineCliente(QWidget* parent = nullptr);

  // Item numbers beside the shared ones.
  static constexpr int kConto = 1284, kCodiceConto = 1111, kNomeConto = 1226, kAgente = 1269, kCodiceAgente = 1150,
                       kNomeAgente = 1272, kProvvigione = 1122, kMargine = 2089;
  static constexpr int kCercaConto = 1220, kCercaAgente = 1275;

  void DoDataExchange(win::CDataExchange* pDX) override;
  void MostraImporti() override;
  void OnFieldSearch(int quale, int come) override;

 protected:
  const char* Titolo() const override { return "Scheda Dettaglio Ordine Cliente - "; }
  void PreparaCampi() override;
  void MostraAltri() override;
  void RicercheF1(QWidget* target) override;

 private:
  QLabel* m_pMargine = nullptr;
};
