// The invoicing-data container and its two pages.
#include "EditAnaDatiFatturazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "AnagraficaRules.h"
#include "Avvisi.h"
#include "CampiGriglia.h"
#include "FieldPort.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "FieldText.h"
#include "ListMessages.h"
#include "MostraAvvisi.h"
#include "NamesLayout.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

using orv::names::AddField;
using orv::names::AddSearch;

namespace edit_ana_dati_fatturazione {
namespace {

void SetChars(const win::CDialog* d, int id, const char* p, size_t width) {
  // The field functions take an address, so the port needs a named local. The width goes along
  // because p points at a fixed-width field inside a record.
  CZEFInput f = orv::ui::F(d, id);
  orv::FieldSetChars(&f, p, width);
}
std::string TestoCampo(const win::CDialog* d, int id) {
  CZEFInput f = orv::ui::F(d, id);
  return orv::FieldGetText(&f);
}
void Clear(const win::CDialog* d, int id) { orv::ui::F(d, id).SetEditText("", 40); }

// The 20-character entry n (1..99) of a names table, or nothing.
template <typename T>
std::string NomeTabella(const T* t, int n) {
  // Entries count from 1 but Nome counts from 0: n = 3 reads Nome(2). A null table or the number 0
  // simply shows an empty name.
  if (t == nullptr || n < 1 || n > T::kEntries) return std::string();
  return t->Nome(n - 1);
}

// The pages lay their fields out one row at a time: labels in a column,
// each row's fields side by side on their own, so the wide descriptions of
// one row never push the fields of another over each other.
QGridLayout* Griglia(QWidget* page) {
  auto* g = new QGridLayout(page);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  return g;
}
QHBoxLayout* Riga(QWidget* page, QGridLayout* g, const char* label) {
  // An empty QGridLayout already reports one row, so count() is needed to tell "nothing yet" from
  // "one row filled". The first call gets row 0, the second row 1, and so on.
  const int r = g->rowCount() == 1 && g->count() == 0 ? 0 : g->rowCount();
  // A row without a label still puts its fields in column 1, in line with the others.
  if (label && *label) g->addWidget(new QLabel(QString::fromUtf8(label), page), r, 0);
  auto* row = new QHBoxLayout();
  g->addLayout(row, r, 1);
  return row;
}
// To be called after the last field is added. The stretch at the end of each row packs its fields
// to the left, and the stretching extra row below packs the rows to the top; a row or field added
// later would land beyond them.
void Fine(QGridLayout* g) {
  for (int r = 0; r < g->rowCount(); ++r)
    if (auto* row = qobject_cast<QHBoxLayout*>(g->itemAtPosition(r, 1) ? g->itemAtPosition(r, 1)->layout() : nullptr))
      row->addStretch(1);
  g->setRowStretch(g->rowCount(), 1);
  g->setColumnStretch(1, 1);
}

// Escape moves the focus to the owner dialog, which the page never closes.
void FocusOwner(QWidget* page) {
  QWidget* top = page->window();
  // When the page is itself the window there is no owner to go to, and the focus stays.
  if (top && top != page) top->setFocus();
}

}  // namespace
}  // namespace edit_ana_dati_fatturazione

// ---- Page 1 ----

CEditAnaDatiFattPag1::CEditAnaDatiFattPag1(QWidget* parent) : win::CDialog(parent) {
  QGridLayout* g = edit_ana_dati_fatturazione::Griglia(this);
  QHBoxLayout* note = edit_ana_dati_fatturazione::Riga(this, g, "Note");
  QHBoxLayout* sconti = edit_ana_dati_fatturazione::Riga(this, g, "Sconti");
  QHBoxLayout* spedizione = edit_ana_dati_fatturazione::Riga(this, g, "Spedizione");
  QHBoxLayout* iva = edit_ana_dati_fatturazione::Riga(this, g, "IVA/Ese.");
  QHBoxLayout* pagamento = edit_ana_dati_fatturazione::Riga(this, g, "Pagamento");
  QHBoxLayout* banca = edit_ana_dati_fatturazione::Riga(this, g, "Banca");
  QHBoxLayout* agenzia = edit_ana_dati_fatturazione::Riga(this, g, "");
  QHBoxLayout* caselle = edit_ana_dati_fatturazione::Riga(this, g, "");
  QHBoxLayout* raggruppamento = edit_ana_dati_fatturazione::Riga(this, g, "Tipo Rag.");
  // Created in the order of the fields, which Tab follows; placed by row.
  AddField(this, note, "", kNote, "Alpha", 55);
  AddField(this, sconti, "", kSconto1, "Integer", 2);
  AddField(this, sconti, "", kSconto2, "Integer", 2);
  AddField(this, sconti, "", kSconto3, "Integer", 2);
  AddField(this, sconti, "Sconto Cassa", kScontoCassa, "Integer", 2);
  AddField(this, spedizione, "", kSpedizione, "Integer", 2);
  AddField(this, spedizione, "", kNomeSpedizione, "Alpha uppercase", 20, true);
  AddSearch(this, spedizione, kCercaSpedizione, "Cerca una spedizione");
  AddField(this, spedizione, "Condizione di Trasporto", kCondizione, "Integer", 2);
  AddField(this, spedizione, "", kNomeCondizione, "Alpha uppercase", 20, true);
  AddSearch(this, spedizione, kCercaCondizione, "Cerca una condizione di trasporto");
  AddField(this, iva, "", kCausaleIVA, "Alpha A...Z /", 12);
  AddField(this, iva, "", kDesCausaleIVA, "Alpha", 32, true);
  AddSearch(this, iva, kCercaCausale, "Cerca una causale IVA");
  AddField(this, pagamento, "", kPagamento, "Alpha uppercase", 16);
  AddField(this, pagamento, "", kDesPagamento, "Alpha", 30, true);
  AddSearch(this, pagamento, kCercaPagamento, "Cerca un tipo dipagamento");
  AddField(this, banca, "", kBanca, "Integer", 5);
  AddField(this, banca, "", kABI, "Alpha Digit", 5);
  AddField(this, banca, "", kCAB, "Alpha Digit", 5);
  AddSearch(this, banca, kCercaBanca, "Cerca una banca");
  AddField(this, banca, "", kNomeBanca, "Alpha", 40, true);
  AddField(this, agenzia, "", kAgenzia, "Alpha", 40, true);
  // Shown on the discounts' row but created here, so Tab reaches it only after the bank.
  AddField(this, sconti, "Zona", kZona, "Integer", 2);
  AddField(this, sconti, "", kNomeZona, "Alpha", 20, true);
  AddSearch(this, sconti, kCercaZona, "Cerca una zona geografica");
  m_pRaggruppamento = new QComboBox(this);
  SetDlgItem(kRaggruppamento, m_pRaggruppamento);
  raggruppamento->addWidget(m_pRaggruppamento);
  const struct {
    int id;
    const char* text;
  } boxes[] = {
      {kScadenzeGiorni, "&Scadenze Ordini in Giorni"}, {kBolli, "&Bolli"}, {kPrezziInBolla, "&Prezzi in bolla"}};
  for (const auto& b : boxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.text), this);
    SetDlgItem(b.id, box);
    caselle->addWidget(box);
    // Qt emits clicked for the user's action, not when the state is set with setChecked.
    connect(box, &QCheckBox::clicked, this, [this] { OnModificaDati(); });
  }
  auto* frame = new QGroupBox(this);
  // The frame, its caption and the button get ids so that SetOwner can disable them together.
  SetDlgItem(kCornice, frame);
  auto* fl = new QHBoxLayout(frame);
  fl->setContentsMargins(6, 2, 6, 2);
  auto* caption = new QLabel("Memorizza i dati di fatturazione sull'anagrafica", frame);
  SetDlgItem(kDidascalia, caption);
  auto* store = new QPushButton("&Ok", frame);
  store->setToolTip("Memorizza i dati di fatturazione sull'anagrafica");
  store->setAutoDefault(false);
  SetDlgItem(kMemorizza, store);
  fl->addWidget(caption);
  fl->addWidget(store);
  raggruppamento->addWidget(frame);
  edit_ana_dati_fatturazione::Fine(g);

  // A change in these fields goes straight to the owner's block, before the number or code has
  // been looked up. The lookup follows when the focus leaves. The zone is not in this list;
  // CheckZona stores it.
  for (int id :
       {kNote, kSconto1, kSconto2, kSconto3, kScontoCassa, kSpedizione, kCondizione, kPagamento, kCausaleIVA, kBanca})
    OnEvent(id, win::kEventChange, [this] { OnModificaDati(); });
  OnEvent(kSpedizione, win::kEventLostFocus, [this] { CheckSpedizione(); });
  OnEvent(kZona, win::kEventLostFocus, [this] { CheckZona(); });
  OnEvent(kCondizione, win::kEventLostFocus, [this] { CheckCondizione(); });
  OnEvent(kCausaleIVA, win::kEventLostFocus, [this] { CheckCausaleIVA(); });
  OnEvent(kPagamento, win::kEventLostFocus, [this] { CheckPagamento(); });
  OnEvent(kBanca, win::kEventLostFocus, [this] { CheckBanca(); });
  // Qt emits activated only for a choice by the user, so the setCurrentIndex calls of SetDati and
  // FillComboRaggruppamento do not pass here.
  connect(m_pRaggruppamento, &QComboBox::activated, this, [this] { OnModificaDati(); });
  // The search numbers are shared with OnFieldSearch and with the F1 handling in
  // PreTranslateMessage; 2 is not used.
  OnCommandId(kCercaSpedizione, [this] { OnFieldSearch(0); });
  OnCommandId(kCercaCondizione, [this] { OnFieldSearch(1); });
  OnCommandId(kCercaPagamento, [this] { OnFieldSearch(3); });
  OnCommandId(kCercaCausale, [this] { OnFieldSearch(4); });
  OnCommandId(kCercaBanca, [this] { OnFieldSearch(5); });
  OnCommandId(kCercaZona, [this] { OnFieldSearch(6); });
  OnCommandId(kMemorizza, [this] { OnMemorizzaAnagrafica(); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
}

// An item's index is the number stored in the block, "4 - Mensile" being 4, so the items may not
// be reordered. The list is cleared first because the container fills it in its constructor and
// again at each SetDatiFatturazione.
void CEditAnaDatiFattPag1::FillComboRaggruppamento() {
  m_pRaggruppamento->clear();
  for (const char* item : {"0 - Normale (senza raggruppamento)", "1 - Settimanale", "2 - Decadale", "3 - Quindicinale",
                           "4 - Mensile", "5 - Totale"})
    m_pRaggruppamento->addItem(QString::fromUtf8(item));
  m_pRaggruppamento->setCurrentIndex(0);
}

void CEditAnaDatiFattPag1::SetDati(const unsigned char* b, const tag_TabTSPD* spedizioni, const tag_TabRINT* condizioni,
                                   const tag_TabZONE* zone) {
  // Without a block the page keeps what it shows.
  if (b == nullptr) return;
  const tag_DFC dfc = orv::RecordFrom<tag_DFC>(b);
  // Filling the fields can raise their change events. While this is set OnModificaDati returns at
  // once; otherwise a half-filled page would be written over the owner's block.
  m_bShowing = true;
  edit_ana_dati_fatturazione::SetChars(this, kNote, dfc.NotePtr(), tag_DFC::kNoteWidth);
  orv::ui::F(this, kSconto1).SetEditValue(dfc.Sconto1());
  orv::ui::F(this, kSconto2).SetEditValue(dfc.Sconto2());
  orv::ui::F(this, kSconto3).SetEditValue(dfc.Sconto3());
  orv::ui::F(this, kScontoCassa).SetEditValue(dfc.ScontoCassa());
  const int spedizione = dfc.Spedizione(), condizione = dfc.CondizioneTrasporto(), zona = dfc.Zona();
  orv::ui::F(this, kSpedizione).SetEditValueLong(spedizione);
  orv::ui::F(this, kCondizione).SetEditValueLong(condizione);
  orv::ui::F(this, kZona).SetEditValueLong(zona);
  // These are the numbers that the Check methods go back to when a typed one is refused.
  m_nUltimaCondizione = condizione;
  m_nUltimaSpedizione = spedizione;
  m_nUltimaZona = zona;
  const int32_t flags = dfc.Flags();
  CheckDlgButton(kScadenzeGiorni, (flags & DFC_SCADENZE_GIORNI) != 0);
  CheckDlgButton(kBolli, (flags & DFC_BOLLI) != 0);
  CheckDlgButton(kPrezziInBolla, (flags & DFC_PREZZI_IN_BOLLA) != 0);
  CCommonMaschere maschere;
  CZEFInput pag = orv::ui::F(this, kPagamento), desPag = orv::ui::F(this, kDesPagamento);
  // The code is a fixed-width field of the record; the zeroed buffer with room for one more byte
  // makes it a terminated string.
  char codice[17] = {};
  std::memcpy(codice, dfc.PagamentoPtr(), tag_DFC::kPagamentoWidth);
  maschere.ShowTipoPagamento(codice, &pag, &desPag);
  // Emptied first, so that a block without a bank (0) does not keep showing the bank of the
  // previous one.
  for (int id : {kABI, kCAB, kNomeBanca, kAgenzia}) edit_ana_dati_fatturazione::Clear(this, id);
  orv::ui::F(this, kBanca).SetEditValueLong(0);
  if (const int32_t banca = dfc.Banca(); banca != 0) {
    CZEFInput n = orv::ui::F(this, kBanca), abi = orv::ui::F(this, kABI), cab = orv::ui::F(this, kCAB),
              nome = orv::ui::F(this, kNomeBanca);
    maschere.ShowBanca(banca, nullptr, nullptr, &n, &abi, &cab, &nome, nullptr);
  }
  edit_ana_dati_fatturazione::SetChars(this, kCausaleIVA, dfc.CausaleIVAPtr(), tag_DFC::kCausaleIVAWidth);
  edit_ana_dati_fatturazione::Clear(this, kDesCausaleIVA);
  if (tag_CIV civ; !IsBlankField(dfc.CausaleIVAPtr(), tag_DFC::kCausaleIVAWidth)) {
    // The code placed in civ is what the record is looked up by. If it is not found, the field
    // still shows the stored code, with an empty description.
    std::memcpy(civ.CodicePtr(), dfc.CausaleIVAPtr(), tag_DFC::kCausaleIVAWidth);
    if (gCommonRecord.CheckRecordCausaleIVA(&civ)) {  // silent when it no longer exists
      CZEFInput des = orv::ui::F(this, kDesCausaleIVA);
      orv::FieldSetChars(&des, civ.DescrizionePtr(), civ.kDescrizioneWidth);
    }
  }
  CZEFInput ns = orv::ui::F(this, kNomeSpedizione), nc = orv::ui::F(this, kNomeCondizione),
            nz = orv::ui::F(this, kNomeZona);
  // These names come from the tables handed in by the caller; a null table leaves its name blank.
  orv::FieldSetText(&ns, edit_ana_dati_fatturazione::NomeTabella(spedizioni, spedizione), 20);
  orv::FieldSetText(&nc, edit_ana_dati_fatturazione::NomeTabella(condizioni, condizione), 20);
  orv::FieldSetText(&nz, edit_ana_dati_fatturazione::NomeTabella(zone, zona), 20);
  const int rag = dfc.TipoRaggruppamento();
  // A stored number without an item selects nothing: 7, with six items, gives -1. GetDati then
  // leaves the stored 7 alone instead of replacing it.
  m_pRaggruppamento->setCurrentIndex(rag >= 0 && rag < m_pRaggruppamento->count() ? rag : -1);
  m_bShowing = false;
}

void CEditAnaDatiFattPag1::GetDati(unsigned char* b) {
  // Starts from the block as it stands, so what this page does not show, such as the accounts and
  // currency of page 2, survives when all the bytes are copied back.
  tag_DFC dfc = orv::RecordFrom<tag_DFC>(b);
  dfc.SetNote(edit_ana_dati_fatturazione::TestoCampo(this, kNote));
  dfc.SetPagamento(edit_ana_dati_fatturazione::TestoCampo(this, kPagamento));
  dfc.SetCausaleIVA(edit_ana_dati_fatturazione::TestoCampo(this, kCausaleIVA));
  dfc.SetSconto1(orv::ui::F(this, kSconto1).GetEditValue());
  dfc.SetSconto2(orv::ui::F(this, kSconto2).GetEditValue());
  dfc.SetSconto3(orv::ui::F(this, kSconto3).GetEditValue());
  dfc.SetScontoCassa(orv::ui::F(this, kScontoCassa).GetEditValue());
  dfc.SetSpedizione(static_cast<int16_t>(orv::ui::F(this, kSpedizione).GetEditValue()));
  dfc.SetCondizioneTrasporto(static_cast<int16_t>(orv::ui::F(this, kCondizione).GetEditValue()));
  dfc.SetZona(static_cast<int16_t>(orv::ui::F(this, kZona).GetEditValue()));
  dfc.SetBanca(static_cast<int32_t>(orv::ui::F(this, kBanca).GetEditValue()));
  // With nothing selected the block keeps its number.
  if (m_pRaggruppamento->currentIndex() >= 0)
    dfc.SetTipoRaggruppamento(static_cast<int16_t>(m_pRaggruppamento->currentIndex()));
  // The current flags are read first and only the three bits of this page are changed; the others
  // pass through.
  int32_t flags = dfc.Flags();
  SetBitFlag(flags, DFC_SCADENZE_GIORNI, IsDlgButtonChecked(kScadenzeGiorni));
  SetBitFlag(flags, DFC_BOLLI, IsDlgButtonChecked(kBolli));
  SetBitFlag(flags, DFC_PREZZI_IN_BOLLA, IsDlgButtonChecked(kPrezziInBolla));
  dfc.SetFlags(flags);
  std::memcpy(b, dfc.bytes, tag_DFC::kSize);
}

void CEditAnaDatiFattPag1::SalvaDati() {
  // Without an owner or a valid block there is nowhere to write, and the input stays on the page
  // only.
  if (m_pOwner && m_pOwner->Valid()) GetDati(m_pOwner->blocco);
}

// The one way by which an edit on this page reaches the owner. The block is written before
// onModifica is called, so the callback already finds the new values there.
void CEditAnaDatiFattPag1::OnModificaDati() {
  if (m_bShowing || m_pOwner == nullptr || !m_pOwner->Valid()) return;
  SalvaDati();
  if (m_pOwner->onModifica) m_pOwner->onModifica();
}

void CEditAnaDatiFattPag1::CheckCausaleIVA() {
  CZEFInput cod = orv::ui::F(this, kCausaleIVA), des = orv::ui::F(this, kDesCausaleIVA);
  // Cleared before the lookup, so a blank code ends with a blank description.
  edit_ana_dati_fatturazione::Clear(this, kDesCausaleIVA);
  const std::string codice = cod.GetEditText();
  if (codice.find_first_not_of(' ') != std::string::npos)
    CCommonMaschere().ShowCausaleIVA(codice.c_str(), &cod, &des, nullptr);
}

void CEditAnaDatiFattPag1::CheckPagamento() {
  CZEFInput cod = orv::ui::F(this, kPagamento), des = orv::ui::F(this, kDesPagamento);
  // The temporary string lives until the call has ended, so its pointer holds for the whole
  // lookup.
  CCommonMaschere().ShowTipoPagamento(cod.GetEditText().c_str(), &cod, &des);
}

// Only the bank's number is stored by GetDati; ABI, CAB and the names are shown for it. They are
// emptied first, and the number 0 leaves them empty without a lookup.
void CEditAnaDatiFattPag1::CheckBanca() {
  CZEFInput n = orv::ui::F(this, kBanca), abi = orv::ui::F(this, kABI), cab = orv::ui::F(this, kCAB),
            nome = orv::ui::F(this, kNomeBanca);
  for (int id : {kABI, kCAB, kNomeBanca, kAgenzia}) edit_ana_dati_fatturazione::Clear(this, id);
  if (const auto numero = static_cast<int32_t>(n.GetEditValue()); numero != 0)
    CCommonMaschere().ShowBanca(numero, nullptr, nullptr, &n, &abi, &cab, &nome, nullptr);
}

void CEditAnaDatiFattPag1::CheckSpedizione() {
  const int n = static_cast<int>(orv::ui::F(this, kSpedizione).GetEditValue());
  // An unchanged number is not looked up again, so passing through the field with Tab costs
  // nothing.
  if (n != m_nUltimaSpedizione) {
    // Twenty characters and the terminator.
    char nome[21] = {};
    CCommonTabelle tab;
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore(MostraAvviso);
    if (tab.CheckSpedizione(n, nome, &avvisi)) {
      CZEFInput f = orv::ui::F(this, kNomeSpedizione);
      orv::FieldSetChars(&f, nome, 20);
      // Recorded only after the check has passed, so it is always a number fit to return to: with
      // 3 accepted and 88 refused, the field goes back to 3.
      m_nUltimaSpedizione = n;
    } else {
      orv::ui::F(this, kSpedizione).SetEditValueLong(m_nUltimaSpedizione);  // the last valid number stays
    }
  }
  // The change event may already have stored the refused number; this stores the restored one in
  // its place.
  OnModificaDati();
}

// Works as CheckSpedizione does, with the zone's own last number.
void CEditAnaDatiFattPag1::CheckZona() {
  const int n = static_cast<int>(orv::ui::F(this, kZona).GetEditValue());
  if (n != m_nUltimaZona) {
    char nome[21] = {};
    CCommonTabelle tab;
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore(MostraAvviso);
    if (tab.CheckZonaGeografica(n, nome, &avvisi)) {
      CZEFInput f = orv::ui::F(this, kNomeZona);
      orv::FieldSetChars(&f, nome, 20);
      m_nUltimaZona = n;
    } else {
      orv::ui::F(this, kZona).SetEditValueLong(m_nUltimaZona);
    }
  }
  // Needed even when nothing was refused: the zone has no change event, so this is where a typed
  // one gets into the block.
  OnModificaDati();
}

// Unlike the shipment and the zone, the number is checked each time the focus leaves, changed or
// not, so the name is also written anew each time.
void CEditAnaDatiFattPag1::CheckCondizione() {
  const int n = static_cast<int>(orv::ui::F(this, kCondizione).GetEditValue());
  char nome[21] = {};
  CCommonTabelle tab;
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  if (tab.CheckCondizioneTrasporto(n, nome, &avvisi)) {
    CZEFInput f = orv::ui::F(this, kNomeCondizione);
    orv::FieldSetChars(&f, nome, 20);
    m_nUltimaCondizione = n;
  } else {
    orv::ui::F(this, kCondizione).SetEditValueLong(m_nUltimaCondizione);
  }
  OnModificaDati();
}

// Serves both the search buttons and F1. An index without a case returns without touching the
// block; every other path ends in OnModificaDati, which after a cancelled search just stores the
// values on the page.
void CEditAnaDatiFattPag1::OnFieldSearch(int index) {
  CCommonTabelle tab;
  char nome[21] = {};
  switch (index) {
    case 0: {
      // n goes in as the current number and comes back as the chosen one; it is used only when the
      // selection returns true.
      int n = static_cast<int>(orv::ui::F(this, kSpedizione).GetEditValue());
      if (tab.SelectSpedizione(&n, nome)) {
        orv::ui::F(this, kSpedizione).SetEditValueLong(n);
        CZEFInput f = orv::ui::F(this, kNomeSpedizione);
        orv::FieldSetChars(&f, nome, 20);
        // Recorded here too, so that the check on leaving the field sees no change and does not
        // look the number up again.
        m_nUltimaSpedizione = n;
      }
      break;
    }
    case 1: {
      int n = static_cast<int>(orv::ui::F(this, kCondizione).GetEditValue());
      if (tab.SelectCondizioneTrasporto(&n, nome)) {
        orv::ui::F(this, kCondizione).SetEditValueLong(n);
        CZEFInput f = orv::ui::F(this, kNomeCondizione);
        orv::FieldSetChars(&f, nome, 20);
        m_nUltimaCondizione = n;
      }
      break;
    }
    case 3: {
      CZEFInput cod = orv::ui::F(this, kPagamento), des = orv::ui::F(this, kDesPagamento);
      // Here and for the VAT code and the bank the selection receives the fields themselves to
      // fill, so there is nothing to copy afterwards.
      tab.SelectTipoPagamento(orv::FieldGetText(&cod).c_str(), nullptr, &cod, &des);
      break;
    }
    case 4: {
      CZEFInput cod = orv::ui::F(this, kCausaleIVA), des = orv::ui::F(this, kDesCausaleIVA);
      tab.SelectCausaleIVA(nullptr, &cod, &des);
      break;
    }
    case 5: {
      CZEFInput n = orv::ui::F(this, kBanca), abi = orv::ui::F(this, kABI), cab = orv::ui::F(this, kCAB),
                nome5 = orv::ui::F(this, kNomeBanca), ag = orv::ui::F(this, kAgenzia);
      // Number, ABI and CAB are passed as they stand on the page. This call hands over the agency
      // field as well, which CheckBanca only empties.
      tab.SelectBanca(static_cast<int32_t>(n.GetEditValue()), orv::FieldGetText(&abi).c_str(),
                      orv::FieldGetText(&cab).c_str(), nullptr, &n, &abi, &cab, &nome5, &ag);
      break;
    }
    case 6: {
      int n = static_cast<int>(orv::ui::F(this, kZona).GetEditValue());
      if (tab.SelectZonaGeografica(&n, nome)) {
        orv::ui::F(this, kZona).SetEditValueLong(n);
        CZEFInput f = orv::ui::F(this, kNomeZona);
        orv::FieldSetChars(&f, nome, 20);
        m_nUltimaZona = n;
      }
      break;
    }
    default:
      return;
  }
  OnModificaDati();
}

void CEditAnaDatiFattPag1::OnMemorizzaAnagrafica() {
  // Set by SetOwner for customer and supplier owners, for whom the button is disabled too.
  if (m_bNoMemorizza) return;
  // The callback puts this page's fields into the record it is given and leaves the others as they
  // are. Without an owner, or without its callback, the number passed is 0.
  orv::names::MemorizzaDatiFatturazione(m_pOwner && m_pOwner->numeroAnagrafica ? m_pOwner->numeroAnagrafica() : 0,
                                        [this](tag_DFC& dfc) { GetDati(dfc.bytes); });
}

bool CEditAnaDatiFattPag1::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    edit_ana_dati_fatturazione::FocusOwner(this);
    // Consumed, so that Escape does not go on to close the page, which is a dialog of its own.
    return true;
  }
  if (event->key() == Qt::Key_F1) {
    // The key may arrive at an inner widget of a field that has no id of its own; its parent's id
    // is then used.
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    int index = -1;
    switch (id) {
      case kSpedizione:
        index = 0;
        break;
      case kCondizione:
        index = 1;
        break;
      case kPagamento:
        index = 3;
        break;
      case kCausaleIVA:
        index = 4;
        break;
      // The three fields describe one bank and open the same search.
      case kBanca:
      case kABI:
      case kCAB:
        index = 5;
        break;
      case kZona:
        index = 6;
        break;
      default:
        break;
    }
    // Posted rather than called, so the search opens after this key event has been dealt with.
    if (index >= 0) PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(index));
    return false;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// ---- Page 2 ----

const CEditAnaDatiFattPag2::Riga CEditAnaDatiFattPag2::kRighe[6] = {
    {"Agente", 1269, 1150, 1272, 1275, &tag_DFC::Agente, &tag_DFC::SetAgente, true, "Cerca un'agente"},
    {"Vettore 1", 1238, 1125, 1245, 1254, &tag_DFC::Vettore1, &tag_DFC::SetVettore1, true, "Cerca un vettore"},
    {"Vettore 2", 1258, 1141, 1261, 1266, &tag_DFC::Vettore2, &tag_DFC::SetVettore2, true, "Cerca un vettore"},
    {"Conto Vendite", 1284, 1111, 1226, 1220, &tag_DFC::ContoVendite, &tag_DFC::SetContoVendite, false,
     "Cerca un conto vendite"},
    {"Banca Effetti", 1280, 1020, 1278, 1281, &tag_DFC::BancaEffetti, &tag_DFC::SetBancaEffetti, false,
     "Cerca una banca effetti"},
    {"Conto Effetti", 1295, 1035, 1299, 1308, &tag_DFC::ContoEffetti, &tag_DFC::SetContoEffetti, false,
     "Cerca un conto effetti"},
};

CEditAnaDatiFattPag2::CEditAnaDatiFattPag2(QWidget* parent) : win::CDialog(parent) {
  QGridLayout* g = edit_ana_dati_fatturazione::Griglia(this);
  // One pass for each entry of kRighe. The index i is also the row's search number, which is why
  // the currency, outside the table, takes 6.
  for (int i = 0; i < 6; ++i) {
    const Riga& riga = kRighe[i];
    QHBoxLayout* row = edit_ana_dati_fatturazione::Riga(this, g, riga.label);
    AddField(this, row, "", riga.numero, "Integer", 5);
    AddField(this, row, "", riga.codice, "Alpha A...Z /", 15);
    AddField(this, row, "", riga.nome, "Alpha", 40, true);
    AddSearch(this, row, riga.cerca, riga.tip);
    OnEvent(riga.numero, win::kEventChange, [this] { OnModificaDati(); });
    OnEvent(riga.codice, win::kEventChange, [this] { OnModificaDati(); });
    // A number or code typed shows the name, or says it does not exist.
    OnEvent(riga.numero, win::kEventLostFocus, [this, riga] {
      // The lambda holds its own copy of the row, so it does not depend on the loop's reference.
      CZEFInput n = orv::ui::F(this, riga.numero), c = orv::ui::F(this, riga.codice), d = orv::ui::F(this, riga.nome);
      CCommonMaschere().ShowAnagraficaNumero(-1, &n, &c, &d);
    });
    OnEvent(riga.codice, win::kEventLostFocus, [this, riga] {
      CZEFInput n = orv::ui::F(this, riga.numero), c = orv::ui::F(this, riga.codice), d = orv::ui::F(this, riga.nome);
      const std::string codice = c.GetEditText();
      // An empty code starts no lookup, so leaving the code field blank does not disturb what the
      // number has shown. The 0 in place of the number leaves the code as the thing to look up.
      if (!codice.empty()) CCommonMaschere().ShowAnagrafica(0, codice.c_str(), &n, &c, &d);
    });
    OnCommandId(riga.cerca, [this, i] { OnFieldSearch(i); });
  }
  // Of these fields only the currency number goes into the block; name, symbol and rate are read
  // from the currency table each time.
  QHBoxLayout* valuta = edit_ana_dati_fatturazione::Riga(this, g, "Valuta");
  AddField(this, valuta, "", kValuta, "Integer", 2);
  AddField(this, valuta, "", kNomeValuta, "Alpha uppercase", 16, true);
  AddField(this, valuta, "", kSimbolo, "Alpha uppercase", 3, true);
  AddField(this, valuta, "", kCambio, "Real 5", 16, true, true);
  AddSearch(this, valuta, kCercaValuta, "Cerca una valuta");
  edit_ana_dati_fatturazione::Fine(g);
  OnEvent(kValuta, win::kEventChange, [this] { OnModificaDati(); });
  OnEvent(kValuta, win::kEventLostFocus, [this] { CheckValuta(); });
  OnCommandId(kCercaValuta, [this] { OnFieldSearch(6); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    OnFieldSearch(static_cast<int>(w));
    return 0;
  });
}

void CEditAnaDatiFattPag2::SetDati(const unsigned char* b) {
  if (b == nullptr) return;
  const tag_DFC dfc = orv::RecordFrom<tag_DFC>(b);
  // As on page 1, keeps the change events of the filling from writing the page back half done.
  m_bShowing = true;
  CCommonMaschere maschere;
  for (const Riga& riga : kRighe) {
    CZEFInput n = orv::ui::F(this, riga.numero), c = orv::ui::F(this, riga.codice), d = orv::ui::F(this, riga.nome);
    // The block holds just a number for each row, read through the row's getter; code and name
    // come from the lookup.
    maschere.ShowAnagrafica((dfc.*riga.get)(), nullptr, &n, &c, &d);
  }
  const int valuta = dfc.Valuta();
  orv::ui::F(this, kValuta).SetEditValueLong(valuta);
  m_nUltimaValuta = valuta;
  // Emptied first, so that currency 0, or one the table does not accept, leaves no name or rate of
  // the previous block.
  edit_ana_dati_fatturazione::Clear(this, kNomeValuta);
  edit_ana_dati_fatturazione::Clear(this, kSimbolo);
  orv::ui::F(this, kCambio).SetEditValue(0);
  if (valuta > 0) {
    tag_VoceValuta voce;
    CCommonTabelle tab;
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore(MostraAvviso);
    if (tab.CheckValuta(valuta, voce.bytes, &avvisi)) {
      edit_ana_dati_fatturazione::SetChars(this, kNomeValuta, voce.ValutaPtr(), tag_VoceValuta::kValutaWidth);
      edit_ana_dati_fatturazione::SetChars(this, kSimbolo, voce.SiglaPtr(), tag_VoceValuta::kSiglaWidth);
      orv::ui::F(this, kCambio).SetEditValue(voce.Cambio());
    }
  }
  m_bShowing = false;
}

void CEditAnaDatiFattPag2::SalvaDati() {
  if (m_pOwner == nullptr || !m_pOwner->Valid()) return;
  // Starts from the owner's block, so the fields of page 1 are preserved. Each page writes only
  // its own fields, hence the order in which the two are saved does not matter.
  tag_DFC dfc = orv::RecordFrom<tag_DFC>(m_pOwner->blocco);
  // The row's setter is the counterpart of the getter used in SetDati. The codes and names are not
  // stored.
  for (const Riga& riga : kRighe) (dfc.*riga.set)(static_cast<int32_t>(orv::ui::F(this, riga.numero).GetEditValue()));
  dfc.SetValuta(static_cast<int16_t>(orv::ui::F(this, kValuta).GetEditValue()));
  std::memcpy(m_pOwner->blocco, dfc.bytes, tag_DFC::kSize);
}

// Follows the same rule as on page 1: nothing while the page is being filled, then the block first
// and the callback after it.
void CEditAnaDatiFattPag2::OnModificaDati() {
  if (m_bShowing || m_pOwner == nullptr || !m_pOwner->Valid()) return;
  SalvaDati();
  if (m_pOwner->onModifica) m_pOwner->onModifica();
}

void CEditAnaDatiFattPag2::CheckValuta() {
  const int n = static_cast<int>(orv::ui::F(this, kValuta).GetEditValue());
  tag_VoceValuta voce;
  CCommonTabelle tab;
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  // Holds back the change events while the fields are set, so the owner hears of the result once,
  // from the call at the end.
  m_bShowing = true;
  if (tab.CheckValuta(n, voce.bytes, &avvisi)) {
    edit_ana_dati_fatturazione::SetChars(this, kNomeValuta, voce.ValutaPtr(), tag_VoceValuta::kValutaWidth);
    edit_ana_dati_fatturazione::SetChars(this, kSimbolo, voce.SiglaPtr(), tag_VoceValuta::kSiglaWidth);
    // Number 0 stands for no currency and shows a rate of 0, whatever voce holds.
    orv::ui::F(this, kCambio).SetEditValue(n > 0 ? voce.Cambio() : 0.0);
    m_nUltimaValuta = n;
  } else {
    orv::ui::F(this, kValuta).SetEditValueLong(m_nUltimaValuta);  // the last valid number stays
  }
  m_bShowing = false;
  // Runs after a refusal too, since the change event may have stored the refused number before the
  // check.
  OnModificaDati();
}

void CEditAnaDatiFattPag2::OnFieldSearch(int index) {
  CCommonTabelle tab;
  if (index >= 0 && index < 6) {
    const Riga& riga = kRighe[index];
    CZEFInput n = orv::ui::F(this, riga.numero), c = orv::ui::F(this, riga.codice), d = orv::ui::F(this, riga.nome);
    const int32_t numero = static_cast<int32_t>(n.GetEditValue());
    const std::string codice = orv::FieldGetText(&c);
    // The agent and the two carriers are picked among the suppliers; the sales account, the bank
    // for bills and the bills account among the sub-accounts.
    if (riga.fornitore)
      tab.SelectFornitore(numero, codice.c_str(), nullptr, &n, &c, &d);
    else
      tab.SelectSottoconto(numero, codice.c_str(), nullptr, &n, &c, &d);
  } else if (index == 6) {
    int n = static_cast<int>(orv::ui::F(this, kValuta).GetEditValue());
    tag_VoceValuta voce;
    // A cancelled selection leaves the fields and the last valid number as they were.
    if (tab.SelectValuta(&n, voce.bytes)) {
      m_bShowing = true;
      m_nUltimaValuta = n;
      orv::ui::F(this, kValuta).SetEditValueLong(n);
      edit_ana_dati_fatturazione::SetChars(this, kNomeValuta, voce.ValutaPtr(), tag_VoceValuta::kValutaWidth);
      edit_ana_dati_fatturazione::SetChars(this, kSimbolo, voce.SiglaPtr(), tag_VoceValuta::kSiglaWidth);
      orv::ui::F(this, kCambio).SetEditValue(voce.Cambio());
      m_bShowing = false;
    }
  } else {
    // An unknown index leaves without telling the owner of a change.
    return;
  }
  OnModificaDati();
}

bool CEditAnaDatiFattPag2::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    edit_ana_dati_fatturazione::FocusOwner(this);
    return true;
  }
  if (event->key() == Qt::Key_F1) {
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    int index = id == kValuta ? 6 : -1;
    // The number and the code field of a row both lead to its search: ids 1258 and 1141 give index
    // 2, "Vettore 2". A name field gives -1, and no search is posted.
    for (int i = 0; i < 6; ++i)
      if (id == kRighe[i].numero || id == kRighe[i].codice) index = i;
    if (index >= 0) PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(index));
    return false;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// ---- Container ----

CEditAnaDatiFatturazione::CEditAnaDatiFatturazione(QWidget* parent) : win::CDialog(parent) {
  // A dialog is a window of its own by default; this flag makes it an ordinary child that can be
  // embedded. The two pages below need the same before they become tabs.
  setWindowFlags(Qt::Widget);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_pTabCtrl = new CXTabCtrl(this);
  SetDlgItem(kTabCtrl, m_pTabCtrl);
  outer->addWidget(m_pTabCtrl);
  m_pPag1 = new CEditAnaDatiFattPag1(m_pTabCtrl);
  m_pPag2 = new CEditAnaDatiFattPag2(m_pTabCtrl);
  m_pPag1->setWindowFlags(Qt::Widget);
  m_pPag2->setWindowFlags(Qt::Widget);
  m_pTabCtrl->AddTab(m_pPag1, "Pagina 1");
  m_pTabCtrl->AddTab(m_pPag2, "Pagina 2");
  m_pTabCtrl->FitToPages();
  // Both pages point at the container's single owner record, so a later SetOwner reaches them
  // without setting the pointers again.
  m_pPag1->m_pOwner = &m_Owner;
  m_pPag2->m_pOwner = &m_Owner;
  // The items must be there before a block is shown, because SetDati checks the stored number
  // against their count.
  m_pPag1->FillComboRaggruppamento();
}

CEditAnaDatiFatturazione::~CEditAnaDatiFatturazione() = default;  // the pages are children

// Keeps the address of the block, not a copy: the pages write into it at each change, so it must
// stay alive as long as they can be edited.
void CEditAnaDatiFatturazione::SetOwner(int tipo, unsigned char* blocco, std::function<void()> onModifica,
                                        std::function<int32_t()> numeroAnagrafica) {
  m_Owner.tipo = tipo;
  m_Owner.blocco = blocco;
  m_Owner.onModifica = std::move(onModifica);
  m_Owner.numeroAnagrafica = std::move(numeroAnagrafica);
  m_pPag1->m_nTipoDatiFatt = tipo;
  m_pPag2->m_nTipoDatiFatt = tipo;
  // For these two owners storing on the name is switched off twice: by the flag that
  // OnMemorizzaAnagrafica tests and by disabling the button with its frame and caption.
  const bool edit = tipo == DATIFATT_CLIENTE || tipo == DATIFATT_FORNITORE;
  m_pPag1->m_bNoMemorizza = edit ? 1 : 0;
  for (int id : {CEditAnaDatiFattPag1::kMemorizza, CEditAnaDatiFattPag1::kCornice, CEditAnaDatiFattPag1::kDidascalia})
    if (QWidget* w = m_pPag1->GetDlgItem(id)) w->setEnabled(!edit);
}

// Shows a block but does not make it the owner's: edits still go to the one given to SetOwner. The
// two should therefore be the same block if the changes are meant for the one shown.
void CEditAnaDatiFatturazione::SetDatiFatturazione(const unsigned char* blocco, const tag_TabTSPD* spedizioni,
                                                   const tag_TabRINT* condizioni, const tag_TabZONE* zone) {
  m_pPag1->FillComboRaggruppamento();
  // A null block only resets the grouping list; the other fields keep their contents.
  if (blocco == nullptr) return;
  m_pPag1->SetDati(blocco, spedizioni, condizioni, zone);
  m_pPag2->SetDati(blocco);
}

// Writes both pages into the owner's block without calling onModifica, so it may be used for
// collecting the data without reporting a change.
void CEditAnaDatiFatturazione::GetDatiFatturazione() {
  m_pPag1->SalvaDati();
  m_pPag2->SalvaDati();
}
