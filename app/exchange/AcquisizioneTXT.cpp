// The dialog of the text-file imports.
#include "AcquisizioneTXT.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Avvisi.h"
#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "FileChoosers.h"
#include "Importazioni.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "RecordsMagazzino.h"
#include "ReportList.h"
#include "SystemPath.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

namespace {
// Drives a text-file import through three gated steps, read, check and write, with m_Frame doing
// the work and the dialog showing its rows, counts and messages. Avvia runs a step inside the
// click that started it; the step's callback pumps messages, so a second click or a cancel can
// clear m_bAvanti and stop it. The buttons carry the state between steps: a good read enables the
// check, a good check enables the write, and a changed file name takes both away. The derived
// dialogs add controls and copy them, in LeggiOpzioni, into an options object they share with
// their import.
constexpr size_t kRifiutiMostrati = 30;

// Where the rules of an import say what they have to: each notice shown
// as it arises.
DestinoAvvisi AvvisiMostrati() {
  DestinoAvvisi avvisi;
  // A question is asked at once; anything else goes where the record
  // layer's messages go, so inside the acquisition it waits with them for
  // the transaction's end.
  avvisi.SetInterlocutore([](const Avviso& a) { return a.Chiede() ? MostraAvviso(a) : gBtFile.Segnala(a); });
  return avvisi;
}
}  // namespace

// The frame is built on a reference to *m_pImp, so m_pImp must stay declared before m_Frame:
// members are initialised in declaration order. The options grid is laid out here, empty, so that
// derived constructors can fill it and still have it appear above the list.
CAcquisizioneTXT::CAcquisizioneTXT(std::unique_ptr<orv::exchange::Importazione> imp, const char* titolo,
                                   QWidget* parent)
    : win::CDialog(parent), m_pImp(std::move(imp)), m_Frame(*m_pImp) {
  setWindowTitle(QString::fromUtf8(titolo));
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::Campo(this, g, 0, 0, kFile, "File", "Alpha", 60, 3);
  g->addWidget(orv::ui::Bottone(this, kCercaFile, "...", "Apre il file"), 0, 4);
  m_pOpzioni = new QGridLayout();
  outer->addLayout(m_pOpzioni);
  m_pLista = new CReportList(this);
  SetDlgItem(kLista, m_pLista);
  outer->addWidget(m_pLista, 1);
  auto* conta = new QHBoxLayout();
  auto Conta = [&](const char* etichetta, int id) {
    conta->addWidget(new QLabel(QString::fromUtf8(etichetta), this));
    auto* l = new QLabel(this);
    SetDlgItem(id, l);
    conta->addWidget(l);
  };
  Conta("Numero records Letti:", kLette);
  Conta("nuovi inserimenti", kNuovi);
  Conta("modificati", kModificati);
  Conta("ignorati", kIgnorati);
  conta->addStretch(1);
  outer->addLayout(conta);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(orv::ui::Bottone(this, kLettura, "&Lettura", "Legge il file"));
  bottoni->addWidget(orv::ui::Bottone(this, kControllo, "&Controllo", "Controlla il file"));
  bottoni->addWidget(orv::ui::Bottone(this, kAcquisizione, "&Acquisizione", "Acquisisci il file"));
  bottoni->addStretch(1);
  bottoni->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  outer->addLayout(bottoni);
  SetButtonsPart(bottoni);
  SetDefID(0);

  OnCommandId(kLettura, [this] { OnLettura(); });
  OnCommandId(kControllo, [this] { OnControllo(); });
  OnCommandId(kAcquisizione, [this] { OnAcquisizione(); });
  // The button posts the search message instead of calling OnCercaFile, so a click and any other
  // sender of WM_FIELD_SEARCH take the same path.
  OnCommandId(kCercaFile, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnCercaFile();
    return 0;
  });
  OnEvent(kFile, win::kEventLostFocus, [this] { OnFileCambiato(); });
}

CAcquisizioneTXT::~CAcquisizioneTXT() = default;

namespace {
// The field holds cp1252 text; the file system its own bytes.
std::string PercorsoDiSistema(const std::string& cp1252) { return win::PathFromCp1252(cp1252).Bytes(); }
}  // namespace

bool CAcquisizioneTXT::OnInitDialog() {
  win::CDialog::OnInitDialog();
  // The notices raised while opening are gathered here and shown together if the import cannot
  // open; the dialog then ends without offering a step.
  DestinoAvvisi avvisi;
  if (!m_pImp->Apri(avvisi)) {
    MostraAvvisi(avvisi.PrendiAvvisi());
    EndDialog(win::IDCANCEL);
    return false;
  }
  Abilita(false, false, false);
  Contatori();
  return true;
}

// Esc and "Esci" arrive here also from inside a running step, through its PumpMessages. Closing at
// that point would pull the dialog away from under the step, which still uses its controls and
// m_Frame after the callback returns.
void CAcquisizioneTXT::OnCancel() {
  // A running step stops after its current line; the dialog stays.
  if (m_nPasso) {
    m_bAvanti = false;
    return;
  }
  win::CDialog::OnCancel();
}

void CAcquisizioneTXT::OnCercaFile() {
  win::SystemPath path = win::PathFromCp1252(orv::ui::F(this, kFile).GetEditText());
  if (ChooseTxtFile(path) != win::IDOK) return;
  // The focus handler covers typed names; a name set from the chooser needs the direct call below
  // to update the buttons.
  orv::ui::F(this, kFile).SetEditText(win::PathToCp1252(path), 255);
  OnFileCambiato();
}

void CAcquisizioneTXT::OnFileCambiato() {
  if (m_nPasso) return;
  const std::string path = orv::ui::F(this, kFile).GetEditText();
  // Leaving the field with the same name must not throw away a read or check already done, so
  // nothing changes if the name is the same and the read button already agrees with it. A
  // different name re-enables only the read, and an empty one disables all three steps.
  if (QString::fromStdString(path).compare(QString::fromStdString(m_strUltimoFile), Qt::CaseInsensitive) == 0 &&
      IsInitialized() && !path.empty() == GetDlgItem(kLettura)->isEnabled())
    return;
  m_strUltimoFile = path;
  Abilita(!path.empty(), false, false);
}

void CAcquisizioneTXT::Abilita(bool lettura, bool controllo, bool acquisizione) {
  GetDlgItem(kLettura)->setEnabled(lettura);
  GetDlgItem(kControllo)->setEnabled(controllo);
  GetDlgItem(kAcquisizione)->setEnabled(acquisizione);
}

namespace {
std::string NumeroContatore(int n) {
  std::string t = FormatNumberStrInt(n, 7, 0, FN_COMPATTO);
  // The number is formatted to a fixed width, and the padding is cut for the label. For text made
  // only of blanks the search gives npos, and erase then empties the string.
  return t.erase(0, t.find_first_not_of(' '));
}
}  // namespace

void CAcquisizioneTXT::Contatori() {
  auto N = NumeroContatore;
  SetDlgItemText(kLette, N(m_Frame.Lette()));
  SetDlgItemText(kNuovi, N(m_Frame.Conta(orv::exchange::kNuovo)));
  SetDlgItemText(kModificati, N(m_Frame.Conta(orv::exchange::kModifica)));
  // The label "ignorati" counts the rows whose outcome is kInvariato; refused lines are not part
  // of these four figures by that name and are reported through MostraRifiuti.
  SetDlgItemText(kIgnorati, N(m_Frame.Conta(orv::exchange::kInvariato)));
}

// Lists at most kRifiutiMostrati lines under the heading and sums up the rest: with 35 refusals,
// 30 are shown and the last line says 5 more. An empty heading leaves no blank first line.
void CAcquisizioneTXT::MostraRifiuti(const std::string& testa) {
  const auto& r = m_Frame.Rifiuti();
  std::string testo = testa;
  for (size_t i = 0; i < r.size() && i < kRifiutiMostrati; ++i) testo += (testo.empty() ? "" : "\n") + r[i];
  if (r.size() > kRifiutiMostrati)
    testo += FormatStr("\n... e altre %d righe rifiutate.", static_cast<int>(r.size() - kRifiutiMostrati));
  ShowErrorBox(testo);
}

// A step runs synchronously, so the second click arrives as a nested call while passo is still on
// the stack: it finds its own id in m_nPasso, only lowers m_bAvanti and returns. The outer call
// then restores the caption and clears m_nPasso.
bool CAcquisizioneTXT::Avvia(int id, const std::function<void()>& passo) {
  if (m_nPasso == id) {
    m_bAvanti = false;
    return true;
  }
  if (m_nPasso) return false;
  m_nPasso = id;
  m_bAvanti = true;
  const std::string testo = GetDlgItemText(id);
  SetDlgItemText(id, "&Interrompi");
  // Only the running step's button stays enabled, as its stop button. Avvia does not put the old
  // states back: each passo must end with a call to Abilita.
  for (int b : {kLettura, kControllo, kAcquisizione}) GetDlgItem(b)->setEnabled(b == id);
  passo();
  SetDlgItemText(id, testo);
  m_nPasso = 0;
  m_bAvanti = false;
  return true;
}

void CAcquisizioneTXT::OnLettura() {
  // The hook is for a new read only; a click meant to stop the current one must reach Avvia
  // without asking anything.
  if (!m_nPasso && !PrimaDiLeggere()) return;
  Avvia(kLettura, [this] {
    // Rows and columns both go, since the columns are rebuilt below from the import's layout.
    // Removing index 0 repeatedly works because the remaining columns shift down.
    m_pLista->DeleteAllItems();
    while (m_pLista->GetColumnCount() > 0) m_pLista->removeColumn(0);
    const std::string path = orv::ui::F(this, kFile).GetEditText();
    const bool ok = m_Frame.Leggi(PercorsoDiSistema(path), [this] {
      SetDlgItemText(kLette, NumeroContatore(m_Frame.Lette()));  // as the read goes
      PumpMessages();
      return m_bAvanti;
    });
    // The layout is asked for after the read, and the list is filled even when the read failed, so
    // the rows that were read can be looked at beside the message.
    const auto& colonne = m_pImp->Scelto().colonne;
    m_pLista->InsertColumn(0, "Riga", LVCFMT_RIGHT, 50);
    m_pLista->InsertColumn(1, "Esito", LVCFMT_LEFT, 200);
    const auto& larghezze = m_pImp->Scelto().larghezze;
    // The first two columns are the line number and the outcome, so field c sits in column c + 2:
    // the third field (c = 2) goes to column 4. A field without a width of its own gets 90.
    for (size_t c = 0; c < colonne.size(); ++c)
      m_pLista->InsertColumn(static_cast<int>(c) + 2, "[" + colonne[c].nome + "]", LVCFMT_LEFT,
                             c < larghezze.size() ? larghezze[c] : 90);
    const auto& righe = m_Frame.Righe();
    for (size_t i = 0; i < righe.size(); ++i) {
      const int n = m_pLista->InsertItem(static_cast<int>(i), std::to_string(righe[i].linea));
      for (size_t c = 0; c < righe[i].testi.size(); ++c)
        m_pLista->SetItemText(n, static_cast<int>(c) + 2, righe[i].testi[c]);
    }
    Contatori();
    // The check opens only after a complete good read, and the write never directly after a read.
    Abilita(true, ok, false);
    // One message at most, the most specific first: the cause of a file error, then the refused
    // lines, then the frame's own text.
    if (m_Frame.CausaFile())
      ShowFileError(m_Frame.CausaFile(), win::PathFromCp1252(path));
    else if (!ok && !m_Frame.Rifiuti().empty())
      MostraRifiuti("Righe rifiutate:");
    else if (!ok)
      ShowErrorBox(m_Frame.Messaggio());
  });
}

void CAcquisizioneTXT::OnControllo() {
  // Options are read once before the step starts, not on the click that stops it.
  if (!m_nPasso) LeggiOpzioni();
  Avvia(kControllo, [this] {
    const bool ok = m_Frame.Controlla([this] {
      PumpMessages();
      return m_bAvanti;
    });
    // The outcome goes in column 1 of the row with the same index, which relies on the list
    // keeping the order in which OnLettura inserted the rows.
    for (size_t i = 0; i < m_Frame.Righe().size() && static_cast<int>(i) < m_pLista->GetItemCount(); ++i)
      m_pLista->SetItemText(static_cast<int>(i), 1, m_Frame.NotaRiga(i));
    Contatori();
    Abilita(true, true, ok);
    // Refusals hide the message, and the message hides the warnings. Warnings come last because
    // they do not by themselves decide ok.
    if (!m_Frame.Rifiuti().empty())
      MostraRifiuti("Il file non pu\xF2 essere acquisito:");
    else if (!m_Frame.Messaggio().empty())
      ShowError(m_Frame.Messaggio());
    else if (!m_Frame.Avvisi().empty()) {
      std::string t = "Attenzione:";
      for (size_t i = 0; i < m_Frame.Avvisi().size() && i < kRifiutiMostrati; ++i) t += "\n" + m_Frame.Avvisi()[i];
      ShowWarning(t);
    }
  });
}

void CAcquisizioneTXT::OnAcquisizione() {
  // The options are read again because the user may have changed them after the check.
  if (!m_nPasso) LeggiOpzioni();
  Avvia(kAcquisizione, [this] {
    const auto esito = m_Frame.Acquisisci([this] {
      PumpMessages();
      return m_bAvanti;
    });
    // Whatever the outcome, the write is disabled, so another one needs a new check first.
    Abilita(true, true, false);
    // The notices held back during the transaction come first, then the errors, and the closing
    // message last. An outcome other than Completa with no message ends silently.
    MostraAvvisi(m_Frame.PrendiSegnalazioni());
    for (const std::string& errore : m_Frame.Errori()) ShowError(errore);
    if (esito == orv::exchange::CImportTxt::Esito::Completa)
      win::AfxMessageBox(m_Frame.Messaggio(), win::MB_OK | win::MB_ICONINFORMATION);
    else if (!m_Frame.Messaggio().empty())
      ShowError(m_Frame.Messaggio());
  });
}

// ---- Payments ----

CAcquisizioneTXTPagamenti::CAcquisizioneTXTPagamenti(QWidget* parent)
    : CAcquisizioneTXTPagamenti(std::make_shared<orv::exchange::OpzioniPagamenti>(), parent) {}

// The import receives a copy of the shared pointer before the member takes the original, so both
// hold the same options object and values set by LeggiOpzioni reach the import without another
// call. The base is initialised before the members, which keeps o valid for the first use.
CAcquisizioneTXTPagamenti::CAcquisizioneTXTPagamenti(std::shared_ptr<orv::exchange::OpzioniPagamenti> o,
                                                     QWidget* parent)
    : CAcquisizioneTXT(orv::exchange::ImportazionePagamenti(o, AvvisiMostrati()), "Acquisizione Pagamenti da File TXT",
                       parent),
      m_pOpzioni(std::move(o)) {
  // The derived m_pOpzioni hides the base's grid of the same name, so the grid is reached through
  // Opzioni().
  orv::ui::Campo(this, Opzioni(), 0, 0, kTolleranza, "Minimo per chiusura", "Real 2", 10);
}

bool CAcquisizioneTXTPagamenti::OnInitDialog() {
  CAcquisizioneTXT::OnInitDialog();
  // The proposed value is set at each opening and is not remembered from the last one.
  orv::ui::F(this, kTolleranza).SetEditValue(0.03);
  return true;
}

void CAcquisizioneTXTPagamenti::LeggiOpzioni() {
  m_pOpzioni->tolleranza = orv::ui::F(this, kTolleranza).GetEditValue();
}

// ---- Articles ----

CAcquisizioneArticoli::CAcquisizioneArticoli(QWidget* parent)
    : CAcquisizioneArticoli(std::make_shared<orv::exchange::OpzioniArticoli>(), parent) {}

// Options are shared with the import in the same way as in the payment dialog: one object, held by
// both sides.
CAcquisizioneArticoli::CAcquisizioneArticoli(std::shared_ptr<orv::exchange::OpzioniArticoli> o, QWidget* parent)
    : CAcquisizioneTXT(orv::exchange::ImportazioneArticoli(o, AvvisiMostrati()), "Acquisizione Articoli", parent),
      m_pOpzioni(std::move(o)) {
  QGridLayout* g = Opzioni();
  auto* box = new QCheckBox(QString::fromUtf8("Inserimento Rimanenze"), this);
  SetDlgItem(kRimanenze, box);
  g->addWidget(box, 0, 0, 1, 2);
  orv::ui::Campo(this, g, 1, 0, kCausale, "Causale", "Alpha uppercase", 12);
  orv::ui::Campo(this, g, 1, 2, kDesCausale, "", "Alpha", 32).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCausale, "Cerca causale", {kCausale}), 1, 4);
  orv::ui::Campo(this, g, 2, 0, kData, "Data di registrazione", "Date DD MM YYYY", 10);
  OnCommandId(kCercaCausale, [this] { OnCercaCausale(); });
  OnEvent(kCausale, win::kEventLostFocus, [this] {
    CZEFInput c = orv::ui::F(this, kCausale), d = orv::ui::F(this, kDesCausale);
    // The code is copied first, so the pointer passed on stays valid while the routine works on
    // the fields.
    const std::string codice = c.GetEditText();
    CCommonMaschere().ShowCausaleMagazzino(codice.c_str(), &c, &d);
  });
}

void CAcquisizioneArticoli::OnCercaCausale() {
  CZEFInput c = orv::ui::F(this, kCausale), d = orv::ui::F(this, kDesCausale);
  const std::string codice = c.GetEditText();
  // The chosen record is not kept: the result is what the two fields show, and LeggiOpzioni takes
  // the code from there.
  tag_CMA cma;
  gCommonTabelle.SelectCausaleMagazzino(codice.c_str(), &cma, &c, &d);
}

void CAcquisizioneArticoli::LeggiOpzioni() {
  // Causal and date are copied even with the box unticked; the rimanenze flag travels with them to
  // tell the import which case it is.
  m_pOpzioni->rimanenze = IsDlgButtonChecked(kRimanenze);
  m_pOpzioni->causale = orv::ui::F(this, kCausale).GetEditText();
  m_pOpzioni->data = orv::ui::F(this, kData).GetEditDate();
}
