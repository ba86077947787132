// The lines page of the order edits.
#include "DettagliOrdine.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cstring>
#include <memory>
#include <span>

#include "Btrieve.h"
#include "CommonMessaggi.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditDettaglioOrdineCliente.h"
#include "EditDettaglioOrdineFornitore.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "Settings.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "VociOrdine.h"
#include "ZEFUtil.h"

namespace dettagli_ordine {
namespace {

// Implements the lines page of an order edit once, as a template, and instantiates it for customer
// and supplier orders. The Lato specialisations hold what differs between the two: columns, line
// file, header field, icon and the cells after the eighth. The owner must set m_pTestata first,
// since refreshing, key building and editing return at once without it. RefreshDettagli sets the
// key bounds and posts a search, while BuildKey and CheckRange hold to the same order.
// EditDettaglio runs the line edit on a copy of the selected record, reloads after an OK and then
// notifies the owner.
struct Colonna {
  const char* titolo;
  const char* voce;  // profile entry of its width; none for a fixed width
  int larghezza;
};

// The position in this table is the column index used by FormatRow, AltreColonne and the alignment
// loops: "Residuo" is 7 and "Consegna" is 8. Moving an entry means changing those numbers too.
constexpr Colonna kColonneDettagliOCL[] = {
    {"N.Art.", "NumArt", 50},      {"Barcode", "CodBar", 70},      {"Cod.Art.", "CodArt", 110},
    {"Articolo", "DesArt", 250},   {"U.M.", "UniMis", 40},         {"Ordinato", "QuaOrd", 100},
    {"Consegnato", "QuaCon", 100}, {"Residuo", "QuaRes", 100},     {"Consegna", "DatCon", 80},
    {"Prezzo", "ValArt", 100},     {"Sconti", "ScoRig", 60},       {"Aumento", "AumRig", 60},
    {"Importo", "TotArt", 100},    {"Provvigioni", "ImpPro", 100},
};
// Either all entries of a table have a voce or none has, because the code that loads and saves
// widths tests only column 0.
constexpr Colonna kColonneDettagliOFO[] = {
    {"N.Art.", nullptr, 70}, {"Barcode", nullptr, 70},   {"Cod.Art.", nullptr, 150},   {"Articolo", nullptr, 300},
    {"U.M.", nullptr, 50},   {"Ordinato", nullptr, 100}, {"Consegnato", nullptr, 100}, {"Residuo", nullptr, 100}};

// What differs between the customer and the supplier page.
template <class TRiga>
struct Lato;

template <>
struct Lato<tag_DOC> {
  static constexpr std::span<const Colonna> kColonne{kColonneDettagliOCL};
  static constexpr int kFile = PB_DOC;
  static constexpr int kCampoTestata = VociOrdineCliente::kCliente;
  static constexpr bool kRigheIcona = true;  // the lines picture marks the additional text
  // Columns 8 on: delivery, price, discounts, increase, amount, commission.
  static void AltreColonne(CMyListCtrl* l, int row, const tag_DOC& r) {
    // A zero date means no delivery date and leaves the cell empty.
    l->SetItemText(row, 8, r.DataConsegna() != 0 ? gUtil.Format10D(r.DataConsegna()) : std::string());
    l->SetItemText(row, 9, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, 0));
    l->SetItemText(row, 10, FormatSconti(r.Sconto1(), r.Sconto2(), 0));
    l->SetItemText(row, 11, FormatSconti(r.Aumento(), 0, 0));
    l->SetItemText(row, 12, FormatNumberStr(r.ImportoScontato(), 15, gDecimaliTotaliVen, 0));
    l->SetItemText(row, 13, FormatNumberStr(r.Provvigione(), 15, gDecimaliTotaliVen, 0));
  }
};

template <>
struct Lato<tag_DOF> {
  static constexpr std::span<const Colonna> kColonne{kColonneDettagliOFO};
  static constexpr int kFile = PB_DOF;
  static constexpr int kCampoTestata = VociOrdineFornitore::kFornitore;
  static constexpr bool kRigheIcona = false;
  // Nothing to add: the supplier table has eight columns, 0 to 7, and FormatRow fills them all.
  static void AltreColonne(CMyListCtrl*, int, const tag_DOF&) {}
};

std::unique_ptr<win::SettingsKey> Profilo() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}
// For "NumArt" this gives "Width Col LC DOC NumArt". The voce must not be null, so callers first
// check that the table has profile entries.
std::string Voce(const Colonna& c) { return std::string("Width Col LC DOC ") + c.voce; }

// Draws a small square, yellow when the line has additional text and grey otherwise; righe adds
// two strokes to the yellow one.
QIcon Immagine(bool desAgg, bool righe) {
  QPixmap p(16, 16);
  // A new QPixmap has undefined contents, so it is cleared before anything is drawn around the
  // square.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QColor(80, 80, 80));
  g.setBrush(desAgg ? QColor(250, 220, 90) : QColor(235, 235, 235));
  g.drawRect(2, 2, 11, 11);
  // The comma joins both strokes into one statement, so the condition covers the two of them.
  if (desAgg && righe) g.drawLine(4, 6, 11, 6), g.drawLine(4, 9, 11, 9);
  return QIcon(p);
}

}  // namespace
}  // namespace dettagli_ordine

template <class TRiga, class TTestata, class TEdit>
CDettagliOrdine<TRiga, TTestata, TEdit>::CDettagliOrdine(QWidget* parent) : CRecordListDlg(parent) {
  // Drops the dialog's window flags so that the page can sit inside the header edit.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetDlgItem(kLista, m_pList);
  m_pList->setMinimumSize(700, 230);
  layout->addWidget(m_pList, 1);
}

template <class TRiga, class TTestata, class TEdit>
bool CDettagliOrdine<TRiga, TTestata, TEdit>::OnInitDialog() {
  using Lato = dettagli_ordine::Lato<TRiga>;
  // The header edit may prepare the page before it is shown, so later calls must not insert the
  // columns twice.
  if (m_bCreata) return true;
  m_bCreata = true;
  m_pList->CreateList(0, 1, 0);
  m_pList->m_bReloadLeavesFieldFocus = true;
  m_pList->SetImageList(
      {dettagli_ordine::Immagine(false, Lato::kRigheIcona), dettagli_ordine::Immagine(true, Lato::kRigheIcona)});
  // Opened only when the table has profile entries; with a null profilo the loop below keeps the
  // fixed widths.
  auto profilo = Lato::kColonne[0].voce ? dettagli_ordine::Profilo() : nullptr;
  for (size_t c = 0; c < Lato::kColonne.size(); ++c) {
    uint32_t w = static_cast<uint32_t>(Lato::kColonne[c].larghezza);
    if (profilo) profilo->GetDword(dettagli_ordine::Voce(Lato::kColonne[c]), &w);
    // Every column starts centred, and the loops below realign 1 to 3 and 5 to 7; the unit of
    // measure and the columns from 8 on stay centred.
    m_pList->InsertColumn(static_cast<int>(c), Lato::kColonne[c].titolo, LVCFMT_CENTER, static_cast<int>(w));
  }
  m_pList->List().FitColumnToText(0, "99999", true);  // the article number, "%5d", beside the row icon
  for (int c : {1, 2, 3}) m_pList->SetColumnFormat(c, LVCFMT_LEFT);
  for (int c : {5, 6, 7}) m_pList->SetColumnFormat(c, LVCFMT_RIGHT);
  m_pList->m_pFile = &gPB[Lato::kFile];
  m_pList->m_nKeyNumber = 0;
  return true;
}

// Bounds the list to one order by its line number, from 0 to 32767, the highest value an int16_t
// can hold. For order 7 the keys are (date, 7, 0) and (date, 7, 32767).
template <class TRiga, class TTestata, class TEdit>
void CDettagliOrdine<TRiga, TTestata, TEdit>::RefreshDettagli() {
  if (m_pTestata == nullptr) return;
  // The copies below fill only len bytes, so the rest of both buffers has to be zeroed here.
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  const double data = m_pTestata->Data();
  const int32_t numero = m_pTestata->Numero();
  const int16_t primo = 0, ultimo = 32767;
  // std::pair turns the array members into pointers, so key refers to the list's own buffers and
  // the memcpy writes straight into them.
  for (auto [key, riga] : {std::pair{m_pList->m_FirstKey, primo}, std::pair{m_pList->m_LastKey, ultimo}}) {
    orv::RecordKey k;
    k.F64(data).I32(numero).I16(riga);
    std::memcpy(key, k.b, k.len);
  }
  // The search is queued and runs once control is back in the event loop, not inside this call.
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Builds the key of the line last touched. m_nRigaCorrente starts at 1 and can be changed by the
// line edit, which receives its address.
template <class TRiga, class TTestata, class TEdit>
void CDettagliOrdine<TRiga, TTestata, TEdit>::BuildKey(unsigned char* key) {
  if (m_pTestata == nullptr) return;
  orv::RecordKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I16(m_nRigaCorrente);
  std::memcpy(key, k.b, k.len);
}

// A record belongs to the page only while both date and number match the header; the first one
// that differs is reported as the end of the file.
template <class TRiga, class TTestata, class TEdit>
int CDettagliOrdine<TRiga, TTestata, TEdit>::CheckRange(const unsigned char* rec) {
  if (m_pTestata == nullptr) return B_END_OF_FILE;
  const TRiga r = orv::RecordFrom<TRiga>(rec);
  return r.Data() == m_pTestata->Data() && r.Numero() == m_pTestata->Numero() ? B_NO_ERROR : B_END_OF_FILE;
}

template <class TRiga, class TTestata, class TEdit>
void CDettagliOrdine<TRiga, TTestata, TEdit>::FormatRow(int row, const unsigned char* record) {
  TRiga r;
  std::memcpy(r.bytes, record, TRiga::kSize);
  // The picture index matches the order given to SetImageList: 0 without additional text, 1 with
  // it.
  m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()),
                               IsBlankField(r.DesAggPtr(), r.kDesAggWidth) ? 0 : 1);
  m_pList->SetItemText(row, 1, r.BarCode());
  m_pList->SetItemText(row, 2, r.CodiceArticolo());
  m_pList->SetItemText(row, 3, r.Descrizione());
  m_pList->SetItemText(row, 4, r.UM());
  m_pList->SetItemText(row, 5, FormatNumberStr(r.Quantita(), 15, 3, 0));
  m_pList->SetItemText(row, 6, FormatNumberStr(r.Consegnato(), 15, 3, 0));
  m_pList->SetItemText(row, 7, FormatNumberStr(r.Residuo(), 15, 3, 0));
  // Must follow the insertion of the row above, since it only sets further cells on it.
  dettagli_ordine::Lato<TRiga>::AltreColonne(m_pList, row, r);
}

// Does nothing for a table without profile entries.
template <class TRiga, class TTestata, class TEdit>
void CDettagliOrdine<TRiga, TTestata, TEdit>::SalvaLarghezzeColonne() {
  using Lato = dettagli_ordine::Lato<TRiga>;
  if (Lato::kColonne[0].voce == nullptr) return;
  auto profilo = dettagli_ordine::Profilo();
  const int colonne = static_cast<int>(Lato::kColonne.size());
  // Fewer columns than the table means OnInitDialog has not built the list yet, so there are no
  // real widths to store.
  if (!profilo || m_pList->List().columnCount() < colonne) return;
  for (int c = 0; c < colonne; ++c)
    profilo->SetDword(dettagli_ordine::Voce(Lato::kColonne[static_cast<size_t>(c)]),
                      static_cast<uint32_t>(m_pList->List().columnWidth(c)));
}

// Ignores the record passed in, because EditDettaglio takes the selected row from the list itself.
template <class TRiga, class TTestata, class TEdit>
int CDettagliOrdine<TRiga, TTestata, TEdit>::RunEditDialog(int mode, unsigned char*) {
  EditDettaglio(mode);
  return win::IDCANCEL;  // the page reloads itself
}

// Adding a line needs no selection, while changing or deleting one returns silently without a
// current row. In every mode the header must already have a payment type.
template <class TRiga, class TTestata, class TEdit>
void CDettagliOrdine<TRiga, TTestata, TEdit>::EditDettaglio(int modo) {
  if (m_pTestata == nullptr) return;
  if (IsNullField(m_pTestata->PagamentoPtr(), m_pTestata->kPagamentoWidth)) {
    ShowWarning(CCommonMessaggi().MsgTipoPagamentoMancante());
    return;
  }
  const bool riga = m_pList->GetCurRow() >= 0;
  if (modo != EDIT_INSERIMENTO && !riga) return;
  TEdit edit(this);
  // The edit gets its own copy of the record, so typing in it does not alter the row held by the
  // list.
  if (modo != EDIT_INSERIMENTO) std::memcpy(edit.m_Dettaglio.bytes, m_pList->GetRowRecord(-1), TRiga::kSize);
  edit.m_nModo = modo;
  edit.m_pParametriFatturazione = m_pParametriFatturazione;
  edit.m_pTestata = m_pTestata;
  edit.m_pTestataSalvata = m_pTestataSalvata;
  // Passing the address lets the edit set the line that BuildKey uses in the reload below.
  edit.m_pRigaCorrente = &m_nRigaCorrente;
  if (edit.DoModal() == win::IDOK) RefreshDettagli();
  // Called after a cancelled edit as well, so the owner must not take it as proof of a change.
  if (m_OnDopoDettaglio) m_OnDopoDettaglio();
}

template <class TRiga, class TTestata, class TEdit>
bool CDettagliOrdine<TRiga, TTestata, TEdit>::PreTranslateMessage(QWidget*, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Posting lets the key event finish before the modal line edit opens.
    win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    // Escape goes back to the header's customer or supplier, never closing the order.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (auto* owner = qobject_cast<win::CDialog*>(w)) {
        // The nearest dialog need not be the one with the header field, so the climb goes on until
        // GetDlgItem finds it.
        if (QWidget* f = owner->GetDlgItem(dettagli_ordine::Lato<TRiga>::kCampoTestata)) {
          f->setFocus();
          break;
        }
      }
    }
    return true;
  }
  return false;
}

// The member bodies live only in this unit, so another kind of order needs its own instantiation
// here and its own Lato specialisation.
template class CDettagliOrdine<tag_DOC, tag_OCL, CEditDettaglioOrdineCliente>;
template class CDettagliOrdine<tag_DOF, tag_OFO, CEditDettaglioOrdineFornitore>;
