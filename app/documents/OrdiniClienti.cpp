// The order lists.
#include "OrdiniClienti.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataFiles.h"
#include "EditOrdineCliente.h"
#include "EditOrdineFornitore.h"
#include "LetturaDocumenti.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MyListCtrl.h"
#include "RecordKey.h"
#include "RecordsDocumenti.h"
#include "SelectionDialogs.h"
#include "StampaOrdine.h"
#include "TipoReale.h"
#include "WinTypes.h"
#include "FieldPort.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

// The search fields: header fields both files keep at the same offsets.
constexpr int kOffData = 0, kOffNumero = 8, kOffAnagrafica = 36;

// An order head of either file, read by name.
struct TestataOrdine {
  double data = 0;
  int32_t numero = 0, anagrafica = 0, flags = 0;
  double stampa = 0, imponibile = 0, iva = 0, totale = 0;
  bool note = false;  // a customer's order with notes
};
// Decodes a raw header into the common form. The bytes carry no mark of their file, so the flag
// must match the file they were read from; a wrong flag would read the fields with the other
// file's layout.
TestataOrdine Testata(const void* r, bool clienti) {
  if (clienti) {
    const tag_OCL o = orv::RecordFrom<tag_OCL>(r);
    return {o.Data(),  o.Numero(),     o.Cliente(),
            o.Flags(), o.DataStampa(), o.Imponibile(),
            o.IVA(),   o.Totale(),     IsBlankField(o.NotePtr(), o.kNoteWidth) == 0};
  }
  // A supplier header gives note = false, so FormatRow picks among pictures 0 to 3 for it.
  const tag_OFO o = orv::RecordFrom<tag_OFO>(r);
  return {o.Data(), o.Numero(), o.Fornitore(), o.Flags(), o.DataStampa(), o.Imponibile(), o.IVA(), o.Totale(), false};
}
// Date, number and counterpart into a head of either file.
template <typename R>
void MettiChiave(unsigned char* p, double data, int32_t numero, int32_t anagrafica, void (R::*anagraficaDi)(int32_t)) {
  // The change is made in a local record and copied back whole, so the fields other than these
  // three keep what the buffer held. The buffer must be at least R::kSize bytes long.
  R o = orv::RecordFrom<R>(p);
  o.SetData(data);
  o.SetNumero(numero);
  (o.*anagraficaDi)(anagrafica);
  std::memcpy(p, o.bytes, R::kSize);
}
void MettiChiave(unsigned char* p, bool clienti, double data, int32_t numero, int32_t anagrafica) {
  if (clienti)
    MettiChiave(p, data, numero, anagrafica, &tag_OCL::SetCliente);
  else
    MettiChiave(p, data, numero, anagrafica, &tag_OFO::SetFornitore);
}

// The counterpart's number, code, name and search button: supplier, customer.
struct AnagraficaOrdiniLista {
  int numero, codice, nome, cerca;
};
// Indexed by the clienti flag converted to int: false takes the first group (supplier, number
// field 1593), true the second (customer, number field 1343). Swapping the groups would swap the
// fields of the two dialogs.
constexpr AnagraficaOrdiniLista kAnagraficaOrdiniLista[2] = {{1593, 1597, 1590, 1572}, {1343, 1345, 1346, 1445}};

// The names record of a row's counterpart, read quietly.
tag_RecAna LeggiAnagrafica(int32_t numero) {
  tag_RecAna a;
  // Number 0 is not looked up at all. A failed lookup clears the record too, so callers get blank
  // code and name and need no error check.
  if (numero == 0 || !gCommonRecord.CheckRecordAnagrafica(&a, 0, numero)) a.Clear();
  return a;
}

// Eight row pictures: printed (bit 0), fulfilled (bit 1), notes (bit 2).
QList<QIcon> ImmaginiRighe(int w, int h) {
  QList<QIcon> out;
  for (int i = 0; i < 8; ++i) {
    QPixmap p(w, h);
    // A new QPixmap has undefined contents, so it is made transparent before the parts are drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::NoPen);
    // The left half is present in all eight pictures, green when fulfilled and grey otherwise; the
    // right half holds the printed mark above and the notes mark below. Picture 3 (1 + 2) is green
    // on the left and blue at the top right, with nothing at the bottom right.
    g.setBrush(i & 2 ? QColor(0, 150, 0) : QColor(200, 200, 200));
    g.drawRect(0, 0, w / 2, h - 1);
    if (i & 1) {
      g.setBrush(QColor(0, 0, 200));
      g.drawRect(w / 2, 0, w / 2 - 1, h / 2);
    }
    if (i & 4) {
      g.setBrush(QColor(220, 160, 0));
      g.drawRect(w / 2, h / 2, w / 2 - 1, h / 2 - 1);
    }
    out.push_back(QIcon(p));
  }
  return out;
}

// Builds the declaration for one side. The column lambdas capture the flag by value because they
// are called long after this function has returned.
orv::ui::ListDecl DeclOrdini(bool clienti) {
  orv::ui::ListDecl d;
  d.className = clienti ? "COrdiniClienti" : "COrdiniFornitori";
  d.caption = clienti ? "Ordini Clienti" : "Ordini Fornitori";
  d.file = clienti ? PB_OCL : PB_OFO;
  d.recordLength = 1024;
  d.columns = {
      {"Data", LVCFMT_CENTER, 102,
       [clienti](const unsigned char* r) { return gUtil.Format10D(Testata(r, clienti).data); }},
      {"Numero", LVCFMT_CENTER, 70,
       [clienti](const unsigned char* r) { return win::Format("%ld", static_cast<long>(Testata(r, clienti).numero)); }},
      {clienti ? "N.Cli." : "N.For.", LVCFMT_CENTER, 50,
       [clienti](const unsigned char* r) {
         return win::Format("%ld", static_cast<long>(Testata(r, clienti).anagrafica));
       }},
      {clienti ? "Codice Cli." : "Codice For.", LVCFMT_LEFT, 110,
       [clienti](const unsigned char* r) {
         // The order header holds just the counterpart's number, so code and name are looked up in
         // the names file for the row, once for this column and once more for the name column.
         const tag_RecAna a = LeggiAnagrafica(Testata(r, clienti).anagrafica);
         return a.Codice();
       }},
      {clienti ? "Cliente" : "Fornitore", LVCFMT_LEFT, 250,
       [clienti](const unsigned char* r) {
         const tag_RecAna a = LeggiAnagrafica(Testata(r, clienti).anagrafica);
         return a.RagioneSociale();
       }},
      {"Evaso", LVCFMT_CENTER, 50,
       [clienti](const unsigned char* r) { return std::string(Testata(r, clienti).flags & ORD_EVASO ? "Evaso" : ""); }},
  };
  const int idNumero = kAnagraficaOrdiniLista[clienti].numero;
  d.search = {
      {COrdiniLista::kData, "Data Ordine", "Date DD MM YYYY", 10, orv::ui::Kind::Date, kOffData, 8},
      {COrdiniLista::kNumero, "Numero Ordine", "Integer", 8, orv::ui::Kind::Int32, kOffNumero, 4},
      {idNumero, clienti ? "Cliente" : "Fornitore", "Integer", 8, orv::ui::Kind::Int32, kOffAnagrafica, 4},
  };
  // The position in this list is the search order kept in m_nChiave: 0 is date and number, 1 is
  // the counterpart. The tests for m_nChiave == 1 further down depend on this sequence.
  d.keys = {{"&1 Data Ordine", COrdiniLista::kRadioData, {COrdiniLista::kData, COrdiniLista::kNumero}},
            {clienti ? "&2 Clienti" : "&2 Fornitore",
             clienti ? COrdiniClienti::kRadioClienti : COrdiniFornitori::kRadioFornitore,
             {idNumero}}};
  d.listButtons = true;
  return d;
}

// The side's header edit over a buffer of the list, telling the list of
// stored headers and new totals.
template <class TEdit>
int EseguiEditOrdiniLista(COrdiniLista* lista, int modo, unsigned char* testata) {
  TEdit edit(lista);
  edit.m_nModo = modo;
  // The edit works directly on the caller's buffer. That is how EditOrdine can read the date and
  // number of the order from it after DoModal returns.
  edit.m_pRecord = reinterpret_cast<decltype(edit.m_pRecord)>(testata);
  edit.m_pParametriFatturazione = &lista->m_ParametriFatturazione;
  edit.m_OnTestataMemorizzata = [lista] { lista->OnCambiaChiave(); };
  // The lambda is generic because the two edits pass different header types. MostraTotali decodes
  // the bytes by the list's own side, so TEdit must be the edit of that side.
  edit.m_OnTotali = [lista](const auto& t) { lista->MostraTotali(t.bytes); };
  return edit.DoModal();
}

// The print of the order of a row; a print that went to a printer stores
// its date in the header.
template <class TEdit, class TStampa>
void StampaOrdiniLista(QWidget* parent, const unsigned char* riga) {
  using Testata = decltype(TStampa::m_Testata);
  // Just the date and number are taken from the list row; LeggiTestata then reads the header anew,
  // so the print and the date stamp work on the stored order and not on the copy the list holds.
  // If that read fails, nothing is printed.
  const Testata letta = orv::RecordFrom<Testata>(riga);
  Testata testata;
  testata.SetData(letta.Data());
  testata.SetNumero(letta.Numero());
  if (!TEdit::LeggiTestata(&testata)) return;
  TStampa stampa(parent);
  stampa.m_Testata = testata;
  if (stampa.DoModal() != win::IDOK) return;
  // Reached only when the print dialog ended with IDOK, so a cancelled print leaves the stored
  // print date as it was.
  TEdit::TimbraStampaTestata(&testata);
}

}  // namespace

COrdiniLista::COrdiniLista(orv::ui::ListDecl decl, bool clienti, QWidget* parent)
    : CTableListDlg(std::move(decl), parent), m_bClienti(clienti) {
  // The base constructor must already have installed a QVBoxLayout, since the cast is not checked.
  // The counterpart row goes in at position 1 and the totals row at 2, so the totals end up
  // directly below it.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  auto* riga = new QHBoxLayout();
  // Code and name beside the counterpart's number search field.
  const auto [idNumero, idCodice, idNome, idCerca] = kAnagraficaOrdiniLista[clienti];
  riga->addWidget(new QLabel("Codice", this));
  riga->addWidget(CZEFInput::CreateTyped(this, idCodice, "Alpha", 15).Control());
  riga->addWidget(CZEFInput::CreateTyped(this, idNome, "Alpha", 40).Control());
  riga->addWidget(orv::ui::BottoneCerca(this, idCerca, clienti ? "Ricerca cliente" : "Ricerca fornitore"));
  riga->addSpacing(12);
  riga->addWidget(new QLabel("Periodo  Dal", this));
  riga->addWidget(CZEFInput::CreateTyped(this, kDal, "Date DD MM YYYY", 10).Control());
  riga->addWidget(new QLabel("Al", this));
  riga->addWidget(CZEFInput::CreateTyped(this, kAl, "Date DD MM YYYY", 10).Control());
  riga->addStretch(1);
  outer->insertLayout(1, riga);
  auto* totali = new QHBoxLayout();
  totali->addStretch(1);
  const struct {
    int id;
    const char* label;
  } campi[] = {{kImponibile, "Imponibile"}, {kIVA, "IVA"}, {kTotale, "Totale"}};
  for (const auto& c : campi) {
    totali->addWidget(new QLabel(c.label, this));
    totali->addWidget(CZEFInput::CreateTyped(this, c.id, "Real 2", 15).Control());
  }
  // The dialog's own edit commands, reached by their Alt letters.
  const struct {
    int id;
    const char* text;
    const char* tip;
    int modo;
  } comandi[] = {{kNuovo, "&Nuovo", "Aggiunge un record", EDIT_INSERIMENTO},
                 {kModifica, "&Modifica", "Modifica un record", EDIT_MODIFICA},
                 {kElimina, "&Elimina", "Cancella un record", EDIT_CANCELLAZIONE}};
  for (const auto& c : comandi) {
    auto* b = new QPushButton(c.text, this);
    b->setToolTip(c.tip);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
    // trigger one of them while the user is typing in a field.
    b->setAutoDefault(false);
    SetDlgItem(c.id, b);
    totali->addWidget(b);
    // The mode is copied into the lambda, because c and the comandi array are gone once the
    // constructor ends.
    OnCommandId(c.id, [this, modo = c.modo] { EditOrdine(modo); });
  }
  auto* stampa = new QPushButton("&Stampa", this);
  stampa->setToolTip("Stampa il record selezionato");
  stampa->setAutoDefault(false);
  SetDlgItem(kStampa, stampa);
  totali->addWidget(stampa);
  outer->insertLayout(2, totali);
  // The button posts the same message as F1 in PreTranslateMessage, so both ways lead to
  // OnFieldSearch, and the search window opens after the current event has been handled. Printing
  // is arranged likewise with F10.
  OnCommandId(idCerca, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kStampa, [this] { PostMessage(WM_PRINT_DOCUMENT, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
  OnMessage(WM_PRINT_DOCUMENT, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    StampaOrdine();
    return 0;
  });
  // Edit requests open the header edit; a plain modify in selection mode chooses.
  OnMessage(WM_LIST_NEW, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    EditOrdine(EDIT_INSERIMENTO);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    // In selection mode a zero WPARAM hands the row to the caller, while a nonzero one still opens
    // the edit. Outside selection mode the value makes no difference.
    if (m_bSelezione && w == 0)
      ChooseSelected();
    else
      EditOrdine(EDIT_MODIFICA);
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    EditOrdine(EDIT_CANCELLAZIONE);
    return 0;
  });
  OnEvent(idNumero, win::kEventLostFocus, [this] { OnLostFocusAnagrafica(false); });
  OnEvent(idCodice, win::kEventLostFocus, [this] { OnLostFocusAnagrafica(true); });
}

bool COrdiniLista::OnInitDialog() {
  m_Anagrafica.Clear();
  // The header edits receive a pointer to these parameters, so without them the dialog closes
  // before the list is initialised.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  m_pList->SetImageList(m_bClienti ? ImmaginiRighe(16, 16) : ImmaginiRighe(20, 12));
  for (int id : {IdCodice(), IdNome(), kImponibile, kIVA, kTotale}) CZEFInput::FromItem(this, id).SetNoEdit(true);
  for (int id : {kImponibile, kIVA, kTotale}) CZEFInput::FromItem(this, id).SetEditType(TipoReale(2));
  CTableListDlg::OnInitDialog();
  // The code field can be typed in only under search order 1, the one in which
  // PosizionaSuAnagrafica moves the list.
  CZEFInput::FromItem(this, IdCodice()).SetNoEdit(m_nChiave != 1);
  // The most recent orders first in view.
  win::PostMessage(m_pList, WM_LIST_END, 0, 0);
  return true;
}

// Gives 1 for a row outside the period and 0 for one inside. Both limits belong to the period, and
// an empty limit (0) is open: with Dal filled and Al empty, an order is left out only if it is
// earlier than Dal.
int COrdiniLista::SkipRow(const unsigned char* rec) {
  const double dal = CZEFInput::FromItem(this, kDal).GetEditDate();
  const double al = CZEFInput::FromItem(this, kAl).GetEditDate();
  const double data = Testata(rec, m_bClienti).data;
  return (dal != 0 && data < dal) || (al != 0 && data > al) ? 1 : 0;
}

void COrdiniLista::FormatRow(int row, const unsigned char* record) {
  CTableListDlg::FormatRow(row, record);
  const TestataOrdine t = Testata(record, m_bClienti);
  // The sum is the index into ImmaginiRighe and must follow its bits: printed adds 1, fulfilled 2,
  // notes 4. A printed customer order with notes that is not fulfilled gives 1 + 4 = 5.
  int immagine = (t.stampa != 0 ? 1 : 0) + (t.flags & ORD_EVASO ? 2 : 0);
  if (t.note) immagine += 4;
  // The icon goes on the cell of the first column, after the base class has formatted the row; if
  // there is no such cell, the row stays without a picture.
  if (QTableWidgetItem* item = m_pList->List().item(row, 0)) {
    // The sizes must agree with those given to SetImageList in OnInitDialog.
    QList<QIcon> icons = m_bClienti ? ImmaginiRighe(16, 16) : ImmaginiRighe(20, 12);
    item->setIcon(icons[immagine]);
  }
}

// Brings the fields around the list in line with a header: the base class sets the search fields,
// then code, name and totals follow. An unknown counterpart leaves code and name blank through the
// cleared record.
void COrdiniLista::SetSearchFields(const unsigned char* rec) {
  CTableListDlg::SetSearchFields(rec);
  const int32_t numero = Testata(rec, m_bClienti).anagrafica;
  CZEFInput campoCodice = CZEFInput::FromItem(this, IdCodice()), campoNome = CZEFInput::FromItem(this, IdNome());
  const tag_RecAna a = LeggiAnagrafica(numero);
  // The customer list also makes this counterpart the current one; in the supplier list this step
  // leaves m_Anagrafica unchanged.
  if (m_bClienti) m_Anagrafica = a;
  campoCodice.SetEditText(a.Codice(), 15);
  campoNome.SetEditText(a.RagioneSociale(), 40);
  MostraTotali(rec);
}

// Serves both the list, through SetSearchFields, and an open header edit, which calls it through
// m_OnTotali to show new totals while the user is still editing.
void COrdiniLista::MostraTotali(const unsigned char* t) {
  const TestataOrdine o = Testata(t, m_bClienti);
  CZEFInput::FromItem(this, kImponibile).SetEditValue(o.imponibile);
  CZEFInput::FromItem(this, kIVA).SetEditValue(o.iva);
  CZEFInput::FromItem(this, kTotale).SetEditValue(o.totale);
}

bool COrdiniLista::IsSearchField(const QWidget* w) const {
  if (CTableListDlg::IsSearchField(w)) return true;
  for (int id : {IdCodice(), kDal, kAl}) {
    QWidget* f = GetDlgItem(id);
    // The focus may be on a widget inside the field's control, so descendants count as the field
    // too.
    if (f && (f == w || f->isAncestorOf(w))) return true;
  }
  return false;
}

bool COrdiniLista::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return CTableListDlg::PreTranslateMessage(target, event);
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_F10) {
    PostMessage(WM_PRINT_DOCUMENT, 0, 0);
    return true;
  }
  // F1 is consumed here in either search order, but OnFieldSearch does nothing unless the list is
  // ordered by counterpart.
  if (event->key() == Qt::Key_F1 && (in(IdNumero()) || in(IdCodice()))) {
    PostMessage(WM_FIELD_SEARCH, 0, 0);
    return true;
  }
  const bool invio = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The supplier list leaves Enter outside its search fields to the dialog.
  if (invio && !m_bClienti && !IsSearchField(target) && !(target == m_pList || m_pList->isAncestorOf(target)))
    return false;
  return CTableListDlg::PreTranslateMessage(target, event);
}

// Completes the counterpart fields from the one just left: by code with number 0, or by number
// with a null code.
void COrdiniLista::OnLostFocusAnagrafica(bool perCodice) {
  CZEFInput campoNumero = CZEFInput::FromItem(this, IdNumero());
  CZEFInput campoCodice = CZEFInput::FromItem(this, IdCodice());
  CZEFInput campoNome = CZEFInput::FromItem(this, IdNome());
  CCommonMaschere maschere;
  tag_RecAna a;
  int trovato = 0;
  if (perCodice) {
    const std::string codice = orv::FieldGetText(&campoCodice);
    if (!codice.empty())
      trovato = maschere.ShowAnagrafica(0, codice.c_str(), &campoNumero, &campoCodice, &campoNome, &a);
  } else {
    const int32_t numero = static_cast<int32_t>(campoNumero.GetEditValue());
    if (numero != 0) trovato = maschere.ShowAnagrafica(numero, nullptr, &campoNumero, &campoCodice, &campoNome, &a);
  }
  if (trovato) {
    m_Anagrafica = a;
    PosizionaSuAnagrafica();
  } else {
    // An empty code, a zero number and a failed lookup all end here. The three fields are blanked
    // together, so a name cannot stay beside a number it does not belong to; m_Anagrafica and the
    // list position are not touched.
    campoNumero.SetEditValueLong(0);
    campoCodice.SetEditText("", 15);
    campoNome.SetEditText("", 40);
  }
}

void COrdiniLista::OnFieldSearch() {
  if (m_nChiave != 1) return;
  CZEFInput campoNumero = CZEFInput::FromItem(this, IdNumero());
  CZEFInput campoCodice = CZEFInput::FromItem(this, IdCodice());
  CZEFInput campoNome = CZEFInput::FromItem(this, IdNome());
  // The number is read before the selection, which receives the same fields, so the test below
  // compares with the value from before. Choosing the same counterpart again leaves the list where
  // it is.
  const int32_t prima = static_cast<int32_t>(campoNumero.GetEditValue());
  tag_RecAna a;
  const int scelto = m_bClienti
                         ? gCommonTabelle.SelectCliente(prima, nullptr, &a, &campoNumero, &campoCodice, &campoNome)
                         : gCommonTabelle.SelectFornitore(prima, nullptr, &a, &campoNumero, &campoCodice, &campoNome);
  if (scelto && a.Numero() != prima) {
    m_Anagrafica = a;
    PosizionaSuAnagrafica();
  }
}

// Moves the list to the orders of m_Anagrafica, which the caller must have set first.
void COrdiniLista::PosizionaSuAnagrafica() {
  if (m_nChiave != 1) return;
  // Brings the typed values into the search record before its date and number are read for the
  // key.
  UpdateData(true);
  unsigned char* s = SearchRecord();
  orv::RecordKey key;
  const int32_t numero = m_Anagrafica.Numero();
  const TestataOrdine cercata = Testata(s, m_bClienti);
  // The parts go in as counterpart, date, number; this order forms the key and must not change.
  key.I32(numero).F64(cercata.data).I32(cercata.numero);
  static_assert(tag_OFO::kSize == tag_OCL::kSize);  // one buffer serves both order files
  unsigned char t[tag_OCL::kSize];
  // A successful read may still return another counterpart's header, so the number is checked as
  // well. If 120 has no orders and the read gives one of 119, the list stays where it was.
  if (UltimaTestataAnagrafica(Decl().file, key.b, t) != 0 || Testata(t, m_bClienti).anagrafica != numero) return;
  const TestataOrdine trovata = Testata(t, m_bClienti);
  if (m_bClienti)
    MettiChiave(s, m_bClienti, 0, 0, numero);
  else
    MettiChiave(s, m_bClienti, trovata.data, trovata.numero, numero);
  // The fields must show the new key before ApplicaChiave applies it.
  UpdateData(false);
  ApplicaChiave();
}

// Runs the bare edit on the given record, without the key preparation and the list refresh that
// EditOrdine adds.
int COrdiniLista::RunEditDialog(int mode, unsigned char* record) { return EseguiEdit(mode, record); }

void COrdiniLista::EditOrdine(int modo) {
  // Zeroed, so an insertion starts from an empty header.
  unsigned char buffer[tag_OCL::kSize] = {};
  const bool riga = m_pList->GetCurRow() >= 0;
  if (modo != EDIT_INSERIMENTO && riga) {
    const TestataOrdine t = Testata(m_pList->GetRowRecord(-1), m_bClienti);
    // The row passes on its date and number; the counterpart is set to 0 and the other fields
    // remain zero.
    MettiChiave(buffer, m_bClienti, t.data, t.numero, 0);
  }
  int esito = win::IDCANCEL;
  // Modify and delete need a current row. Without one the edit is skipped, but the list is still
  // refreshed below.
  if (modo == EDIT_INSERIMENTO || riga) {
    esito = EseguiEdit(modo, buffer);
    if (esito == win::IDOK) {
      const TestataOrdine t = Testata(buffer, m_bClienti);
      // After OK the search fields take the key of the edited order, so the refresh below looks
      // for that order. After any other result they keep their former values.
      CZEFInput::FromItem(this, kData).SetEditDate(t.data);
      CZEFInput::FromItem(this, kNumero).SetEditValueLong(t.numero);
      UpdateData(true);
    }
  }
  // Also after Esc: a new order is stored with its first line and its edit
  // usually ends with Esc; the list shows it either way.
  OnCambiaChiave();
  m_pList->FocusList();
}

bool COrdiniLista::ChooseSelected() {
  // With no current row the base class decides what happens.
  if (m_pList->GetCurRow() < 0) return CTableListDlg::ChooseSelected();
  const unsigned char* rec = m_pList->GetRowRecord(-1);
  // The customer record size also fits supplier headers, as the static_assert in
  // PosizionaSuAnagrafica guarantees. The caller's buffer must hold that many bytes.
  if (m_pRecordSel) std::memcpy(m_pRecordSel, rec, tag_OCL::kSize);
  // A request takes precedence over the two direct pointers, and its fields are in the order
  // number, date. A null field is skipped, so a caller may ask for just one of them.
  CZEFInput* numero = m_pRequest ? m_pRequest->fields[0] : m_pNumeroSel;
  CZEFInput* data = m_pRequest ? m_pRequest->fields[1] : m_pDataSel;
  const TestataOrdine t = Testata(rec, m_bClienti);
  if (data) data->SetEditDate(t.data);
  if (numero) numero->SetEditValueLong(t.numero);
  EndDialog(win::IDOK);
  return true;
}

void COrdiniLista::StampaOrdine() {
  if (m_pList->GetCurRow() < 0) {
    win::AfxMessageBox("Selezionare un ordine", win::MB_OK | win::MB_ICONINFORMATION);
    return;
  }
  const unsigned char* riga = m_pList->GetRowRecord(-1);
  // The edit and print types must come from the same side as the list, because the row's bytes are
  // decoded with the header type of the print class.
  if (m_bClienti)
    StampaOrdiniLista<CEditOrdineCliente, CStampaOrdineCliente>(this, riga);
  else
    StampaOrdiniLista<CEditOrdineFornitore, CStampaOrdineFornitore>(this, riga);
}

int COrdiniLista::EseguiEdit(int modo, unsigned char* testata) {
  return m_bClienti ? EseguiEditOrdiniLista<CEditOrdineCliente>(this, modo, testata)
                    : EseguiEditOrdiniLista<CEditOrdineFornitore>(this, modo, testata);
}

int COrdiniLista::IdNumero() const { return kAnagraficaOrdiniLista[m_bClienti].numero; }
int COrdiniLista::IdCodice() const { return kAnagraficaOrdiniLista[m_bClienti].codice; }
int COrdiniLista::IdNome() const { return kAnagraficaOrdiniLista[m_bClienti].nome; }

// The declaration and the flag must name the same side: the first chooses the file that is read,
// the second how its records are decoded.
COrdiniClienti::COrdiniClienti(QWidget* parent) : COrdiniLista(DeclOrdini(true), true, parent) {}

COrdiniFornitori::COrdiniFornitori(QWidget* parent) : COrdiniLista(DeclOrdini(false), false, parent) {}
