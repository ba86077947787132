// The order header edit shared by customer and supplier orders.
#include "EditOrdine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "AvvisiDocumentoUi.h"
#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonOCL.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DatiFatturazioneOrdine.h"
#include "DettagliOrdineCliente.h"
#include "DettagliOrdineFornitore.h"
#include "FieldPort.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "StampaOrdine.h"
#include "TipoReale.h"
#include "WinTypes.h"
#include "TimbriStampa.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "VociOrdine.h"
#include "ZEFUtil.h"

namespace edit_ordine {
namespace {

// What differs between the customer and the supplier order: names, item
// numbers, the invoicing-data page, and the order rules.
struct Dati {
  const char* caption;
  const char* etichetta;  // the counterpart's label and search tip
  const char* cerca;
  // The template code addresses the counterpart's fields through these numbers, so the same
  // methods work on either dialog's items.
  int numero, codice, nome, bottone, filiale;  // the counterpart's items and the branch
  int datiFatt;                                // the invoicing-data page
  int tipoEsercizio;
  // OK asks before it saves; Esci on a change goes through OK; an order
  // without lines asks whether to leave. The sides differ in OK with
  // nothing changed and in No at the save question.
  EditPolicy policy;
};

// The empty primary template exists to be specialised. A header type without its own
// specialisation would still compile, but with null texts and zero item numbers.
template <class TTestata>
constexpr Dati kDati{};
// The values are positional and must follow the member order of Dati. The item numbers are all
// int, so two of them swapped would compile unnoticed.
template <>
constexpr Dati kDati<tag_OCL>{"Scheda Ordine Cliente - ",
                              "Cliente",
                              "Cerca un cliente",
                              VociOrdineCliente::kCliente,
                              VociOrdineCliente::kCodiceCliente,
                              VociOrdineCliente::kNomeCliente,
                              VociOrdineCliente::kCercaCliente,
                              VociOrdineCliente::kFiliale,
                              kDatiFattOCL,
                              1,
                              EditPolicy::DocumentHeader().With(OkUnchanged::Stay).With(NoAtSave::EndOk)};
template <>
constexpr Dati kDati<tag_OFO>{"Scheda Ordine Fornitore - ",
                              "Fornitore",
                              "Cerca un fornitore",
                              VociOrdineFornitore::kFornitore,
                              VociOrdineFornitore::kCodiceFornitore,
                              VociOrdineFornitore::kNomeFornitore,
                              VociOrdineFornitore::kCercaFornitore,
                              VociOrdineFornitore::kFiliale,
                              kDatiFattOFO,
                              0,
                              EditPolicy::DocumentHeader().With(OkUnchanged::Close).With(NoAtSave::Leave)};

// Declared without a body, so printing an order type that has no specialisation fails at compile
// time.
template <class TTestata>
struct Stampa;
template <>
struct Stampa<tag_OCL> {
  using Tipo = CStampaOrdineCliente;
};
template <>
struct Stampa<tag_OFO> {
  using Tipo = CStampaOrdineFornitore;
};

// The order rules of each side.
int32_t Anagrafica(const tag_OCL& t) { return t.Cliente(); }
// Overloads on the header type give the template one name for the counterpart's number, whichever
// side it is compiled for.
int32_t Anagrafica(const tag_OFO& t) { return t.Fornitore(); }
void SetAnagrafica(tag_OCL& t, int32_t numero) { t.SetCliente(numero); }
void SetAnagrafica(tag_OFO& t, int32_t numero) { t.SetFornitore(numero); }
// The unnamed header parameter serves to pick the overload; its contents are not read.
// OnFieldSearch takes a nonzero result as a choice made.
int Seleziona(const tag_OCL&, int32_t n, const char* c, tag_RecAna* a, CZEFInput* fn, CZEFInput* fc, CZEFInput* fd) {
  return gCommonTabelle.SelectCliente(n, c, a, fn, fc, fd);
}
int Seleziona(const tag_OFO&, int32_t n, const char* c, tag_RecAna* a, CZEFInput* fn, CZEFInput* fc, CZEFInput* fd) {
  return gCommonTabelle.SelectFornitore(n, c, a, fn, fc, fd);
}
bool Leggi(tag_OCL* t) { return gCommonRecord.GetRecordOrdineCliente(t) != 0; }
bool Leggi(tag_OFO* t) { return gCommonRecord.GetRecordOrdineFornitore(t) != 0; }
// Callers put the date into the header before asking for a number, both on opening and after the
// date field is left.
bool Prossimo(int32_t* numero, tag_OCL* t) { return ConAvvisi<CCommonOCL>().Get_Next_OCLI(numero, t) != 0; }
bool Prossimo(int32_t* numero, tag_OFO* t) { return ConAvvisi<CCommonOFO>().Get_Next_OFOR(numero, t) != 0; }
bool ConDettagli(const tag_OCL* t) { return CCommonOCL().CheckPresenzaDettagliInRecOCL(t) != 0; }
bool ConDettagli(const tag_OFO* t) { return CCommonOFO().CheckPresenzaDettagliInRecOFO(t) != 0; }
bool Memorizza(const tag_TabF1* f1, tag_OCL* salvata, tag_OCL* t) {
  return ConAvvisi<CCommonOCL>().AggiornaTestataOCL(f1, salvata, t) != 0;
}
bool Memorizza(const tag_TabF1* f1, tag_OFO* salvata, tag_OFO* t) {
  return ConAvvisi<CCommonOFO>().MemorizzaTestataOFO(f1, salvata, t) != 0;
}
// The customer side needs just the stored header; the parameter it ignores keeps the call the same
// for both sides.
bool Cancella(const tag_TabF1*, tag_OCL* salvata) { return ConAvvisi<CCommonOCL>().CancellaOrdineOCL(salvata) != 0; }
bool Cancella(const tag_TabF1* f1, tag_OFO* salvata) {
  return ConAvvisi<CCommonOFO>().CancellaOrdineOFO(f1, salvata) != 0;
}
// Leaving a changed customer order: its stored totals are computed again
// from the lines and taken into the working header.
void RiallineaTotali(tag_OCL* t, tag_OCL* salvata) {
  // The totals are recomputed on a copy of the stored header, and five values go from it into the
  // working one, so other unsaved edits survive. The saved header then takes the whole copy. If
  // the user changed the branch and a line changed the total, the branch still differs afterwards
  // but the total does not.
  tag_OCL stored = *salvata;
  ConAvvisi<CCommonOCL>().AggImpRecOCL(&stored);
  t->SetImponibile(stored.Imponibile());
  t->SetIVA(stored.IVA());
  t->SetSpeseIncasso(stored.SpeseIncasso());
  t->SetTotale(stored.Totale());
  t->SetFlags(stored.Flags());
  *salvata = stored;
}
// Supplier orders have no such step; the empty overload lets OnCancel make the same call for both.
void RiallineaTotali(tag_OFO*, tag_OFO*) {}

}  // namespace
}  // namespace edit_ordine

// Both headers start from the same cleared state, because Differs compares them byte by byte.
template <class TTestata, class TDettagli>
CEditOrdine<TTestata, TDettagli>::CEditOrdine(QWidget* parent) : CEditTestataOrdine(parent) {
  m_Policy = edit_ordine::kDati<TTestata>.policy;
  m_Testata.Clear();
  m_TestataSalvata.Clear();
}

template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::LeggiTestata(TTestata* testata) {
  return edit_ordine::Leggi(testata);
}

template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::TimbraStampaTestata(TTestata* testata) {
  // Only the print date, on the order as stored now: what a delivery
  // changed meanwhile stays.
  TimbroStampa timbro;
  timbro.dataStampa = gUtil.NowHHMM();
  return TimbraStampa(testata, timbro) != 0;
}

// The label sits at col and the field at col + 1, so span counts the field's columns alone. The
// counterpart's name, at column 4 with span 3, fills columns 5 to 7 and leaves column 8 to the
// search button.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::Campo(QGridLayout* grid, int id, const char* label, const char* type, int width,
                                             int row, int col, int span) {
  if (label && *label) grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
  grid->addWidget(CZEFInput::CreateTyped(this, id, type, width).Control(), row, col + 1, 1, span);
}

template <class TTestata, class TDettagli>
QGridLayout* CEditOrdine<TTestata, TDettagli>::CreaGriglia(QVBoxLayout* outer) {
  auto* grid = new QGridLayout();
  outer->addLayout(grid);
  Campo(grid, kNumero, "Ordine", "Integer", 8, 0, 0);
  Campo(grid, kData, "del", "Date DD MM YYYY", 10, 0, 2);
  return grid;
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::CreaAnagrafica(QGridLayout* grid) {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  Campo(grid, lato.numero, lato.etichetta, "Integer", 8, 1, 0);
  Campo(grid, lato.codice, "", "Alpha", 15, 1, 2);
  Campo(grid, lato.nome, "", "Alpha", 40, 1, 4, 3);
  grid->addWidget(orv::ui::BottoneCerca(this, lato.bottone, lato.cerca), 1, 8);
}

// Must run before CollegaEventi, which connects to the combo created here.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::CreaFiliale(QGridLayout* grid, int row) {
  grid->addWidget(new QLabel("Filiale", this), row, 0);
  m_pFiliale = new QComboBox(this);
  SetDlgItem(edit_ordine::kDati<TTestata>.filiale, m_pFiliale);
  grid->addWidget(m_pFiliale, row, 1, 1, 3);
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::CreaFondo(QVBoxLayout* outer, int idStampato) {
  m_pTab = new CXTabCtrl(this);
  SetDlgItem(kTab, m_pTab);
  m_pTab->setMinimumSize(760, 300);
  outer->addWidget(m_pTab, 1);
  auto* totali = new QHBoxLayout();
  m_pStato = new QLabel(this);
  SetDlgItem(kStato, m_pStato);
  totali->addWidget(m_pStato, 1);
  // A side that passes 0 gets no printed label, which is why StampaOrdine tests m_pStampato before
  // writing to it.
  if (idStampato != 0) {
    m_pStampato = new QLabel(this);
    SetDlgItem(idStampato, m_pStampato);
    totali->addWidget(m_pStampato);
  }
  for (auto [id, label] :
       {std::pair{kImponibile, "Imponibile"}, std::pair{kIVA, "IVA"}, std::pair{kTotale, "Totale"}}) {
    totali->addWidget(new QLabel(label, this));
    totali->addWidget(CZEFInput::CreateTyped(this, id, "Real 2", 14).Control());
  }
  outer->addLayout(totali);
  SetTotalsPart(totali);
  auto* bottoni = new QHBoxLayout();
  bottoni->addStretch(1);
  m_pMemorizza = orv::ui::Bottone(this, kMemorizza, "&Memorizza", "Memorizza le variazioni");
  m_pMemorizza->hide();
  m_pMemorizza->setEnabled(false);
  bottoni->addWidget(m_pMemorizza);
  bottoni->addWidget(orv::ui::Bottone(this, kStampa, "&Stampa", "Stampa"));
  QPushButton* ok = orv::ui::Bottone(this, win::IDOK, "&OK", "Conferma");
  // OK starts disabled. For a deletion, where no field can be changed, OnInitDialog enables it
  // directly.
  ok->setEnabled(false);
  bottoni->addWidget(ok);
  bottoni->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(bottoni);
  SetButtonsPart(bottoni);
}

// Runs after the fields, combo and buttons have been created. Each change ends in
// OnModificaTestata, while the lost-focus handlers first complete what depends on the field: the
// order number for the date, the registry data for the counterpart.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::CollegaEventi() {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  for (int id : {kData, kNumero, lato.numero, lato.codice})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  OnEvent(kData, win::kEventLostFocus, [this] { OnLostFocusData(); });
  OnEvent(lato.numero, win::kEventLostFocus, [this] { OnLostFocusAnagrafica(false); });
  OnEvent(lato.codice, win::kEventLostFocus, [this] { OnLostFocusAnagrafica(true); });
  // This signal also comes when code refills the combo. CaricaAnagrafica therefore raises
  // m_bMostra around the refill, so that OnModificaTestata ignores it.
  connect(m_pFiliale, &QComboBox::currentIndexChanged, this, [this] { OnModificaTestata(); });
  OnCommandId(lato.bottone, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
  // The change check runs after the store whether it succeeded or not, so the buttons follow the
  // actual difference between the two headers.
  OnCommandId(kMemorizza, [this] {
    MemorizzaTestata();
    OnModificaTestata();
  });
  OnCommandId(kStampa, [this] { StampaOrdine(); });
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::MostraCaption() {
  CEditTestataOrdine::MostraCaption(edit_ordine::kDati<TTestata>.caption);
}

// Opens in a fixed order: tables, tab pages, header, then the links to the lines page, and
// m_bPronto just before the lines are loaded. A step that fails closes the dialog and returns
// false.
template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::OnInitDialog() {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  MostraCaption();
  // These three tables are handed to the invoicing page each time it is refreshed, so the card
  // does not open without them.
  if (!gCommonRecord.GetRecordSpedizioni(&m_Spedizioni) ||
      !gCommonRecord.GetRecordCondizioniDiTrasporto(&m_Condizioni) ||
      !gCommonRecord.GetRecordZoneGeografiche(&m_Zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  m_pDettagli = new TDettagli(m_pTab);
  m_pDettagli->m_pParametriFatturazione = m_pParametriFatturazione;
  m_pTab->AddTab(m_pDettagli, "Dettagli");
  // The page receives a pointer to the invoicing part inside m_Testata, not a copy, so m_Testata
  // must outlive it. The last function gives it the current counterpart when it asks.
  m_pDatiFatturazione = CreaDatiFatturazioneOrdine(
      m_pTab, lato.datiFatt, m_Testata.AnaFatPtr(), [this] { OnModificaTestata(); },
      [this] { return edit_ordine::Anagrafica(m_Testata); });
  m_pTab->AddTab(m_pDatiFatturazione, "Dati Fatturazione");
  m_pTab->FitToPages();
  m_pDettagli->OnInitDialog();
  for (int id : {kImponibile, kIVA, kTotale}) {
    CZEFInput f = CZEFInput::FromItem(this, id);
    f.SetEditType(TipoReale(2));
    f.SetNoEdit(true);
  }
  CZEFInput::FromItem(this, lato.nome).SetNoEdit(true);
  PreparaCampi();

  // From here until the flag is cleared, fields are filled by code, and the change events this
  // raises must not be taken for typing.
  m_bMostra = true;
  if (m_nModo != EDIT_INSERIMENTO) {
    // Date and number together are the key of the read; without a caller's record both are 0.
    // After a successful read the saved header is a copy of the working one, so the order opens
    // with the two equal.
    m_Testata.SetData(m_pRecord ? m_pRecord->Data() : 0);
    m_Testata.SetNumero(m_pRecord ? m_pRecord->Numero() : 0);
    if (edit_ordine::Leggi(&m_Testata)) {
      m_TestataSalvata = m_Testata;
      MostraTestata();
    }
  } else {
    // A new order starts with today's date, needed before the number is requested.
    // m_TestataSalvata stays cleared, so the new header already differs from it.
    m_Testata.SetData(gUtil.DatNow());
    int32_t numero = 0;
    if (!edit_ordine::Prossimo(&numero, &m_Testata)) {
      m_bMostra = false;
      EndDialog(win::IDCANCEL);
      return false;
    }
    m_Testata.SetNumero(numero);
    CZEFInput::FromItem(this, kData).SetEditDate(m_Testata.Data());
    CZEFInput::FromItem(this, kNumero).SetEditValueLong(numero);
  }
  // Done once for both branches, when m_Testata holds either the stored or the new header.
  AggiornaDatiFatturazioneOrdine(m_pDatiFatturazione, m_Testata.AnaFatPtr(), &m_Spedizioni, &m_Condizioni, &m_Zone);
  m_bMostra = false;
  // The lines page works on these same two headers through pointers, so they must be set before
  // RefreshDettagli. It also lets DopoDettaglio show new totals without reading the order again.
  m_pDettagli->m_pTestata = &m_Testata;
  m_pDettagli->m_pTestataSalvata = &m_TestataSalvata;
  m_pDettagli->m_OnDopoDettaglio = [this] { DopoDettaglio(); };
  m_bPronto = true;
  m_pDettagli->RefreshDettagli();
  if (m_nModo == EDIT_INSERIMENTO) {
    // The dialog takes the focus: its first field, the order number.
    m_pTab->EnableTab(0, false);
    if (QWidget* f = GetDlgItem(kNumero)) f->setFocus();
  } else {
    m_pDettagli->m_pList->FocusList();
  }
  // For a deletion the key, the counterpart, the branch and the pages are locked, so what is shown
  // stays the order that will be deleted.
  if (m_nModo == EDIT_CANCELLAZIONE) {
    for (int id : {kData, kNumero, lato.numero, lato.codice}) CZEFInput::FromItem(this, id).SetNoEdit(true);
    m_pFiliale->setEnabled(false);
    m_pTab->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
  }
  // The year is checked last because the date is known by then in every mode: read from the order,
  // or today's for a new one.
  if (!CheckEserciziDocumento(gUtil.YearFromDate(m_Testata.Data()), lato.tipoEsercizio)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::MostraTestata() {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  CZEFInput::FromItem(this, kData).SetEditDate(m_Testata.Data());
  CZEFInput::FromItem(this, kNumero).SetEditValueLong(m_Testata.Numero());
  CZEFInput n = CZEFInput::FromItem(this, lato.numero), c = CZEFInput::FromItem(this, lato.codice),
            d = CZEFInput::FromItem(this, lato.nome);
  // Besides filling the fields, the lookup puts the counterpart's record into m_Anagrafica, the
  // member CaricaAnagrafica works from.
  CCommonMaschere().ShowAnagrafica(edit_ordine::Anagrafica(m_Testata), nullptr, &n, &c, &d, &m_Anagrafica);
  CCommonCombo().FillComboFiliali(edit_ordine::Anagrafica(m_Testata), m_pFiliale, m_Testata.Filiale());
  MostraAltri();
  MostraTotali();
}

// Totals go one way, from header to screen: the fields are not editable and ReadFields does not
// read them back.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::MostraTotali() {
  CZEFInput::FromItem(this, kImponibile).SetEditValue(m_Testata.Imponibile());
  CZEFInput::FromItem(this, kIVA).SetEditValue(m_Testata.IVA());
  CZEFInput::FromItem(this, kTotale).SetEditValue(m_Testata.Totale());
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::OnModificaTestata() {
  // Two guards: m_bMostra is set while code fills the fields, and m_bPronto is missing until the
  // opening has linked the lines page. Reading the fields in either state could put half-filled
  // values into the header.
  if (m_bMostra || !m_bPronto) return;
  ControllaModifiche();
  AggiornaAccesso(edit_ordine::Anagrafica(m_Testata) == 0, Differs());
}

template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::ReadFields() {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  m_Testata.SetData(CZEFInput::FromItem(this, kData).GetEditDate());
  m_Testata.SetNumero(static_cast<int32_t>(CZEFInput::FromItem(this, kNumero).GetEditValue()));
  edit_ordine::SetAnagrafica(m_Testata, static_cast<int32_t>(CZEFInput::FromItem(this, lato.numero).GetEditValue()));
  // A combo without a selection gives branch 0.
  m_Testata.SetFiliale(m_pFiliale->currentIndex() >= 0 ? m_pFiliale->currentData().toInt() : 0);
  LeggiAltri();
  // The bytes from kCodaRiservata to the end are zeroed because Differs compares the whole record;
  // leftovers there would look like a change by the user.
  std::memset(m_Testata.bytes + TTestata::kCodaRiservata, 0, TTestata::kSize - TTestata::kCodaRiservata);
  LeggiDatiFatturazioneOrdine(m_pDatiFatturazione);
  return true;
}

// Being a comparison of all kSize bytes, it also sees fields the card does not show. Code that
// updates one header with stored values must update the other as well, or the order appears
// changed.
template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::Differs() const {
  return std::memcmp(m_Testata.bytes, m_TestataSalvata.bytes, TTestata::kSize) != 0;
}

// For a new order the number is requested again for the date just typed, and it replaces the one
// shown. An order already stored keeps its number when its date changes. If no number can be had,
// the dialog closes.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::OnLostFocusData() {
  if (m_nModo == EDIT_INSERIMENTO) {
    m_Testata.SetData(CZEFInput::FromItem(this, kData).GetEditDate());
    int32_t numero = 0;
    if (!edit_ordine::Prossimo(&numero, &m_Testata)) {
      EndDialog(win::IDCANCEL);
      return;
    }
    m_Testata.SetNumero(numero);
    MostraChiave(m_Testata.Data(), numero);
  }
  OnModificaTestata();
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::OnLostFocusAnagrafica(bool perCodice) {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  // Leaving the field unchanged must not reload the counterpart: CaricaAnagrafica would replace
  // the order's own invoicing data and branch with those of the registry.
  if (!NomeCambiato(lato.numero, lato.codice, lato.nome, perCodice)) return;
  CaricaAnagrafica();
  OnModificaTestata();
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::OnFieldSearch(int quale) {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  // The counterpart of an order about to be deleted cannot be changed, so searches are ignored
  // here even if a button or key asks for one.
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (quale == 0) {
    CZEFInput n = CZEFInput::FromItem(this, lato.numero), c = CZEFInput::FromItem(this, lato.codice),
              d = CZEFInput::FromItem(this, lato.nome);
    const std::string codice = orv::FieldGetText(&c);
    tag_RecAna a;
    if (edit_ordine::Seleziona(m_Testata, static_cast<int32_t>(n.GetEditValue()),
                               codice.empty() ? nullptr : codice.c_str(), &a, &n, &c, &d)) {
      // The chosen record must be in m_Anagrafica before CaricaAnagrafica, which takes the
      // counterpart from there. If nothing is chosen the header keeps its counterpart.
      m_Anagrafica = a;
      CaricaAnagrafica();
    }
  } else {
    AltraRicerca(quale);
  }
  OnModificaTestata();
}

// Expects m_Anagrafica to hold the new counterpart. It copies the counterpart's invoicing data
// into the header, refreshes the page and the branches, then lets the side add its own through
// AnagraficaCaricata. Change events are held back meanwhile; the callers run OnModificaTestata
// once at the end.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::CaricaAnagrafica() {
  m_bMostra = true;
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(m_Anagrafica.Numero());
  // If the counterpart has no invoicing record, the data already in the header stay.
  if (gCommonRecord.GetRecordAnaFat(&dfc)) m_Testata.SetAnaFat(dfc);
  edit_ordine::SetAnagrafica(m_Testata, m_Anagrafica.Numero());
  AggiornaDatiFatturazioneOrdine(m_pDatiFatturazione, m_Testata.AnaFatPtr(), &m_Spedizioni, &m_Condizioni, &m_Zone);
  CCommonCombo().FillComboFiliali(m_Anagrafica.Numero(), m_pFiliale, -1);
  AnagraficaCaricata();
  m_bMostra = false;
}

template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::MemorizzaTestata() {
  const DettoDalPasso passo;
  if (!edit_ordine::Memorizza(m_pParametriFatturazione, &m_TestataSalvata, &m_Testata)) {
    passo.SeNonDetto("Attenzione!\nLe variazioni dell'ordine non sono state memorizzate.");
    return false;
  }
  // The saved header is aligned only after the store succeeds, so after a failure the changes
  // still count as unsaved. Totals and lines are shown again because the store works on the header
  // itself and may have changed it.
  m_TestataSalvata = m_Testata;
  TestataMemorizzata();
  MostraTotali();
  m_pDettagli->RefreshDettagli();
  if (m_OnTestataMemorizzata) m_OnTestataMemorizzata();
  return true;
}

// Called by the lines page after a line edit. The totals are already in m_Testata, which the page
// shares, so they are shown without a new read.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::DopoDettaglio() {
  MostraTotali();
  MostraChiave(m_Testata.Data(), m_Testata.Numero());
  // A new order is stored with its first line: from then on it is edited as stored.
  if (m_nModo == EDIT_INSERIMENTO && edit_ordine::ConDettagli(&m_Testata)) {
    // The mode has effects elsewhere: from now on leaving the date no longer requests a new
    // number, and OnCancel realigns the totals before it leaves.
    m_nModo = EDIT_MODIFICA;
    MostraCaption();
  }
  if (m_OnTotali) m_OnTotali(m_Testata);
  OnModificaTestata();
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::StampaOrdine() {
  if (m_pDettagli->m_pList->GetItemCount() == 0) return;
  typename edit_ordine::Stampa<TTestata>::Tipo stampa(this);
  // The order the card shows, as stored now; another one under its number is not printed.
  stampa.m_Testata = m_Testata;
  if (!TestataDaStampare(&stampa.m_Testata)) return;
  if (stampa.DoModal() != win::IDOK) return;
  // The print date is stamped on a copy, and that one value is taken back. Unsaved edits in
  // m_Testata are neither written nor lost by printing.
  TTestata scritta = stampa.m_Testata;
  if (TimbraStampaTestata(&scritta)) {
    // The date goes into both headers, so printing does not count as a change: an unsaved branch
    // still differs, the print date does not.
    m_Testata.SetDataStampa(scritta.DataStampa());
    m_TestataSalvata.SetDataStampa(scritta.DataStampa());
    if (m_pStampato) m_pStampato->setText("Stampato");
  }
}

template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::RefreshChange() {
  // A card whose opening stopped half way has nothing to read: it leaves.
  if (!m_bPronto) return true;
  // Brings the header up to date with the fields before the flow decides whether there is
  // something to save.
  OnModificaTestata();
  m_pDettagli->SalvaLarghezzeColonne();
  return true;
}

// Asks about the stored header, since the date and number in the working one follow what is typed
// and may not be those of the stored order.
template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::Check() {
  // An order without lines is not kept: the flow asks to leave, or stay
  // and add one.
  return edit_ordine::ConDettagli(&m_TestataSalvata);
}

// Deletes by the stored header, so the order removed is the one that was read on opening.
template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::Delete() {
  const DettoDalPasso passo;
  if (edit_ordine::Cancella(m_pParametriFatturazione, &m_TestataSalvata)) return true;
  passo.SeNonDetto("Attenzione!\nL'ordine non è stato cancellato."_cp);
  return false;
}

template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::Finish() {
  // The caller's record receives the final header, including a number or date assigned here. It is
  // left alone after a deletion, and it may be null.
  if (m_pRecord && m_nModo != EDIT_CANCELLAZIONE) *m_pRecord = m_Testata;
  EndDialog(win::IDOK);
}

// Not a choice of the flow: the stored totals come back into the header
// before Esci's flow reads the change, but not before OK's, which stores
// the header as it stands.
template <class TTestata, class TDettagli>
void CEditOrdine<TTestata, TDettagli>::OnCancel() {
  // Limited to an existing order that opened completely: a new one has no stored totals yet, and a
  // deletion leaves the header unedited.
  if (m_nModo == EDIT_MODIFICA && m_bPronto) edit_ordine::RiallineaTotali(&m_Testata, &m_TestataSalvata);
  CChangeEditDlg::OnCancel();
}

// Page Down goes to the line list wherever the focus is, and its result is returned without
// reaching the base. F1 in the counterpart's number or code posts the counterpart search,
// elsewhere it goes to the side's RicercaF1; the key then continues to the base. Events other than
// a key press are left alone.
template <class TTestata, class TDettagli>
bool CEditOrdine<TTestata, TDettagli>::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  constexpr const edit_ordine::Dati& lato = edit_ordine::kDati<TTestata>;
  if (event->type() != QEvent::KeyPress) return false;
  if (event->key() == Qt::Key_PageDown) return PaginaGiu(m_pDettagli->m_pList);
  if (event->key() == Qt::Key_F1) {
    if (Dentro(lato.numero, target) || Dentro(lato.codice, target))
      PostMessage(WM_FIELD_SEARCH, 0, Dentro(lato.codice, target) ? 1 : 0);
    else
      RicercaF1(target);
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// The method bodies are in this source file, so other units can link just the types instantiated
// here. A further order type would need its own line, its kDati and Stampa specialisations and the
// overloads above.
template class CEditOrdine<tag_OCL, CDettagliOrdineCliente>;
template class CEditOrdine<tag_OFO, CDettagliOrdineFornitore>;
