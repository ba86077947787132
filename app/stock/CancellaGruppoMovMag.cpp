// The group deletion of stock movements.
#include "CancellaGruppoMovMag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <set>

#include "CampiGriglia.h"
#include "CampiUtilitaMagazzino.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "PlainText.h"
#include "TastoF1.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;
using utilita_magazzino::Campo;
using utilita_magazzino::kNonTerminata;

// Deletes a group of stock movements chosen by number, date and causal. PrimaDiElaborare turns the
// fields into a selection, has LeggiGruppoMMA read it into m_Gruppo and shows what would be
// deleted before asking for consent. Avvia deletes from that same m_Gruppo, so the run works on
// the list the user confirmed and not on a new reading. FineElaborazione shows the warnings and
// the count, then empties the group. The causal has a picker on its button and on F1, and its
// description follows the code when the field is left.
CCancellaGruppoMovMag::CCancellaGruppoMovMag(QWidget* parent) : CReportFrame(590, parent) {
  setWindowTitle(QStringLiteral("Cancella un gruppo di movimenti di magazzino"));
  auto* outer = new QVBoxLayout(this);
  auto* numeri = new QHBoxLayout();
  numeri->addWidget(new QLabel(QStringLiteral("Numero di movimento  Dal"), this));
  Campo(this, numeri, kDalNumero, "Integer", 8);
  numeri->addWidget(new QLabel(QStringLiteral("Al"), this));
  Campo(this, numeri, kAlNumero, "Integer", 8);
  outer->addLayout(numeri);
  auto* date = new QHBoxLayout();
  date->addWidget(new QLabel(QStringLiteral("Data del movimento  Dal"), this));
  Campo(this, date, kDallaData, "Date DD MM YYYY", 10);
  date->addWidget(new QLabel(QStringLiteral("Al"), this));
  Campo(this, date, kAllaData, "Date DD MM YYYY", 10);
  outer->addLayout(date);
  auto* causale = new QHBoxLayout();
  causale->addWidget(new QLabel(QStringLiteral("Causale"), this));
  Campo(this, causale, kCausale, "Alpha uppercase", 12);
  causale->addWidget(orv::ui::BottoneCerca(this, kCercaCausale, "Cerca causale di magazzino"));
  Campo(this, causale, kDesCausale, "Alpha", 32, true);
  outer->addLayout(causale);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDalNumero, kAlNumero, kDallaData, kAllaData, kCausale, kCercaCausale});
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM w, LPARAM) -> LRESULT {
    if (w == 0) {
      CZEFInput codice = CZEFInput::FromItem(this, kCausale), des = CZEFInput::FromItem(this, kDesCausale);
      tag_CMA c;
      CCommonTabelle().SelectCausaleMagazzino(codice.GetEditText().c_str(), &c, &codice, &des);
    }
    return 1;
  });
  OnEvent(kCausale, kEventLostFocus, [this] {
    CZEFInput codice = CZEFInput::FromItem(this, kCausale), des = CZEFInput::FromItem(this, kDesCausale);
    const std::string testo = win::TrimmedText(codice.GetEditText());
    // The description must go with the code, or the dialog would show a causal that no longer
    // filters anything.
    if (testo.empty())
      des.SetEditText("", 32);
    else
      CCommonMaschere().ShowCausaleMagazzino(testo.c_str(), &codice, &des);
  });
}

bool CCancellaGruppoMovMag::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CCancellaGruppoMovMag::OnInitDialog() {
  CReportFrame::OnInitDialog();
  CZEFInput::FromItem(this, kDalNumero).SetEditValue(0);
  CZEFInput::FromItem(this, kAlNumero).SetEditValue(0);
  // Both dates start on the same day, so the range covers a single day until the user widens it.
  CZEFInput::FromItem(this, kDallaData).SetEditDate(gUtil.DatNow());
  CZEFInput::FromItem(this, kAllaData).SetEditDate(gUtil.DatNow());
  return true;
}

bool CCancellaGruppoMovMag::PrimaDiElaborare() {
  // The results of an earlier run are dropped before any of the returns below.
  m_nCancellati = 0;
  m_bEsito = false;
  SelGruppoMMA sel;
  sel.daNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kDalNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kAlNumero).GetEditValue());
  sel.daData = CZEFInput::FromItem(this, kDallaData).GetEditDate();
  sel.aData = CZEFInput::FromItem(this, kAllaData).GetEditDate();
  // The filter is what the field holds now: an emptied field is no filter.
  sel.causale = win::TrimmedText(CZEFInput::FromItem(this, kCausale).GetEditText());
  // The reading takes a running flag as the deletion does. This one is local and nothing in this
  // method clears it, so it is separate from the flag EseguiQui passes to the deletion.
  std::atomic<int> running{1};
  if (!LeggiGruppoMMA(sel, m_Gruppo, running)) return false;
  int movimenti = 0, righe = 0;
  std::set<int32_t> articoli;
  std::string tenuti;
  for (const MovimentoGruppo& g : m_Gruppo) {
    // A movement with a document is named to the user but left out of the totals. With movements
    // of 2, 3 and 4 rows, the last one from a document, the box says 2 movements and 5 rows and
    // names the third. It is not removed from m_Gruppo, so CancellaGruppoMMA still receives it,
    // with its documento filled in.
    if (!g.documento.empty()) {
      tenuti += FormatStr("\n  %d (%s)", g.numero, g.documento.c_str());
      continue;
    }
    ++movimenti;
    righe += g.righe;
    // The set counts an article once however many movements touch it: articles 5 and 7 in one
    // movement and 7 and 9 in another give 3.
    articoli.insert(g.articoli.begin(), g.articoli.end());
  }
  std::string testo = FormatStr("Movimenti da cancellare: %d\nRighe: %d\nArticoli interessati: %d", movimenti, righe,
                                static_cast<int>(articoli.size()));
  if (!tenuti.empty()) testo += "\n\nMovimenti generati da documenti, non cancellati:" + tenuti;
  // This also covers a group made only of movements from documents: the user still sees which ones
  // were kept, but is asked nothing.
  if (movimenti == 0) {
    AfxMessageBox(testo, MB_ICONINFORMATION);
    return false;
  }
  // The deletion needs three consents in a row: OK on the summary, Yes to the delete question and
  // Yes to the final warning. The first refusal ends the chain and nothing is deleted.
  if (AfxMessageBox(testo, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return false;
  if (AskConfirmDelete() != IDYES) return false;
  return AfxMessageBox("Attenzione!\nQuesta operazione cancella definitivamente il gruppo di movimenti\n"
                       "di magazzino e non sarà possibile annullare l'operazione.\n"
                       "Si consiglia di procedere solo se si ha una copia valida degli archivi.\n\n"
                       "Confermi la cancellazione del gruppo di movimenti selezionati ?"_cp,
                       MB_YESNO | MB_ICONWARNING) == IDYES;
}

void CCancellaGruppoMovMag::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    // The result is both returned and kept in m_bEsito, which FineElaborazione tests together with
    // completa. The count and the warnings are filled through the members passed here.
    m_bEsito = CancellaGruppoMMA(m_Gruppo, m_nCancellati, running, m_Avvisi);
    return m_bEsito;
  });
}

void CCancellaGruppoMovMag::FineElaborazione(bool completa) {
  // The warnings come before the closing message and are shown whether the run succeeded or not.
  MostraAvvisi(m_Avvisi.PrendiAvvisi());
  const std::string conta = FormatStr("Movimenti cancellati: %d", m_nCancellati);
  if (completa && m_bEsito)
    AfxMessageBox("L'elaborazione \xE8 terminata correttamente.\n" + conta, MB_ICONINFORMATION);
  else if (!CommitIncerto())  // otherwise the engine's words stand alone: the count is not known
    AfxMessageBox(FormatStr("%s\n%s", kNonTerminata, conta.c_str()), MB_ICONSTOP);
  // Emptied on success and on failure alike, so a list already worked on does not remain for
  // later; the next run fills it again in PrimaDiElaborare.
  m_Gruppo.clear();
}
