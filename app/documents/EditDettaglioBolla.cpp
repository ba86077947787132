// The shared part of the delivery-note line edits.
#include "EditDettaglioBolla.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstring>

#include "BolleUi.h"
#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "WinTypes.h"
#include "ZEFMath.h"

using orv::documents::F;

// Builds no widgets. The derived constructor lays out the items and must call CreaDesAgg before
// CollegaEventi, which connects to m_pDesAgg.
template <class TRiga, class TTestata>
CEditDettaglioBolla<TRiga, TTestata>::CEditDettaglioBolla(QWidget* parent) : CEditRigaDocumento(parent) {}

template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::CreaDesAgg(QGridLayout* grid, int row, int span) {
  grid->addWidget(new QLabel("Desc.Agg.", this), row, 0);
  m_pDesAgg = new QPlainTextEdit(this);
  // Tab goes on to the next field instead of being typed into the text.
  m_pDesAgg->setTabChangesFocus(true);
  m_pDesAgg->setFixedHeight(48);
  SetDlgItem(kDesAgg, m_pDesAgg);
  grid->addWidget(m_pDesAgg, row, 1, 1, span);
}

// Each row's last addWidget advances r, and r is a reference, so the caller goes on below both
// rows: entered with r = 6, the VAT causal takes row 6, the warehouse causal row 7, and r comes
// back as 8.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::CreaCausali(QGridLayout* g, int& r, const char* cercaIva,
                                                       const char* cercaMagazzino) {
  orv::documents::Campo(this, g, r, 0, kCausaleIVA, "Causale IVA", "Alpha uppercase", 12);
  orv::documents::Campo(this, g, r, 2, kAliquota, "%", "Real 2", 6);
  orv::documents::Campo(this, g, r, 4, kEsenzione, "Esenzione", "Integer", 3);
  orv::documents::Campo(this, g, r, 6, kDesEsenzione, "", "Alpha", 20);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCausaleIVA, cercaIva), r++, 8);
  orv::documents::Campo(this, g, r, 0, kCausaleMagazzino, "Causale Magaz.", "Alpha uppercase", 12);
  orv::documents::Campo(this, g, r, 2, kDesCausaleMagazzino, "", "Alpha", 32, 3);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCausaleMagazzino, cercaMagazzino), r++, 6);
}

// An idMargine of 0 means no margin label, which is how the purchase edit calls it. The status
// label takes the stretch and so pushes the buttons to the right.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::CreaFondo(QVBoxLayout* outer, const char* ok, int idMargine) {
  auto* basso = new QHBoxLayout();
  if (idMargine) {
    auto* margine = new QLabel(this);
    SetDlgItem(idMargine, margine);
    basso->addWidget(margine);
  }
  auto* stato = new QLabel(this);
  SetDlgItem(kStato, stato);
  basso->addWidget(stato, 1);
  basso->addLayout(orv::ui::RigaOkEsci(this, ok, "Esci dal programma"));
  outer->addLayout(basso);
}

// Needs every item to exist already, those in cambia included, since it looks each one up by its
// number.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::CollegaEventi(std::initializer_list<int> cambia) {
  // These items only show looked-up or computed values. They are also missing from the change list
  // below, so MostraImporti can write the amounts during a read-back without setting off another
  // one.
  for (int id : {kEsistenza, kDisponibilita, kImponibile, kPezzoUnitario, kDesEsenzione, kDesCausaleMagazzino})
    F(this, id).SetReadOnly(true);
  for (int id :
       {kArticolo, kBarCode, kCodice, kDescrizione, kQuantita, kPrezzo, kSconto1, kSconto2, kAumento, kCausaleIVA,
        kAliquota, kNumeroOrdine, kDataOrdine, kCausaleMagazzino, kEsenzione, kUM, kMMA, kRigaMMA})
    OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  for (int id : cambia) OnEvent(id, win::kEventChange, [this] { OnModificaDettaglio(); });
  // The description is a plain Qt widget, so its changes come through its own signal and not
  // through OnEvent.
  connect(m_pDesAgg, &QPlainTextEdit::textChanged, this, [this] { OnModificaDettaglio(); });
  OnEvent(kArticolo, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  // Leaving the description runs the article check too: with an unchanged article number it only
  // moves on to the quantity, if QuantitaSeInvariato allows it.
  OnEvent(kDescrizione, win::kEventLostFocus, [this] { OnLostFocusArticolo(); });
  OnEvent(kBarCode, win::kEventLostFocus, [this] { OnLostFocusBarCode(); });
  OnEvent(kCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceArticolo(); });
  // A causal code typed shows its rate and exemption, or says it does not exist.
  OnEvent(kCausaleIVA, win::kEventLostFocus, [this] {
    // Nothing is looked up while a line is being deleted, since its fields are not to change.
    if (m_nModo == EDIT_CANCELLAZIONE) return;
    char codice[12];
    CopyStrToField(codice, orv::documents::TestoCampo(this, kCausaleIVA, 12), 12);
    // m_CausaleIVA holds the causal last looked up. If the code is still the same, the handler
    // stops, so a rate or exemption corrected by hand is not overwritten just by passing through
    // the field.
    if (std::memcmp(codice, m_CausaleIVA.CodicePtr(), m_CausaleIVA.kCodiceWidth) == 0) return;
    MostraCausaleIVA();
    OnModificaDettaglio();
  });
  // The search buttons and F1 both arrive here: w carries which field is searched (campo), l how
  // the article is searched (modo).
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w), static_cast<int>(l));
    return 1;
  });
}

// Order matters here: number formats first, then PreparaCampi, the record, DopoLettura and only
// then the display. m_bInAggiornamento stays set throughout, so filling the fields does not count
// as a change by the user.
template <class TRiga, class TTestata>
bool CEditDettaglioBolla<TRiga, TTestata>::OnInitDialog() {
  std::string titolo = Titolo();
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(win::Cp1252ToQString(titolo.data(), titolo.size()));
  F(this, kPrezzo).SetEditType(orv::documents::TipoPrezzi());
  F(this, kPezzoUnitario).SetEditType(orv::documents::TipoPrezzi());
  F(this, kImponibile).SetEditType(orv::documents::TipoTotali());
  m_bInAggiornamento = true;
  PreparaCampi();
  m_Articolo.Clear();
  if (m_nModo != EDIT_INSERIMENTO) {
    // A stored line may have no article, as with a purely descriptive one; m_Articolo then stays
    // cleared.
    if (LeggiRiga(&m_Dettaglio) && m_Dettaglio.Articolo() != 0) {
      // LeggiArticolo takes its key from m_Articolo, so the number has to be set first. If the
      // read fails, the record is cleared again so that no number without data remains.
      m_Articolo.SetNumero(m_Dettaglio.Articolo());
      if (!LeggiArticolo()) m_Articolo.Clear();
    }
  } else if (m_pTestata) {
    // Reached only with a header, which NuovaRiga relies on to copy its defaults.
    NuovaRiga();
  }
  // Three copies of the line are kept: m_Dettaglio is the one being edited, m_DettaglioSalvato the
  // one Differs compares with, and m_DettaglioArticolo the one as an article last filled it,
  // against which the focus handlers decide whether a new article was typed.
  m_DettaglioSalvato = m_Dettaglio;
  m_DettaglioArticolo = m_Dettaglio;
  DopoLettura();
  MostraDettaglio();
  MostraImporti();
  // Changes are what the user typed: the line as the fields shown read
  // back (header date and number, amounts) is the one to compare with.
  if (m_nModo != EDIT_CANCELLAZIONE && ReadFields()) m_DettaglioSalvato = m_Dettaglio;
  // Deleting needs no edit, so OK is available at once; in the other modes it starts disabled.
  GetDlgItem(win::IDOK)->setEnabled(m_nModo == EDIT_CANCELLAZIONE);
  if (m_nModo == EDIT_CANCELLAZIONE) SetDlgItemText(kStato, "Cancellazione Dettaglio");
  m_bInAggiornamento = false;
  return true;
}

// Copies m_Dettaglio to the fields without reading anything back. Callers that changed the line
// call OnModificaDettaglio themselves afterwards.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::MostraDettaglio() {
  // The previous state is restored at the end rather than reset to false, so a call from within
  // OnInitDialog does not let change events through before the opening is finished.
  const bool prima = m_bInAggiornamento;
  m_bInAggiornamento = true;
  const TRiga& d = m_Dettaglio;
  F(this, kDataOrdine).SetEditDate(d.DataOrdine());
  F(this, kNumeroOrdine).SetEditValueLong(d.NumeroOrdine());
  F(this, kArticolo).SetEditValueLong(d.Articolo());
  F(this, kCodice).SetEditText(d.CodiceArticolo(), 20);
  F(this, kBarCode).SetEditText(d.BarCode(), 13);
  F(this, kDescrizione).SetEditText(d.Descrizione(), 40);
  {
    const QSignalBlocker blocca(m_pDesAgg);
    m_pDesAgg->setPlainText(win::Cp1252ToQString(d.DesAggPtr(), d.kDesAggWidth));
  }
  F(this, kUM).SetEditText(d.UM(), 2);
  F(this, kQuantita).SetEditValue(d.Quantita());
  F(this, kPrezzo).SetEditValue(d.Prezzo());
  F(this, kSconto1).SetEditValue(d.Sconto1());
  F(this, kSconto2).SetEditValue(d.Sconto2());
  F(this, kAumento).SetEditValue(d.Aumento());
  F(this, kCausaleIVA).SetEditText(d.CausaleIVA(), 12);
  F(this, kAliquota).SetEditValue(d.AliquotaIVA());
  F(this, kEsenzione).SetEditValueLong(d.Esenzione());
  F(this, kCausaleMagazzino).SetEditText(d.CausaleMagazzino(), 12);
  // The description is looked up only when the line has a warehouse causal.
  if (!IsNullField(d.CausaleMagazzinoPtr(), d.kCausaleMagazzinoWidth)) {
    CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
    CCommonMaschere().ShowCausaleMagazzino(d.CausaleMagazzinoPtr(), &cm, &cmd);
  }
  F(this, kMMA).SetEditValueLong(d.NumeroMMA());
  F(this, kRigaMMA).SetEditValueLong(d.RigaMMA());
  MostraAltri();
  m_bInAggiornamento = prima;
}

template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::MostraImporti() {
  const TRiga& d = m_Dettaglio;
  F(this, kImponibile).SetEditValue(d.Importo());
  // The unit price is derived from the amount, so it includes whatever the amount does: 90 for a
  // quantity of 4 gives 22.5. The test avoids a division by zero.
  if (d.Quantita() != 0) F(this, kPezzoUnitario).SetEditValue(gMath.AdjustDouble(d.Importo() / d.Quantita()));
  DopoImporti();
}

// Events raised while the code itself fills the fields stop here; otherwise a line only partly
// shown could be read back over the record.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::OnModificaDettaglio() {
  if (m_bInAggiornamento) return;
  ControllaModifiche();
}

// Rebuilds m_Dettaglio from the fields and always returns true. Members without a field, such as
// the account, keep the value they had.
template <class TRiga, class TTestata>
bool CEditDettaglioBolla<TRiga, TTestata>::ReadFields() {
  TRiga& d = m_Dettaglio;
  // The key follows the header at each reading, so a date or number changed there reaches the
  // line. Without a header the values already in the line stay.
  if (m_pTestata) {
    d.SetData(m_pTestata->Data());
    d.SetNumero(m_pTestata->Numero());
  }
  d.SetDataOrdine(F(this, kDataOrdine).GetEditDate());
  d.SetNumeroOrdine(static_cast<int32_t>(F(this, kNumeroOrdine).GetEditValue()));
  d.SetArticolo(static_cast<int32_t>(F(this, kArticolo).GetEditValue()));
  d.SetCodiceArticolo(orv::documents::TestoCampo(this, kCodice, 20));
  d.SetBarCode(orv::documents::TestoCampo(this, kBarCode, 13));
  d.SetDescrizione(orv::documents::TestoCampo(this, kDescrizione, 40));
  std::string agg = win::QStringToCp1252(m_pDesAgg->toPlainText());
  // The cut comes after the conversion to Windows-1252, where a character is one byte, so 180
  // bytes are 180 characters.
  if (agg.size() > 180) agg.resize(180);
  d.SetDesAgg(agg);
  d.SetUM(orv::documents::TestoCampo(this, kUM, 2));
  d.SetQuantita(F(this, kQuantita).GetEditValue());
  d.SetPrezzo(F(this, kPrezzo).GetEditValue());
  d.SetSconto1(F(this, kSconto1).GetEditValue());
  d.SetSconto2(F(this, kSconto2).GetEditValue());
  d.SetAumento(F(this, kAumento).GetEditValue());
  d.SetCausaleIVA(orv::documents::TestoCampo(this, kCausaleIVA, 12));
  d.SetAliquotaIVA(F(this, kAliquota).GetEditValue());
  d.SetEsenzione(static_cast<int16_t>(F(this, kEsenzione).GetEditValue()));
  d.SetCausaleMagazzino(orv::documents::TestoCampo(this, kCausaleMagazzino, 12));
  d.SetNumeroMMA(static_cast<int32_t>(F(this, kMMA).GetEditValue()));
  d.SetRigaMMA(static_cast<int16_t>(F(this, kRigaMMA).GetEditValue()));
  // The edit's own fields must be read before the amount is computed, since the whole line is
  // handed to the calculation, the purchase edit's third discount with it.
  LeggiAltri();
  if (m_pTestata) CalcolaImporto();
  MostraImporti();
  return true;
}

// Compares the whole record byte by byte, so a change in a member that no field shows, such as the
// account brought by an article, counts as well.
template <class TRiga, class TTestata>
bool CEditDettaglioBolla<TRiga, TTestata>::Differs() const {
  return std::memcmp(m_Dettaglio.bytes, m_DettaglioSalvato.bytes, TRiga::kSize) != 0;
}

// A new line may still lack its key. For a stored one, either a date or a number is enough.
template <class TRiga, class TTestata>
bool CEditDettaglioBolla<TRiga, TTestata>::IsComplete() const {
  return m_nModo == EDIT_INSERIMENTO || m_Dettaglio.Data() != 0 || m_Dettaglio.Numero() != 0;
}

// Acts on the number typed: zero detaches the article, a new number loads it, and an unchanged one
// may only move the focus.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::OnLostFocusArticolo() {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const int32_t numero = static_cast<int32_t>(F(this, kArticolo).GetEditValue());
  if (numero == 0) {
    // Clearing the reference copy too makes any number typed later count as new, even the one just
    // removed.
    m_Dettaglio.SetArticolo(0);
    m_DettaglioArticolo.SetArticolo(0);
    return;
  }
  // The comparison uses m_DettaglioArticolo because m_Dettaglio may already have been read back
  // with the typed number. If the line was filled for article 100 and 250 is typed, 250 is looked
  // up; if it is not found, the field goes back to 100.
  if (numero != m_DettaglioArticolo.Articolo()) {
    RecArt_T a;
    if (CCommonMaschere().LeggiArticolo(&a, numero)) {
      m_Articolo = a;
      // ArticoloScelto prepares what depends on the article before CaricaArticolo fills and shows
      // the line.
      ArticoloScelto();
      CaricaArticolo();
      OnModificaDettaglio();
    } else {
      F(this, kArticolo).SetEditValueLong(m_DettaglioArticolo.Articolo());
    }
  } else if (!QuantitaSeInvariato()) {
    return;
  }
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

// The caller passes in mostrata the key as an article last filled it. An empty field or an
// unchanged key does nothing, so passing through does not reload the article over prices typed by
// hand.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::ArticoloPerChiave(int id, size_t n, const std::string& mostrata, int modo) {
  if (m_nModo == EDIT_CANCELLAZIONE) return;
  const std::string chiave = orv::documents::TestoCampo(this, id, n);
  if (chiave.empty() || chiave == mostrata) return;
  CZEFInput campo = F(this, id);
  if (!TrovaArticolo(&campo, modo, mostrata)) {
    // With no article found the line is not filled, only checked again.
    OnModificaDettaglio();
    return;
  }
  ArticoloScelto();
  CaricaArticolo();
  OnModificaDettaglio();
  if (QWidget* w = GetDlgItem(kQuantita)) w->setFocus();
}

// The modo numbers are those of CercaArticolo: 2 for the barcode, 1 for the code.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::OnLostFocusBarCode() {
  ArticoloPerChiave(kBarCode, 13, m_DettaglioArticolo.BarCode(), 2);
}

template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::OnLostFocusCodiceArticolo() {
  ArticoloPerChiave(kCodice, 20, m_DettaglioArticolo.CodiceArticolo(), 1);
}

template <class TRiga, class TTestata>
bool CEditDettaglioBolla<TRiga, TTestata>::CercaArticolo(int modo) {
  const std::string bar = orv::documents::TestoCampo(this, kBarCode, 13),
                    codice = orv::documents::TestoCampo(this, kCodice, 20);
  // A search by an empty key falls back to the number: modo 2 with no barcode becomes 0, and both
  // key pointers are then null.
  if ((modo == 1 && codice.empty()) || (modo == 2 && bar.empty())) modo = 0;
  CZEFInput bc = F(this, kBarCode), an = F(this, kArticolo), ac = F(this, kCodice), de = F(this, kDescrizione);
  RecArt_T a;
  if (!gCommonTabelle.SelectArticolo(static_cast<int32_t>(an.GetEditValue()), modo == 2 ? bar.c_str() : nullptr,
                                     modo == 1 ? codice.c_str() : nullptr, &a, &bc, &an, &ac, &de))
    return false;
  // Copied only after a choice, so a cancelled search leaves the current article as it was.
  m_Articolo = a;
  return true;
}

// Campo 1 is the VAT causal and every other value takes the warehouse branch, so callers have to
// filter the numbers first.
template <class TRiga, class TTestata>
bool CEditDettaglioBolla<TRiga, TTestata>::CercaCausale(int campo) {
  if (campo == 1) {
    CZEFInput ci = F(this, kCausaleIVA), al = F(this, kAliquota), en = F(this, kEsenzione), ed = F(this, kDesEsenzione);
    m_CausaleIVA.Clear();
    m_CausaleIVA.SetCodice(orv::documents::TestoCampo(this, kCausaleIVA, 12));
    return gCommonTabelle.SelectCausaleIVA(&m_CausaleIVA, &ci, nullptr, &al, &en, &ed) != 0;
  }
  CZEFInput cm = F(this, kCausaleMagazzino), cmd = F(this, kDesCausaleMagazzino);
  // The record chosen is not kept; the line takes the causal later from its field.
  tag_CMA c;
  return gCommonTabelle.SelectCausaleMagazzino(orv::documents::TestoCampo(this, kCausaleMagazzino, 12).c_str(), &c, &cm,
                                               &cmd) != 0;
}

template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::MostraCausaleIVA() {
  CZEFInput ci = F(this, kCausaleIVA), al = F(this, kAliquota), en = F(this, kEsenzione), ed = F(this, kDesEsenzione);
  // Emptied first so that the previous causal's description does not remain beside a code that is
  // empty or unknown.
  ed.SetEditText("", 20);
  m_CausaleIVA.Clear();
  const std::string codice = orv::documents::TestoCampo(this, kCausaleIVA, 12);
  if (codice.empty()) return;
  m_CausaleIVA.SetCodice(codice);
  CCommonMaschere().ShowCausaleIVA(&m_CausaleIVA, &ci, nullptr, &al, &en, &ed);
}

// Works on the record only; the caller shows the line afterwards. Loading m_CausaleIVA here also
// lets the focus handler recognise the code and skip a second lookup.
template <class TRiga, class TTestata>
void CEditDettaglioBolla<TRiga, TTestata>::CausaleIVADaArticolo(const tag_DFC& fat) {
  TRiga& d = m_Dettaglio;
  // A causal set in the note's invoicing data wins over the article's own.
  d.SetCausaleIVA(IsNullField(fat.CausaleIVAPtr(), fat.kCausaleIVAWidth) ? m_Articolo.CausaleIVA() : fat.CausaleIVA());
  m_CausaleIVA.Clear();
  if (!IsBlankField(d.CausaleIVAPtr(), d.kCausaleIVAWidth) &&
      gCommonRecord.GetRecordCausaleIVA(&m_CausaleIVA, d.CausaleIVAPtr())) {
    // Rate and exemption are replaced only when the causal is found in its table.
    d.SetAliquotaIVA(m_CausaleIVA.Aliquota());
    d.SetEsenzione(m_CausaleIVA.Esenzione());
  }
}

// The member pointer chooses which of the category's accounts to use, so one method serves both
// kinds of note. An account of 0 on an article whose category has account 55 gives 55; a non-zero
// account is returned unchanged, and 0 comes back when the category has none either.
template <class TRiga, class TTestata>
int32_t CEditDettaglioBolla<TRiga, TTestata>::ContoArticolo(int32_t conto,
                                                            int32_t (tag_CTG::*contoCategoria)() const) const {
  if (conto == 0 && m_Articolo.Categoria() != 0) {
    tag_CTG ctg;
    if (gCommonRecord.CheckRecordCategoria(&ctg, m_Articolo.Categoria())) conto = (ctg.*contoCategoria)();
  }
  return conto;
}

// The member definitions are in this source file, so the template is usable elsewhere only for the
// record pairs instantiated here. An edit over other records needs its own line.
template class CEditDettaglioBolla<tag_DBA, tag_BDA>;
template class CEditDettaglioBolla<tag_DBV, tag_BDV>;
