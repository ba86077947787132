// CRiallineaPagamentiFDV, "Riallineamento Pagamenti su Fatture di
// Vendita": the paid amount of every sales invoice recomputed from its
// payments, on the batch progress dialog; the pass runs on the dialog's
// thread and pumps messages after every invoice.
#pragma once

#include "DlgAvanzamento.h"

class CRiallineaPagamentiFDV : public CDlgAvanzamento {
  Q_OBJECT

 public:
  explicit CRiallineaPagamentiFDV(QWidget* parent = nullptr);
  bool OnInitDialog() override;

 protected:
  void Elabora() override;
};
