// CDettagliOrdineCliente: the "Dettagli" page of the customer-order edit,
// the lines of the order being edited in the paged list, opening the line
// edit to add, change or delete a line and telling the owner afterwards.
#pragma once

#include <cstdint>
#include <functional>

#include "RecordListDlg.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CDettagliOrdineCliente : public CRecordListDlg {
  Q_OBJECT
 public:
  explicit CDettagliOrdineCliente(QWidget* parent = nullptr);
  static constexpr int kLista = 1128;

  tag_OCL* m_pTestata = nullptr;
  tag_OCL* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int16_t m_nRigaCorrente = 1;
  // The header edit after every line edit.
  std::function<void()> m_OnDopoDettaglio;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void RefreshDettagli();
  void SalvaLarghezzeColonne();
  void EditDettaglio(int modo);

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int CheckRange(const unsigned char* rec) override;
  int RunEditDialog(int mode, unsigned char* record) override;
};
