// CDettagliBollaAcquisto, the page "Dettagli" of the purchase delivery-note
// edit: the lines of the note, opened in the line edit to add, change or
// delete one; after each line edit it reloads on the line touched and the
// header edit and the note list show the new totals.
#pragma once

#include "EditBolla.h"
#include "RecordsDocumenti.h"

class CDettagliBollaAcquisto : public CDettagliBollaDi<tag_BDA, CEditBolla<LatoEditBolleAcquisto>> {
  Q_OBJECT
 public:
  explicit CDettagliBollaAcquisto(QWidget* parent = nullptr);

  // A line needs the note's payment and the supplier's note reference.
  void EditDettaglio(int modo) override;

 protected:
  QWidget* CampoTestata() const override;
  void FormatRow(int row, const unsigned char* record) override;
};
