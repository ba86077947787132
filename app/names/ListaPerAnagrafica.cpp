// List pages limited to one name, and the address edits of those pages.
#include "ListaPerAnagrafica.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <cstring>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonRoutines.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "NamesLayout.h"
#include "RecordsContabilita.h"
#include "SelectionDialogs.h"
#include "TableEditDlg.h"
#include "WinTypes.h"

// Limits a table list to the records of one name and supplies the address handling shared by the
// edits opened from such lists. The owner's number is put in front of the two key tails given here
// to form the range, and CheckRange stops the reading at the first record of another name. Edits
// come from m_MakeEdit and run modally, and an OK reloads the list. The address edits add a town
// search that fills postcode, town, province and country in one step.
CListaPerAnagrafica::CListaPerAnagrafica(orv::ui::ListDecl decl, const orv::RecordKey& firstKeyTail,
                                         const orv::RecordKey& lastKeyTail, QWidget* parent)
    : CTableListDlg(std::move(decl), parent), m_First(firstKeyTail), m_Last(lastKeyTail) {
  setWindowFlags(Qt::Widget);
}

// 0 stands for no owner record or a name without a number yet; RunEditDialog refuses to open an
// edit in that case.
int32_t CListaPerAnagrafica::Owner() const { return m_pRecordAnagrafica ? m_pRecordAnagrafica->Numero() : 0; }

bool CListaPerAnagrafica::OnInitDialog() {
  // The owner opens the page at once; showing its tab later opens nothing again.
  if (m_bAperta) return true;
  m_bAperta = true;
  CTableListDlg::OnInitDialog();
  // A page: its reloads leave the focus on the edit's field.
  m_pList->m_bReloadLeavesFieldFocus = true;
  // No buttons of its own besides the list's.
  for (int id : {win::IDOK, win::IDCANCEL, 1608})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  Refresh();
  return true;
}

void CListaPerAnagrafica::Refresh() {
  // The range is built for key 0, which begins with the owner's number; under another key these
  // bounds would not match the key's fields.
  if (m_pRecordAnagrafica == nullptr || m_pList->m_nKeyNumber != 0) return;
  orv::RecordKey primo, ultimo;
  // For owner 250 and tails 1 and INT32_MAX the bounds are (250, 1) and (250, 2147483647).
  primo.I32(Owner()).Add(m_First.data(), m_First.len);
  ultimo.I32(Owner()).Add(m_Last.data(), m_Last.len);
  std::memcpy(SearchRecord(), primo.data(), primo.len);  // the key's fields begin the record
  m_pList->SetRange(primo, ultimo);
  // Posted after the range and the search record are both in place, since the search relies on
  // them.
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

int CListaPerAnagrafica::RunEditDialog(int mode, unsigned char* record) {
  if (Owner() == 0 || !m_MakeEdit) return win::IDCANCEL;  // a name not yet saved
  // Copied before the edit is made, because an edit may keep the address of m_nOwner and read it
  // while it runs.
  m_nOwner = Owner();
  std::unique_ptr<CRecordEditDlg> edit = m_MakeEdit(mode);
  if (!edit) return win::IDCANCEL;
  // Mode and record must be set before DoModal, as the edit's OnInitDialog already depends on the
  // mode.
  edit->m_nModo = mode;
  edit->m_pRecord = record;
  const int result = edit->DoModal();
  if (result == win::IDOK) Refresh();
  return result;
}

int CListaPerAnagrafica::CheckRange(const unsigned char* rec) {
  // Branches and history records alike begin with the name number.
  const int32_t n = orv::RecordFrom<tag_FIL>(rec).NumeroAnagrafica();
  // A record of another name is reported as the end of the file: with owner 250, reaching a record
  // of 251 ends the list.
  return m_pRecordAnagrafica && n == Owner() ? B_NO_ERROR : B_END_OF_FILE;
}

bool CListaPerAnagrafica::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if ((m_nTipoAnagrafica == 2 || m_nTipoAnagrafica == 3) && window() != this) window()->setFocus();
    // Escape is consumed even when the focus does not move, so it does not reach the base list's
    // own handling.
    return true;
  }
  return CTableListDlg::PreTranslateMessage(target, event);
}

CEditIndirizzoAnagrafica::CEditIndirizzoAnagrafica(orv::ui::EditDecl decl, Cerca cerca, int rigaCerca, QWidget* parent)
    : CTableEditDlg(std::move(decl), parent), m_Cerca(cerca) {
  Grid()->addWidget(orv::ui::BottoneCerca(this, kCercaComune, "Cerca un Comune"), rigaCerca, 3);
  OnCommandId(kCercaComune, [this] { CercaComune(); });
  // F1 in the postcode opens the towns; the rest as declared.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    if (static_cast<int>(w) == kCAP)
      CercaComune();
    else
      SelectCodice(static_cast<int>(w));
    return 0;
  });
}

bool CEditIndirizzoAnagrafica::OnInitDialog() {
  CTableEditDlg::OnInitDialog();
  if (m_nModo == EDIT_CANCELLAZIONE)
    if (QWidget* w = GetDlgItem(kCercaComune)) w->setEnabled(false);
  return true;
}

void CEditIndirizzoAnagrafica::CercaComune() {
  if (m_Cerca(this, m_Record.data())) {
    // The chosen town has replaced the province and country codes, so both lookup fields are
    // checked again.
    CheckCodice(1112, true);
    CheckCodice(1115, true);
  }
  ControllaModifiche();
}

bool CEditIndirizzoAnagrafica::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (orv::names::EnterPremeOk(this, target, event, nullptr)) return true;
  if (event->key() == Qt::Key_F1) {
    QWidget* cap = GetDlgItem(kCAP);
    if (cap && (cap == target || cap->isAncestorOf(target))) {
      // The message carries the postcode's id, which the handler uses to tell the town search from
      // the declared lookups.
      PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(kCAP));
      return false;
    }
  }
  return CTableEditDlg::PreTranslateMessage(target, event);
}

namespace orv::names {

template <typename R>
int CercaComune(CTableEditDlg* dlg, unsigned char* rec) {
  // The copies below use the town record's widths for both sides, so a field of another size would
  // be overrun or partly filled; a mismatch stops the build.
  static_assert(R::kCAPWidth == tag_CMN::kCAPWidth && R::kCittaWidth == tag_CMN::kComuneWidth &&
                R::kProvinciaWidth == tag_CMN::kProvinciaWidth && R::kNazioneWidth == tag_CMN::kNazioneWidth);
  // Brings in what was typed, so the town and postcode on screen are the ones handed to the
  // selection. rec must therefore be the dialog's own record buffer.
  dlg->UpdateData(true);
  R r = orv::RecordFrom<R>(rec);
  tag_CMN cmn;
  std::memcpy(cmn.ComunePtr(), r.CittaPtr(), cmn.kComuneWidth);
  std::memcpy(cmn.CAPPtr(), r.CAPPtr(), cmn.kCAPWidth);
  SelectionRequest request;
  request.parent = dlg;
  // The selection works directly on the bytes of cmn, and the chosen town is read back from there.
  request.record = cmn.bytes;
  int chosen = 0;
  if (RunSelectionDialog("CComuni", request) == win::IDOK) {
    std::memcpy(r.CAPPtr(), cmn.CAPPtr(), cmn.kCAPWidth);
    std::memcpy(r.CittaPtr(), cmn.ComunePtr(), cmn.kComuneWidth);
    std::memcpy(r.ProvinciaPtr(), cmn.ProvinciaPtr(), cmn.kProvinciaWidth);
    std::memcpy(r.NazionePtr(), cmn.NazionePtr(), cmn.kNazioneWidth);
    // The record is written after an OK; on cancel it keeps what the user typed.
    std::memcpy(rec, r.bytes, R::kSize);
    dlg->UpdateData(false);
    chosen = 1;
  }
  return chosen;
}
// The template's body is in this source file, so another record type needs its own line here or
// the program will not link.
template int CercaComune<tag_RecAna>(CTableEditDlg*, unsigned char*);
template int CercaComune<tag_FIL>(CTableEditDlg*, unsigned char*);
template int CercaComune<tag_STO>(CTableEditDlg*, unsigned char*);

void AggiungiCampiIndirizzo(std::vector<orv::ui::Field>& fields, int offIndirizzo, int idCAP) {
  using orv::ui::Kind;
  using orv::ui::MakeField;
  // The fields follow one another without gaps: from 115, the postcode is at 155, the town at 160,
  // the province at 198 and the country at 200. A record with another layout cannot use this
  // block.
  const int o = offIndirizzo;
  fields.push_back(MakeField(1038, "Indirizzo", "Alpha", 40, Kind::Text, o, 40));
  fields.push_back(MakeField(idCAP, "CAP/Città", "Alpha Digit", 5, Kind::Text, o + 40, 5));
  // Placed beside the postcode, so the two share a grid row; the row given for the town search
  // button counts on this.
  fields.push_back(MakeField(1045, "", "Alpha", 38, Kind::Text, o + 45, 38, orv::ui::kOnChange | orv::ui::kBeside));
  fields.push_back(orv::ui::WithLookup(MakeField(1112, "Provincia", "Alpha uppercase", 2, Kind::Text, o + 83, 2),
                                       orv::ui::Lookup::Provincia, 1058, 1108));
  fields.push_back(orv::ui::WithLookup(MakeField(1115, "Nazione", "Alpha uppercase", 3, Kind::Text, o + 85, 3),
                                       orv::ui::Lookup::Nazione, 1137, 1149));
}

}  // namespace orv::names
