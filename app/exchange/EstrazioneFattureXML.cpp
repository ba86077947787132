// The e-invoice extraction dialog.
#include "EstrazioneFattureXML.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "CampiGriglia.h"
#include "FileChoosers.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "EstrazioneXml.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ReportFrame.h"
#include "Settings.h"
#include "SystemPath.h"
#include "ZEFInput.h"

namespace {

// Collects invoices into m_Fatture and, as a separate command, writes them to a folder. A run
// passes through PrimaDiElaborare, Avvia and FineElaborazione, and the extraction works on
// whatever the last run left. Collecting happens inside the dialog's own call stack while events
// are processed, so clicks and even closing can arrive in the middle; m_bChiusa and InElaborazione
// guard against that. The folder and the text for empty lines are kept in the settings profile
// between openings.
constexpr const char* kProfilo = "SOFTWARE\\ZEF\\OrviaBtrv\\FAT";

// Returns an empty string when the key cannot be opened, so a first use simply starts with empty
// fields. The unique_ptr owns the key that Open returns and releases it on leaving.
std::string LeggiProfilo(const char* nome) {
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open(kProfilo));
  std::string v;
  if (key) key->GetString(nome, &v);
  return v;
}
void ScriviProfilo(const char* nome, const std::string& v) {
  // Without a key the value is not stored, and the dialog goes on with what its fields hold.
  std::unique_ptr<win::SettingsKey> key(win::SettingsKey::Open(kProfilo));
  if (key) key->SetString(nome, v);
}

using orv::ui::F;

}  // namespace

CEstrazioneFattureXML::CEstrazioneFattureXML(QWidget* parent) : CReportFrame("EstrazioneFattureXML", parent) {
  setWindowTitle("Estrazione Fatture XML");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::ui::Campo;
  Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kDaNumero, "Da Numero", "Integer", 10);
  Campo(this, g, 1, 2, kANumero, "A Numero", "Integer", 10);
  Campo(this, g, 2, 0, kNumCliente, "Cliente", "Integer", 7);
  Campo(this, g, 2, 2, kCodCliente, "", "Alpha uppercase", 15);
  Campo(this, g, 2, 4, kDesCliente, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCliente, "Cerca cliente"), 2, 6);
  auto* perCliente = new QCheckBox(QString::fromUtf8("Crea un file per ogni cliente"), this);
  SetDlgItem(kFilePerCliente, perCliente);
  g->addWidget(perCliente, 3, 0, 1, 3);
  Campo(this, g, 4, 0, kTestoRigheVuote, "Testo per righe vuote", "Alpha", 40, 3);
  Campo(this, g, 5, 0, kCartella, "Cartella XML", "Alpha", 60, 4);
  g->addWidget(orv::ui::Bottone(this, kScegliCartella, "...", "Seleziona la cartella"), 5, 6);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kEstrai, "Estrai XML", "Estrazione su file XML in formato Excel"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);

  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDaData, kAData, kDaNumero, kANumero, kNumCliente, kCodCliente, kCercaCliente, kEstrai});
  OnCommandId(kEstrai, [this] { OnEstraiXML(); });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kScegliCartella, [this] { ScegliCartella(); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
  OnEvent(kTestoRigheVuote, win::kEventLostFocus, [this] { OnLostFocusTestoRigheVuote(); });
  // The number and code handlers work on the same three fields and on m_Cliente, so typing in
  // either one refreshes the whole customer, description included.
  OnEvent(kNumCliente, win::kEventLostFocus, [this] {
    CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
    CCommonMaschere().ShowAnagraficaNumero(m_Cliente.Numero(), &n, &c, &d, &m_Cliente);
  });
  OnEvent(kCodCliente, win::kEventLostFocus, [this] {
    CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
    CCommonMaschere().ShowAnagraficaCodice(m_Cliente.CodicePtr(), &n, &c, &d, &m_Cliente);
  });
}

bool CEstrazioneFattureXML::OnInitDialog() {
  CReportFrame::OnInitDialog();
  GetDlgItem(kFilePerCliente)->setEnabled(false);
  F(this, kCartella).SetEditText(LeggiProfilo("Path Folder Fat XML"), 255);
  F(this, kTestoRigheVuote).SetEditText(LeggiProfilo("Char Code Fat XML"), 40);
  // Avvia needs these parameters for the collection, so the dialog does not stay open without
  // them.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  return true;
}

// The flag is raised before the base class closes the dialog, so a collection that ends afterwards
// finds it set and FineElaborazione shows no message.
void CEstrazioneFattureXML::done(int result) {
  // A collection in progress stops at its next read; the dialog closes after.
  m_bChiusa = true;
  CReportFrame::done(result);
}

bool CEstrazioneFattureXML::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    // The key may arrive at an inner widget without an id of its own; the id of its parent then
    // tells which field it is in. The event still goes on to the base class.
    const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
    if (id == kNumCliente || id == kCodCliente) PostMessage(WM_FIELD_SEARCH, 1, 0);
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CEstrazioneFattureXML::PrimaDiElaborare() {
  // The old result goes before the new run, so invoices of an earlier selection cannot be
  // extracted under new bounds. The closed flag is reset here for the same reason: it belongs to
  // one run.
  m_Fatture.clear();
  m_bChiusa = false;
  return true;
}

void CEstrazioneFattureXML::Avvia() {
  // The bounds are copied out of the fields before the run starts, so events handled during it
  // cannot change the selection halfway.
  FiltroFatture flt;
  flt.daData = F(this, kDaData).GetEditDate();
  flt.aData = F(this, kAData).GetEditDate();
  flt.daNumero = static_cast<int32_t>(F(this, kDaNumero).GetEditValue());
  flt.aNumero = static_cast<int32_t>(F(this, kANumero).GetEditValue());
  flt.cliente = static_cast<int32_t>(F(this, kNumCliente).GetEditValue());
  EseguiQui([&](std::atomic<int>& running) {
    // The callback keeps the window alive and carries the stop request: processing events lets the
    // second click change running, and any value other than 1 ends the collection.
    EsitoRaccolta esito = RaccogliFatture(flt, m_ParametriFatturazione.NoDescrizioneAgg() != 0, [&running] {
      QApplication::processEvents();
      return running.load() == 1;
    });
    // The invoices are taken over before the completeness is looked at, so an interrupted run
    // still leaves what it returned available to "Estrai XML".
    m_Fatture = std::move(esito.fatture);
    return esito.completo;
  });
}

void CEstrazioneFattureXML::FineElaborazione(bool) {
  if (m_bChiusa || !isVisible()) return;
  win::AfxMessageBox("Elaborazione terminata", win::MB_OK);
}

void CEstrazioneFattureXML::OnEstraiXML() {
  // During a run m_Fatture is not settled yet, and without invoices there is nothing to write.
  if (InElaborazione() || m_Fatture.empty()) return;
  std::string cartella = F(this, kCartella).GetEditText();
  // An empty folder field opens the browser, and cancelling there cancels the extraction. A folder
  // typed by hand is used as it stands, without being stored in the profile.
  if (cartella.empty()) cartella = ScegliCartella();
  if (cartella.empty()) return;
  const EsitoEstrazione esito =
      EstraiFatture(m_Fatture, win::PathFromCp1252(cartella), F(this, kTestoRigheVuote).GetEditText());
  // The heading and the icon follow the result. With 3 files written and 1 invoice refused the
  // heading appears with the exclamation icon; with none refused the icon is the information one;
  // with no file written the report stands alone, without the heading.
  const std::string rapporto = RapportoEstrazione(esito);
  if (!esito.scritti.empty())
    win::AfxMessageBox("Estrazione terminata\n\n" + rapporto,
                       win::MB_OK | (esito.rifiutate.empty() ? win::MB_ICONINFORMATION : win::MB_ICONEXCLAMATION));
  else
    win::AfxMessageBox(rapporto, win::MB_OK | win::MB_ICONEXCLAMATION);
}

void CEstrazioneFattureXML::OnFieldSearch() {
  // The code is held in a local string because the field itself is handed over for rewriting in
  // the same call.
  const std::string codice = F(this, kCodCliente).GetEditText();
  CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
  gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Cliente, &n, &c, &d);
}

void CEstrazioneFattureXML::OnLostFocusTestoRigheVuote() {
  // Saved on leaving the field, so the text is kept even if no extraction follows.
  ScriviProfilo("Char Code Fat XML", F(this, kTestoRigheVuote).GetEditText());
}

std::string CEstrazioneFattureXML::ScegliCartella() {
  win::SystemPath scelta = win::PathFromCp1252(F(this, kCartella).GetEditText());
  // A cancelled browser returns the empty string, which OnEstraiXML takes as the sign to stop.
  if (ChooseFolder(this, scelta, nullptr) != 1 || scelta.empty()) return "";
  // The field and the profile hold cp1252: a folder whose name cp1252
  // cannot write would be another folder once read back.
  bool esatto = true;
  const std::string cartella = win::PathToCp1252(scelta, &esatto);
  if (!esatto) {
    ShowWarning("Il nome della cartella scelta contiene caratteri non ammessi:\n" + cartella);
    return "";
  }
  F(this, kCartella).SetEditText(cartella, 255);
  // Only a folder chosen here is remembered, and OnInitDialog proposes it at the next opening.
  ScriviProfilo("Path Folder Fat XML", cartella);
  return cartella;
}
