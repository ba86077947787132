// The names archive CArchivioAnagrafica ("Anagrafica"): the declared list
// of the names file (ledgers, sub-accounts, customers, suppliers, agents)
// by number, code or description, with its own parts: the narrowing to
// one kind or to the accounts of one ledger (the kind or ledger keys of
// the file), the edit of each kind and the column widths kept in the
// profile. In selection mode it is the picker of names ("CArchivioAnagrafica"
// in the selection registry; request.kind 0 ledgers, 1 sub-accounts,
// 2 customers, 3 suppliers, 99 all). CEditAnaSelType asks the kind of a
// new name.
#pragma once

#include <cstdint>
#include <string>

#include "RecordsAnagrafica.h"
#include "TableListDlg.h"

class QCheckBox;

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

class CArchivioAnagrafica : public CTableListDlg {
  Q_OBJECT
 public:
  explicit CArchivioAnagrafica(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool ChooseSelected() override;

  // Reads the sort order, the kind and the ledger box, sets the list's key
  // and range and reloads from the search fields.
  void ApplicaChiave() override;
  // Opens the edit of the current row's kind (mode 1, 2) or of a new name.
  void EditAnagrafica(int modo);
  void SalvaLarghezzeColonne();
  // F12 in a key field: the sample chart of accounts loaded, the list
  // reloaded and what was loaded said.
  void CaricaFileEsempio();

  int m_nSelezioneTipo = 0;  // 0 all, 1 ledgers, 2 sub-accounts, 3 customers, 4 suppliers
  int m_nBaseChiave = 0;     // 0 plain keys, 3 kind keys, 6 ledger keys
  int m_nTipoSel = 99;       // selection mode: the kind listed, 99 all

  static constexpr int kMastro = 1167, kDesMastro = 1160, kNumero = 1143, kCodice = 1147, kDescrizione = 1174;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075, kCerca = 1611, kInvio = 1608;
  static constexpr int kOrdine[3] = {1201, 1202, 1203};
  static constexpr int kSelezione[5] = {1211, 1212, 1213, 1214, 1215};
  static constexpr int kCheckMastro = 1210;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  int CheckRange(const unsigned char* rec) override;
  void AfterEdit(const unsigned char* record) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  int16_t KindValue() const { return static_cast<int16_t>(m_nSelezioneTipo - 1); }
  int32_t Mastro() const;
  // A key of the list's key number: the kind or ledger, then the number,
  // the code, or the description and a number.
  void ScriviChiave(unsigned char* k, int32_t numero, const std::string& codice, const std::string& descrizione,
                    int32_t dopoDescrizione);
  void WriteFirstLastKeys();
  // The ledger of a record and its description, when it changed.
  void MostraMastro(const unsigned char* rec);
  void EnableField(int id, bool on);
  QCheckBox* m_pCheckMastro = nullptr;
  int32_t m_nPrevMastro = -1;
};

namespace orv::names {
orv::ui::ListDecl ListAnagrafica();
// Registers the picker of names in the selection registry.
void RegisterSelection();
}  // namespace orv::names
