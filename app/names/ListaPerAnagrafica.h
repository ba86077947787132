// The list pages of a customer or supplier edit that show the records of
// one name only (branches, address history): a declared list limited to
// the owner's number, with the list's own edit buttons, opening its edit
// dialog only for a name already saved. Also the address edits of those
// pages and their town search.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "TableEditDlg.h"
#include "TableListDlg.h"

class CListaPerAnagrafica : public CTableListDlg {
  Q_OBJECT
 public:
  // firstKeyTail, lastKeyTail: the range's keys after the name number.
  CListaPerAnagrafica(orv::ui::ListDecl decl, const orv::RecordKey& firstKeyTail, const orv::RecordKey& lastKeyTail,
                      QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  // Limits the list to the owner's name and reloads it.
  void Refresh();

  int m_nTipoAnagrafica = 0;                  // 2 customer, 3 supplier
  tag_RecAna* m_pRecordAnagrafica = nullptr;  // the owner's working record
  // The identity of the owner's name as its card read it: a page is
  // written only on that name.
  const int64_t* m_pIdentitaAnagrafica = nullptr;
  // Makes the edit dialog of a mode; null opens nothing.
  std::function<std::unique_ptr<CRecordEditDlg>(int mode)> m_MakeEdit;
  int32_t m_nOwner = 0;  // the owner's number while an edit runs

 protected:
  int RunEditDialog(int mode, unsigned char* record) override;
  // 0 while the record read belongs to the owner, else 9.
  int CheckRange(const unsigned char* rec) override;

 private:
  int32_t Owner() const;
  orv::RecordKey m_First, m_Last;
  bool m_bAperta = false;
};

// The edit of an address record of those pages (branch, history): the
// town search "..." beside the postcode, also on F1 in the postcode, a
// chosen town checked against the provinces and nations; Enter presses
// "&OK"; no town search in delete mode.
class CEditIndirizzoAnagrafica : public CTableEditDlg {
  Q_OBJECT
 public:
  // cerca: the town search of the record (orv::names::CercaComune of its
  // type); the search button goes in row rigaCerca of the grid.
  using Cerca = int (*)(CTableEditDlg* dlg, unsigned char* rec);
  CEditIndirizzoAnagrafica(orv::ui::EditDecl decl, Cerca cerca, int rigaCerca, QWidget* parent);

  bool OnInitDialog() override;
  void CercaComune();

  static constexpr int kCAP = 1119, kCercaComune = 1136;

 protected:
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  Cerca m_Cerca;
};

namespace orv::names {
// The towns list in selection mode from the typed postcode and town; a
// choice fills postcode, town, province and nation of the record R
// (tag_RecAna, tag_FIL, tag_STO) and shows them. 1 when a town was chosen.
template <typename R>
int CercaComune(CTableEditDlg* dlg, unsigned char* rec);
// Appends the address fields of a name-like record: street at offIndirizzo,
// then postcode (item idCAP), town, province and nation with their lookups.
void AggiungiCampiIndirizzo(std::vector<orv::ui::Field>& fields, int offIndirizzo, int idCAP = 1119);
}  // namespace orv::names
