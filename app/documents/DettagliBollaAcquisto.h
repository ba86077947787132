// CDettagliBollaAcquisto, the page "Dettagli" of the purchase delivery-note
// edit: the lines of the note, opened in the line edit to add, change or
// delete one; after each line edit it reloads on the line touched and the
// header edit and the note list show the new totals.
#pragma once

#include "DettagliBolla.h"
#include "RecordsDocumenti.h"

class CEditBolleAcquisto;

class CDettagliBollaAcquisto : public CDettagliBolla {
  Q_OBJECT
 public:
  explicit CDettagliBollaAcquisto(QWidget* parent = nullptr);

  void EditDettaglio(int modo) override;

  tag_BDA* m_pTestata = nullptr;
  tag_BDA* m_pTestataSalvata = nullptr;
  CEditBolleAcquisto* m_pOwner = nullptr;

 protected:
  bool Chiave(double* data, int32_t* numero) const override;
  QWidget* CampoTestata() const override;
  void FormatRow(int row, const unsigned char* record) override;
};
