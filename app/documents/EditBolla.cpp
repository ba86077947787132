// The delivery-note header edit shared by the sales and purchase sides.
#include "EditBolla.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "BolleUi.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFUtil.h"

using orv::documents::F;

// Edits a delivery-note header held in m_Testata beside m_TestataSalvata, the copy last saved, and
// tells a change by comparing their bytes. A side's edit adds its fields and pages to the grid
// made here, wires events with Collega, then runs IniziaInit, loads or starts a note, and ends
// with FinisciInit. From then on a change event reaches OnModificaTestata, which locks or unlocks
// the lines page and the save and print buttons. MemorizzaTestata stores the header and makes the
// two copies equal again. m_bInAggiornamento mutes change events while code fills the fields.
template <class Lato>
CEditBolla<Lato>::CEditBolla(QWidget* parent) : CChangeEditDlg(parent) {
  // OK asks before it saves; Esci on a change goes through OK; a note
  // without lines (the sales side's check) asks whether to leave.
  m_Policy = EditPolicy::DocumentHeader();
  constexpr VociEditBolla v = Lato::kVoci;
  constexpr TestiEditBolla t = Lato::kTesti;
  m_pOuter = new QVBoxLayout(this);
  auto* g = m_pGriglia = new QGridLayout();
  orv::documents::Campo(this, g, 0, 0, kNumero, "Bolla", "Integer", 8);
  orv::documents::Campo(this, g, 0, 2, kData, "del", "Date DD MM YYYY", 10);
  orv::documents::Campo(this, g, 0, 4, v.riferimento, t.etichettaRiferimento, "Alpha", 12);
  orv::documents::Campo(this, g, 0, 6, v.dataRiferimento, "del", "Date DD MM YYYY", 10);
  orv::documents::Campo(this, g, 1, 0, kNumeroOrdine, "Ordine", "Integer", 8);
  orv::documents::Campo(this, g, 1, 2, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaOrdine, t.suggerimentoOrdine), 1, 4);
  orv::documents::Campo(this, g, 2, 0, kCausale, "Causale", "Integer", 4);
  orv::documents::Campo(this, g, 2, 2, kDesCausale, "", "Alpha", 24, 2);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCausale, "Cerca una causale"), 2, 5);
  orv::documents::Campo(this, g, 3, 0, kCausaleMagazzino, t.etichettaCausaleMagazzino, "Alpha uppercase", 12);
  orv::documents::Campo(this, g, 3, 2, kDesCausaleMagazzino, "", "Alpha", 32, 2);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCausaleMagazzino, "Cerca una causale di magazzino"), 3, 5);
  orv::documents::Campo(this, g, 4, 0, v.anagrafica, t.etichetta, "Integer", 8);
  orv::documents::Campo(this, g, 4, 2, v.codice, "", "Alpha uppercase", 15);
  orv::documents::Campo(this, g, 4, 4, v.nome, "", "Alpha", 40, 2);
  g->addWidget(orv::ui::BottoneCerca(this, v.cerca, t.suggerimentoCerca), 4, 7);
  g->addWidget(new QLabel("Filiale", this), 5, 0);
  m_pFiliale = new QComboBox(this);
  SetDlgItem(v.filiale, m_pFiliale);
  g->addWidget(m_pFiliale, 5, 1, 1, 3);
}

// The grid from the constructor joins the outer layout only here, so header, tab and totals stack
// in that order.
template <class Lato>
void CEditBolla<Lato>::AggiungiPagine() {
  m_pOuter->addLayout(m_pGriglia);
  m_pTab = new CXTabCtrl(this);
  m_pTab->setMinimumSize(900, 300);
  SetDlgItem(kTab, m_pTab);
  m_pOuter->addWidget(m_pTab, 1);
  auto* tot = new QGridLayout();
  orv::documents::Campo(this, tot, 0, 0, kQuantita, "Tot.Q.tà.", "Real 3", 12);
  orv::documents::Campo(this, tot, 0, 2, kImponibile, "Imponibile", "Real 2", 14);
  orv::documents::Campo(this, tot, 0, 4, kIVA, "IVA", "Real 2", 14);
  orv::documents::Campo(this, tot, 0, 6, kTotale, "Totale", "Real 2", 14);
  // These fields show looked-up or computed values, so typing in them is blocked.
  for (int id : {kQuantita, kImponibile, kIVA, kTotale, Lato::kVoci.nome, kDesCausale, kDesCausaleMagazzino})
    F(this, id).SetReadOnly(true);
  m_pOuter->addLayout(tot);
  this->SetTotalsPart(tot);
}

// The side must have created m_pRaggruppamento before this call, because its signal is connected
// at the end.
template <class Lato>
void CEditBolla<Lato>::Collega() {
  constexpr VociEditBolla v = Lato::kVoci;
  for (int id :
       {kData, kNumero, kDataOrdine, kNumeroOrdine, v.dataRiferimento, v.riferimento, kCausale, kCausaleMagazzino})
    OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  // True for purchases and false for sales, where typing a customer does not by itself count as a
  // header change.
  if (Lato::kRegole.nomeCambiaTestata)
    for (int id : {v.anagrafica, v.codice}) OnEvent(id, win::kEventChange, [this] { OnModificaTestata(); });
  OnEvent(kNumeroOrdine, win::kEventLostFocus, [this] { OnLostFocusNumeroOrdine(); });
  OnEvent(kDataOrdine, win::kEventLostFocus, [this] { OnLostFocusDataOrdine(); });
  // The second call brings the buttons in line with the outcome: after a failed save the copies
  // still differ and the save button stays.
  OnCommandId(kMemorizza, [this] {
    MemorizzaTestata();
    OnModificaTestata();
  });
  // Buttons and F1 post the same message, so a lookup has one entry point. The number selects it:
  // 0 customer or supplier, 1 transport causal, 2 warehouse causal, 3 order.
  OnCommandId(v.cerca, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1); });
  OnCommandId(kCercaCausaleMagazzino, [this] { PostMessage(WM_FIELD_SEARCH, 2); });
  OnCommandId(kCercaOrdine, [this] { PostMessage(WM_FIELD_SEARCH, 3); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 1;
  });
  // QComboBox emits activated only for a choice by the user, so filling or setting the combo from
  // code does not arrive here.
  connect(m_pRaggruppamento, &QComboBox::activated, this, [this] { OnModificaTestata(); });
}

// If one of the three tables can't be read the dialog is already ending on return, so the caller
// must stop on false.
template <class Lato>
bool CEditBolla<Lato>::IniziaInit(tag_TabTSPD* spedizioni, tag_TabRINT* condizioni, tag_TabZONE* zone) {
  if (!gCommonRecord.GetRecordSpedizioni(spedizioni) || !gCommonRecord.GetRecordCondizioniDiTrasporto(condizioni) ||
      !gCommonRecord.GetRecordZoneGeografiche(zone)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  std::string titolo = Lato::kTesti.titolo;
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(win::Cp1252ToQString(titolo.data(), titolo.size()));
  for (int id : {kImponibile, kIVA, kTotale}) F(this, id).SetEditType(orv::documents::TipoTotali());
  CCommonCombo().FillComboRaggruppamento(m_pRaggruppamento);
  // Stays set until FinisciInit, so that filling the fields is not taken for the user's changes.
  m_bInAggiornamento = true;
  m_Testata.Clear();
  return true;
}

// Date and number go into both the record and the fields, because LeggiCampi later copies the
// fields back over the record. The returned causal comes from the side's proposal, 50 for
// purchases and 1 for sales, and is left to the caller to show.
template <class Lato>
int16_t CEditBolla<Lato>::IniziaNuova() {
  int32_t numero = 0;
  NuovoNumeroBolla(&m_Testata, &numero);
  m_Testata.SetData(gUtil.DatNow());
  m_Testata.SetNumero(numero);
  F(this, kData).SetEditDate(m_Testata.Data());
  F(this, kNumero).SetEditValueLong(numero);
  return orv::documents::CausaleProposta(Lato::kRegole.causaleProposta);
}

// Expects m_Testata to be loaded and m_bInAggiornamento to be set, since it writes to fields that
// raise change events.
template <class Lato>
void CEditBolla<Lato>::MostraTestata() {
  CCommonMaschere maschere;
  F(this, kData).SetEditDate(m_Testata.Data());
  F(this, kNumero).SetEditValueLong(m_Testata.Numero());
  F(this, kDataOrdine).SetEditDate(m_Testata.DataOrdine());
  F(this, kNumeroOrdine).SetEditValueLong(m_Testata.NumeroOrdine());
  const int32_t anagrafica = AnagraficaBolla(m_Testata);
  constexpr VociEditBolla v = Lato::kVoci;
  CZEFInput n = F(this, v.anagrafica), c = F(this, v.codice), d = F(this, v.nome);
  // m_Anagrafica is passed along with the fields because LeggiCampi takes the customer or supplier
  // number from it, not from the typed text.
  maschere.ShowAnagrafica(anagrafica, nullptr, &n, &c, &d, &m_Anagrafica);
  CCommonCombo combo;
  combo.FillComboFiliali(anagrafica, m_pFiliale, m_Testata.Filiale());
  combo.SetComboRaggruppamento(m_pRaggruppamento, m_Testata.TipoRaggruppamento());
  // The description comes from the causal entry stored in the header, so a note shows the wording
  // it was saved with.
  m_Causale = m_Testata.EntryCausaleTrasporto();
  F(this, kCausale).SetEditValueLong(m_Testata.CausaleTrasporto());
  F(this, kDesCausale).SetEditText(m_Causale.Descrizione(), 24);
  // The warehouse causal is optional; when null, its fields and m_CausaleMagazzino are left as
  // they are.
  if (!IsNullField(m_Testata.CausaleMagazzinoPtr(), m_Testata.kCausaleMagazzinoWidth)) {
    CZEFInput cc = F(this, kCausaleMagazzino), cd = F(this, kDesCausaleMagazzino);
    maschere.ShowCausaleMagazzino(m_Testata.CausaleMagazzinoPtr(), &cc, &cd, &m_CausaleMagazzino);
  }
}

// Needs m_pDettagli created and the header loaded, because the page, the totals and the year check
// all use them.
template <class Lato>
bool CEditBolla<Lato>::FinisciInit() {
  MostraTotali(m_Testata);
  // The page gets pointers into this dialog, so it sees later changes of mode and header without
  // being told. They must be set before its OnInitDialog and RefreshDettagli.
  m_pDettagli->m_pParametriFatturazione = m_pParametriFatturazione;
  m_pDettagli->m_pModo = &m_nModo;
  m_pDettagli->m_pTestata = &m_Testata;
  m_pDettagli->m_pTestataSalvata = &m_TestataSalvata;
  m_pDettagli->m_pOwner = this;
  m_pDettagli->OnInitDialog();
  m_pDettagli->RefreshDettagli();
  win::PostMessage(m_pDettagli->m_pList, WM_LIST_HOME, 0, 0);
  GetDlgItem(kMemorizza)->setVisible(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  GetDlgItem(win::IDOK)->setEnabled(false);
  if (m_nModo == EDIT_INSERIMENTO) {
    // A new note has no customer or supplier yet; OnModificaTestata unlocks the page once one is
    // chosen.
    m_pTab->EnableTab(0, false);
    // The focus stays where the proposed causal sent it, else the dialog's
    // first field, the note number.
    if (!focusWidget() || focusWidget() == m_pDettagli->m_pList || m_pDettagli->m_pList->isAncestorOf(focusWidget()))
      if (QWidget* w = GetDlgItem(kNumero)) w->setFocus();
  } else {
    m_pDettagli->m_pList->FocusList();
  }
  // Deletion only shows the note: fields and pages are locked, and OK, disabled above, is enabled
  // to confirm. OnModificaTestata returns at once in this mode, so it can't undo these settings.
  if (m_nModo == EDIT_CANCELLAZIONE) {
    constexpr VociEditBolla v = Lato::kVoci;
    for (int id : {kData, kNumero, kDataOrdine, kNumeroOrdine, v.dataRiferimento, v.riferimento, kCausale,
                   kCausaleMagazzino, v.anagrafica, v.codice})
      F(this, id).SetReadOnly(true);
    m_pRaggruppamento->setEnabled(false);
    m_pFiliale->setEnabled(false);
    m_pTab->setEnabled(false);
    GetDlgItem(win::IDOK)->setEnabled(true);
    if (QWidget* s = GetDlgItem(kStampa)) s->setEnabled(false);
    // The text is nullptr for purchases, so only the sales side shows a message.
    if (Lato::kTesti.testoCancellazione) SetDlgItemText(kMessaggio, Lato::kTesti.testoCancellazione);
  }
  m_bInAggiornamento = false;
  // The year comes from the note's own date, not from today, and a refused year closes the dialog.
  if (!CheckEserciziDocumento(gUtil.YearFromDate(m_Testata.Data()), Lato::kRegole.tipoEsercizio)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

// Copies the screen into m_Testata. The side's fields come last, so they may rely on the shared
// ones or replace them.
template <class Lato>
void CEditBolla<Lato>::LeggiCampi() {
  m_Testata.SetData(F(this, kData).GetEditDate());
  m_Testata.SetNumero(static_cast<int32_t>(F(this, kNumero).GetEditValue()));
  m_Testata.SetDataOrdine(F(this, kDataOrdine).GetEditDate());
  m_Testata.SetNumeroOrdine(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  m_Testata.SetCausaleTrasporto(static_cast<int16_t>(F(this, kCausale).GetEditValue()));
  SetAnagraficaBolla(&m_Testata, m_Anagrafica.Numero());
  // With no entry chosen the index is -1: purchases store 0 through std::max, while sales skip the
  // call and keep the header's value.
  if (Lato::kRegole.raggruppamentoSempre || m_pRaggruppamento->currentIndex() >= 0)
    m_Testata.SetTipoRaggruppamento(static_cast<int16_t>(std::max(0, m_pRaggruppamento->currentIndex())));
  m_Testata.SetEntryCausaleTrasporto(m_Causale);
  m_Testata.SetCausaleMagazzino(orv::documents::TestoCampo(this, kCausaleMagazzino, 12));
  // No branch selected leaves the header's branch unchanged.
  if (m_pFiliale->currentIndex() >= 0) m_Testata.SetFiliale(m_pFiliale->currentData().toInt());
  LeggiCampiLato();
}

template <class Lato>
void CEditBolla<Lato>::OnModificaTestata() {
  if (m_bInAggiornamento || m_nModo == EDIT_CANCELLAZIONE) return;
  ControllaModifiche();
  // Differs compares records and not fields, so what was typed must be read into m_Testata first.
  const bool uguale = !Differs();
  // Lines need a customer or supplier. In a new note that is enough; in a saved one the header
  // must also be unchanged, so changing the date locks the page until the header is stored or the
  // old date is put back.
  m_pTab->EnableTab(0, m_Anagrafica.Numero() != 0 && (m_nModo == EDIT_INSERIMENTO || uguale));
  if (m_nModo == EDIT_MODIFICA) {
    SetDlgItemText(kMessaggio, uguale ? "" : "Memorizzare le variazioni");
    GetDlgItem(kMemorizza)->setVisible(!uguale);
    GetDlgItem(kMemorizza)->setEnabled(!uguale);
    // Printing waits until screen and saved header agree. A side may have no print button, hence
    // the null check.
    if (QWidget* s = GetDlgItem(kStampa)) s->setEnabled(uguale);
  }
}

template <class Lato>
bool CEditBolla<Lato>::ReadFields() {
  LeggiCampi();
  // Zeroes the record from kCodaRiservata to its end so that leftover bytes there don't count as a
  // change. LeggiPagine must follow, or anything it writes in that area would be wiped.
  std::memset(m_Testata.bytes + Testata::kCodaRiservata, 0, Testata::kSize - Testata::kCodaRiservata);
  LeggiPagine();
  return true;
}

// Compares the whole record, so a new header field is covered without touching this method. A
// field that is never read from the screen keeps its loaded value and does not count as changed.
template <class Lato>
bool CEditBolla<Lato>::Differs() const {
  return std::memcmp(m_Testata.bytes, m_TestataSalvata.bytes, Testata::kSize) != 0;
}

template <class Lato>
void CEditBolla<Lato>::OnFieldSearch(int campo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  bool preso = false;
  if (campo == 1) {
    tag_CausaleTrasporto voce;
    CZEFInput cn = F(this, kCausale), cd = F(this, kDesCausale), cm = F(this, kCausaleMagazzino),
              cmd = F(this, kDesCausaleMagazzino);
    if (gCommonTabelle.SelectCausaleTrasporto(static_cast<int>(cn.GetEditValue()), voce.bytes, &cn, &cd, &cm, &cmd)) {
      // The choice is read into a local entry and kept only on success, so an abandoned lookup
      // leaves the current causal alone.
      m_Causale = voce;
      // A transport causal may bring its own warehouse causal. The code is set first because the
      // record is then read by it.
      if (!IsNullField(voce.CausaleMagazzinoPtr(), voce.kCausaleMagazzinoWidth)) {
        m_CausaleMagazzino.SetCodice(voce.CausaleMagazzino());
        gCommonRecord.GetRecordCausaleMagazzino(&m_CausaleMagazzino);
      }
      preso = true;
    }
  } else {
    preso = CercaLato(campo);
  }
  // Nothing is compared again after an abandoned lookup.
  if (preso) {
    SetAnagraficaBolla(&m_Testata, m_Anagrafica.Numero());
    OnModificaTestata();
  }
}

template <class Lato>
void CEditBolla<Lato>::OnLostFocusNumeroOrdine() {
  LasciaOrdine(true);
}

template <class Lato>
void CEditBolla<Lato>::OnLostFocusDataOrdine() {
  LasciaOrdine(false);
}

// The order's number or date left: emptied, it empties the other; with
// both, the order is read.
template <class Lato>
void CEditBolla<Lato>::LasciaOrdine(bool numero) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  CZEFInput n = F(this, kNumeroOrdine), d = F(this, kDataOrdine);
  // With numero true, leaving the number at 0 clears the date; number 25 with no date reads
  // nothing yet; number 25 with a date calls LeggiOrdine. With numero false the roles swap.
  const bool vuoto = numero ? n.GetEditValue() == 0 : d.GetEditDate() == 0;
  const bool altro = numero ? d.GetEditDate() != 0 : n.GetEditValue() != 0;
  if (vuoto && numero)
    d.SetEditDate(0);
  else if (vuoto)
    n.SetEditValueLong(0);
  else if (altro)
    LeggiOrdine();
  // Runs in every case, since the other field or the order's data may just have been set by code.
  OnModificaTestata();
}

template <class Lato>
void CEditBolla<Lato>::MostraTotali(const Testata& t, bool conChiave) {
  if (conChiave) {
    // The previous value is restored, not simply false, so a call made while the dialog is still
    // loading doesn't switch change events on early.
    const bool prima = m_bInAggiornamento;
    m_bInAggiornamento = true;
    F(this, kData).SetEditDate(t.Data());
    F(this, kNumero).SetEditValueLong(t.Numero());
    m_bInAggiornamento = prima;
  }
  F(this, kQuantita).SetEditValue(QuantitaBolla(t));
  F(this, kImponibile).SetEditValue(t.Imponibile());
  F(this, kIVA).SetEditValue(t.IVA());
  F(this, kTotale).SetEditValue(t.Totale());
  MostraStato(t);
}

// Returns false with m_TestataSalvata not reassigned here, so the changes still show as pending
// and the user can try again.
template <class Lato>
bool CEditBolla<Lato>::MemorizzaTestata() {
  tag_TabF1 f1;
  // Uses the caller's billing parameters when given, otherwise reads them for this save.
  if (m_pParametriFatturazione)
    f1 = *m_pParametriFatturazione;
  else
    gCommonRecord.GetParametriFatturazione(&f1);
  const DettoDalPasso passo;
  if (!MemorizzaBolla(&f1, &m_TestataSalvata, &m_Testata)) {
    passo.SeNonDetto("Attenzione!\nLe variazioni della bolla non sono state memorizzate."_cp);
    return false;
  }
  // From here Differs is false until the next change.
  m_TestataSalvata = m_Testata;
  SetDlgItemText(kMessaggio, "");
  GetDlgItem(kMemorizza)->setVisible(false);
  GetDlgItem(kMemorizza)->setEnabled(false);
  if (QWidget* s = GetDlgItem(kStampa)) s->setEnabled(true);
  // MemorizzaBolla receives a writable header, so date and number are shown again from the record
  // along with the totals.
  MostraTotali(m_Testata, true);
  // The save may move the lines with the header, so the page searches again under the current
  // header.
  m_pDettagli->RefreshDettagli();
  return true;
}

// Compares once more before OK or Esci acts, so a value still being typed is not missed.
template <class Lato>
bool CEditBolla<Lato>::RefreshChange() {
  OnModificaTestata();
  m_pDettagli->SalvaLarghezzeColonne();
  return true;
}

// The caller's record is optional; when given, it receives the header as it stands after the save.
template <class Lato>
void CEditBolla<Lato>::Finish() {
  if (m_pRecord) *m_pRecord = m_Testata;
  EndDialog(win::IDOK);
}

template <class Lato>
bool CEditBolla<Lato>::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress) return win::CDialog::PreTranslateMessage(target, event);
  // Shift+Tab can arrive as Key_Backtab or as Tab with the Shift modifier, so both are tested. It
  // is recomputed at each key press, before the returns below, so the next key clears it.
  m_bIndietro =
      event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
  // The key's target may be a child inside the field's widget, so ancestors count as a match too.
  auto in = [&](int id) {
    QWidget* f = GetDlgItem(id);
    return f && (f == target || f->isAncestorOf(target));
  };
  if (event->key() == Qt::Key_F1) {
    constexpr VociEditBolla v = Lato::kVoci;
    // On the sales side F1 on the customer's reference or its date also opens the order lookup; on
    // the purchase side it does not.
    const bool ordine = in(kDataOrdine) || in(kNumeroOrdine) ||
                        (Lato::kRegole.f1OrdineSuRiferimento && (in(v.dataRiferimento) || in(v.riferimento)));
    if (in(v.anagrafica) || in(v.codice))
      PostMessage(WM_FIELD_SEARCH, 0, in(v.codice) ? 1 : 0);
    else if (in(kCausale))
      PostMessage(WM_FIELD_SEARCH, 1);
    else if (in(kCausaleMagazzino))
      PostMessage(WM_FIELD_SEARCH, 2);
    else if (ordine)
      PostMessage(WM_FIELD_SEARCH, 3);
    return false;
  }
  if (event->key() == Qt::Key_PageDown) {
    // Page Down enters the lines only when the page is unlocked, but the key is consumed either
    // way.
    if (m_pTab->isEnabled() && m_pTab->IsTabEnabled(0)) {
      m_pTab->SelectTab(0);
      m_pDettagli->m_pList->FocusList();
    }
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// The template bodies are in this .cpp, so each side must be instantiated here; a new side without
// its line would fail at link time.
template class CEditBolla<LatoEditBolleAcquisto>;
template class CEditBolla<LatoEditBolleVendita>;
