// The purchase delivery-note line edit.
#include "EditDettaglioBolleAcquisto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "AvvisiDocumentoUi.h"
#include "BolleUi.h"
#include "CommonBDA.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFMath.h"

using orv::documents::F;

// Creates the items before CollegaEventi looks them up. The counter r is advanced by the last item
// of each row, so a new row has to do the same or the next one lands on top of it.
CEditDettaglioBolleAcquisto::CEditDettaglioBolleAcquisto(QWidget* parent) : CEditDettaglioBolla(parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  int r = 0;
  orv::documents::Campo(this, g, r, 0, kBarCode, "CodBar", "Alpha", 13);
  orv::documents::Campo(this, g, r, 2, kNumeroOrdine, "Ordine Num.", "Integer", 8);
  orv::documents::Campo(this, g, r, 4, kDataOrdine, "del", "Date DD MM YYYY", 10);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaOrdine, "Ricerca ordine"), r++, 6);
  orv::documents::Campo(this, g, r, 0, kArticolo, "Articolo", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kCodice, "", "Alpha uppercase", 20);
  orv::documents::Campo(this, g, r, 4, kDescrizione, "", "Alpha", 40);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaArticolo, "Ricerca articolo"), r++, 6);
  CreaDesAgg(g, r++, 5);
  g->addWidget(new QLabel("Cliente", this), r, 0);
  m_pCliente = new QComboBox(this);
  SetDlgItem(kCliente, m_pCliente);
  g->addWidget(m_pCliente, r++, 1, 1, 5);
  orv::documents::Campo(this, g, r, 0, kUM, "Unità di misura", "Alpha", 2);
  orv::documents::Campo(this, g, r, 2, kQuantita, "Quantità", "Real 3", 12);
  orv::documents::Campo(this, g, r++, 4, kPrezzo, "Prezzo", "Real 2", 14);
  orv::documents::Campo(this, g, r, 0, kSconto1, "% Sco.", "Real 2", 6);
  orv::documents::Campo(this, g, r, 2, kSconto2, "", "Real 2", 6);
  orv::documents::Campo(this, g, r, 4, kSconto3, "", "Real 2", 6);
  orv::documents::Campo(this, g, r++, 6, kAumento, "% Aum.", "Real 2", 6);
  CreaCausali(g, r, "Ricerca causale IVA", "Ricerca causale di magazzino");
  orv::documents::Campo(this, g, r, 0, kEsistenza, "Esist.", "Real 3", 12);
  orv::documents::Campo(this, g, r, 2, kDisponibilita, "Disp.", "Real 3", 12);
  orv::documents::Campo(this, g, r, 4, kImponibile, "Imponibile", "Real 2", 14);
  orv::documents::Campo(this, g, r++, 6, kPezzoUnitario, "Prezzo Unitario", "Real 2", 14);
  orv::documents::Campo(this, g, r, 0, kMMA, "MMA", "Integer", 8);
  orv::documents::Campo(this, g, r, 2, kRigaMMA, "", "Integer", 4);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaMMA, "Ricerca movimento di magazzino", {kMMA}), r++, 4);
  outer->addLayout(g);
  CreaFondo(outer, "OK", 0);
  // The third discount exists only in this edit, so it is added here to the fields whose change is
  // a change of the line.
  CollegaEventi({kSconto3});
  // The activated signal comes only from a choice by the user, not from the code filling the list.
  connect(m_pCliente, &QComboBox::activated, this, [this] { OnSelChangeCliente(); });
  // The first number is the campo that OnFieldSearch tells apart: 0 article, 1 VAT causal, 2
  // warehouse causal, 3 order. The buttons always send modo 0, while F1 can also ask for a search
  // by code or barcode.
  OnCommandId(kCercaArticolo, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaCausaleIVA, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaCausaleMagazzino, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnCommandId(kCercaOrdine, [this] { PostMessage(WM_FIELD_SEARCH, 3, 0); });
  OnCommandId(kCercaMMA, [this] { OnSelezionaMovimento(); });
}

// The list depends on the article in m_Dettaglio, so that has to be set before the call.
void CEditDettaglioBolleAcquisto::RiempiClienti(int32_t cliente) {
  const QSignalBlocker blocca(m_pCliente);
  CCommonCombo().FillComboArtCli(m_pCliente, m_Dettaglio.Articolo(), cliente);
}

// An order number of 0 in the header means the note is not tied to an order, and the order fields
// stay open to typing.
void CEditDettaglioBolleAcquisto::PreparaCampi() {
  if (!m_pTestata || m_pTestata->NumeroOrdine() == 0) return;
  F(this, kNumeroOrdine).SetReadOnly(true);
  F(this, kDataOrdine).SetReadOnly(true);
  GetDlgItem(kCercaOrdine)->setEnabled(false);
}

int CEditDettaglioBolleAcquisto::LeggiRiga(tag_DBA* riga) {
  return gCommonRecord.GetRecordDettaglioBollaDiAcquisto(riga);
}

// The key is the article number that OnInitDialog puts in m_Articolo beforehand.
int CEditDettaglioBolleAcquisto::LeggiArticolo() { return gCommonRecord.CheckRecordArticolo(&m_Articolo); }

// Uses m_pTestata without a test, because OnInitDialog calls it only when there is a header. The
// order is copied too, since PreparaCampi has locked its fields and the user could not enter it.
void CEditDettaglioBolleAcquisto::NuovaRiga() {
  m_Dettaglio.SetCausaleMagazzino(m_pTestata->CausaleMagazzino());
  if (m_pTestata->NumeroOrdine() != 0) {
    m_Dettaglio.SetDataOrdine(m_pTestata->DataOrdine());
    m_Dettaglio.SetNumeroOrdine(m_pTestata->NumeroOrdine());
  }
}

void CEditDettaglioBolleAcquisto::MostraAltri() { F(this, kSconto3).SetEditValue(m_Dettaglio.Sconto3()); }

void CEditDettaglioBolleAcquisto::LeggiAltri() {
  m_Dettaglio.SetSconto3(F(this, kSconto3).GetEditValue());
  // With nothing selected in the list, the line gets customer 0, meaning none.
  m_Dettaglio.SetClienteCollegato(m_pCliente->currentIndex() >= 0 ? m_pCliente->currentData().toInt() : 0);
}

void CEditDettaglioBolleAcquisto::CalcolaImporto() { CCommonBDA().CalcImportoRigaBDA(m_pTestata, &m_Dettaglio); }

// The number goes into the line first because RiempiClienti builds the customer list from it.
void CEditDettaglioBolleAcquisto::ArticoloScelto() {
  m_Dettaglio.SetArticolo(m_Articolo.Numero());
  RiempiClienti(0);
}

// Fills the line in layers, from the general to the specific: the article's own data, then the
// customer's price, then the supplier's conditions. Later layers overwrite earlier ones, so their
// order decides which value wins.
void CEditDettaglioBolleAcquisto::CaricaArticolo() {
  tag_DBA& d = m_Dettaglio;
  const RecArt_T& a = m_Articolo;
  // Without a header the supplier is 0, and the search for its conditions runs with that.
  const int32_t fornitore = m_pTestata ? m_pTestata->Fornitore() : 0;
  d.SetCodiceArticolo(a.Codice());
  d.SetDescrizione(a.Descrizione());
  d.SetDesAgg(a.DesAgg());
  tag_CAC cac;
  const bool codifica = gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), fornitore) != 0;
  // Applied after the article's code and descriptions so that what the supplier's record brings is
  // not overwritten by them; the article number is set again just after.
  if (codifica) ApplicaCodifica(d, cac);
  d.SetArticolo(a.Numero());
  d.SetBarCode(a.BarCode());
  d.SetUM(a.UM());
  const tag_DFC fat = m_pTestata ? m_pTestata->AnaFat() : tag_DFC();
  CausaleIVADaArticolo(fat);
  // With a last purchase price of 10.00, a customer price of 9.50 and a supplier price of 9.20,
  // the line ends at 9.20. If the supplier price is 0 it stays at 9.50, and without a customer
  // record at 10.00.
  d.SetPrezzo(a.Qta().UltimoPrezzoAcquisto());
  tag_ARC arc;
  if (d.ClienteCollegato() != 0 && gCommonRecord.SearchRecordArticoloCliente(&arc, a.Numero(), d.ClienteCollegato()))
    d.SetPrezzo(arc.Qta().UltimoPrezzoAcquisto());
  if (codifica) {
    // Zero means that the supplier's record says nothing about the value, so what the line already
    // has is kept.
    if (cac.Prezzo() != 0) d.SetPrezzo(cac.Prezzo());
    if (cac.Sconto1() != 0) d.SetSconto1(cac.Sconto1());
    if (cac.Sconto2() != 0) d.SetSconto2(cac.Sconto2());
    // The record's Valore is used here as the third discount.
    if (cac.Valore() != 0) d.SetSconto3(cac.Valore());
    if (cac.Aumento() != 0) d.SetAumento(cac.Aumento());
  }
  int32_t conto = ContoArticolo(a.ContoAcquisti(), &tag_CTG::ContoAcquisti);
  // Last resort for the account, after the article and its category: the one in the note's
  // invoicing data, read through ContoVendite even though this is a purchase.
  if (conto == 0) conto = fat.ContoVendite();
  d.SetContoAcquisti(conto);
  // From here on the focus handlers take this article, code and barcode as already loaded.
  m_DettaglioArticolo = d;
  MostraDettaglio();
}

// The price can depend on the customer, so the article is loaded again. This also puts the
// article's values back over a price or causal typed by hand. The customer must be stored first
// because CaricaArticolo reads it from the line.
void CEditDettaglioBolleAcquisto::OnSelChangeCliente() {
  if (m_pCliente->currentIndex() >= 0) m_Dettaglio.SetClienteCollegato(m_pCliente->currentData().toInt());
  if (m_Articolo.Numero() != 0) CaricaArticolo();
  OnModificaDettaglio();
}

// Fills the line from an order line chosen by the user. A cancelled choice returns before anything
// is changed.
void CEditDettaglioBolleAcquisto::ScegliDaOrdine(double data, int32_t numero) {
  tag_DOF riga;
  tag_OFO testata;
  SelArtFromOrdCli selezione;
  // The selection's cliente member carries the supplier here, since the orders searched are
  // supplier orders.
  selezione.cliente = m_pTestata ? m_pTestata->Fornitore() : 0;
  selezione.filiale = m_pTestata ? m_pTestata->Filiale() : 0;
  selezione.dataOrdine = data;
  selezione.numeroOrdine = numero;
  SelectionRequest request;
  request.parent = this;
  request.record = &riga;
  request.record2 = &testata;
  request.selection = &selezione;
  if (RunSelectionDialog("CHelpArtFromOrdFor", request) != win::IDOK) return;
  tag_DBA& d = m_Dettaglio;
  d.SetBarCode(riga.BarCode());
  d.SetDataOrdine(riga.Data());
  d.SetNumeroOrdine(riga.Numero());
  d.SetArticolo(riga.Articolo());
  d.SetCodiceArticolo(riga.CodiceArticolo());
  d.SetDescrizione(riga.Descrizione());
  d.SetDesAgg(riga.DesAgg());
  d.SetUM(riga.UM());
  // The quantity proposed is what the order line still has open, not what was ordered: with 4
  // remaining out of 10, the line gets 4.
  d.SetQuantita(riga.Residuo());
  d.SetPrezzo(riga.Prezzo());
  d.SetSconto1(riga.Sconto1());
  d.SetSconto2(riga.Sconto2());
  // The order line's PercAggiuntiva becomes the third discount.
  d.SetSconto3(riga.PercAggiuntiva());
  d.SetAumento(riga.Aumento());
  d.SetCausaleIVA(riga.CausaleIVA());
  d.SetAliquotaIVA(riga.AliquotaIVA());
  d.SetEsenzione(riga.Esenzione());
  // The article is read only to have its record at hand. CaricaArticolo is deliberately absent
  // from this path, as it would replace the order's price, discounts and VAT with the article's.
  m_Articolo.Clear();
  m_Articolo.SetNumero(riga.Articolo());
  if (!gCommonRecord.CheckRecordArticolo(&m_Articolo)) m_Articolo.Clear();
  // The customer reaches the line through the list: LeggiAltri reads it back from the selected
  // entry. The call has to follow SetArticolo, on which the list depends.
  RiempiClienti(riga.ClienteCollegato());
  MostraDettaglio();
  // Reads the code from its field, so it comes after MostraDettaglio has written it there.
  MostraCausaleIVA();
  OnModificaDettaglio();
  // Marks the order's article as loaded; otherwise leaving the article field would look it up
  // again and overwrite the order's conditions. Taken last so that it includes what was read back
  // from the fields.
  m_DettaglioArticolo = m_Dettaglio;
}

void CEditDettaglioBolleAcquisto::OnFieldSearch(int campo, int modo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  if (campo == 0) {
    // Once an order is named, in the fields or in the header, an article search chooses among
    // order lines instead of the article archive, and modo is not used.
    const bool ordine = F(this, kNumeroOrdine).GetEditValue() != 0 || (m_pTestata && m_pTestata->NumeroOrdine() != 0);
    if (ordine) {
      ScegliDaOrdine(F(this, kDataOrdine).GetEditDate(), static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
      return;
    }
    if (CercaArticolo(modo)) {
      ArticoloScelto();
      CaricaArticolo();
      OnModificaDettaglio();
      if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
    }
  } else if (campo == 1 || campo == 2) {
    if (CercaCausale(campo)) OnModificaDettaglio();
  } else if (campo == 3) {
    const bool testataOrdine = m_pTestata && m_pTestata->NumeroOrdine() != 0;
    // When the note has its own order, the line's order is passed on; otherwise both values are
    // zero, whatever is typed in the order fields.
    ScegliDaOrdine(testataOrdine ? m_Dettaglio.DataOrdine() : 0, testataOrdine ? m_Dettaglio.NumeroOrdine() : 0);
  }
}

// Number and row together identify the movement, so both fields are written before the line is
// checked.
void CEditDettaglioBolleAcquisto::OnSelezionaMovimento() {
  tag_MMA m;
  if (!ScegliMovimento(m_Dettaglio.NumeroMMA(), m_Dettaglio.RigaMMA(), m_Dettaglio.Articolo(), &m)) return;
  F(this, kMMA).SetEditValueLong(m.Numero());
  F(this, kRigaMMA).SetEditValueLong(m.Riga());
  OnModificaDettaglio();
}

// Returns false without touching the saved copies if something is missing or the store fails, so
// the line still counts as changed and can be saved again.
bool CEditDettaglioBolleAcquisto::Salva() {
  if (!m_pTestata || !m_pParametriFatturazione) return false;
  auto bda = ConAvvisi<CCommonBDA>();
  // A line that delivers an order's article delivers something.
  if (m_Dettaglio.NumeroOrdine() != 0 && m_Dettaglio.Articolo() != 0 && m_Dettaglio.Quantita() == 0) {
    ShowWarning("Indicare la quantità consegnata."_cp);
    return false;
  }
  if (m_nModo == EDIT_INSERIMENTO) {
    if (!bda.InsRigaBDA(m_pParametriFatturazione, m_pTestata, &m_Dettaglio)) return false;
    // The note is on file now: the header edit goes on as for a stored note.
    if (m_pModoTestata) *m_pModoTestata = EDIT_MODIFICA;
  } else {
    // Both versions are passed, the stored line and the edited one, so the update can work from
    // the difference between them.
    if (!bda.UpdRigaBDA(m_pParametriFatturazione, m_pTestata, &m_DettaglioSalvato, &m_Dettaglio)) return false;
  }
  // The header was passed by pointer along with the line, so its saved copy is brought level with
  // it; otherwise the header edit could take the result of this save for a change by the user.
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  // The line just stored becomes the new basis for Differs and for the next update.
  m_DettaglioSalvato = m_Dettaglio;
  if (m_pRigaCorrente) *m_pRigaCorrente = m_Dettaglio.Riga();
  return true;
}

// Works on a copy of m_DettaglioSalvato, which in delete mode is still the record as read because
// OnInitDialog skips the read-back there. On failure the header's saved copy and the current row
// stay as they were.
CEditRigaDocumento::Esito CEditDettaglioBolleAcquisto::Cancella() {
  // The line as the card read it: only that one is deleted.
  tag_DBA riga = m_DettaglioSalvato;
  if (!ConAvvisi<CCommonBDA>().DelRigaBDA(m_pParametriFatturazione, m_pTestata, &riga)) return Esito::Errore;
  if (m_pTestataSalvata) *m_pTestataSalvata = *m_pTestata;
  if (m_pRigaCorrente) *m_pRigaCorrente = riga.Riga();
  return Esito::Fatto;
}

// Each entry gives an item, then the campo and modo sent to OnFieldSearch. F1 in the barcode gives
// campo 0 and modo 2, a search by barcode; in the description it searches by article number. Other
// keys go to the base dialog.
bool CEditDettaglioBolleAcquisto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_F1)
    return win::CDialog::PreTranslateMessage(target, event);
  PostaRicerca(target, {{kArticolo, 0, 0},
                        {kDescrizione, 0, 0},
                        {kCodice, 0, 1},
                        {kBarCode, 0, 2},
                        {kCausaleIVA, 1, 0},
                        {kCausaleMagazzino, 2, 0},
                        {kNumeroOrdine, 3, 0},
                        {kDataOrdine, 3, 0}});
  return false;
}
