// The delivery-note list shared by the sales and purchase sides.
#include "BolleLista.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "BolleUi.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "LetturaDocumenti.h"
#include "ListMessages.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace bolle_lista {
namespace {
// Builds and drives a note list whose captions, item ids, columns and options come from a
// LatoBolleLista. The order radios lead to OnCambiaChiave, which sets the list's key number and
// key range and posts it a search; BuildKey then packs the search fields into a key of the same
// layout. Selecting a row runs the other way: SetSearchFields copies the header into those fields
// and shows its name and totals. Records are plain bytes here, and the derived class reads them
// through Riassumi and MostraTotaliRecord.
constexpr double kDataMassima = 999999999999.0;
}  // namespace
}  // namespace bolle_lista

// lato is kept by reference in m_Lato and read for as long as the dialog lives, so it must outlive
// it. The handlers reach the pure virtual EditBolla from lambdas that run later, when the derived
// object is complete.
CBolleLista::CBolleLista(QWidget* parent, const LatoBolleLista& lato) : CRecordListDlg(parent), m_Lato(lato) {
  setWindowTitle(lato.titolo);
  auto* outer = new QVBoxLayout(this);
  m_pList->setMinimumSize(900, 330);
  SetDlgItem(kLista, m_pList);
  outer->addWidget(m_pList, 1);
  auto* riga = new QHBoxLayout();
  auto* cerca = new QGridLayout();
  orv::documents::Campo(this, cerca, 0, 0, kData, "Data Bolla", "Date DD MM YYYY", 10);
  orv::documents::Campo(this, cerca, 0, 2, kNumero, "Numero Bolla", "Integer", 8);
  int r = 1;
  // The supplier's-note pair takes a grid row of its own and moves r on, so the name fields fall
  // on row 2 with it and on row 1 without it.
  if (lato.Ha(Scelta::ConNoteFornitore)) {
    orv::documents::Campo(this, cerca, r, 0, kDataVs, "Data Vs. Bolla", "Date DD MM YYYY", 10);
    orv::documents::Campo(this, cerca, r++, 2, kNumeroVs, "Numero Vs. Bolla", "Alpha", 12);
  }
  orv::documents::Campo(this, cerca, r, 0, lato.anagrafica, lato.etichetta, "Integer", 8);
  orv::documents::Campo(this, cerca, r, 2, lato.codice, "", "Alpha uppercase", 15);
  // The name shows 30 of its 40 characters (the rest scrolls): the list
  // fits a 1280-pixel screen in a 10-point font.
  orv::ui::FitWidth(orv::documents::Campo(this, cerca, r, 4, lato.nome, "", "Alpha", 40).Control(), 30);
  cerca->addWidget(orv::ui::BottoneCerca(this, lato.cerca, lato.suggerimentoCerca), r, 6);
  cerca->addWidget(orv::documents::Bottone(this, kVai, lato.testoVai, lato.testoVai), 0, 6);
  riga->addLayout(cerca);
  auto* ordine = new QGroupBox(" Ordine ", this);
  auto* ordineLay = new QVBoxLayout(ordine);
  for (const auto& o : lato.ordine) {
    // A side with two orders leaves the third entry's text null, and no radio is made for it.
    if (o.testo == nullptr) continue;
    auto* b = new QRadioButton(o.testo, ordine);
    SetDlgItem(o.id, b);
    ordineLay->addWidget(b);
    // Qt emits clicked for the user's choice, not for setChecked, so the first order has to be
    // applied by OnInitDialog itself.
    connect(b, &QRadioButton::clicked, this, [this] { OnCambiaChiave(); });
  }
  riga->addWidget(ordine);
  auto* filtro = new QGroupBox("Filtro", this);
  auto* filtroLay = new QGridLayout(filtro);
  filtroLay->addWidget(new QLabel("Periodo", filtro), 0, 0);
  orv::documents::Campo(this, filtroLay, 0, 1, kDal, "Dal", "Date DD MM YYYY", 10);
  orv::documents::Campo(this, filtroLay, 1, 1, kAl, "Al", "Date DD MM YYYY", 10);
  riga->addWidget(filtro);
  outer->addLayout(riga);
  auto* totali = new QGridLayout();
  orv::documents::Campo(this, totali, 0, 0, kQuantita, "Tot.Q.tà.", "Real 3", 12);
  orv::documents::Campo(this, totali, 0, 2, kImponibile, "Imponibile", "Real 2", 14);
  orv::documents::Campo(this, totali, 0, 4, kIVA, "IVA", "Real 2", 14);
  orv::documents::Campo(this, totali, 0, 6, kTotale, "Totale", "Real 2", 14);
  outer->addLayout(totali);
  SetTotalsPart(totali);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(orv::documents::Bottone(this, kNuovo, "&Nuovo", "Aggiunge un record"));
  bottoni->addWidget(orv::documents::Bottone(this, kModifica, "&Modifica", "Modifica un record"));
  bottoni->addWidget(orv::documents::Bottone(this, kElimina, "&Elimina", "Cancella un record"));
  if (lato.Ha(Scelta::Stampa)) bottoni->addWidget(orv::documents::Bottone(this, kStampa, "&Stampa", "Stampa"));
  bottoni->addStretch(1);
  bottoni->addWidget(orv::documents::Bottone(this, win::IDOK, "&OK", "Conferma"));
  bottoni->addWidget(orv::documents::Bottone(this, win::IDCANCEL, "Esci", lato.suggerimentoEsci));
  outer->addLayout(bottoni);
  SetButtonsPart(bottoni);

  using win::LPARAM;
  using win::WPARAM;
  OnCommandId(kNuovo, [this] { EditBolla(EDIT_INSERIMENTO); });
  OnCommandId(kModifica, [this] { EditBolla(EDIT_MODIFICA); });
  OnCommandId(kElimina, [this] { EditBolla(EDIT_CANCELLAZIONE); });
  // The base class just posts the message; a side that turns Stampa on must register its own
  // handler for WM_PRINT_DOCUMENT.
  if (lato.Ha(Scelta::Stampa)) OnCommandId(kStampa, [this] { PostMessage(WM_PRINT_DOCUMENT); });
  OnCommandId(lato.cerca, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kVai, [this] { win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0); });
  OnEvent(lato.anagrafica, win::kEventLostFocus, [this] { OnLostFocusAnagrafica(); });
  OnEvent(lato.codice, win::kEventLostFocus, [this] { OnLostFocusCodiceAnagrafica(); });
  // The row is tested first because the change may leave no row selected, and GetRowRecord(-1)
  // reads the current one.
  OnMessage(WM_LIST_ROWCHANGED, [this](WPARAM, LPARAM) -> win::LRESULT {
    if (m_pList->GetCurRow() >= 0) SetSearchFields(m_pList->GetRowRecord(-1));
    return 1;
  });
  const struct {
    unsigned msg;
    int modo;
  } edit[3] = {{WM_LIST_NEW, EDIT_INSERIMENTO}, {WM_LIST_MODIFY, EDIT_MODIFICA}, {WM_LIST_DELETE, EDIT_CANCELLAZIONE}};
  // The entry is captured by value: the array is local to the constructor, while the handler runs
  // long after it has returned.
  for (const auto& e : edit)
    OnMessage(e.msg, [this, e](WPARAM, LPARAM) -> win::LRESULT {
      EditBolla(e.modo);
      return 0;
    });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM, LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 1;
  });
}

// The columns, field types and billing parameters are settled before the first search is posted.
// ApriBolla hands those parameters to the header edit, so the dialog closes with IDCANCEL when
// they cannot be read.
bool CBolleLista::OnInitDialog() {
  m_pList->CreateList(1, 0, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PreparaLista();
  for (int c = 0; c < 10; ++c) {
    m_pList->InsertColumn(c, m_Lato.colonne[c].titolo, LVCFMT_CENTER, m_Lato.colonne[c].larghezza);
    m_pList->SetColumnFormat(c, m_Lato.colonne[c].formato);
  }
  CheckDlgButton(kOrdineData, true);
  m_pList->m_pFile = &gPB[m_Lato.pb];
  for (int id : {m_Lato.anagrafica, m_Lato.codice, m_Lato.nome}) F(this, id).SetReadOnly(true);
  if (m_Lato.Ha(Scelta::TotaliSoloLettura))
    for (int id : {kQuantita, kImponibile, kIVA, kTotale}) F(this, id).SetReadOnly(true);
  const std::string tipo = m_Lato.Ha(Scelta::TipoTotaliVendite) ? orv::documents::TipoTotali() : "Real 2";
  for (int id : {kImponibile, kIVA, kTotale}) F(this, id).SetEditType(tipo);
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  UpdateData(false);
  // With -1 no order matches, so OnCambiaChiave sees a change and sets the read-only states and
  // the list's key number even for order 0.
  m_nChiave = -1;
  OnCambiaChiave();
  // Posted after the search that OnCambiaChiave has just posted, so the move to the end comes
  // second.
  win::PostMessage(m_pList, WM_LIST_END, 0, 0);
  return true;
}

// The name's code and description are left out: the handlers read and write them straight through
// their controls.
void CBolleLista::DoDataExchange(win::CDataExchange* pDX) {
  DDX_ZEFInputDate(pDX, kData, m_dData);
  DDX_ZEFInputLong(pDX, kNumero, m_nNumero);
  if (m_Lato.Ha(Scelta::ConNoteFornitore)) {
    DDX_ZEFInputDate(pDX, kDataVs, m_dDataVs);
    DDX_ZEFInputText(pDX, kNumeroVs, m_strNumeroVs);
  }
  DDX_ZEFInputLong(pDX, m_Lato.anagrafica, m_nAnagrafica);
  DDX_ZEFInputDate(pDX, kDal, m_dDal);
  DDX_ZEFInputDate(pDX, kAl, m_dAl);
}

// Also called with the order unchanged, after an edit or a repositioning: the block on the key
// change is then skipped, while the range is rebuilt and the search posted again.
void CBolleLista::OnCambiaChiave() {
  const int prima = m_nChiave;
  UpdateData(true);
  // The supplier's-note radio is queried just on the side that has it. With neither that radio nor
  // the second one checked, the order falls back to 0, by date.
  const int chiave = m_Lato.Ha(Scelta::ConNoteFornitore) && IsDlgButtonChecked(kOrdineDataVs) ? 2
                     : IsDlgButtonChecked(m_Lato.ordine[1].id)                                ? 1
                                                                                              : 0;
  if (chiave != prima) {
    m_nChiave = chiave;
    if (m_Lato.Ha(Scelta::ConNoteFornitore)) {
      // The fields that take part in the chosen key stay writable. In order 2 the supplier's date
      // and number open and the note's own close; the name opens in order 1 alone.
      F(this, kData).SetReadOnly(chiave == 2);
      F(this, kNumero).SetReadOnly(chiave == 2);
      F(this, kDataVs).SetReadOnly(chiave != 2);
      F(this, kNumeroVs).SetReadOnly(chiave != 2);
    }
    F(this, m_Lato.anagrafica).SetReadOnly(chiave != 1);
    F(this, m_Lato.codice).SetReadOnly(chiave != 1);
    m_pList->m_nKeyNumber = static_cast<int8_t>(chiave);
  }
  // The buffers are cleared whole because the three key layouts differ, and a shorter key would
  // otherwise keep the tail of a longer one.
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  orv::RecordKey primo, ultimo;
  // The parts follow the key's own order: date and number for 0, name, date and number for 1, the
  // supplier's date and twelve bytes of text for 2. BuildKey must keep the same sequence.
  if (m_nChiave == 0) {
    primo.F64(0).I32(0);
    ultimo.F64(bolle_lista::kDataMassima).I32(INT32_MAX);
  } else if (m_nChiave == 1) {
    primo.I32(0).F64(0).I32(0);
    ultimo.I32(INT32_MAX).F64(bolle_lista::kDataMassima).I32(INT32_MAX);
  } else {
    char zero[12] = {}, alto[12];
    std::memset(alto, 0x7F, sizeof alto);
    primo.F64(0).Add(zero, 12);
    ultimo.F64(bolle_lista::kDataMassima).Add(alto, 12);
  }
  std::memcpy(m_pList->m_FirstKey, primo.b, primo.len);
  std::memcpy(m_pList->m_LastKey, ultimo.b, ultimo.len);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Reads the fields afresh, so text just typed or set by MostraChiave counts. keyBuffer must have
// room for the longest of the three layouts.
void CBolleLista::BuildKey(unsigned char* keyBuffer) {
  UpdateData(true);
  orv::RecordKey k;
  if (m_nChiave == 2) {
    char numero[12] = {};
    // The text goes into a fixed field of twelve bytes, the same width as the bounds set in
    // OnCambiaChiave.
    CopyStrToField(numero, m_strNumeroVs, 12);
    k.F64(m_dDataVs).Add(numero, 12);
  } else {
    if (m_nChiave == 1) k.I32(m_nAnagrafica);
    k.F64(m_dData).I32(m_nNumero);
  }
  std::memcpy(keyBuffer, k.b, k.len);
}

// Returns 1 for a note dated outside the period. Both ends are included and a zero date leaves its
// end open: with Dal set and Al zero, notes from Dal onwards stay.
int CBolleLista::SkipRow(const unsigned char* record) {
  const double data = Riassumi(record).data;
  return (m_dDal != 0 && data < m_dDal) || (m_dAl != 0 && data > m_dAl) ? 1 : 0;
}

// The supplier's date and number go to the controls alone; their members catch up at the next
// UpdateData(true), which BuildKey performs.
void CBolleLista::SetSearchFields(const unsigned char* record) {
  const Riassunto h = Riassumi(record);
  m_dData = h.data;
  m_nNumero = h.numero;
  F(this, kData).SetEditDate(h.data);
  F(this, kNumero).SetEditValueLong(h.numero);
  if (m_Lato.Ha(Scelta::ConNoteFornitore)) {
    F(this, kDataVs).SetEditDate(h.dataVs);
    F(this, kNumeroVs).SetEditText(h.numeroVs, 12);
  }
  // Cleared first, so a header without a name, or one whose name cannot be read, does not keep the
  // previous row's name.
  m_Anagrafica.Clear();
  if (h.anagrafica != 0) {
    m_Anagrafica.SetNumero(h.anagrafica);
    const int letta = m_Lato.Ha(Scelta::AnagraficaSilenziosa) ? gCommonRecord.CheckRecordAnagrafica(&m_Anagrafica)
                                                              : gCommonRecord.GetRecordAnagrafica(&m_Anagrafica);
    if (!letta) m_Anagrafica.Clear();
  }
  CZEFInput n = F(this, m_Lato.anagrafica), c = F(this, m_Lato.codice), d = F(this, m_Lato.nome);
  CCommonMaschere().ShowAnagraficaRecord(&m_Anagrafica, &n, &c, &d);
  // Taken from the record and not from the header, so after a failed read it matches the cleared
  // name on screen.
  m_nAnagrafica = m_Anagrafica.Numero();
  MostraTotaliRecord(record);
}

void CBolleLista::MostraImporti(double imponibile, double iva, double totale) {
  F(this, kImponibile).SetEditValue(imponibile);
  F(this, kIVA).SetEditValue(iva);
  F(this, kTotale).SetEditValue(totale);
}

// A number that is zero or not found ends in the call without number or code; a found one moves
// the list to that name's notes. With AnagraficaSoloSuChiave on, orders other than 1 are ignored.
void CBolleLista::OnLostFocusAnagrafica() {
  if (m_Lato.Ha(Scelta::AnagraficaSoloSuChiave) && m_nChiave != 1) return;
  CCommonMaschere m;
  CZEFInput n = F(this, m_Lato.anagrafica), c = F(this, m_Lato.codice), d = F(this, m_Lato.nome);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  if (numero != 0 && m.ShowAnagrafica(numero, nullptr, &n, &c, &d, &m_Anagrafica))
    PosizionaSuAnagrafica();
  else
    m.ShowAnagrafica(0, nullptr, &n, &c, &d);
}

void CBolleLista::OnLostFocusCodiceAnagrafica() {
  if (m_Lato.Ha(Scelta::AnagraficaSoloSuChiave) && m_nChiave != 1) return;
  CCommonMaschere m;
  CZEFInput n = F(this, m_Lato.anagrafica), c = F(this, m_Lato.codice), d = F(this, m_Lato.nome);
  // One byte more than the field, zeroed, so the fifteen characters of the code stay terminated.
  char campo[16] = {};
  CopyStrToField(campo, c.GetEditText(), 15);
  if (!IsBlankField(campo, 15) && m.ShowAnagrafica(0, campo, &n, &c, &d, &m_Anagrafica))
    PosizionaSuAnagrafica();
  else
    m.ShowAnagrafica(0, nullptr, &n, &c, &d);
}

void CBolleLista::OnFieldSearch() {
  if (m_nChiave != 1) return;
  UpdateData(true);
  const int32_t prima = m_nAnagrafica;
  CZEFInput n = F(this, m_Lato.anagrafica), c = F(this, m_Lato.codice), d = F(this, m_Lato.nome);
  // The choice lands in a separate record, so a cancelled selection leaves m_Anagrafica as it was.
  tag_RecAna scelto;
  const int preso = m_Lato.Ha(Scelta::Clienti)
                        ? gCommonTabelle.SelectCliente(m_nAnagrafica, nullptr, &scelto, &n, &c, &d)
                        : gCommonTabelle.SelectFornitore(m_nAnagrafica, nullptr, &scelto, &n, &c, &d);
  if (!preso) return;
  m_Anagrafica = scelto;
  // Picking the name already shown does not move the list.
  if (m_Anagrafica.Numero() != prima) PosizionaSuAnagrafica();
}

// The name's last note up to the date and number shown becomes the list's row.
void CBolleLista::PosizionaSuAnagrafica() {
  if (m_nChiave != 1) return;
  UpdateData(true);
  // The layout of key 1. For name 25 and note 40 on the date shown, the read looks for the last
  // note of name 25 not beyond that date and number.
  orv::RecordKey k;
  k.I32(m_Anagrafica.Numero()).F64(m_dData).I32(m_nNumero);
  // Either side's header.
  alignas(8) unsigned char h[std::max(tag_BDA::kSize, tag_BDV::kSize)] = {};
  const int st = UltimaTestataAnagrafica(m_Lato.pb, k.b, h, m_Lato.chiaveAnagrafica);
  const Riassunto r = Riassumi(h);
  // Reading backwards can stop on a neighbouring name, so the header found is compared with the
  // one wanted. If it differs, the fields and the row stay as they are.
  if (st != 0 || r.anagrafica != m_Anagrafica.Numero()) return;
  // The fields must hold the found note before OnCambiaChiave, which reads them back into the
  // members and posts the search that starts from them.
  MostraChiave(r.data, r.numero);
  m_pList->SetRowRecord(h, -1);
  m_pList->SetRowKey(k.b, -1);
  OnCambiaChiave();
}

// Writes the controls without touching m_dData and m_nNumero; a caller that needs the members must
// go through UpdateData(true), as OnCambiaChiave does.
void CBolleLista::MostraChiave(double data, int32_t numero) {
  F(this, kData).SetEditDate(data);
  F(this, kNumero).SetEditValueLong(numero);
}

// EditBolla does its own refresh of the list, so IDCANCEL is returned whatever the outcome of the
// edit.
int CBolleLista::RunEditDialog(int mode, unsigned char*) {
  EditBolla(mode);
  return win::IDCANCEL;
}

// OK opens the selected note for changes instead of closing the list.
void CBolleLista::OnOK() { EditBolla(EDIT_MODIFICA); }

bool CBolleLista::IsSearchField(const QWidget* w) const {
  for (int id : {kData, kNumero, kDataVs, kNumeroVs, m_Lato.anagrafica, m_Lato.codice, kDal, kAl}) {
    QWidget* f = GetDlgItem(id);
    // The focus may be on a widget inside the field, hence the ancestor test. Ids the side did not
    // create give null and are passed over.
    if (f && (f == w || f->isAncestorOf(w))) return true;
  }
  return false;
}

bool CBolleLista::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (m_Lato.Ha(Scelta::Stampa) && event->key() == Qt::Key_F10) {
      PostMessage(WM_PRINT_DOCUMENT);
      return true;
    }
    // F1 is taken on the name's number and code, though OnFieldSearch acts on it in name order
    // alone. Elsewhere it returns false without reaching the base class.
    if (event->key() == Qt::Key_F1) {
      for (int id : {m_Lato.anagrafica, m_Lato.codice}) {
        QWidget* f = GetDlgItem(id);
        if (f && (f == target || f->isAncestorOf(target))) {
          PostMessage(WM_FIELD_SEARCH, 0);
          return true;
        }
      }
      return false;
    }
  }
  return CRecordListDlg::PreTranslateMessage(target, event);
}
