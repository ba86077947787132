// The lines page of the customer-order edit.
#include "DettagliOrdineCliente.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "CommonMessaggi.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditDettaglioOrdineCliente.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "Settings.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

namespace {

// Lists the lines of one customer order in a paged list and opens the line edit on them.
// OnInitDialog creates the fourteen columns with widths from the profile and binds the list to the
// order-line file. Once m_pTestata is set, RefreshDettagli writes the first and last key of the
// order and posts a search, and BuildKey and CheckRange use the same date and number.
// EditDettaglio passes the header and the current line number to the edit by address, reloads
// after an OK and calls m_OnDopoDettaglio in either case.
struct Colonna {
  const char* titolo;
  const char* voce;  // profile entry of its width
  int larghezza;
};
// The index of an entry is its column number in FormatRow and in the alignment loops, so the order
// here and there must agree; the 14 is repeated in the loops that load and save widths.
constexpr Colonna kColonneDettagliOrdineCliente[14] = {
    {"N.Art.", "NumArt", 50},      {"Barcode", "CodBar", 70},   {"Cod.Art.", "CodArt", 110},
    {"Articolo", "DesArt", 250},   {"U.M.", "UniMis", 40},      {"Ordinato", "QuaOrd", 100},
    {"Consegnato", "QuaCon", 100}, {"Residuo", "QuaRes", 100},  {"Consegna", "DatCon", 80},
    {"Prezzo", "ValArt", 100},     {"Sconti", "ScoRig", 60},    {"Aumento", "AumRig", 60},
    {"Importo", "TotArt", 100},    {"Provvigioni", "ImpPro", 100},
};

std::unique_ptr<win::SettingsKey> ProfiloFAT() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}
// Column 0 gives "Width Col LC DOC NumArt"; c must be between 0 and 13.
std::string Voce(int c) { return std::string("Width Col LC DOC ") + kColonneDettagliOrdineCliente[c].voce; }

QIcon Immagine(bool desAgg) {
  QPixmap p(16, 16);
  // Without this the pixels around the square would be undefined.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QColor(80, 80, 80));
  g.setBrush(desAgg ? QColor(250, 220, 90) : QColor(235, 235, 235));
  g.drawRect(2, 2, 11, 11);
  // One statement through the comma operator, so both strokes depend on desAgg.
  if (desAgg) g.drawLine(4, 6, 11, 6), g.drawLine(4, 9, 11, 9);
  return QIcon(p);
}

}  // namespace

CDettagliOrdineCliente::CDettagliOrdineCliente(QWidget* parent) : CRecordListDlg(parent) {
  // Makes the dialog a plain child widget, laid out inside its parent.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetDlgItem(kLista, m_pList);
  m_pList->setMinimumSize(700, 230);
  layout->addWidget(m_pList, 1);
}

bool CDettagliOrdineCliente::OnInitDialog() {
  m_pList->CreateList(0, 1, 0);
  // The order fixes the picture numbers used by FormatRow: 0 plain, 1 with additional text.
  m_pList->SetImageList({Immagine(false), Immagine(true)});
  auto profilo = ProfiloFAT();
  for (int c = 0; c < 14; ++c) {
    // The table's width is the starting value and is used as it is when there is no profile.
    uint32_t w = static_cast<uint32_t>(kColonneDettagliOrdineCliente[c].larghezza);
    if (profilo) profilo->GetDword(Voce(c), &w);
    m_pList->InsertColumn(c, kColonneDettagliOrdineCliente[c].titolo, LVCFMT_CENTER, static_cast<int>(w));
  }
  // All columns were inserted centred; only these and the three quantities below get another
  // alignment.
  for (int c : {1, 2, 3}) m_pList->SetColumnFormat(c, LVCFMT_LEFT);
  for (int c : {5, 6, 7}) m_pList->SetColumnFormat(c, LVCFMT_RIGHT);
  m_pList->m_pFile = &gPB[PB_DOC];
  m_pList->m_nKeyNumber = 0;
  return true;
}

void CDettagliOrdineCliente::RefreshDettagli() {
  if (m_pTestata == nullptr) return;
  // The keys written below take 14 bytes; zeroing first leaves nothing of an earlier search behind
  // them.
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  const double data = m_pTestata->Data();
  const int32_t numero = m_pTestata->Numero();
  const int16_t primo = 0, ultimo = 32767;
  for (auto [key, riga] : {std::pair{m_pList->m_FirstKey, primo}, std::pair{m_pList->m_LastKey, ultimo}}) {
    // The key is packed by hand: the date as 8 bytes at offset 0, the number as 4 bytes at 8 and
    // the line as 2 bytes at 12. BuildKey must keep the same layout.
    std::memcpy(key, &data, 8);
    std::memcpy(key + 8, &numero, 4);
    std::memcpy(key + 12, &riga, 2);
  }
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Same layout as the bounds, but with the line last touched, so the reload can return to it.
// Without a header the buffer is left as it was.
void CDettagliOrdineCliente::BuildKey(unsigned char* key) {
  if (m_pTestata == nullptr) return;
  const double data = m_pTestata->Data();
  const int32_t numero = m_pTestata->Numero();
  std::memcpy(key, &data, 8);
  std::memcpy(key + 8, &numero, 4);
  std::memcpy(key + 12, &m_nRigaCorrente, 2);
}

// Reads date and number directly at offsets 0 and 8 of the record, the places they also have in
// the key. It returns 0 for a line of this order and 9 for any other or when there is no header.
int CDettagliOrdineCliente::CheckRange(const unsigned char* rec) {
  if (m_pTestata == nullptr) return 9;
  return tbl::GetDouble(rec, 0) == m_pTestata->Data() && tbl::GetI32(rec, 8) == m_pTestata->Numero() ? 0 : 9;
}

void CDettagliOrdineCliente::FormatRow(int row, const unsigned char* record) {
  tag_DOC r;
  std::memcpy(r.bytes, record, tag_DOC::kSize);
  // Additional text of blanks alone counts as none, so such a line keeps the plain picture.
  const bool desAgg = !IsBlankField(r.DesAggPtr(), 180);
  m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()), desAgg ? 1 : 0);
  m_pList->SetItemText(row, 1, r.BarCode());
  m_pList->SetItemText(row, 2, r.CodiceArticolo());
  m_pList->SetItemText(row, 3, r.Descrizione());
  m_pList->SetItemText(row, 4, r.UM());
  m_pList->SetItemText(row, 5, FormatNumberStr(r.Quantita(), 15, 3, 0));
  m_pList->SetItemText(row, 6, FormatNumberStr(r.Consegnato(), 15, 3, 0));
  m_pList->SetItemText(row, 7, FormatNumberStr(r.Residuo(), 15, 3, 0));
  // A line without a delivery date holds 0 and shows an empty cell.
  m_pList->SetItemText(row, 8, r.DataConsegna() != 0 ? gUtil.Format10D(r.DataConsegna()) : std::string());
  m_pList->SetItemText(row, 9, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, 0));
  m_pList->SetItemText(row, 10, FormatSconti(r.Sconto1(), r.Sconto2(), 0));
  m_pList->SetItemText(row, 11, FormatSconti(r.Aumento(), 0, 0));
  m_pList->SetItemText(row, 12, FormatNumberStr(r.ImportoScontato(), 15, gDecimaliTotaliVen, 0));
  m_pList->SetItemText(row, 13, FormatNumberStr(r.Provvigione(), 15, gDecimaliTotaliVen, 0));
}

void CDettagliOrdineCliente::SalvaLarghezzeColonne() {
  auto profilo = ProfiloFAT();
  // With fewer than 14 columns the list has not been built, and reading its widths would store
  // wrong values.
  if (!profilo || m_pList->List().columnCount() < 14) return;
  for (int c = 0; c < 14; ++c) profilo->SetDword(Voce(c), static_cast<uint32_t>(m_pList->List().columnWidth(c)));
}

// The record argument is unused: the selected row is read again from the list.
int CDettagliOrdineCliente::RunEditDialog(int mode, unsigned char*) {
  EditDettaglio(mode);
  return win::IDCANCEL;  // the page reloads itself
}

void CDettagliOrdineCliente::EditDettaglio(int modo) {
  if (m_pTestata == nullptr) return;
  if (IsNullField(m_pTestata->PagamentoPtr(), 16)) {
    CCommonMessaggi().MsgTipoPagamentoMancante();
    return;
  }
  const bool riga = m_pList->GetCurRow() >= 0;
  // Only a new line can be opened without a selected row.
  if (modo != EDIT_INSERIMENTO && !riga) return;
  CEditDettaglioOrdineCliente edit(this);
  // Copied into the edit, which therefore works apart from the list's row.
  if (modo != EDIT_INSERIMENTO) std::memcpy(edit.m_Dettaglio.bytes, m_pList->GetRowRecord(-1), tag_DOC::kSize);
  edit.m_nModo = modo;
  edit.m_pParametriFatturazione = m_pParametriFatturazione;
  edit.m_pTestata = m_pTestata;
  edit.m_pTestataSalvata = m_pTestataSalvata;
  // The edit can change the current line through this pointer before RefreshDettagli runs.
  edit.m_pRigaCorrente = &m_nRigaCorrente;
  if (edit.DoModal() == win::IDOK) RefreshDettagli();
  if (m_OnDopoDettaglio) m_OnDopoDettaglio();
}

bool CDettagliOrdineCliente::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Queued, so the key press is finished before the modal edit starts.
    win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    // Escape goes back to the header's customer, never closing the order.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (auto* owner = qobject_cast<win::CDialog*>(w)) {
        // A dialog on the way up may lack this control, so the search continues with its parents.
        if (QWidget* f = owner->GetDlgItem(1343)) {
          f->setFocus();
          break;
        }
      }
    }
    // Reported as handled even if no field was found, which keeps Escape from reaching the dialog.
    return true;
  }
  (void)target;
  return false;
}
