// The taxpayer and intermediary data dialog.
#include "DatiContribuenteAllegati.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DatiContribuente.h"
#include "MessageBox.h"
#include "ZEFInput.h"
#include "ZEFBtFile.h"
#include "ZEFInputCtrl.h"

using namespace win;

namespace {

// Edits the one record of taxpayer and intermediary data and writes back what changed.
// OnInitDialog reads it into m_Record, keeps a copy in m_Letto and fills the items; a change in an
// item leads through OnChange to a new reading of the form and a comparison of the two copies.
// Text fields are driven by the table kCampiDCIA, which serves the change events, the data
// exchange and the list of fields to write, while the three radio pairs are handled by hand in
// those places. On saving, Check warns about unusable data and Save writes in a transaction.
constexpr const char* kDoveDCIA = "Dati contrib./intermer.allegati";

// Ties a dialog item to its text in the record through a pointer to the accessor, so one loop can
// serve any record object: m_Record for the exchange, a scratch record for the offsets in Save. A
// text field added to the form needs its row here, or it is neither loaded nor saved.
struct CampoDCIA {
  int id;
  char* (tag_TabDCIA::*campo)();
  size_t width;
};
// The 13 input fields with their field of the record.
const CampoDCIA kCampiDCIA[] = {
    {CDatiContribuenteAllegati::kCodiceFiscale, &tag_TabDCIA::CodiceFiscalePtr, tag_TabDCIA::kCodiceFiscaleWidth},
    {CDatiContribuenteAllegati::kPartitaIVA, &tag_TabDCIA::PartitaIVAPtr, tag_TabDCIA::kPartitaIVAWidth},
    {CDatiContribuenteAllegati::kCognome, &tag_TabDCIA::CognomePtr, tag_TabDCIA::kCognomeWidth},
    {CDatiContribuenteAllegati::kNome, &tag_TabDCIA::NomePtr, tag_TabDCIA::kNomeWidth},
    {CDatiContribuenteAllegati::kDataNascita, &tag_TabDCIA::DataNascitaPtr, tag_TabDCIA::kDataNascitaWidth},
    {CDatiContribuenteAllegati::kLuogoNascita, &tag_TabDCIA::LuogoNascitaPtr, tag_TabDCIA::kLuogoNascitaWidth},
    {CDatiContribuenteAllegati::kProvinciaNascita, &tag_TabDCIA::ProvinciaNascitaPtr,
     tag_TabDCIA::kProvinciaNascitaWidth},
    {CDatiContribuenteAllegati::kDenominazione, &tag_TabDCIA::DenominazionePtr, tag_TabDCIA::kDenominazioneWidth},
    {CDatiContribuenteAllegati::kComuneSede, &tag_TabDCIA::ComuneSedePtr, tag_TabDCIA::kComuneSedeWidth},
    {CDatiContribuenteAllegati::kProvinciaSede, &tag_TabDCIA::ProvinciaSedePtr, tag_TabDCIA::kProvinciaSedeWidth},
    {CDatiContribuenteAllegati::kCFIntermediario, &tag_TabDCIA::CodiceFiscaleIntermediarioPtr,
     tag_TabDCIA::kCodiceFiscaleIntermediarioWidth},
    {CDatiContribuenteAllegati::kNumeroAlboCAF, &tag_TabDCIA::NumeroAlboCAFPtr, tag_TabDCIA::kNumeroAlboCAFWidth},
    {CDatiContribuenteAllegati::kDataImpegno, &tag_TabDCIA::DataImpegnoPtr, tag_TabDCIA::kDataImpegnoWidth},
};

// Gives the item that gets the focus when the user goes back to correct a problem.
int IdDelProblemaDCIA(ProblemaDatiContribuente::Campo c) {
  switch (c) {
    case ProblemaDatiContribuente::kCodiceFiscale:
      return CDatiContribuenteAllegati::kCodiceFiscale;
    case ProblemaDatiContribuente::kPartitaIVA:
      return CDatiContribuenteAllegati::kPartitaIVA;
    case ProblemaDatiContribuente::kCognome:
      return CDatiContribuenteAllegati::kCognome;
    case ProblemaDatiContribuente::kNome:
      return CDatiContribuenteAllegati::kNome;
    case ProblemaDatiContribuente::kDenominazione:
      return CDatiContribuenteAllegati::kDenominazione;
    case ProblemaDatiContribuente::kDataNascita:
      return CDatiContribuenteAllegati::kDataNascita;
    case ProblemaDatiContribuente::kDataImpegno:
      return CDatiContribuenteAllegati::kDataImpegno;
    case ProblemaDatiContribuente::kNumeroAlboCAF:
      return CDatiContribuenteAllegati::kNumeroAlboCAF;
    // Whatever has no case above leads to the intermediary's tax code, so the function always
    // returns an item of the dialog.
    default:
      return CDatiContribuenteAllegati::kCFIntermediario;
  }
}

// Creates the button, registers its id for CheckDlgButton and IsDlgButtonChecked, and joins it to
// the group that makes the choice exclusive. Placing it in a grid is left to the caller.
QRadioButton* RadioDCIA(CDialog* dlg, QButtonGroup* gruppo, int id, const char* testo) {
  auto* r = new QRadioButton(QString::fromUtf8(testo), dlg);
  dlg->SetDlgItem(id, r);
  gruppo->addButton(r);
  return r;
}

}  // namespace

CDatiContribuenteAllegati::CDatiContribuenteAllegati(QWidget* parent) : CChangeEditDlg(parent) {
  // Esci leaves: only OK keeps a change.
  m_Policy = EditPolicy::SaveOnOk().With(EscOnChange::Leave);
  setWindowTitle(QStringLiteral("Dati del contribuente e intermediario per elenchi"));
  auto* outer = new QVBoxLayout(this);

  auto* contribuente = new QGroupBox(QStringLiteral("Contribuente"), this);
  auto* g = new QGridLayout(contribuente);
  // The taxpayer kind and the sex sit in the same group box; without a button group for each pair
  // Qt would treat the four buttons as one choice, and ticking "M" would untick "Persona Fisica".
  auto* tipo = new QButtonGroup(this);
  g->addWidget(RadioDCIA(this, tipo, kPersonaGiuridica, "Persona giuridica"), 0, 0, 1, 2);
  g->addWidget(RadioDCIA(this, tipo, kPersonaFisica, "Persona Fisica"), 0, 2, 1, 2);
  orv::ui::Campo(this, g, 1, 0, kCodiceFiscale, "Codice Fiscale", "Alpha", 16);
  orv::ui::Campo(this, g, 1, 2, kPartitaIVA, "Partita IVA", "Alpha", 11);
  orv::ui::Campo(this, g, 2, 0, kCognome, "Cognome", "Alpha", 26);
  orv::ui::Campo(this, g, 2, 2, kNome, "Nome", "Alpha", 25);
  auto* sesso = new QButtonGroup(this);
  g->addWidget(RadioDCIA(this, sesso, kMaschio, "M"), 3, 1);
  g->addWidget(RadioDCIA(this, sesso, kFemmina, "F"), 3, 2);
  orv::ui::Campo(this, g, 4, 0, kDataNascita, "Data di nascita (GGMMAAAA)", "Alpha", 8);
  orv::ui::Campo(this, g, 5, 0, kLuogoNascita, "Luogo di nascita", "Alpha", 40);
  orv::ui::Campo(this, g, 5, 2, kProvinciaNascita, "Provincia", "Alpha", 2);
  orv::ui::Campo(this, g, 6, 0, kDenominazione, "Denominazione", "Alpha", 70, 3);
  orv::ui::Campo(this, g, 7, 0, kComuneSede, "Comune sede legale", "Alpha", 40);
  orv::ui::Campo(this, g, 7, 2, kProvinciaSede, "Provincia", "Alpha", 2);
  outer->addWidget(contribuente);

  auto* intermediario = new QGroupBox(QStringLiteral("Intermediario"), this);
  auto* gi = new QGridLayout(intermediario);
  orv::ui::Campo(this, gi, 0, 0, kCFIntermediario, "Codice Fiscale", "Alpha", 16);
  orv::ui::Campo(this, gi, 0, 2, kNumeroAlboCAF, "Num.Albo CAF", "Alpha", 5);
  auto* fornitura = new QButtonGroup(this);
  gi->addWidget(RadioDCIA(this, fornitura, kFornituraContribuente, "Comunicazione predisposta dal contribuente"), 1, 0,
                1, 4);
  gi->addWidget(RadioDCIA(this, fornitura, kFornituraIntermediario, "Comunicazione predisposta dall'intermediario"), 2,
                0, 1, 4);
  orv::ui::Campo(this, gi, 3, 0, kDataImpegno, "Data Impegno (GGMMAAAA)", "Alpha", 8);
  outer->addWidget(intermediario);

  outer->addLayout(orv::ui::RigaOkEsci(this, "&OK", "Esci dal programma"));

  // Text fields and radio buttons both end in OnChange, so any edit updates the OK button and the
  // enabled block.
  for (const CampoDCIA& c : kCampiDCIA) OnEvent(c.id, kEventChange, [this] { OnChange(); });
  for (int id :
       {kPersonaGiuridica, kPersonaFisica, kMaschio, kFemmina, kFornituraContribuente, kFornituraIntermediario})
    OnCommandId(id, [this] { OnChange(); });
}

// Runs both ways: from the items to m_Record when m_bSaveAndValidate is set, from m_Record to the
// items otherwise.
void CDatiContribuenteAllegati::DoDataExchange(CDataExchange* pDX) {
  for (const CampoDCIA& c : kCampiDCIA) DDX_ZEFInputChars(pDX, c.id, (m_Record.*c.campo)(), static_cast<int>(c.width));
  if (pDX->m_bSaveAndValidate) {
    // Each pair is stored as 0 or 1 by looking at its second button alone, so a pair with nothing
    // ticked counts as 0.
    m_Record.SetTipoContribuente(IsDlgButtonChecked(kPersonaFisica) ? 1 : 0);
    m_Record.SetSesso(IsDlgButtonChecked(kFemmina) ? 1 : 0);
    m_Record.SetTipoFornitura(IsDlgButtonChecked(kFornituraIntermediario) ? 1 : 0);
  } else {
    // Any value other than 0 ticks the second button of the pair.
    CheckDlgButton(m_Record.TipoContribuente() != 0 ? kPersonaFisica : kPersonaGiuridica, true);
    CheckDlgButton(m_Record.Sesso() != 0 ? kFemmina : kMaschio, true);
    CheckDlgButton(m_Record.TipoFornitura() != 0 ? kFornituraIntermediario : kFornituraContribuente, true);
  }
}

// The order matters: the record is read, copied as the term of comparison, shown with change
// events ignored, and only then compared by OnChange, which also enables the right block.
bool CDatiContribuenteAllegati::OnInitDialog() {
  GetDlgItem(IDOK)->setEnabled(false);
  m_Record.Clear();
  m_bLetto = gCommonRecord.GetRecordDatiContribuente(&m_Record) == 1;
  if (!m_bLetto) {
    // Nothing read (the record layer said why): nothing may be saved over it.
    m_Record.Clear();
    for (const CampoDCIA& c : kCampiDCIA) orv::ui::F(this, c.id).SetNoEdit(true);
  }
  // Also done after a failed read, so that both copies are the same cleared record and no
  // difference appears.
  m_Letto = m_Record;
  // Filling the items can raise their change events. Without this flag OnChange would read a
  // half-filled form back into m_Record and lose the values not shown yet.
  m_bCaricamento = true;
  UpdateData(false);
  m_bCaricamento = false;
  OnChange();
  return true;
}

void CDatiContribuenteAllegati::OnChange() {
  if (m_bCaricamento || !IsInitialized()) return;
  // Comes before the taxpayer kind is looked at, because it brings the radio button just clicked
  // into m_Record.
  ControllaModifiche();
  const bool fisica = m_Record.TipoContribuente() != 0;
  // A company has a name and a registered office, a natural person the personal data. The disabled
  // block is not emptied: its fields stay in the exchange and in the record.
  for (int id : {kDenominazione, kComuneSede, kProvinciaSede}) GetDlgItem(id)->setEnabled(!fisica);
  for (int id : {kCognome, kNome, kMaschio, kFemmina, kDataNascita, kLuogoNascita, kProvinciaNascita})
    GetDlgItem(id)->setEnabled(fisica);
}

bool CDatiContribuenteAllegati::ReadFields() {
  // With no record read the form is left alone, so m_Record stays equal to m_Letto whatever the
  // radio buttons show.
  if (m_bLetto) UpdateData(true);
  return true;
}

bool CDatiContribuenteAllegati::Differs() const {
  // Compares whole records. Bytes that the form does not show came from the same reading in both
  // copies, so they make no difference, and a change typed and then undone can compare equal
  // again.
  return std::memcmp(m_Record.bytes, m_Letto.bytes, tag_TabDCIA::kSize) != 0;
}

// True lets the save go on, either because no problem was found or because the user accepted the
// problems listed.
bool CDatiContribuenteAllegati::Check() {
  const std::vector<ProblemaDatiContribuente> problemi = ControllaDatiContribuente(m_Record);
  if (problemi.empty()) return true;
  const std::string testo = "Con questi dati i file telematici non possono essere creati:\n" +
                            TestoProblemiContribuente(problemi) + "\n\nMemorizzo comunque i dati ?";
  // "No" is the default button, so pressing Enter at once does not store the data.
  if (AfxMessageBox(testo, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES) return true;
  // The list is not empty here, so front() exists; the user is taken to the first problem.
  GotoDlgCtrl(GetDlgItem(IdDelProblemaDCIA(problemi.front().campo)));
  return false;
}

// Only the fields changed here are written: refused when another
// workstation changed one of them since it was read, and failed writes: the record layer says why; the dialog stays
// open.
bool CDatiContribuenteAllegati::Save() {
  // The three radio values are named by their setters; the text fields are added below from the
  // table.
  orv::CampiRecord campi = {orv::CampoDi(&tag_TabDCIA::SetTipoContribuente), orv::CampoDi(&tag_TabDCIA::SetSesso),
                            orv::CampoDi(&tag_TabDCIA::SetTipoFornitura)};
  // Serves only to measure: the distance from the start of its bytes to the accessor's pointer is
  // the field's offset, the same in any record. A field 40 bytes in gives 40.
  tag_TabDCIA r;
  for (const CampoDCIA& c : kCampiDCIA)
    campi.push_back({static_cast<uint32_t>((r.*c.campo)() - reinterpret_cast<char*>(r.bytes)),
                     static_cast<uint32_t>(c.width), false});
  // The write works on a copy, so a refusal or failure leaves m_Record and m_Letto as they were
  // and the edits can be tried again.
  tag_TabDCIA salvato = m_Record;
  const bool ok = InTransazione([&] {
    return gCommonRecord.PutTabellaCampi(salvato.bytes, m_Letto.bytes, m_Letto.bytes, tag_TabDCIA::kSize,
                                         tag_TabDCIA::kCodice, kDoveDCIA, campi) == 1;
  });
  // Both copies take the record as it came back from the write, so the form no longer differs and
  // a later save is compared with the new state.
  if (ok) m_Record = m_Letto = salvato;
  return ok;
}
