// The customer and supplier due-date lists.
#include "Scadenze.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "CampiGriglia.h"
#include "CommonDocumenti.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataFiles.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "EditScadenza.h"
#include "Format.h"
#include "FormatiImporti.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace orv::payments {
// The payment kind is used directly as the array index, so the order of these texts has to match
// the Combo16 items declared in Dichiarazione. Kind 1, for example, gives "Ric.Ban." here and
// "Ricevuta Bancaria" in the search field. The range is tested before the array is read, because
// the kind comes from a stored record.
const char* TestoTipoScadenza(int tipo) {
  static const char* const kTesti[5] = {"Rim.Dir.", "Ric.Ban.", "Bon.Ban.", "Tratta", "R.I.D."};
  return tipo >= 0 && tipo <= 4 ? kTesti[tipo] : "?????";
}
}  // namespace orv::payments

namespace {

// The values are indexes into the icone array of Dichiarazione, which builds its icons in this
// same order. A value added or moved here has to be added or moved there too.
enum Immagine { kNessuna, kBanca, kSenzaBanca, kPresentata, kDaPresentare };

// The row images: a "B" green with a bank, red without, and a dot for the
// presented (green) or still to present (red) bank receipts.
QIcon Icona(Immagine i) {
  QPixmap p(20, 12);
  p.fill(Qt::transparent);
  // kNessuna skips the drawing but still returns a transparent pixmap of the same 20 by 12 size.
  if (i != kNessuna) {
    QPainter g(&p);
    QFont f = g.font();
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    // The two dotted images keep the green letter, because ImmagineDi returns them only after it
    // has found a bank.
    g.setPen(i == kSenzaBanca ? Qt::red : Qt::darkGreen);
    g.drawText(QRect(0, 0, 10, 12), Qt::AlignCenter, "B");
    if (i == kPresentata || i == kDaPresentare) {
      g.setBrush(i == kPresentata ? Qt::green : Qt::red);
      g.setPen(Qt::NoPen);
      g.drawEllipse(12, 3, 6, 6);
    }
  }
  return QIcon(p);
}

// The order of the tests decides the image. Kinds other than 1, 2 and 4 show nothing, then a
// missing bank outranks the presentation flag, and the flag is looked at only for customers with
// kind 1. A customer row of kind 1 with a bank and SCAD_PRESENTATA set gives kPresentata, while
// the same record in the supplier list gives kBanca.
Immagine ImmagineDi(const tag_SCL& s, int fornitore) {
  const int tipo = s.TipoPagamento();
  if (tipo != 1 && tipo != 2 && tipo != 4) return kNessuna;
  if (s.BancaEffetti() == 0) return kSenzaBanca;
  if (fornitore || tipo != 1) return kBanca;
  return (s.FlagScadenza() & SCAD_PRESENTATA) ? kPresentata : kDaPresentare;
}

// The name of a row, read once per number while the list lives.
struct NomeCache {
  // The start value of -1 makes a first call with number 0 take the clearing path as well.
  int32_t numero = -1;
  tag_RecAna rec;
  // Only the last number is remembered, which is enough because the code and name columns of one
  // row ask for the same one. The record is cleared before the read, so number 0 shows blanks and
  // not the previous name. The reference points at the shared record and changes with the next
  // different number.
  const tag_RecAna& Get(int32_t n) {
    if (n != numero) {
      numero = n;
      rec.Clear();
      if (n != 0) gCommonRecord.GetRecordAnagrafica(&rec, 0, n);
    }
    return rec;
  }
};

std::string Data(double d) { return d == 0 ? std::string() : gUtil.Format10D(d); }

// The copy gives the accessors a real tag_SCL and leaves the list's buffer untouched. The caller
// has to pass at least kSize readable bytes.
tag_SCL Scad(const unsigned char* r) {
  tag_SCL s;
  std::memcpy(s.bytes, r, tag_SCL::kSize);
  return s;
}

orv::ui::ListDecl Dichiarazione(int fornitore) {
  // The two name columns capture this shared pointer by value, so the cache outlives this function
  // and is freed with the last of the column functions.
  auto nomi = std::make_shared<NomeCache>();
  orv::ui::ListDecl d;
  d.className = fornitore ? "CScadenzeFornitori" : "CScadenzeClienti";
  d.caption = fornitore ? "Scadenze Fornitori" : "Scadenze Clienti";
  d.file = fornitore ? PB_SFO : PB_SCL;
  d.recordLength = tag_SCL::kSize;
  d.columns = {
      {"Scadenza", LVCFMT_LEFT, 102, [](const unsigned char* r) { return Data(Scad(r).DataScadenza()); }},
      {"Tipo", LVCFMT_LEFT, 60,
       [](const unsigned char* r) { return std::string(orv::payments::TestoTipoScadenza(Scad(r).TipoPagamento())); }},
      {"Importo", LVCFMT_RIGHT, 100,
       [](const unsigned char* r) {
         const tag_SCL s = Scad(r);
         // The format pads the amount to 15 characters and also cuts it there. The amount itself
         // is computed by DaPagareScadenza, as in the total field under the list.
         return win::Format("%15.15s",
                            FormatNumberStr(orv::scadenze::DaPagareScadenza(s), 15, gDecimaliTotaliVen, 0).c_str());
       }},
      {"Num.Fat.", LVCFMT_CENTER, 70,
       [](const unsigned char* r) { return CCommonDocumenti().GetNumSerie(Scad(r).NumeroFattura()); }},
      {"Dat.Fat.", LVCFMT_CENTER, 80, [](const unsigned char* r) { return Data(Scad(r).DataFattura()); }},
      {fornitore ? "N.For." : "N.Cli.", LVCFMT_RIGHT, 50,
       [](const unsigned char* r) { return win::Format("%ld", static_cast<long>(Scad(r).Cliente())); }},
      {fornitore ? "Cod.For." : "Cod.Cli.", LVCFMT_LEFT, 110,
       [nomi](const unsigned char* r) { return nomi->Get(Scad(r).Cliente()).Codice(); }},
      {fornitore ? "Fornitore" : "Cliente", LVCFMT_LEFT, 250,
       [nomi](const unsigned char* r) { return nomi->Get(Scad(r).Cliente()).RagioneSociale(); }}};
  const std::vector<std::string> tipi = {"Rimessa Diretta", "Ricevuta Bancaria", "Bonifico Bancario", "Tratta",
                                         "Rapporti Interbancari Diretti"};
  using K = CScadenze;
  // The last two numbers of each entry are the field's byte offset and width in the record.
  // Together they cover bytes 0 to 25 without a gap: date 0 to 7, kind 8 to 9, name number 10 to
  // 13, invoice date 14 to 21, invoice number 22 to 25.
  d.search = {{K::kScadenza, "Scadenza", "Date DD MM YYYY", 10, orv::ui::Kind::Date, 0, 8},
              {K::kTipo, "Tipo", "", 0, orv::ui::Kind::Combo16, 8, 2, tipi},
              {K::kDataFattura, "Data Fattura", "Date DD MM YYYY", 10, orv::ui::Kind::Date, 14, 8},
              {K::kNumeroFattura, "Numero Fattura", "Alpha uppercase", 8, orv::ui::Kind::NumeroSerie, 22, 4},
              {K::kNumeroNome, fornitore ? "Fornitore" : "Cliente", "Integer", 7, orv::ui::Kind::Int32, 10, 4}};
  const int tutti[] = {K::kScadenza, K::kTipo, K::kDataFattura, K::kNumeroFattura, K::kNumeroNome};
  std::vector<int> ogni(std::begin(tutti), std::end(tutti));
  // The position in this list, counted from 0, is the m_nChiave that BuildKey and OnFieldSearch
  // test: 2 is the customer or supplier order and 3 the invoice order. Reordering the entries
  // means changing those tests.
  d.keys = {{"&1 Scadenza", K::kOrdineScadenza, ogni},
            {"&2 Tipo", K::kOrdineTipo, ogni},
            {fornitore ? "&3 Fornitore" : "&3 Cliente", K::kOrdineNome, ogni},
            {"&4 Fattura", K::kOrdineFattura, ogni}};
  d.decorateRow = [fornitore](CTableListDlg& dlg, int row, const unsigned char* r) {
    // The icons are built once, when the first row is decorated. Being local, they are not created
    // before the Qt application exists, which QPixmap requires.
    static const QIcon icone[5] = {Icona(kNessuna), Icona(kBanca), Icona(kSenzaBanca), Icona(kPresentata),
                                   Icona(kDaPresentare)};
    if (QTableWidgetItem* it = dlg.m_pList->List().item(row, 0)) it->setIcon(icone[ImmagineDi(Scad(r), fornitore)]);
  };
  d.reloadFromSaved = true;
  return d;
}

}  // namespace

CScadenze::CScadenze(int fornitore, QWidget* parent)
    : CTableListDlg(Dichiarazione(fornitore), parent), m_bFornitore(fornitore) {
  auto* grid = new QGridLayout();
  // The labels above their fields.
  orv::ui::CRighe righe(this, grid);
  righe.Adatta(30);
  righe.Vai(0, 0).Etichetta("Codice").Vai(1, 0).Vista(kCodiceNome, "Alpha", 15);
  righe.Vai(0, 1).Etichetta("Descrizione").Vai(1, 1).Vista(kDescrizioneNome, "Alpha", 40);
  righe.Pulsante(kCercaNome, "...", fornitore ? "Cerca un fornitore" : "Cerca un cliente");
  const std::string fmt = orv::payments::FmtTotaliVen();
  righe.Vai(0, 3).Etichetta("Imponibile").Vai(1, 3).Vista(kImponibile, fmt, 15);
  righe.Vai(0, 4).Etichetta("IVA").Vai(1, 4).Vista(kIVA, fmt, 15);
  righe.Vai(0, 5).Etichetta("Totale").Vai(1, 5).Vista(kTotale, fmt, 15);
  // The cast relies on the base class having installed a QVBoxLayout; with another layout type the
  // call would be undefined.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, grid);
  SetTotalsPart(grid);
  // The button and F1 both post the same message, so the search starts after the current click or
  // key has been handled.
  OnCommandId(kCercaNome, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
}

bool CScadenze::OnInitDialog() {
  CTableListDlg::OnInitDialog();
  // The list opens on its last page, the latest due dates.
  win::PostMessage(m_pList, WM_LIST_END, 0, 0);
  return true;
}

// The base builds the whole key from the search fields, then its first bytes are replaced for two
// orders. In order 2 with customer 42 the key starts with 42 and date 0, so the list starts from
// that customer's earliest due date whatever date is typed. In the other cases inizio stays empty
// and the base key stands.
void CScadenze::BuildKey(unsigned char* k) {
  CTableListDlg::BuildKey(k);
  const tag_SCL s = Scad(SearchRecord());
  orv::RecordKey inizio;
  if (m_nChiave == 2) inizio.I32(s.Cliente()).F64(0);                       // name, then every due date
  if (m_nChiave == 3 && !m_bFornitore) inizio.F64(s.DataFattura()).I32(0);  // customers: from the invoice date
  std::memcpy(k, inizio.b, inizio.len);
}

void CScadenze::SetSearchFields(const unsigned char* rec) {
  CTableListDlg::SetSearchFields(rec);
  const tag_SCL s = Scad(rec);
  MostraNome(s.Cliente());
  CZEFInput::FromItem(this, kImponibile).SetEditValue(s.Imponibile());
  CZEFInput::FromItem(this, kIVA).SetEditValue(s.IVA());
  CZEFInput::FromItem(this, kTotale).SetEditValue(orv::scadenze::DaPagareScadenza(s));
}

// Number 0 reads nothing, so the fields are filled from the freshly constructed record.
void CScadenze::MostraNome(int32_t numero) {
  tag_RecAna a;
  if (numero != 0) gCommonRecord.GetRecordAnagrafica(&a, 0, numero);
  CZEFInput::FromItem(this, kCodiceNome).SetEditText(a.Codice(), 15);
  CZEFInput::FromItem(this, kDescrizioneNome).SetEditText(a.RagioneSociale(), 40);
}

// The search works only in the name order, where the chosen number leads the key. The key is
// applied only after a choice, so leaving the selection without one keeps the list where it was.
void CScadenze::OnFieldSearch() {
  if (m_nChiave != 2) return;
  CZEFInput numero = CZEFInput::FromItem(this, kNumeroNome);
  CZEFInput codice = CZEFInput::FromItem(this, kCodiceNome);
  CZEFInput descr = CZEFInput::FromItem(this, kDescrizioneNome);
  tag_RecAna a;
  const int32_t n = static_cast<int32_t>(numero.GetEditValue());
  const int scelto = m_bFornitore ? gCommonTabelle.SelectFornitore(n, "", &a, &numero, &codice, &descr)
                                  : gCommonTabelle.SelectCliente(n, "", &a, &numero, &codice, &descr);
  if (scelto) ApplicaChiave();
}

int CScadenze::RunEditDialog(int mode, unsigned char* record) {
  std::unique_ptr<CEditScadenza> e;
  if (m_bFornitore)
    e = std::make_unique<CEditScadenzaFornitore>();
  else
    e = std::make_unique<CEditScadenzaCliente>();
  // The work is done on copies: the caller's buffer changes only on OK, when the edited record is
  // copied back whole. Any other result leaves it as it was.
  tag_SCL r = Scad(record);
  // The edit reads the record again by its key.
  tag_SCL chiave;
  chiave.SetDataScadenza(r.DataScadenza());
  chiave.SetTipoPagamento(r.TipoPagamento());
  chiave.SetCliente(r.Cliente());
  chiave.SetDataFattura(r.DataFattura());
  chiave.SetNumeroFattura(r.NumeroFattura());
  e->m_nModo = mode;
  e->m_pRecord = &chiave;
  const int esito = e->DoModal();
  if (esito == win::IDOK) std::memcpy(record, chiave.bytes, tag_SCL::kSize);
  m_pList->FocusList();
  return esito;
}

// The event may reach a child widget of the number field, hence the ancestor test. F1 is consumed
// there in any key order, and OnFieldSearch decides whether it has an effect.
bool CScadenze::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    QWidget* n = GetDlgItem(kNumeroNome);
    if (n && (n == target || n->isAncestorOf(target))) {
      PostMessage(WM_FIELD_SEARCH, 0, 0);
      return true;
    }
  }
  return CTableListDlg::PreTranslateMessage(target, event);
}
