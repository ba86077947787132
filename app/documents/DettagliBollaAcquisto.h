// CDettagliBollaAcquisto, the page "Dettagli" of the purchase delivery-note
// edit: the lines of the note, opened in the line edit to add, change or
// delete one; after each line edit it reloads on the line touched and the
// header edit and the note list show the new totals.
#pragma once

#include <cstdint>

#include "RecordListDlg.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CEditBolleAcquisto;

class CDettagliBollaAcquisto : public CRecordListDlg {
  Q_OBJECT
 public:
  explicit CDettagliBollaAcquisto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void RefreshDettagli();
  void SalvaLarghezzeColonne();
  void EditDettaglio(int modo);

  tag_TabF1* m_pParametriFatturazione = nullptr;
  tag_BDA* m_pTestata = nullptr;
  tag_BDA* m_pTestataSalvata = nullptr;
  int* m_pModo = nullptr;
  CEditBolleAcquisto* m_pOwner = nullptr;
  int16_t m_nRigaCorrente = 1;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int CheckRange(const unsigned char* record) override;
  int RunEditDialog(int, unsigned char*) override { return 0; }

 private:
  bool m_bCreata = false;
};
