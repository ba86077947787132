// CDettagliOrdine: the "Dettagli" page of an order header edit, shared by
// the customer and supplier orders: the lines of the order being edited in
// the paged list, the line edit opened to add, change or delete a line and
// the owner told afterwards. Columns, line file and the header field that
// Escape returns to are the side's own.
#pragma once

#include <cstdint>
#include <functional>

#include "RecordListDlg.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

template <class TRiga, class TTestata, class TEdit>
class CDettagliOrdine : public CRecordListDlg {
 public:
  static constexpr int kLista = 1128;

  TTestata* m_pTestata = nullptr;
  TTestata* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int16_t m_nRigaCorrente = 1;
  // The header edit after every line edit.
  std::function<void()> m_OnDopoDettaglio;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void RefreshDettagli();
  // The column widths into the profile; the supplier page keeps fixed ones.
  void SalvaLarghezzeColonne();
  void EditDettaglio(int modo);

 protected:
  explicit CDettagliOrdine(QWidget* parent);

  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int CheckRange(const unsigned char* rec) override;
  int RunEditDialog(int mode, unsigned char* record) override;

 private:
  bool m_bCreata = false;  // the header edit prepares the page before it is shown
};
