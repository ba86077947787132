// CRiaggiornaArticoli: the article re-update on the progress dialog of the
// account totals, on the dialog's thread; it ends with its count.
#pragma once

#include "DlgAvanzamento.h"
#include "UtilitaMagazzino.h"

class CRiaggiornaArticoli : public CDlgAvanzamento {
  Q_OBJECT
 public:
  explicit CRiaggiornaArticoli(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  const EsitoRiaggiornamento& Esito() const { return m_Esito; }

 protected:
  void Elabora() override;

 private:
  EsitoRiaggiornamento m_Esito;
};
