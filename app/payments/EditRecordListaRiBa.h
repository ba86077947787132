// CEditRecordListaRiBa: one row of the bank-receipt list in insert, modify
// or delete mode, working on the caller's row. A customer or customer bank
// typed by number brings its data into the row; OK wants a customer and
// the bank's ABI and CAB; for a collected row it can write the bank
// account, the customer bank and the due date back into the due date, and
// a save-back that fails keeps the dialog open.
#pragma once

#include <vector>

#include "RecordEditDlg.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"

class QComboBox;
class CZEFInput;

class CEditRecordListaRiBa : public CChangeEditDlg {
  Q_OBJECT
 public:
  static constexpr int kDataFattura = 1618, kNumeroFattura = 1623, kDataScadenza = 1610, kCliente = 1343,
                       kCodiceCliente = 1345, kNomeCliente = 1346, kCercaCliente = 1445, kFiliale = 1466, kBanca = 1357,
                       kCodiceBanca = 1663, kNomeBanca = 1384, kCercaBanca = 1683, kBancaCliente = 1361, kABI = 1665,
                       kCAB = 1669, kNomeBancaCliente = 1388, kAgenzia = 1667, kCercaBancaCliente = 1685,
                       kImportoFattura = 1789, kImportoScadenza = 1780, kDisabilitato = 1788, kCancellazione = 1323;

  explicit CEditRecordListaRiBa(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void LeggiCampi();
  void OnFieldSearch(int which);

  tag_TmpRIBA* m_pRecord = nullptr;
  tag_TmpRIBA m_RecordOld;
  // The list's rows, the edited one among them: where a due date moved
  // meanwhile went is told from those the list does not stand on.
  const std::vector<tag_TmpRIBA>* m_pLista = nullptr;
  tag_RecAna m_Cliente;
  tag_RecAna m_Banca;
  tag_BAN m_BancaCliente;

 private:
  CZEFInput Campo(int id) const;
  bool ReadFields() override;
  bool Differs() const override;
  void ClienteDigitato();
  void BancaClienteDigitata();
  void RiempiFiliali();
  int SalvaNellaScadenza();
  // The customer due date the row was collected from, by its key.
  tag_SCL ChiaveScadenza() const;
  bool RefreshChange() override {
    LeggiCampi();
    return true;
  }
  bool Check() override;
  bool Save() override;
  // Delete mode: OK hands the row back without asking, and the list drops it.
  bool ConfirmDelete() override { return true; }
  bool Delete() override { return true; }
  void Discard() override;
  bool caricando_ = false;
  QComboBox* filiali_ = nullptr;
};
