// CEditDettaglioOrdineFornitore: the edit of one supplier-order line, twin
// of the customer-order line edit: the article with the supplier's own
// article code and purchase price, the customer the goods are ordered for,
// saved or deleted through the supplier-order line runner (line, its
// movement and the order totals in one transaction).
#pragma once

#include "EditDettaglioOrdine.h"

class QComboBox;

class CEditDettaglioOrdineFornitore : public CEditDettaglioOrdine<tag_DOF, tag_OFO> {
  Q_OBJECT
 public:
  explicit CEditDettaglioOrdineFornitore(QWidget* parent = nullptr);

  static constexpr int kCliente = 1320;

  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnSelChangeCliente();
  QComboBox* Clienti() const { return m_pCliente; }

 protected:
  const char* Titolo() const override { return "Scheda Dettaglio Ordine Fornitore - "; }
  void PreparaCampi() override;
  void DopoLettura() override { RiempiClienti(); }
  void MostraAltri() override;
  void ArticoloScelto() override;

 private:
  void RiempiClienti();
  QComboBox* m_pCliente = nullptr;
};
