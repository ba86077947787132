// The names archive CArchivioAnagrafica ("Anagrafica"): the list of the
// names file (ledgers, sub-accounts, customers, suppliers, agents) by
// number, code or description, narrowed to one kind or to the accounts of
// one ledger, with a free-text search and the edit of each kind. In
// selection mode it is the picker of names ("CArchivioAnagrafica" in the
// selection registry; request.kind 0 ledgers, 1 sub-accounts, 2 customers,
// 3 suppliers, 99 all). CEditAnaSelType asks the kind of a new name.
#pragma once

#include <cstdint>

#include "RecordListDlg.h"
#include "RecordsAnagrafica.h"

class CZEFInput;
class QCheckBox;
class QRadioButton;

class CEditAnaSelType : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditAnaSelType(QWidget* parent = nullptr);
  int16_t* m_pTipo = nullptr;  // the caller's kind field
  int m_nTipo = 0;             // the chosen kind
  static constexpr int kMastro = 1399, kSottoconto = 1407, kCliente = 1415, kFornitore = 1437;
  void OnOK() override;

 private:
  void Scegli(int tipo);
};

class CArchivioAnagrafica : public CRecordListDlg {
  Q_OBJECT
 public:
  explicit CArchivioAnagrafica(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool ChooseSelected() override;

  // Reads both radio groups and the ledger box, sets the list's key and
  // range and reloads from the search fields.
  void ApplicaChiave();
  // Opens the edit of the current row's kind (mode 1, 2) or of a new name.
  void EditAnagrafica(int modo);
  // Free-text search; the list is positioned on the chosen name.
  void CercaTesto();
  void SalvaLarghezzeColonne();

  int m_nChiave = 0;          // sort: 0 number, 1 code, 2 description
  int m_nSelezioneTipo = 0;   // 0 all, 1 ledgers, 2 sub-accounts, 3 customers, 4 suppliers
  int m_nBaseChiave = 0;      // 0 plain keys, 3 kind keys, 6 ledger keys
  int m_nTipoSel = 99;        // selection mode: the kind listed, 99 all
  CZEFInput* m_pInputNumero = nullptr;
  CZEFInput* m_pInputCodice = nullptr;
  CZEFInput* m_pInputDescrizione = nullptr;

  static constexpr int kMastro = 1167, kDesMastro = 1160, kNumero = 1143, kCodice = 1147, kDescrizione = 1174;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075, kCerca = 1611, kInvio = 1608;
  static constexpr int kOrdine[3] = {1201, 1202, 1203};
  static constexpr int kSelezione[5] = {1211, 1212, 1213, 1214, 1215};
  static constexpr int kCheckMastro = 1210;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int CheckRange(const unsigned char* rec) override;
  void SetSearchFields(const unsigned char* rec) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  int16_t KindValue() const { return static_cast<int16_t>(m_nSelezioneTipo - 1); }
  void WriteFirstLastKeys();
  void ShowDesMastro();
  void EnableField(int id, bool on);
  QCheckBox* m_pCheckMastro = nullptr;
  int32_t m_nPrevMastro = -1;
};

namespace names {
// Registers the picker of names and the edits' helpers in the selection registry.
void RegisterSelection();
}  // namespace names
