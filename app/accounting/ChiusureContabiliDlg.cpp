// The group delete, the year-end closing and the accounting opening.
#include "ChiusureContabiliDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "LetturaArchivi.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "TastoF1.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace chiusure_contabili {
namespace {

// Collects the limits of three accounting jobs from dialog fields, runs each job and reports its
// outcome. All follow the same path: PrimaDiElaborare fixes the parameters and may refuse, Avvia
// runs the rule through EseguiQui with a callback that pumps messages, and FineElaborazione turns
// the stored result into a message. The group delete keeps its state in m_Sel, m_nStatus and
// m_nCancellati; closing and opening share one class, with m_Par for the input and m_Esito for the
// result. Lookups arrive as WM_FIELD_SEARCH, whose first parameter tells which field is meant.
QWidget* Campo(win::CDialog* d, int id, const char* tipo, int larghezza, bool soloLettura = false) {
  CZEFInput f = CZEFInput::CreateTyped(d, id, tipo, larghezza);
  if (soloLettura) f.SetNoEdit(true);
  return f.Control();
}

// The causal code typed, without its trailing blanks, in its 12 bytes.
void CodiceCausale(const win::CDialog* d, int id, char out[tag_CCO::kCodiceWidth]) {
  // Unused bytes are zero, so two codes can be compared with memcmp over the whole width. A code
  // that fills all the bytes has no terminator and must be handled by its width.
  std::memset(out, 0, tag_CCO::kCodiceWidth);
  std::string s = orv::ui::F(d, id).GetEditText();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::memcpy(out, s.data(), std::min(s.size(), tag_CCO::kCodiceWidth));
}

const char* NonTerminata() {
  return "Attenzione!!\nL'elaborazione non è terminata correttamente.\nI movimenti non saranno memorizzati."_cp;
}

}  // namespace
}  // namespace chiusure_contabili

// ---- Group delete ----

CCancellaGruppoMovCon::CCancellaGruppoMovCon(QWidget* parent) : CReportFrame(354, parent) {
  setWindowTitle("Cancella un gruppo di movimenti contabili");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  g->addWidget(new QLabel("&Seleziona tutti", this), 0, 0, 1, 5);
  orv::ui::CRighe righe(this, g);
  righe.Vai(0, 0).Riga("Numero di movimento").Etichetta("Dal").Campo(kDalNumero, "Integer", 9);
  righe.Etichetta("Al").Campo(kAlNumero, "Integer", 9);
  righe.Riga("Data di Registrazione").Etichetta("Dal").Campo(kDalRegistrazione, "Date DD MM YYYY", 10);
  righe.Etichetta("Al").Campo(kAlRegistrazione, "Date DD MM YYYY", 10);
  righe.Riga("Data del Documento").Etichetta("Dal").Campo(kDalDocumento, "Date DD MM YYYY", 10);
  righe.Etichetta("Al").Campo(kAlDocumento, "Date DD MM YYYY", 10);
  auto* causale = new QHBoxLayout();
  causale->addWidget(new QLabel("Causale", this));
  causale->addWidget(chiusure_contabili::Campo(this, kCausale, "Alpha uppercase", 12));
  causale->addWidget(orv::ui::Bottone(this, kCercaCausale, "...", "Cerca causale contabile"));
  causale->addWidget(chiusure_contabili::Campo(this, kDesCausale, "Alpha", 32, true));
  outer->addLayout(causale);
  m_pBarra = new QProgressBar(this);
  SetDlgItem(kBarra, m_pBarra);
  outer->addWidget(m_pBarra);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  // The causal's lookup button is listed with the fields, as it too could change the selection.
  SetSelezione({kDalNumero, kAlNumero, kDalRegistrazione, kAlRegistrazione, kDalDocumento, kAlDocumento, kCausale,
                kCercaCausale});
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    if (w == 0 && !InElaborazione()) {
      CZEFInput codice = orv::ui::F(this, kCausale), des = orv::ui::F(this, kDesCausale);
      tag_CCO c;
      // Storing the chosen code here makes CausaleLasciata find it unchanged and skip a second
      // lookup when the field loses focus.
      if (CCommonTabelle().SelectCausaleContabile(codice.GetEditText().c_str(), &c, &codice, &des))
        std::memcpy(m_Causale.CodicePtr(), c.CodicePtr(), c.kCodiceWidth);
    }
    return 1;
  });
  OnEvent(kCausale, win::kEventLostFocus, [this] { CausaleLasciata(); });
}

// The run is stopped here, while m_Sel and the counters it uses still exist; in the base
// destructor they would already be gone.
CCancellaGruppoMovCon::~CCancellaGruppoMovCon() { FermaElaborazione(); }

bool CCancellaGruppoMovCon::OnInitDialog() {
  CReportFrame::OnInitDialog();
  orv::ui::F(this, kDalNumero).SetEditValueLong(0);
  orv::ui::F(this, kAlNumero).SetEditValueLong(0);
  // Each date range opens as today to today, and the numbers as 0 to 0.
  for (int id : {kDalRegistrazione, kAlRegistrazione, kDalDocumento, kAlDocumento})
    orv::ui::F(this, id).SetEditDate(gUtil.DatNow());
  m_pBarra->setValue(0);
  return true;
}

bool CCancellaGruppoMovCon::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  // F1 on the causal carries the same parameter, 0, as the lookup button, so both reach one
  // handler.
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

// Refreshes the description when the typed code differs from the last one looked up. An empty
// field returns early and leaves m_Causale as it was, which does not affect the delete, because
// PrimaDiElaborare reads the field itself.
void CCancellaGruppoMovCon::CausaleLasciata() {
  char typed[tag_CCO::kCodiceWidth];
  chiusure_contabili::CodiceCausale(this, kCausale, typed);
  if (IsNullField(typed, sizeof typed) || std::memcmp(typed, m_Causale.CodicePtr(), m_Causale.kCodiceWidth) == 0)
    return;
  std::memcpy(m_Causale.CodicePtr(), typed, m_Causale.kCodiceWidth);
  CZEFInput codice = orv::ui::F(this, kCausale), des = orv::ui::F(this, kDesCausale);
  tag_CCO c;
  CCommonMaschere().ShowCausaleContabile(typed, &codice, &des, &c);
}

// Copies the fields into a fresh m_Sel, so the run works on the values that were confirmed. Both
// questions must be answered yes; a no to either returns false before anything is deleted.
bool CCancellaGruppoMovCon::PrimaDiElaborare() {
  m_Sel = orv::accounting::SelGruppoMovCon();
  m_Sel.daNumero = static_cast<int32_t>(orv::ui::F(this, kDalNumero).GetEditValue());
  m_Sel.aNumero = static_cast<int32_t>(orv::ui::F(this, kAlNumero).GetEditValue());
  m_Sel.daRegistrazione = orv::ui::F(this, kDalRegistrazione).GetEditDate();
  m_Sel.aRegistrazione = orv::ui::F(this, kAlRegistrazione).GetEditDate();
  m_Sel.daDocumento = orv::ui::F(this, kDalDocumento).GetEditDate();
  m_Sel.aDocumento = orv::ui::F(this, kAlDocumento).GetEditDate();
  // The filter is the code the field holds now: an emptied field is none.
  chiusure_contabili::CodiceCausale(this, kCausale, m_Sel.causale);
  // Status and count are cleared because FineElaborazione reads them, and values from an earlier
  // run would give the wrong message.
  m_nStatus = 0;
  m_nCancellati = 0;
  if (AskConfirmDelete() != win::IDYES) return false;
  return win::AfxMessageBox("Attenzione!\nQuesta operazione cancella definitivamente il gruppo di movimenti\n"
                            "contabili e non sarà possibile annullare l'operazione.\n"_cp
                            "Si consiglia di procedere solo se si ha una copia valida degli archivi.\n\n"
                            "Confermi la cancellazione del gruppo di movimenti selezionati ?",
                            win::MB_YESNO | win::MB_ICONEXCLAMATION) == win::IDYES;
}

void CCancellaGruppoMovCon::Avvia() {
  // The upper end is never below the lower one: a selection from 500 to 0 gives a bar from 500 to
  // 500 instead of an inverted range.
  m_pBarra->setRange(m_Sel.daNumero, std::max(m_Sel.daNumero, m_Sel.aNumero));
  m_pBarra->setValue(m_Sel.daNumero);
  // The lambda works on the dialog's own thread, so the window answers only when the callback
  // pumps messages; that is also how a click on the interrupt button gets through.
  EseguiQui([this](std::atomic<int>& running) {
    DestinoAvvisi avvisi;
    m_nStatus = orv::accounting::CancellaGruppoMovCon(
        m_Sel, running,
        [this](int32_t numero) {
          // Numbers outside the bar's range leave it where it is, but messages are still pumped
          // for them.
          if (numero >= m_pBarra->minimum() && numero <= m_pBarra->maximum()) m_pBarra->setValue(numero);
          PumpMessages();
        },
        &m_nCancellati, avvisi);
    MostraAvvisi(avvisi.PrendiAvvisi());
    // Reaching the end of the file is the normal end of the delete. Status 0 therefore does not
    // count as completed.
    return m_nStatus == B_END_OF_FILE;
  });
}

// Tells three endings apart: completed, stopped with status 0, and failed with another status. The
// first two report the count of movements.
void CCancellaGruppoMovCon::FineElaborazione(bool completa) {
  const std::string conta = win::Format("Movimenti cancellati: %d", m_nCancellati);
  if (completa)
    win::AfxMessageBox("L'elaborazione è terminata correttamente.\n"_cp + conta, win::MB_ICONINFORMATION);
  else if (m_nStatus == 0)
    win::AfxMessageBox("Elaborazione interrotta.\n" + conta, win::MB_ICONINFORMATION);
  else if (!CommitIncerto())
    win::AfxMessageBox("Attenzione!!\nL'elaborazione non è terminata correttamente.\n"_cp
                       "Nessun movimento è stato cancellato.",
                       win::MB_ICONERROR);
}

// ---- Closing and opening ----

CDlgChiusuraApertura::CDlgChiusuraApertura(int templateId, bool apertura, QWidget* parent)
    : CReportFrame(templateId, parent), m_bApertura(apertura) {
  // One constructor builds both dialogs. The opening lacks the economic contra-account, so every
  // later use of the kNumeroE, kCodiceE, kDesE and kCercaE controls has to depend on m_bApertura
  // or the apertura argument.
  setWindowTitle(apertura ? "Apertura contabile" : "Chiusura contabile");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Contropartita Patrimoniali").Campo(kNumeroP, "Integer", 9).Campo(kCodiceP, "Alpha uppercase", 15);
  righe.Pulsante(kCercaP, "...", "Cerca contropartita conti patrimoniali").Vista(kDesP, "Alpha", 40);
  if (!apertura) {
    righe.Riga("Contropartita Economici").Campo(kNumeroE, "Integer", 9).Campo(kCodiceE, "Alpha uppercase", 15);
    righe.Pulsante(kCercaE, "...", "Cerca contropartita conti economici").Vista(kDesE, "Alpha", 40);
  }
  // The row is set explicitly, so the causal and the dates keep their place whether or not the
  // economic row was added above.
  righe.Vai(2, 0).Etichetta("Causale").Campo(kCausale, "Alpha uppercase", 12).Colonna(3);
  righe.Pulsante(kCercaCausale, "...", "Cerca causale contabile").Vista(kDesCausale, "Alpha", 32);
  righe.Riga("Data di Registrazione").Campo(kDataRegistrazione, "Date DD MM YYYY", 10);
  righe.Riga("Data Documento").Campo(kDataDocumento, "Date DD MM YYYY", 10);
  m_pConto = new QLabel(this);
  SetDlgItem(kConto, m_pConto);
  outer->addWidget(m_pConto);
  m_pAvviso = new QLabel(this);
  m_pAvviso->setWordWrap(true);
  SetDlgItem(kAvviso, m_pAvviso);
  outer->addWidget(m_pAvviso);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  if (apertura)
    SetSelezione({kNumeroP, kCodiceP, kCausale, kDataRegistrazione, kDataDocumento, kCercaP, kCercaCausale});
  else
    SetSelezione({kNumeroP, kCodiceP, kNumeroE, kCodiceE, kCausale, kDataRegistrazione, kDataDocumento, kCercaP,
                  kCercaE, kCercaCausale});

  OnCommandId(kCercaP, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  // The first message parameter selects the lookup: 0 for the balance-sheet account, 1 for the
  // economic account, 2 for the causal. PreTranslateMessage uses the same numbers for F1.
  if (!apertura) OnCommandId(kCercaE, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    // A lookup message may have been posted just before the run began; it is dropped here, so that
    // m_Par does not change under the rule.
    if (InElaborazione()) return 1;
    // Value 1 is refused in the opening, where the economic fields do not exist.
    if (w == 0 || (w == 1 && !m_bApertura)) {
      const int n = w == 0 ? kNumeroP : kNumeroE, c = w == 0 ? kCodiceP : kCodiceE, d = w == 0 ? kDesP : kDesE;
      CZEFInput numero = orv::ui::F(this, n), codice = orv::ui::F(this, c), des = orv::ui::F(this, d);
      tag_RecAna a;
      CCommonTabelle().SelectSottoconto(static_cast<int32_t>(numero.GetEditValue()), codice.GetEditText().c_str(), &a,
                                        &numero, &codice, &des);
    } else if (w == 2) {
      CZEFInput codice = orv::ui::F(this, kCausale), des = orv::ui::F(this, kDesCausale);
      // The record goes straight into m_Par.causale, so its flags are there for CheckCausale and
      // its code already matches the field when focus leaves it.
      if (CCommonTabelle().SelectCausaleContabile(codice.GetEditText().c_str(), &m_Par.causale, &codice, &des))
        CheckCausale();
    }
    Verifica();
    return 1;
  });
  // Number and code name the same account, so leaving either one refreshes both along with the
  // description. The handlers below capture this local lambda by copy, as they outlive the
  // constructor.
  auto contoLasciato = [this](int n, int c, int d) {
    CZEFInput numero = orv::ui::F(this, n), codice = orv::ui::F(this, c), des = orv::ui::F(this, d);
    CCommonMaschere().ShowAnagraficaNumero(0, &numero, &codice, &des);
    Verifica();
  };
  OnEvent(kNumeroP, win::kEventLostFocus, [=] { contoLasciato(kNumeroP, kCodiceP, kDesP); });
  OnEvent(kCodiceP, win::kEventLostFocus, [=] { contoLasciato(kNumeroP, kCodiceP, kDesP); });
  if (!apertura) {
    OnEvent(kNumeroE, win::kEventLostFocus, [=] { contoLasciato(kNumeroE, kCodiceE, kDesE); });
    OnEvent(kCodiceE, win::kEventLostFocus, [=] { contoLasciato(kNumeroE, kCodiceE, kDesE); });
  }
  OnEvent(kCausale, win::kEventLostFocus, [this] { CausaleLasciata(); });
  OnEvent(kDataRegistrazione, win::kEventLostFocus, [this] { DataRegistrazioneLasciata(); });
  OnEvent(kDataDocumento, win::kEventLostFocus, [this] { DataDocumentoLasciata(); });
}

// Stops the run while m_Par and m_Esito, which it reads and writes, are still alive.
CDlgChiusuraApertura::~CDlgChiusuraApertura() { FermaElaborazione(); }

bool CDlgChiusuraApertura::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(m_bApertura ? "Apertura contabile" : "Chiusura contabile");
  // A first check sets the button and the notice before the user has touched a field.
  Verifica();
  return true;
}

bool CDlgChiusuraApertura::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (m_bApertura)
    PostF1Lookup(this, target, event, {{kNumeroP, 0, 0}, {kCausale, 2, 0}});
  else
    PostF1Lookup(this, target, event, {{kNumeroP, 0, 0}, {kNumeroE, 1, 0}, {kCausale, 2, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

// Only warns: the causal stays in m_Par and in the field, and the caller goes on to Verifica. One
// flag set among the four is enough for the message.
void CDlgChiusuraApertura::CheckCausale() {
  const tag_CCO& c = m_Par.causale;
  if (c.RegistroIVAAcquisti() || c.RegistroIVAVendite() || c.RegistroCorrispettivi() || c.QuintoFlag())
    win::AfxMessageBox("La causale selezionata non è adatta.\nControllare."_cp, win::MB_ICONEXCLAMATION);
}

// Looks the causal up only when a code is present and differs from the one held, so passing
// through the field does not repeat the warning. Verifica runs in either case, since an emptied
// field also changes what is missing.
void CDlgChiusuraApertura::CausaleLasciata() {
  char typed[tag_CCO::kCodiceWidth];
  chiusure_contabili::CodiceCausale(this, kCausale, typed);
  if (!IsNullField(typed, sizeof typed) &&
      std::memcmp(typed, m_Par.causale.CodicePtr(), m_Par.causale.kCodiceWidth) != 0) {
    CZEFInput codice = orv::ui::F(this, kCausale), des = orv::ui::F(this, kDesCausale);
    // The old record is cleared first, so a failed lookup cannot leave the previous causal's flags
    // or description under the new code.
    m_Par.causale.Clear();
    std::memcpy(m_Par.causale.CodicePtr(), typed, m_Par.causale.kCodiceWidth);
    if (CCommonMaschere().ShowCausaleContabile(typed, &codice, &des, &m_Par.causale)) CheckCausale();
    // The typed code is written back after the lookup, whatever that left in the record, so the
    // next comparison sees the field as unchanged.
    std::memcpy(m_Par.causale.CodicePtr(), typed, m_Par.causale.kCodiceWidth);
  }
  Verifica();
}

// Keeps the document date from falling after the registration date by moving the other field, not
// the one just left. With a document of 10 March, a registration of 5 March pulls the document
// back to 5 March. A date of 0 counts as empty and moves nothing.
void CDlgChiusuraApertura::DataRegistrazioneLasciata() {
  const double reg = orv::ui::F(this, kDataRegistrazione).GetEditDate();
  const double doc = orv::ui::F(this, kDataDocumento).GetEditDate();
  if (doc != 0 && reg != 0 && reg < doc) orv::ui::F(this, kDataDocumento).SetEditDate(reg);
  Verifica();
}

// The mirror case pushes the registration forward: registered 5 March, a document of 10 March
// makes both 10 March. An empty document date needs no test of its own, because 0 is never greater
// than a registration date that is set.
void CDlgChiusuraApertura::DataDocumentoLasciata() {
  const double reg = orv::ui::F(this, kDataRegistrazione).GetEditDate();
  const double doc = orv::ui::F(this, kDataDocumento).GetEditDate();
  if (reg != 0 && reg < doc) orv::ui::F(this, kDataRegistrazione).SetEditDate(doc);
  Verifica();
}

// Rebuilds m_Par from the fields, so a value typed without leaving its field is also taken. The
// economic account is forced to 0 in the opening, which has no such field.
void CDlgChiusuraApertura::LeggiCampi() {
  m_Par.contoPatrimoniale = static_cast<int32_t>(orv::ui::F(this, kNumeroP).GetEditValue());
  m_Par.contoEconomico = m_bApertura ? 0 : static_cast<int32_t>(orv::ui::F(this, kNumeroE).GetEditValue());
  // The causal is the one the field names now, as read from its file.
  char typed[tag_CCO::kCodiceWidth];
  chiusure_contabili::CodiceCausale(this, kCausale, typed);
  // The file is read again when the code has changed or the description is empty, as it is after a
  // failed lookup. A causal already loaded costs no read at each Verifica.
  if (std::memcmp(typed, m_Par.causale.CodicePtr(), m_Par.causale.kCodiceWidth) != 0 ||
      IsNullField(m_Par.causale.DescrizionePtr(), m_Par.causale.kDescrizioneWidth)) {
    m_Par.causale.Clear();
    std::memcpy(m_Par.causale.CodicePtr(), typed, m_Par.causale.kCodiceWidth);
    // The read goes into a copy, so a failure leaves m_Par.causale with the typed code and nothing
    // else.
    tag_CCO letta = m_Par.causale;
    if (LeggiRecordChiave(PB_CCO, &letta, 0, typed, 12)) m_Par.causale = letta;
  }
  m_Par.dataRegistrazione = orv::ui::F(this, kDataRegistrazione).GetEditDate();
  m_Par.dataDocumento = orv::ui::F(this, kDataDocumento).GetEditDate();
}

// Refreshes m_Par, the notice and the button together, so they describe the same field values.
// During a run it returns false at once and leaves m_Par alone.
bool CDlgChiusuraApertura::Verifica() {
  if (InElaborazione()) return false;
  LeggiCampi();
  const std::vector<std::string> mancano = orv::accounting::ControllaParametri(m_Par, m_bApertura);
  std::string testo;
  // The line break goes before each line but the first, so two faults show as two lines with no
  // blank one at the end.
  for (const std::string& riga : mancano) testo += (testo.empty() ? "" : "\n") + riga;
  m_pAvviso->setText(win::Cp1252ToQString(testo.data(), testo.size()));
  if (QWidget* b = GetDlgItem(kElabora)) b->setEnabled(mancano.empty());
  return mancano.empty();
}

std::string CDlgChiusuraApertura::Avviso() const { return m_pAvviso->text().toStdString(); }

bool CDlgChiusuraApertura::PrimaDiElaborare() {
  // The old result is dropped before any refusal, so a previous run's movement number cannot be
  // reported again.
  m_Esito = orv::accounting::EsitoChiusura();
  if (!Verifica()) return false;
  // A number other than 0 is the movement that already closed or opened the year. It stops the run
  // and is shown, so the user knows which one to delete before repeating.
  if (const int32_t n = orv::accounting::MovimentoGiaEseguito(m_Par.causale, m_bApertura)) {
    win::AfxMessageBox(m_bApertura
                           ? win::Format("L'apertura contabile è già stata eseguita con il movimento n. %d.\n"_cp
                                         "Per ripeterla cancellare prima quel movimento.",
                                         n)
                           : win::Format("La chiusura contabile è già stata eseguita con il movimento n. %d.\n"_cp
                                         "Per ripeterla cancellare prima quel movimento.",
                                         n),
                       win::MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CDlgChiusuraApertura::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    auto passo = [this](const std::string& testo) {
      // An empty text keeps the last one on the label; the step then serves only to pump messages.
      if (!testo.empty()) m_pConto->setText(win::Cp1252ToQString(testo.data(), testo.size()));
      PumpMessages();
    };
    m_Esito = m_bApertura ? orv::accounting::EseguiApertura(m_Par, running, passo)
                          : orv::accounting::EseguiChiusura(m_Par, running, passo);
    // Here status 0 is success, unlike the group delete, which ends on end of file. An
    // interruption is carried by its own flag, so both have to be tested.
    return m_Esito.status == 0 && !m_Esito.interrotta;
  });
}

// The order of the tests matters: interruption comes first, then status -2 for a transaction that
// did not open, then outcomes for which TestoEsito has a text. What remains is a failure described
// by the notices collected during the run.
void CDlgChiusuraApertura::FineElaborazione(bool completa) {
  const orv::accounting::EsitoChiusura& e = m_Esito;
  if (completa) {
    if (m_bApertura)
      win::AfxMessageBox(win::Format("L'apertura contabile è terminata correttamente.\n"_cp
                                     "Movimento n. %d: %d righe.",
                                     e.movimento, e.righe),
                         win::MB_ICONINFORMATION);
    else
      win::AfxMessageBox(win::Format("L'elaborazione è terminata correttamente.\n"_cp
                                     "Movimento di chiusura n. %d: %d righe, %d per l'apertura del nuovo esercizio.",
                                     e.movimento, e.righe, e.righePatrimoniali),
                         win::MB_ICONINFORMATION);
  } else if (e.interrotta) {
    win::AfxMessageBox("Elaborazione interrotta.\nNessun movimento è stato memorizzato."_cp, win::MB_ICONEXCLAMATION);
  } else if (e.status == -2) {
    win::AfxMessageBox("Attenzione!!\nL'elaborazione non è stata eseguita per un errore in apertura di transazione."_cp,
                       win::MB_ICONERROR);
  } else if (const std::string testo = orv::accounting::TestoEsito(e, m_bApertura); !testo.empty()) {
    win::AfxMessageBox(testo, win::MB_ICONEXCLAMATION);
  } else {
    for (const ::Avviso& a : e.avvisi) MostraAvviso(a);
    // The general failure text says the movements will not be stored, so it is withheld when the
    // outcome of the commit is uncertain.
    if (!CommitIncerto()) win::AfxMessageBox(chiusure_contabili::NonTerminata(), win::MB_ICONERROR);
  }
  Verifica();
}
