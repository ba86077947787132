// The due-date edits: CEditScadenzaCliente edits one customer due date of
// ScaCli, CEditScadenzaFornitore its supplier twin of ScaFor. Both insert,
// modify or delete one 256-byte record under the edit-dialog protocol; OK
// turns on only for a changed record that names its customer (supplier),
// invoice and due date, and for customers only when the due date is not
// before the invoice date.
#pragma once

#include <cstdint>

#include "RecordEditDlg.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"

class QComboBox;
class CZEFInput;

class CEditScadenza : public CChangeEditDlg {
  Q_OBJECT

 public:
  ~CEditScadenza() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModifica();
  void OnFieldSearch(int which);
  // Leaving the firm's bank number (or code): the sub-account found fills
  // number, code and description.
  void BancaLasciata(bool codice);

  tag_SCL* m_pRecord = nullptr;  // the caller's record: key in, saved record out
  tag_SCL* m_pRecordLavoro;      // owned
  tag_SCL* m_pRecordOld;         // owned

  // Item numbers shared by both edits.
  static constexpr int kSerie = 1332, kNumero = 1623, kDataFattura = 1618, kDataScadenza = 1610, kTipo = 1654;
  static constexpr int kBancaNumero = 1357, kBancaCodice = 1663, kBancaNome = 1384, kCercaBanca = 1683;
  static constexpr int kPagata = 1661, kSospesa = 1694, kStampata = 1695, kPresentata = 1692;
  static constexpr int kImponibileScadenza = 1671, kIVAScadenza = 1673, kSpeseScadenza = 1676, kTotaleScadenza = 1678;
  static constexpr int kImponibileFattura = 1670, kIVAFattura = 1682, kSpeseFattura = 1688, kTotaleFattura = 1680;

  // Item numbers that differ between the two edits.
  struct Ids {
    int numero, codice, nome, cerca;                            // customer or supplier
    int bancaNumero, abi, cab, bancaNome, agenzia, cercaBanca;  // the name's bank
  };
  const Ids& Id() const { return ids_; }

 protected:
  CEditScadenza(int fornitore, QWidget* parent);

  int m_bFornitore;

 private:
  CZEFInput Campo(int id) const;
  bool ReadFields() override;
  void PareggiaAlLetto();
  bool Differs() const override;
  bool IsComplete() const override;
  void MostraRecord();
  bool Save() override;
  bool Delete() override;
  // A due date presented to the bank: the delete is refused and a change
  // asked for, naming the list and the flow that hold it.
  bool CanDelete() override;
  bool Check() override;
  // The invoice of the working due date and its customer's flags; false,
  // said to the clerk, when they cannot be read.
  bool LeggiFattura();
  bool DataValida() const;

  Ids ids_;
  tag_RecAna banca_;  // the firm's bank as last shown
  bool caricando_ = false;
  tag_FDV fattura_;
  int32_t flagsCliente_ = 0;
  bool fatturaTrovata_ = false;
  QComboBox* tipo_ = nullptr;
};

class CEditScadenzaCliente : public CEditScadenza {
  Q_OBJECT
 public:
  explicit CEditScadenzaCliente(QWidget* parent = nullptr) : CEditScadenza(0, parent) {}
  // Leaving the due date: says so when it falls before the invoice date.
  void ControllaDataScadenza();
};

class CEditScadenzaFornitore : public CEditScadenza {
  Q_OBJECT
 public:
  explicit CEditScadenzaFornitore(QWidget* parent = nullptr) : CEditScadenza(1, parent) {}
};
