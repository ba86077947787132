// CEditPagamentoFattura: one payment received against a sales invoice
// (Det_Pgm), entered, changed or deleted under the edit-dialog protocol.
// Every save or delete recomputes the invoice's paid amount in the same
// transaction, so the header's paid amount always equals its payments.
#pragma once

#include "RecordEditDlg.h"
#include "RecordsDocumenti.h"

class CZEFInput;

class CEditPagamentoFattura : public CChangeEditDlg {
  Q_OBJECT

 public:
  explicit CEditPagamentoFattura(QWidget* parent = nullptr);
  ~CEditPagamentoFattura() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModifica();
  void OnFieldSearch(int which);

  tag_PFV* m_pRecord = nullptr;          // the chosen payment (modify, delete); never written
  tag_FDV* m_pTestataFattura = nullptr;  // the invoice; its paid amount is refreshed
  tag_PFV* m_pRecordLavoro;              // owned
  tag_PFV* m_pRecordOld;                 // owned

  static constexpr int kData = 1734, kDescrizione = 1737, kImporto = 1730, kProgressivo = 2060;
  static constexpr int kContoNumero = 2066, kContoCodice = 2067, kContoNome = 2068, kCercaConto = 2069;
  static constexpr int kContabilizzato = 1858;

 private:
  CZEFInput Campo(int id) const;
  bool ReadFields() override;
  bool Differs() const override;
  bool IsComplete() const override;
  // Whether the payment and the paid amount were committed; says so when not.
  bool Registra(bool cancella);
  // A payment above what the invoice still asks: the clerk decides.
  bool Check() override;
  bool Save() override { return Registra(false); }
  bool Delete() override { return Registra(true); }
  bool caricando_ = false;
};
