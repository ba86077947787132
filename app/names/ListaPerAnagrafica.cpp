// List pages limited to one name, and the address edits of those pages.
#include "ListaPerAnagrafica.h"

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

CListaPerAnagrafica::CListaPerAnagrafica(orv::ui::ListDecl decl, std::vector<unsigned char> firstKeyTail,
                                         std::vector<unsigned char> lastKeyTail, QWidget* parent)
    : CTableListDlg(std::move(decl), parent), m_First(std::move(firstKeyTail)), m_Last(std::move(lastKeyTail)) {
  setWindowFlags(Qt::Widget);
}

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
  if (m_pRecordAnagrafica == nullptr || m_pList->m_nKeyNumber != 0) return;
  const int32_t n = Owner();
  unsigned char* s = SearchRecord();
  std::memcpy(s, &n, 4);
  std::memcpy(s + 4, m_First.data(), m_First.size());
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  std::memcpy(m_pList->m_FirstKey, &n, 4);
  std::memcpy(m_pList->m_FirstKey + 4, m_First.data(), m_First.size());
  std::memcpy(m_pList->m_LastKey, &n, 4);
  std::memcpy(m_pList->m_LastKey + 4, m_Last.data(), m_Last.size());
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

int CListaPerAnagrafica::RunEditDialog(int mode, unsigned char* record) {
  if (Owner() == 0 || !m_MakeEdit) return win::IDCANCEL;  // a name not yet saved
  m_nOwner = Owner();
  std::unique_ptr<CRecordEditDlg> edit = m_MakeEdit(mode);
  if (!edit) return win::IDCANCEL;
  edit->m_nModo = mode;
  edit->m_pRecord = record;
  const int result = edit->DoModal();
  if (result == win::IDOK) Refresh();
  return result;
}

int CListaPerAnagrafica::CheckRange(const unsigned char* rec) {
  int32_t n;
  std::memcpy(&n, rec, 4);
  return m_pRecordAnagrafica && n == Owner() ? B_NO_ERROR : B_END_OF_FILE;
}

bool CListaPerAnagrafica::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if ((m_nTipoAnagrafica == 2 || m_nTipoAnagrafica == 3) && window() != this) window()->setFocus();
    return true;
  }
  return CTableListDlg::PreTranslateMessage(target, event);
}

CEditIndirizzoAnagrafica::CEditIndirizzoAnagrafica(orv::ui::EditDecl decl, int offCAP, int rigaCerca, QWidget* parent)
    : CTableEditDlg(std::move(decl), parent), m_nOffCAP(offCAP) {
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
  const int o = m_nOffCAP;
  if (orv::names::CercaComune(this, m_Record.data(), o, o + 5, o + 43, o + 45)) {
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
      PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(kCAP));
      return false;
    }
  }
  return CTableEditDlg::PreTranslateMessage(target, event);
}

namespace orv::names {

int CercaComune(CTableEditDlg* dlg, unsigned char* rec, int offCAP, int offCitta, int offProvincia, int offNazione) {
  dlg->UpdateData(true);
  tag_CMN cmn;
  std::memcpy(cmn.ComunePtr(), rec + offCitta, cmn.kComuneWidth);
  std::memcpy(cmn.CAPPtr(), rec + offCAP, cmn.kCAPWidth);
  SelectionRequest request;
  request.parent = dlg;
  request.record = cmn.bytes;
  int chosen = 0;
  if (RunSelectionDialog("CComuni", request) == win::IDOK) {
    std::memcpy(rec + offCAP, cmn.CAPPtr(), cmn.kCAPWidth);
    std::memcpy(rec + offCitta, cmn.ComunePtr(), cmn.kComuneWidth);
    std::memcpy(rec + offProvincia, cmn.ProvinciaPtr(), cmn.kProvinciaWidth);
    std::memcpy(rec + offNazione, cmn.NazionePtr(), cmn.kNazioneWidth);
    dlg->UpdateData(false);
    chosen = 1;
  }
  return chosen;
}

void AggiungiCampiIndirizzo(std::vector<orv::ui::Field>& fields, int offIndirizzo, int idCAP) {
  using orv::ui::Kind;
  using orv::ui::MakeField;
  const int o = offIndirizzo;
  fields.push_back(MakeField(1038, "Indirizzo", "Alpha", 40, Kind::Text, o, 40));
  fields.push_back(MakeField(idCAP, "CAP/Città", "Alpha Digit", 5, Kind::Text, o + 40, 5));
  fields.push_back(MakeField(1045, "", "Alpha", 38, Kind::Text, o + 45, 38, orv::ui::kOnChange | orv::ui::kBeside));
  fields.push_back(orv::ui::WithLookup(MakeField(1112, "Provincia", "Alpha uppercase", 2, Kind::Text, o + 83, 2),
                                       orv::ui::Lookup::Provincia, 1058, 1108));
  fields.push_back(orv::ui::WithLookup(MakeField(1115, "Nazione", "Alpha uppercase", 3, Kind::Text, o + 85, 3),
                                       orv::ui::Lookup::Nazione, 1137, 1149));
}

}  // namespace orv::names
