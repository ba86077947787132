// The two dialogs over the account totals, on the batch progress dialog:
// CAzzeraTotaliPDC clears the totals of every names record (also run by
// the creation of a new fiscal year), CRiaggiornaImportiPDC rebuilds them
// from the movement rows; CRiallineaCauIVAInMovCon copies the VAT causals
// into the movement rows again. "Procedi" starts, "Interrompi" stops
// after the record in hand; WM_DIALOG_ACTION runs at once and closes with
// IDOK.
#pragma once

#include "DlgAvanzamento.h"
#include "TotaliPDC.h"

using CDlgTotaliPDC = CDlgAvanzamento;

class CAzzeraTotaliPDC : public CDlgAvanzamento {
  Q_OBJECT

 public:
  explicit CAzzeraTotaliPDC(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_bNuovoEsercizio = 0;

 protected:
  void Elabora() override;
};

class CRiaggiornaImportiPDC : public CDlgAvanzamento {
  Q_OBJECT

 public:
  explicit CRiaggiornaImportiPDC(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_bAutoStart = 0;

 protected:
  void Elabora() override;
};

class CRiallineaCauIVAInMovCon : public CDlgAvanzamento {
  Q_OBJECT

 public:
  explicit CRiallineaCauIVAInMovCon(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_bAutoStart = 0;

 protected:
  void Elabora() override;
};
