// CDettagliBollaVendita, the page "Dettagli" of the sales delivery-note
// edit: the lines of the note being edited, opened in the line edit to
// add, change or delete one; after each line edit it reloads on the line
// touched and has the header edit and the note list show the new totals.
// Column widths live in the profile, section "FAT".
#pragma once

#include "EditBolla.h"
#include "RecordsDocumenti.h"

class CDettagliBollaVendita : public CDettagliBollaDi<tag_BDV, CEditBolla<LatoEditBolleVendita>> {
  Q_OBJECT
 public:
  explicit CDettagliBollaVendita(QWidget* parent = nullptr);

  // A line needs the note's payment.
  void EditDettaglio(int modo) override;

 protected:
  QWidget* CampoTestata() const override;
  // With the commission of the line.
  void FormatRow(int row, const unsigned char* record) override;
};
