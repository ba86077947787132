// The lines page of the supplier-order edit.
#include "DettagliOrdineFornitore.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cstring>

#include "CommonMessaggi.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "EditDettaglioOrdineFornitore.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "TableDecl.h"
#include "WinTypes.h"

namespace {

// Shows the lines of one supplier order in a list over the PB_DOF file and opens the line edit on
// them. The header record behind m_pTestata drives everything: its date and number form the key
// range in RefreshDettagli, the key in BuildKey and the test in CheckRange, and without a header
// these methods do nothing or reject the record. The columns are set up once in OnInitDialog, and
// FormatRow fills the same eight for a record. A line edit closed with OK posts a fresh search.
constexpr struct {
  const char* titolo;
  int larghezza;
} kColonneDettagliOrdineFornitore[8] = {{"N.Art.", 70},  {"Barcode", 70},  {"Cod.Art.", 150},   {"Articolo", 300},
                 {"U.M.", 50},    {"Ordinato", 100}, {"Consegnato", 100}, {"Residuo", 100}};

// Must run after QGuiApplication exists, since QPixmap needs it.
QIcon ImmagineDettagliOrdineFornitore(bool desAgg) {
  QPixmap p(16, 16);
  // A new QPixmap has undefined pixels, so the margin around the square would show garbage without
  // this fill.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QColor(80, 80, 80));
  g.setBrush(desAgg ? QColor(250, 220, 90) : QColor(235, 235, 235));
  g.drawRect(2, 2, 11, 11);
  return QIcon(p);
}

}  // namespace

CDettagliOrdineFornitore::CDettagliOrdineFornitore(QWidget* parent) : CRecordListDlg(parent) {
  // Qt::Widget replaces the dialog window flag, so the page sits inside its parent and not in a
  // window of its own.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetDlgItem(kLista, m_pList);
  m_pList->setMinimumSize(700, 230);
  layout->addWidget(m_pList, 1);
}

bool CDettagliOrdineFornitore::OnInitDialog() {
  m_pList->CreateList(0, 1, 0);
  // The order matters: FormatRow passes 0 for a blank additional description and 1 for a filled
  // one.
  m_pList->SetImageList({ImmagineDettagliOrdineFornitore(false), ImmagineDettagliOrdineFornitore(true)});
  // Columns start centred and the two loops below realign some, so only 0 and 4 stay centred. The
  // 8 must agree with the table above and with the column numbers in FormatRow.
  for (int c = 0; c < 8; ++c) m_pList->InsertColumn(c, kColonneDettagliOrdineFornitore[c].titolo, LVCFMT_CENTER, kColonneDettagliOrdineFornitore[c].larghezza);
  for (int c : {1, 2, 3}) m_pList->SetColumnFormat(c, LVCFMT_LEFT);
  for (int c : {5, 6, 7}) m_pList->SetColumnFormat(c, LVCFMT_RIGHT);
  m_pList->m_pFile = &gPB[PB_DOF];
  m_pList->m_nKeyNumber = 0;
  return true;
}

// Sets the list's range to every line of the order: for order 12 the first key is date, 12, 0 and
// the last is date, 12, 32767, the largest int16_t.
void CDettagliOrdineFornitore::RefreshDettagli() {
  if (m_pTestata == nullptr) return;
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  const double data = m_pTestata->Data();
  const int32_t numero = m_pTestata->Numero();
  const int16_t primo = 0, ultimo = 32767;
  // The pair holds pointers to the list's own key buffers, so the copies below write straight into
  // them.
  for (auto [key, riga] : {std::pair{m_pList->m_FirstKey, primo}, std::pair{m_pList->m_LastKey, ultimo}}) {
    std::memcpy(key, &data, 8);
    std::memcpy(key + 8, &numero, 4);
    std::memcpy(key + 12, &riga, 2);
  }
  // The search is posted, so the rows are not yet reloaded when this method returns.
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Same layout as in RefreshDettagli: date in bytes 0-7, number in 8-11, line in 12-13. The line
// edit gets the address of m_nRigaCorrente, so what it stores there enters this key.
void CDettagliOrdineFornitore::BuildKey(unsigned char* key) {
  if (m_pTestata == nullptr) return;
  const double data = m_pTestata->Data();
  const int32_t numero = m_pTestata->Numero();
  std::memcpy(key, &data, 8);
  std::memcpy(key + 8, &numero, 4);
  std::memcpy(key + 12, &m_nRigaCorrente, 2);
}

// Returns 0 for a record of this order and 9 for any other, or when there is no header. The line
// number is not tested.
int CDettagliOrdineFornitore::CheckRange(const unsigned char* rec) {
  if (m_pTestata == nullptr) return 9;
  return tbl::GetDouble(rec, 0) == m_pTestata->Data() && tbl::GetI32(rec, 8) == m_pTestata->Numero() ? 0 : 9;
}

void CDettagliOrdineFornitore::FormatRow(int row, const unsigned char* record) {
  tag_DOF r;
  std::memcpy(r.bytes, record, tag_DOF::kSize);
  // The row is inserted first because the other columns set their text on it. Article 42 is padded
  // to five places.
  m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()), IsBlankField(r.DesAggPtr(), 180) ? 0 : 1);
  m_pList->SetItemText(row, 1, r.BarCode());
  m_pList->SetItemText(row, 2, r.CodiceArticolo());
  m_pList->SetItemText(row, 3, r.Descrizione());
  m_pList->SetItemText(row, 4, r.UM());
  m_pList->SetItemText(row, 5, FormatNumberStr(r.Quantita(), 15, 3, 0));
  m_pList->SetItemText(row, 6, FormatNumberStr(r.Consegnato(), 15, 3, 0));
  m_pList->SetItemText(row, 7, FormatNumberStr(r.Residuo(), 15, 3, 0));
}

// The record passed in is ignored; EditDettaglio copies the list's row itself.
int CDettagliOrdineFornitore::RunEditDialog(int mode, unsigned char*) {
  EditDettaglio(mode);
  return win::IDCANCEL;  // the page reloads itself
}

void CDettagliOrdineFornitore::EditDettaglio(int modo) {
  if (m_pTestata == nullptr) return;
  // Lines can't be entered or opened until the header has a payment type.
  if (IsNullField(m_pTestata->PagamentoPtr(), 16)) {
    CCommonMessaggi().MsgTipoPagamentoMancante();
    return;
  }
  const bool riga = m_pList->GetCurRow() >= 0;
  // Only an insertion can start without a current row; the other modes need a record to copy.
  if (modo != EDIT_INSERIMENTO && !riga) return;
  CEditDettaglioOrdineFornitore edit(this);
  if (modo != EDIT_INSERIMENTO) std::memcpy(edit.m_Dettaglio.bytes, m_pList->GetRowRecord(-1), tag_DOF::kSize);
  edit.m_nModo = modo;
  edit.m_pParametriFatturazione = m_pParametriFatturazione;
  edit.m_pTestata = m_pTestata;
  edit.m_pTestataSalvata = m_pTestataSalvata;
  edit.m_pRigaCorrente = &m_nRigaCorrente;
  if (edit.DoModal() == win::IDOK) RefreshDettagli();
  // Runs after a cancelled edit too, but not after the early returns above.
  if (m_OnDopoDettaglio) m_OnDopoDettaglio();
}

bool CDettagliOrdineFornitore::PreTranslateMessage(QWidget*, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    // Escape goes back to the header's supplier, never closing the order.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      // Climbs the parents until a dialog owns item 1593; dialogs without it are passed over. The
      // key is consumed even when none is found.
      if (auto* owner = qobject_cast<win::CDialog*>(w)) {
        if (QWidget* f = owner->GetDlgItem(1593)) {
          f->setFocus();
          break;
        }
      }
    }
    return true;
  }
  return false;
}
