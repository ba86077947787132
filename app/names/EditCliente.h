// The customer edit CEditCliente and the supplier edit CEditFornitore:
// the header of a name (identity, ledger, address, tax codes) declared as
// fields of the names record, and a tab control with the pages "Dati
// Fatturazione", "Note", "Saldi", "Filiali" and "Storico". OK saves the
// names record, its invoicing data and its notes together in one
// transaction; the branches and history pages save through their own
// edits. Other parts of the program open them to show a name:
//   CEditCliente dlg;  dlg.m_nModo = EDIT_MODIFICA;
//   dlg.SetNumero(numero);  dlg.m_pRecord = ana.bytes;  dlg.DoModal();
#pragma once

#include <cstdint>

#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"
#include "TableEditDlg.h"

class CXTabCtrl;
class CEditAnaDatiFatturazione;
class CEditAnaNote;
class CEditAnaSaldi;
class CListaPerAnagrafica;

class CEditCliFor : public CTableEditDlg {
  Q_OBJECT
 public:
  CEditCliFor(bool cliente, QWidget* parent = nullptr);
  ~CEditCliFor() override;

  // The number of the name to modify or delete.
  void SetNumero(int32_t numero) { m_nNumero = numero; }

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;

  // Insert only: the first free number from the one typed (or the first
  // of the kind in the accounting parameters), then the first ledger of
  // the kind and a code made of both.
  void ProponiNumero();
  void ProponiMastroCodice();
  // Field checks, on leaving the field.
  void CheckNumero();
  void CheckCodice();
  using CTableEditDlg::CheckCodice;
  void CheckPartitaIVA();
  void CheckCodiceFiscale();
  void CheckMastroNumero();
  void CheckMastroCodice();
  void CheckTipologia();
  // A ledger read by number, code or lookup: accepted when it is a ledger
  // of this kind's accounts, else the previous ledger is shown again.
  void VerificaMastro(const tag_RecAna& r);
  // Lookups.
  void CercaMastro();
  void CercaComune();
  void CercaTipologia();

  bool IsCliente() const { return m_bCliente; }
  tag_RecAna* Ana() { return reinterpret_cast<tag_RecAna*>(m_Record.data()); }
  tag_DFC m_Dfc, m_DfcOld;    // invoicing data: working and loaded
  tag_NPC m_Note, m_NoteOld;  // notes: working and loaded
  tag_RecAna m_Mastro;        // the ledger shown
  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;

  CXTabCtrl* m_pTab = nullptr;
  CEditAnaDatiFatturazione* m_pDatiFatturazione = nullptr;
  CEditAnaNote* m_pNote = nullptr;
  CEditAnaSaldi* m_pSaldi = nullptr;
  CListaPerAnagrafica* m_pFiliali = nullptr;
  CListaPerAnagrafica* m_pStorico = nullptr;

  // Item numbers of the header.
  static constexpr int kNumero = 1047, kCodice = 1050, kTipologia = 1054, kNomeTipologia = 1170, kCercaTipologia = 1148,
                       kMastro = 1684, kCodiceMastro = 1068, kDesMastro = 1160, kCercaMastro = 1144, kIndirizzo = 1038,
                       kCitta = 1045, kCercaComune = 1136, kPartitaIVA = 1034, kCodiceFiscale = 1042, kVAT = 1040,
                       kPA = 2103, kSplit = 2104, kTab = 1184;
  int NomeId() const { return m_bCliente ? 1662 : 1400; }
  int CAPId() const { return m_bCliente ? 1119 : 1171; }

 protected:
  bool IsKeyValid() const override;
  bool HasOtherChanges() const override;
  bool ReadRecord(unsigned char* record, int64_t* identita) override;
  bool InsertRecord() override;
  bool UpdateRecord() override;
  bool DeleteRecord() override;
  // A name still in use is refused (the check says why); the dialog closes
  // as after OK all the same.
  bool CanDelete() override;
  // A customer: warns of what the e-invoice will refuse of it, then saves.
  bool Check() override;
  void SetFieldsReadOnly() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  void ShowMastro(const tag_RecAna& r);
  void RipristinaMastro();  // the ledger shown before a wrong one was typed
  int16_t Kind() const { return m_bCliente ? ANA_CLIENTE : ANA_FORNITORE; }
  bool m_bCliente;
  int32_t m_nNumero = 0;
};

class CEditCliente : public CEditCliFor {
  Q_OBJECT
 public:
  explicit CEditCliente(QWidget* parent = nullptr) : CEditCliFor(true, parent) {}
};

class CEditFornitore : public CEditCliFor {
  Q_OBJECT
 public:
  explicit CEditFornitore(QWidget* parent = nullptr) : CEditCliFor(false, parent) {}
};

namespace orv::names {
orv::ui::EditDecl EditCliFor(bool cliente);
}
