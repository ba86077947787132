// The VAT-causal change in articles and the group deletion of stock
// movements.
#include "UtilitaMagazzinoDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <tuple>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "LongOperation.h"
#include "Magazzino.h"
#include "MessaggiStandard.h"
#include "ReportList.h"
#include "ListMessages.h"
#include "TastoF1.h"
#include "MessageBox.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;

namespace {

// The accented e is the single byte E8. A hex escape takes in every hex digit that follows it, so
// the space after it is needed: a letter from a to f there would be read as part of the escape.
constexpr const char* kNonTerminata = "Attenzione!!\nL'elaborazione non \xE8 terminata correttamente.";

using orv::ui::Bottone;

// Creates the typed input under the given id and places its control at the end of the row. Callers
// in this file drop the returned object and fetch the field again with CZEFInput::FromItem, so the
// id must be unique within the dialog.
CZEFInput Campo(CDialog* dlg, QHBoxLayout* riga, int id, const char* tipo, int width, bool soloLettura = false) {
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, tipo, width);
  f.SetNoEdit(soloLettura);
  riga->addWidget(f.Control());
  return f;
}

// Cuts trailing blanks only; leading ones stay. A field holding nothing but blanks becomes the
// empty string, which is what the checks for a missing code rely on.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// ---- VAT-causal change ----

CCambiaCausaleIVAArticoli::CCambiaCausaleIVAArticoli(QWidget* parent) : CReportFrame(600, parent) {
  setWindowTitle(QStringLiteral("Cambio causale IVA negli articoli"));
  auto* outer = new QVBoxLayout(this);
  // Builds one row per side, the current causal and the new one, with the same five controls under
  // different ids. The lambda captures by reference, so it must not outlive the constructor.
  auto lato = [&](const char* titolo, int codice, int aliq, int ese, int desEse, int cerca) {
    auto* r = new QHBoxLayout();
    r->addWidget(new QLabel(QString::fromUtf8(titolo), this));
    Campo(this, r, codice, "Alpha uppercase", 12);
    r->addWidget(orv::ui::BottoneCerca(this, cerca, "Cerca causale IVA"));
    r->addWidget(new QLabel(QStringLiteral("%"), this));
    // The rate and the two exemption fields are read-only: they are filled from the code by Cerca
    // and Mostra and are not read back when the run starts.
    Campo(this, r, aliq, "Real 2", 6, true);
    r->addWidget(new QLabel(QStringLiteral("Esenzione"), this));
    Campo(this, r, ese, "Integer", 4, true);
    Campo(this, r, desEse, "Alpha", 30, true);
    outer->addLayout(r);
  };
  lato("Causale IVA attuale", kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale, kCercaAttuale);
  lato("Causale IVA", kNuova, kAliqNuova, kEseNuova, kDesEseNuova, kCercaNuova);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kProcedi, "&Procedi", "Procedi"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kProcedi, "&Procedi", "Interrompi");
  SetSelezione({kAttuale, kNuova, kCercaAttuale, kCercaNuova});
  // The button posts a message instead of calling Cerca, so the picker opens after the click has
  // been handled. The first parameter is the side: 0 for the current causal, 1 for the new one.
  OnCommandId(kCercaAttuale, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaNuova, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM w, LPARAM) -> LRESULT {
    // Only 0 and 1 are let through because Cerca uses the value as an index into a table of two
    // rows.
    if (w == 0 || w == 1) Cerca(static_cast<int>(w));
    return 1;
  });
  OnEvent(kAttuale, kEventLostFocus, [this] { Mostra(0); });
  OnEvent(kNuova, kEventLostFocus, [this] { Mostra(1); });
}

// F1 on either code field leads to the same search message as its button, with the same side
// number. The key is then still passed on to the base class.
bool CCambiaCausaleIVAArticoli::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kAttuale, 0, 0}, {kNuova, 1, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CCambiaCausaleIVAArticoli::OnInitDialog() {
  CReportFrame::OnInitDialog();
  return true;
}

// Opens the picker for one side, starting from the code typed so far. The side must be 0 or 1; it
// chooses the row of ids, so both sides share one body and the picker writes into the fields of
// the side that asked.
void CCambiaCausaleIVAArticoli::Cerca(int lato) {
  const int base[2][4] = {{kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale},
                          {kNuova, kAliqNuova, kEseNuova, kDesEseNuova}};
  CZEFInput codice = CZEFInput::FromItem(this, base[lato][0]), aliq = CZEFInput::FromItem(this, base[lato][1]),
            ese = CZEFInput::FromItem(this, base[lato][2]), desEse = CZEFInput::FromItem(this, base[lato][3]);
  tag_CIV civ;
  civ.SetCodice(codice.GetEditText());
  CCommonTabelle().SelectCausaleIVA(&civ, &codice, nullptr, &aliq, &ese, &desEse);
}

// Counterpart of Cerca for a code typed by hand: runs when the field loses the focus and shows the
// details without opening the picker. The column order of the table must stay the same as in
// Cerca.
void CCambiaCausaleIVAArticoli::Mostra(int lato) {
  const int base[2][4] = {{kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale},
                          {kNuova, kAliqNuova, kEseNuova, kDesEseNuova}};
  CZEFInput codice = CZEFInput::FromItem(this, base[lato][0]), aliq = CZEFInput::FromItem(this, base[lato][1]),
            ese = CZEFInput::FromItem(this, base[lato][2]), desEse = CZEFInput::FromItem(this, base[lato][3]);
  const std::string testo = codice.GetEditText();
  // A blank code is not looked up, so tabbing through an empty field raises no search.
  if (Trim(testo).empty()) return;
  CCommonMaschere().ShowCausaleIVA(testo.c_str(), &codice, nullptr, &aliq, &ese, &desEse);
}

// Checks both codes, counts the articles concerned and asks for confirmation; returning false at
// any point means that the run does not start. The codes are kept in members so that Avvia works
// on the very values the user confirmed, not on the fields.
bool CCambiaCausaleIVAArticoli::PrimaDiElaborare() {
  // Minus one stands for "no valid result". Zero would not do, because FineElaborazione takes zero
  // or more as success.
  m_nCambiati = -1;
  m_strAttuale = Trim(CZEFInput::FromItem(this, kAttuale).GetEditText());
  m_strNuova = Trim(CZEFInput::FromItem(this, kNuova).GetEditText());
  // The same two checks run on each code through a pointer to its member, the current one first.
  // The first failure ends the loop, so the user sees one message at a time.
  for (auto [codice, vuoto, manca] :
       {std::tuple{&m_strAttuale, "Indicare la causale IVA attuale.", "Causale IVA attuale inesistente: %s"},
        std::tuple{&m_strNuova, "Indicare la nuova causale IVA.", "Causale IVA nuova inesistente: %s"}}) {
    if (codice->empty()) {
      AfxMessageBox(vuoto, MB_ICONEXCLAMATION);
      return false;
    }
    tag_CIV civ;
    civ.SetCodice(*codice);
    if (!gCommonRecord.CheckRecordCausaleIVA(&civ)) {
      AfxMessageBox(FormatStr(manca, codice->c_str()), MB_ICONEXCLAMATION);
      return false;
    }
  }
  // Both codes are already trimmed, so a difference in trailing blanks alone does not count as a
  // different causal.
  if (m_strAttuale == m_strNuova) {
    AfxMessageBox("La causale IVA nuova è uguale a quella attuale."_cp, MB_ICONEXCLAMATION);
    return false;
  }
  const int n = ContaArticoliCausaleIVA(m_strAttuale);
  // A negative count means the articles could not be counted. It is kept apart from zero, which is
  // a valid answer and has its own message.
  if (n < 0) return false;
  if (n == 0) {
    AfxMessageBox(FormatStr("Nessun articolo ha la causale IVA %s.", m_strAttuale.c_str()), MB_ICONINFORMATION);
    return false;
  }
  // The number shown is the count taken just before the change; the closing message shows instead
  // the number returned by the change itself.
  return AfxMessageBox(FormatStr("La causale IVA %s sar\xE0 sostituita da %s in %d articoli.\n\nConfermi ?",
                                 m_strAttuale.c_str(), m_strNuova.c_str(), n),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The change gets the running flag of the frame, through which it can learn of a stop request. A
// negative result is turned into false, and the count stays in the member for the closing message.
void CCambiaCausaleIVAArticoli::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    m_nCambiati = CambiaCausaleIVAArticoli(m_strAttuale, m_strNuova, running);
    return m_nCambiati >= 0;
  });
}

void CCambiaCausaleIVAArticoli::FineElaborazione(bool completa) {
  // Success needs both a completed run and a valid count. The other message tells the user that no
  // article was modified, so it holds only as long as CambiaCausaleIVAArticoli leaves nothing
  // changed when it fails or is stopped. Keep that in mind when changing either one.
  if (completa && m_nCambiati >= 0)
    AfxMessageBox(FormatStr("L'elaborazione \xE8 terminata correttamente.\nArticoli modificati: %d", m_nCambiati),
                  MB_ICONINFORMATION);
  else
    AfxMessageBox(FormatStr("%s\nNessun articolo \xE8 stato modificato.", kNonTerminata), MB_ICONSTOP);
}

// ---- Group deletion of stock movements ----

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
  // Read-only: the description follows the code, through the picker or when the code field loses
  // the focus.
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
      // The record is only a scratch variable here. The choice reaches the dialog through the two
      // fields passed along, and nothing reads the record afterwards.
      CCommonTabelle().SelectCausaleMagazzino(codice.GetEditText().c_str(), &c, &codice, &des);
    }
    return 1;
  });
  OnEvent(kCausale, kEventLostFocus, [this] {
    CZEFInput codice = CZEFInput::FromItem(this, kCausale), des = CZEFInput::FromItem(this, kDesCausale);
    const std::string testo = Trim(codice.GetEditText());
    // An emptied code also blanks the description, which would otherwise go on describing the
    // previous causal.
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

// Both dates start at today, so the proposed period is a single day and a wider one has to be
// typed on purpose.
bool CCancellaGruppoMovMag::OnInitDialog() {
  CReportFrame::OnInitDialog();
  CZEFInput::FromItem(this, kDalNumero).SetEditValue(0);
  CZEFInput::FromItem(this, kAlNumero).SetEditValue(0);
  CZEFInput::FromItem(this, kDallaData).SetEditDate(gUtil.DatNow());
  CZEFInput::FromItem(this, kAllaData).SetEditDate(gUtil.DatNow());
  return true;
}

// Reads the movements that match the filter into m_Gruppo, sums them up and asks three times
// before letting the run start. Avvia deletes from this same group and does not read the filter
// again, so what was summed up is what is handed over.
bool CCancellaGruppoMovMag::PrimaDiElaborare() {
  m_nCancellati = 0;
  m_bEsito = false;
  SelGruppoMMA sel;
  sel.daNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kDalNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kAlNumero).GetEditValue());
  sel.daData = CZEFInput::FromItem(this, kDallaData).GetEditDate();
  sel.aData = CZEFInput::FromItem(this, kAllaData).GetEditDate();
  // The filter is what the field holds now: an emptied field is no filter.
  sel.causale = Trim(CZEFInput::FromItem(this, kCausale).GetEditText());
  // This reading happens before the run starts, so it has a flag of its own, set to 1 and not
  // cleared by anything in this method.
  std::atomic<int> running{1};
  if (!LeggiGruppoMMA(sel, m_Gruppo, running)) return false;
  int movimenti = 0, righe = 0;
  std::set<int32_t> articoli;
  std::string tenuti;
  for (const MovimentoGruppo& g : m_Gruppo) {
    // A movement that carries a document is listed by number and left out of the totals. It still
    // stays in m_Gruppo, which goes whole to CancellaGruppoMMA, so the promise made in the message
    // depends on that function skipping it too.
    if (!g.documento.empty()) {
      tenuti += FormatStr("\n  %d (%s)", g.numero, g.documento.c_str());
      continue;
    }
    ++movimenti;
    righe += g.righe;
    // A set, so that an article moved several times counts once: movements on articles 5, 7 and 7,
    // 9 give three articles, not four.
    articoli.insert(g.articoli.begin(), g.articoli.end());
  }
  std::string testo = FormatStr("Movimenti da cancellare: %d\nRighe: %d\nArticoli interessati: %d", movimenti, righe,
                                static_cast<int>(articoli.size()));
  if (!tenuti.empty()) testo += "\n\nMovimenti generati da documenti, non cancellati:" + tenuti;
  // Zero here can also mean that matching movements exist but all come from documents. The text
  // then lists them, which tells the user why nothing can be deleted.
  if (movimenti == 0) {
    AfxMessageBox(testo, MB_ICONINFORMATION);
    return false;
  }
  // The questions go from the summary to the standard delete prompt to the final warning, and any
  // answer other than the expected one leaves the files as they are.
  if (AfxMessageBox(testo, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return false;
  if (AskConfirmDelete() != IDYES) return false;
  return AfxMessageBox("Attenzione!\nQuesta operazione cancella definitivamente il gruppo di movimenti\n"
                       "di magazzino e non sarà possibile annullare l'operazione.\n"
                       "Si consiglia di procedere solo se si ha una copia valida degli archivi.\n\n"
                       "Confermi la cancellazione del gruppo di movimenti selezionati ?"_cp,
                       MB_YESNO | MB_ICONWARNING) == IDYES;
}

// The count is a member passed to the deletion, separate from the outcome, so the closing message
// can give a number even when the run did not end well.
void CCancellaGruppoMovMag::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    m_bEsito = CancellaGruppoMMA(m_Gruppo, m_nCancellati, running);
    return m_bEsito;
  });
}

// The number of deleted movements is reported in both cases: unlike the causal change above, a run
// that fails or stops halfway may already have deleted some.
void CCancellaGruppoMovMag::FineElaborazione(bool completa) {
  const std::string conta = FormatStr("Movimenti cancellati: %d", m_nCancellati);
  if (completa && m_bEsito)
    AfxMessageBox("L'elaborazione \xE8 terminata correttamente.\n" + conta, MB_ICONINFORMATION);
  else
    AfxMessageBox(FormatStr("%s\n%s", kNonTerminata, conta.c_str()), MB_ICONSTOP);
  // The group describes movements as they were before the deletion, so it is dropped; the next run
  // reads its own in PrimaDiElaborare.
  m_Gruppo.clear();
}

// ---- Article re-update ----

CRiaggiornaArticoli::CRiaggiornaArticoli(QWidget* parent) : CDlgAvanzamento(parent) {}

bool CRiaggiornaArticoli::OnInitDialog() {
  CDlgAvanzamento::OnInitDialog();
  setWindowTitle(QStringLiteral("Riaggiornamento articoli"));
  Messaggio()->setText(QStringLiteral("Verranno riaggiornati i dati degli articoli in base ai movimenti di magazzino"));
  Messaggio()->setAlignment(Qt::AlignCenter);
  return true;
}

// Runs the update as one step, then builds the message from m_Esito, which the step fills. The
// dialog passes itself to RiaggiornaArticoli.
void CRiaggiornaArticoli::Elabora() {
  EseguiPasso([this] {
    m_Esito = RiaggiornaArticoli(*this);
    return m_Esito.status;
  });
  const std::string conta = FormatStr("Articoli riaggiornati: %d", m_Esito.riaggiornati);
  // Reaching the end of the file is the good outcome. A status of 0 means the last operation
  // succeeded but the scan did not get to the end, which is why it is reported below as an
  // interruption.
  if (m_Esito.status == B_END_OF_FILE) {
    AfxMessageBox("L'elaborazione \xE8 terminata correttamente.\n" + conta, MB_ICONINFORMATION);
  } else {
    std::string testo = FormatStr("%s\n%s", kNonTerminata, conta.c_str());
    // A failed article is named first and hides the interruption line. Any other status with no
    // failed article adds no detail to the general message.
    if (m_Esito.fallito != 0)
      testo += FormatStr("\nL'articolo %d - %s non \xE8 stato riaggiornato ed \xE8 rimasto com'era.", m_Esito.fallito,
                         Trim(m_Esito.descrizione).c_str());
    else if (m_Esito.status == 0)
      testo += "\nElaborazione interrotta.";
    AfxMessageBox(testo, MB_ICONSTOP);
  }
}

// ---- Stock inconsistencies ----

namespace {

// The causal row shared by the two dialogs below: code, search button and read-only description.
// It only creates the controls; CollegaCausale has to be called with the same ids to make them
// work.
void CausaleMagazzino(CDialog* dlg, QHBoxLayout* riga, int codice, int cerca, int descrizione) {
  riga->addWidget(new QLabel(QStringLiteral("Causale"), dlg));
  Campo(dlg, riga, codice, "Alpha uppercase", 12);
  riga->addWidget(orv::ui::BottoneCerca(dlg, cerca, "Cerca causale di magazzino"));
  Campo(dlg, riga, descrizione, "Alpha", 32, true);
}

// The picker on the search button or F1; the typed code shown on leaving.
void CollegaCausale(CDialog* dlg, int codiceId, int desId, int cercaId) {
  // The handlers run long after this function has returned, so they capture the dialog pointer and
  // the ids by value; references to the parameters would dangle.
  dlg->OnCommandId(cercaId, [dlg] { dlg->PostMessage(WM_FIELD_SEARCH, 0, 0); });
  dlg->OnMessage(WM_FIELD_SEARCH, [dlg, codiceId, desId](WPARAM w, LPARAM) -> LRESULT {
    if (w == 0) {
      CZEFInput codice = CZEFInput::FromItem(dlg, codiceId), des = CZEFInput::FromItem(dlg, desId);
      tag_CMA c;
      CCommonTabelle().SelectCausaleMagazzino(codice.GetEditText().c_str(), &c, &codice, &des);
    }
    return 1;
  });
  dlg->OnEvent(codiceId, kEventLostFocus, [dlg, codiceId, desId] {
    CZEFInput codice = CZEFInput::FromItem(dlg, codiceId), des = CZEFInput::FromItem(dlg, desId);
    const std::string testo = Trim(codice.GetEditText());
    if (testo.empty())
      des.SetEditText("", 32);
    else
      CCommonMaschere().ShowCausaleMagazzino(testo.c_str(), &codice, &des);
  });
}

// The causal of the movements read by the code typed: it must exist and
// raise the stock. False after saying why.
bool CausaleDiCarico(const std::string& codice, tag_CMA& c) {
  // The record belongs to the caller and may hold earlier data, so it is cleared before the code
  // is set. On success it is left filled by the lookup, and GeneraCorrezioni receives it that way.
  c.Clear();
  c.SetCodice(codice);
  if (!gCommonRecord.CheckRecordCausaleMagazzino(&c)) {
    ShowError(FormatStr("Causale di magazzino inesistente: %s", codice.c_str()));
    return false;
  }
  // Existing is not enough: the movements written with this causal are meant to load stock, so one
  // that does not raise it is refused here, before anything is written.
  if (!CausaleCaricaGiacenza(c)) {
    ShowError(FormatStr("La causale %s non aumenta la giacenza:\nscegliere una causale di carico.", codice.c_str()));
    return false;
  }
  return true;
}

void ColonneIncongruenze(CReportList* l) {
  int c = 0;
  // The first entry names std::tuple and so fixes the element type for the bare braces after it.
  // The order of the entries gives the column numbers 0 to 5, which InsertRigaLista uses as plain
  // numbers.
  for (auto [titolo, formato, larghezza] : {std::tuple{"Num.", LVCFMT_RIGHT, 50},
                                            {"Codice", LVCFMT_LEFT, 110},
                                            {"Descrizione", LVCFMT_LEFT, 250},
                                            {"Quantit\xE0", LVCFMT_RIGHT, 100},
                                            {"Pr. Ultimo", LVCFMT_CENTER, 100},
                                            {"Pr. Medio", LVCFMT_CENTER, 100}}) {
    l->InsertColumn(c, titolo, formato, larghezza);
    // The index is advanced only here, so both calls work on the same column.
    l->SetColumnFormat(c++, formato);
  }
}

}  // namespace

CStampaIncongruenze::CStampaIncongruenze(QWidget* parent) : CReportFrame(325, parent) {
  setWindowTitle(QStringLiteral("Stampa incongruenze"));
  auto* outer = new QVBoxLayout(this);
  auto* sel = new QHBoxLayout();
  sel->addWidget(new QLabel(QStringLiteral("Data"), this));
  Campo(this, sel, kData, "Date DD MM YYYY", 10);
  // Registers each check box under its id; OnInitDialog and PrimaDiElaborare reach the boxes by id
  // alone, with no pointer kept.
  auto spunta = [&](int id, const char* testo) {
    auto* b = new QCheckBox(QString::fromUtf8(testo), this);
    SetDlgItem(id, b);
    sel->addWidget(b);
  };
  spunta(kQuantita, "Incongruenze su quantità");
  spunta(kPrezzi, "Incongruenze su prezzi");
  sel->addStretch(1);
  sel->addWidget(Bottone(this, kElabora, "&Elabora", "Elabora"));
  outer->addLayout(sel);
  m_pLista = orv::ui::ListaReport(this, kLista, 720, 250);
  outer->addWidget(m_pLista, 1);
  auto* mov = new QHBoxLayout();
  CausaleMagazzino(this, mov, kCausale, kCercaCausale, kDesCausale);
  mov->addWidget(new QLabel(QStringLiteral("Data movimento"), this));
  Campo(this, mov, kDataMovimento, "Date DD MM YYYY", 10);
  mov->addWidget(Bottone(this, kGenera, "Genera movimenti", "Genera i movimenti"));
  outer->addLayout(mov);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kElabora);
  SetSelezione({kData, kQuantita, kPrezzi});
  // The button that generates the movements is grouped with the printing buttons, since it too
  // needs rows to work on: AbilitaStampe(false) turns it off together with them.
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, kGenera});
  OnCommandId(kGenera, [this] { OnGeneraMovimenti(); });
  CollegaCausale(this, kCausale, kDesCausale, kCercaCausale);
}

bool CStampaIncongruenze::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CStampaIncongruenze::OnInitDialog() {
  CReportFrame::OnInitDialog();
  ColonneIncongruenze(m_pLista);
  CZEFInput::FromItem(this, kData).SetEditDate(gUtil.DatNow());
  CZEFInput::FromItem(this, kDataMovimento).SetEditDate(gUtil.DatNow());
  CheckDlgButton(kQuantita, true);
  CheckDlgButton(kPrezzi, true);
  // No scan has run yet, so there is nothing to print or to correct.
  AbilitaStampe(false);
  return true;
}

// Empties the rows and the list together, as they must match, and copies the choices into m_Sel.
// The printed heading takes its date from there, so it shows the date the scan used even if the
// field is changed later.
bool CStampaIncongruenze::PrimaDiElaborare() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  m_Sel.data = CZEFInput::FromItem(this, kData).GetEditDate();
  m_Sel.quantita = IsDlgButtonChecked(kQuantita);
  m_Sel.prezzi = IsDlgButtonChecked(kPrezzi);
  return true;
}

// Appends at the end, so the list keeps the order of m_Righe. Code and description are cut to 20
// and 40 characters, a zero stock shows as blank, and asterisks mark a missing price.
void CStampaIncongruenze::InsertRigaLista(const tag_IncMag& r) {
  const int n = m_pLista->GetItemCount();
  m_pLista->InsertItem(n, FormatStr("%d", r.numero));
  m_pLista->SetItemText(n, 1, FormatStr("%-.*s", 20, r.codice.c_str()));
  m_pLista->SetItemText(n, 2, FormatStr("%-.*s", 40, r.descrizione.c_str()));
  m_pLista->SetItemText(n, 3, r.giacenza != 0 ? FormatNumberStr(r.giacenza, 15, 5, 4) : std::string());
  m_pLista->SetItemText(n, 4, r.mancaUltimo ? "*****" : "");
  m_pLista->SetItemText(n, 5, r.mancaMedio ? "*****" : "");
}

// Each row found is stored for printing and for the corrections, and shown at once in the list.
// Only the end of the file counts as a complete scan; any other status is reported to the frame as
// not completed.
void CStampaIncongruenze::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    return ScansioneIncongruenze(
               m_Sel,
               [this](const tag_IncMag& r) {
                 m_Righe.push_back(r);
                 InsertRigaLista(r);
               },
               running) == B_END_OF_FILE;
  });
}

void CStampaIncongruenze::OnGeneraMovimenti() {
  // Refused while a scan is under way, because the corrections would read m_Righe while Avvia is
  // still adding to it.
  if (InElaborazione()) return;
  const double data = CZEFInput::FromItem(this, kDataMovimento).GetEditDate();
  const std::string codice = Trim(CZEFInput::FromItem(this, kCausale).GetEditText());
  // Both messages are shown before leaving, so a user who has filled in neither field learns of
  // both in one go.
  if (data == 0) ShowError("Manca la data di registrazione\nper i movimenti.");
  if (codice.empty()) ShowError("Manca la causale per i movimenti.");
  if (data == 0 || codice.empty()) return;
  tag_CMA c;
  if (!CausaleDiCarico(codice, c)) return;
  EsitoCorrezioni e;
  {
    // The busy state lasts only for this block and ends before any message box opens; the outcome
    // is declared outside so that it survives the block.
    BusyScope attesa;
    e = GeneraCorrezioni(m_Righe, c, data);
  }
  // On failure the rows stay in the list, so the user can correct the date or the causal and try
  // again without a new scan.
  if (!e.ok) {
    std::string testo =
        "Attenzione!!\nI movimenti di correzione non sono stati generati:\nnessun movimento \xE8 stato scritto.";
    if (e.fallito != 0) testo += FormatStr("\nInserimento non riuscito per l'articolo %d.", e.fallito);
    AfxMessageBox(testo, MB_ICONSTOP);
    return;
  }
  // Written: the rows are gone, so a second press writes nothing.
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  AbilitaStampe(false);
  std::string testo = FormatStr("Movimenti di correzione generati: %d", e.scritti);
  // Rows whose only fault is a missing price get no movement. They are counted apart, so that the
  // number written can be squared with the number of rows listed.
  if (e.soloPrezzi > 0) testo += FormatStr("\nArticoli senza movimento (solo prezzi mancanti): %d", e.soloPrezzi);
  AfxMessageBox(testo, MB_ICONINFORMATION);
}

int CStampaIncongruenze::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Righe.size());
  // Rounds up: a full page of rows gives 1, one row more gives 2. OnPrint reads the total from the
  // member for its heading, so this has to run first.
  m_nPagine = n / kRighePerPagina + (n % kRighePerPagina ? 1 : 0);
  // Even with no rows, one page is requested.
  return PreparaPagine(pInfo, m_nPagine > 0 ? m_nPagine : 1);
}

// Draws a single page per call and keeps no position between calls: the first row comes from the
// page number, so pages can be drawn in any order, as a preview may ask.
void CStampaIncongruenze::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  orv::stock::Intestazione(
      this,
      FormatStr("Stampa Incongruenze di magazzino. Data di riferimento %10.10s - Stampato il %10.10s - Pagina %d di %d",
                gUtil.Format10D(m_Sel.data).c_str(), gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, m_nPagine));
  SetpDCFont(34, 0, "Arial Narrow", 0);
  // Each box starts where the one before it ends. The headings at 1250, 1550 and 1850 sit in the
  // middle of the last three boxes, for example (1100 + 1400) / 2 = 1250, and the asterisks in the
  // rows use the same positions, so moving a box means moving both.
  for (auto [x1, x2] : {std::pair{100, 800}, {800, 1100}, {1100, 1400}, {1400, 1700}, {1700, 2000}})
    Cella(x1, 100, x2, 134, "", 0);
  DevOutText(110, 100, "Articolo", 0, 0, 0);
  DevOutText(1250, 100, "Quantit\xE0", 0, 1, 0);
  DevOutText(1550, 100, "Pr.Acq.Ultimo", 0, 1, 0);
  DevOutText(1850, 100, "Pr.Acq.Medio", 0, 1, 0);
  int y = 134;
  // Pages count from 1 and rows from 0: page 1 starts at row 0, page 3 at twice the rows per page.
  const size_t inizio = static_cast<size_t>(pagina - 1) * kRighePerPagina;
  // The first limit ends a last page that is not full, the second a full one. The step of 34
  // equals the height of the heading boxes.
  for (size_t i = inizio; i < m_Righe.size() && i < inizio + kRighePerPagina; ++i, y += 34) {
    const tag_IncMag& r = m_Righe[i];
    // Shades every second row, counted from the top of the page, so each page starts with a white
    // one. The band is drawn before the texts, which would otherwise be covered.
    if ((i - inizio) % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 36, RGB(235, 235, 235));
    DevOutText(195, y, FormatStr("%d", r.numero).c_str(), 0, 2, 0);
    // Code and description side by side, each clipped to its own box.
    DevOutDrawText(210, y, 440, y + 34, FormatStr("%-.*s", 20, r.codice.c_str()).c_str(), 0, DT_LEFT | DT_SINGLELINE,
                   0);
    DevOutDrawText(450, y, 790, y + 34, FormatStr("%-.*s", 40, r.descrizione.c_str()).c_str(), 0,
                   DT_LEFT | DT_SINGLELINE, 0);
    if (r.giacenza != 0) DevOutText(1400, y, FormatNumberStr(r.giacenza, 15, gDecimaliTotaliAcq, 4).c_str(), 0, 2, 0);
    if (r.mancaUltimo) DevOutText(1550, y, "*****", 0, 1, 0);
    if (r.mancaMedio) DevOutText(1850, y, "*****", 0, 1, 0);
  }
}

// ---- Initial stock update ----

CAggiornamentoRimanenzeIniziali::CAggiornamentoRimanenzeIniziali(QWidget* parent) : CReportFrame(359, parent) {
  setWindowTitle(QStringLiteral("Aggiornamento Rimanenze Iniziali"));
  auto* outer = new QVBoxLayout(this);
  auto* titolo = new QLabel(this);
  titolo->setAlignment(Qt::AlignCenter);
  SetDlgItem(kTitolo, titolo);
  outer->addWidget(titolo);
  auto* causale = new QHBoxLayout();
  CausaleMagazzino(this, causale, kCausale, kCercaCausale, kDesCausale);
  outer->addLayout(causale);
  auto* data = new QHBoxLayout();
  data->addWidget(new QLabel(QStringLiteral("Data di registrazione"), this));
  Campo(this, data, kData, "Date DD MM YYYY", 10);
  data->addStretch(1);
  outer->addLayout(data);
  auto* articolo = new QLabel(this);
  // Stays empty until the run, when Avvia shows in it the article being worked on.
  SetDlgItem(kArticolo, articolo);
  outer->addWidget(articolo);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  // The run cannot be interrupted: the button keeps its caption.
  SetElabora(kElabora, "&Elabora", "&Elabora");
  // The exit button is listed with the input fields, which the other dialogs here do not do: this
  // run takes no stop request.
  SetSelezione({kCausale, kCercaCausale, kData, IDCANCEL});
  CollegaCausale(this, kCausale, kDesCausale, kCercaCausale);
}

bool CAggiornamentoRimanenzeIniziali::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CAggiornamentoRimanenzeIniziali::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // The stock comes from the fiscal year before the open one: with 2024 open, the title names
  // 2023.
  SetDlgItemText(kTitolo, FormatStr("Aggiornamento delle rimanenze iniziali dall'esercizio %d", gEsercizio - 1));
  // The opening of the fiscal year open, not of the calendar year.
  CZEFInput::FromItem(this, kData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  return true;
}

bool CAggiornamentoRimanenzeIniziali::PrimaDiElaborare() {
  // A fresh outcome, so that the closing message cannot show counts from an earlier run.
  m_Esito = EsitoRimanenze();
  m_dData = CZEFInput::FromItem(this, kData).GetEditDate();
  m_strCausale = Trim(CZEFInput::FromItem(this, kCausale).GetEditText());
  if (m_dData == 0) ShowError("Manca la data di registrazione\nper i movimenti.");
  if (m_strCausale.empty()) ShowError("Manca la causale per i movimenti.");
  if (m_dData == 0 || m_strCausale.empty()) return false;
  // Used only for this check. Avvia keeps just the code and reads the causal again when the run
  // starts.
  tag_CMA c;
  if (!CausaleDiCarico(m_strCausale, c)) return false;
  // Asked of the data root: a folder or a server.
  const std::string precedente = DataFilePath(dataroot::Join(gDirAzienda, std::to_string(gEsercizio - 1)), "Ana_Mag");
  // Checked before the run, so that a missing archive is reported with its full path and nothing
  // has been touched yet.
  if (!dataroot::Exists(precedente)) {
    AfxMessageBox(FormatStr("L'archivio degli articoli dell'esercizio %d non esiste:\n%s\n"
                            "Nessuna rimanenza iniziale \xE8 stata aggiornata.",
                            gEsercizio - 1, precedente.c_str()),
                  MB_ICONSTOP);
    return false;
  }
  return true;
}

void CAggiornamentoRimanenzeIniziali::Avvia() {
  // The flag is left unnamed because the update does not use it: once started, it goes on until
  // AggiornaRimanenzeIniziali returns.
  EseguiQui([this](std::atomic<int>&) {
    tag_CMA c;
    c.SetCodice(m_strCausale);
    // Fills the record that the update needs, and stops if the causal is no longer found.
    if (!gCommonRecord.CheckRecordCausaleMagazzino(&c)) return false;
    m_Esito = AggiornaRimanenzeIniziali(c, m_dData, [this](const RecArt_T& a) {
      SetDlgItemText(kArticolo, FormatStr("%.*s", 40, a.Descrizione().c_str()));
      // The work runs inside this call, so without pumping messages here the label would not be
      // repainted before the end.
      PumpMessages();
    });
    SetDlgItemText(kArticolo, "");
    return m_Esito.completa;
  });
}

void CAggiornamentoRimanenzeIniziali::FineElaborazione(bool completa) {
  const EsitoRimanenze& e = m_Esito;
  // With the archive not opened, the counts below would have no meaning, so the method stops at
  // this message.
  if (!e.aperto) {
    AfxMessageBox(FormatStr("L'archivio degli articoli dell'esercizio %d non \xE8 stato aperto:\n"
                            "nessuna rimanenza iniziale \xE8 stata aggiornata.",
                            gEsercizio - 1),
                  MB_ICONSTOP);
    return;
  }
  // The four reasons for skipping an article add up to the total, for example 3 + 1 + 2 + 4 = 10,
  // and are broken down below. A new reason has to be added in both places; the failed article is
  // reported apart and not included.
  const int saltati = e.senzaGiacenza + e.assenti + e.giaCaricati + static_cast<int>(e.codiceDiverso.size());
  std::string testo =
      completa && e.completa ? "L'elaborazione \xE8 terminata correttamente.\n" : FormatStr("%s\n", kNonTerminata);
  if (e.fallito != 0)
    testo += FormatStr("L'articolo %d - %s non \xE8 stato aggiornato ed \xE8 rimasto com'era.\n", e.fallito,
                       Trim(e.descrizione).c_str());
  testo += FormatStr("Movimenti di rimanenza iniziale scritti: %d\nArticoli saltati: %d", e.scritti, saltati);
  const int prec = gEsercizio - 1;
  if (e.giaCaricati) testo += FormatStr("\n  con le rimanenze iniziali gi\xE0 caricate: %d", e.giaCaricati);
  if (e.senzaGiacenza) testo += FormatStr("\n  senza giacenza nell'esercizio %d: %d", prec, e.senzaGiacenza);
  if (e.assenti) testo += FormatStr("\n  assenti nell'esercizio %d: %d", prec, e.assenti);
  if (!e.codiceDiverso.empty()) {
    testo += FormatStr("\n  con codice diverso nell'esercizio %d (non aggiornati): %d", prec,
                       static_cast<int>(e.codiceDiverso.size()));
    // At most 20 codes are listed, to keep the message box readable: with 25, 20 are shown and the
    // last line says 5 more; with exactly 20 there is no such line. The explicit type is needed
    // because std::min wants both arguments alike.
    const size_t mostrati = std::min<size_t>(e.codiceDiverso.size(), 20);
    for (size_t i = 0; i < mostrati; ++i) testo += "\n    " + e.codiceDiverso[i];
    if (mostrati < e.codiceDiverso.size())
      testo += FormatStr("\n    ... e altri %d", static_cast<int>(e.codiceDiverso.size() - mostrati));
  }
  // Shown only if something was written, as it warns of a consequence of those movements: goods
  // held by customers last year now count as own stock.
  if (e.scritti > 0)
    testo += "\n\nLe giacenze presso i clienti dell'esercizio precedente sono diventate\ngiacenze proprie.";
  // The icon follows the same condition as the first line of the text, so the two cannot disagree.
  AfxMessageBox(testo, completa && e.completa ? MB_ICONINFORMATION : MB_ICONSTOP);
}
