// CDettagliBollaVendita, the page "Dettagli" of the sales delivery-note
// edit: the lines of the note being edited, opened in the line edit to
// add, change or delete one; after each line edit it reloads on the line
// touched and has the header edit and the note list show the new totals.
// Column widths live in the profile, section "FAT".
#pragma once

#include "DettagliBolla.h"
#include "RecordsDocumenti.h"

class CEditBolleVendita;

class CDettagliBollaVendita : public CDettagliBolla {
  Q_OBJECT
 public:
  explicit CDettagliBollaVendita(QWidget* parent = nullptr);

  void EditDettaglio(int modo) override;

  tag_BDV* m_pTestata = nullptr;
  tag_BDV* m_pTestataSalvata = nullptr;
  CEditBolleVendita* m_pOwner = nullptr;

 protected:
  bool Chiave(double* data, int32_t* numero) const override;
  QWidget* CampoTestata() const override;
  void FormatRow(int row, const unsigned char* record) override;
};
