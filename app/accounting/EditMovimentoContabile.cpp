// The accounting-movement edit: header, causal and pages.
#include "EditMovimentoContabile.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonContabilita.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "PaginaCorrispettivi.h"
#include "PaginaFatture.h"
#include "PagineMovimento.h"
#include "ReportList.h"
#include "RegistrazioniContabili.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "TableDecl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace orv::accounting;
using namespace win;

namespace {
// Two causals count as different when one of their three register numbers differs, whatever their
// codes say. Two codes that both post to sales register 1 are interchangeable, while sales
// register 1 against sales register 2 is already a different kind, although both are sales.
bool Diversi(const tag_CCO& a, const tag_CCO& b) {
  return a.RegistroIVAAcquisti() != b.RegistroIVAAcquisti() || a.RegistroIVAVendite() != b.RegistroIVAVendite() ||
         a.RegistroCorrispettivi() != b.RegistroCorrispettivi();
}
}  // namespace

// Builds the header fields, the pages and the buttons, and ties the header's events to the checks.
// Nothing is loaded here, because m_nModo and m_Movimento are set by the caller after construction
// and read in OnInitDialog.
CEditMovimentoContabile::CEditMovimentoContabile(QWidget* parent) : win::CDialog(parent) {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.Adatta(40);  // the whole length shows
  righe.Riga("Causale").Campo(kCausale, "Alpha uppercase", 12);
  auto* des = new QLineEdit(this);
  des->setReadOnly(true);
  des->setFocusPolicy(Qt::NoFocus);
  righe.Metti(des, kDesCausale, 3);
  auto* cerca = new QToolButton(this);
  cerca->setText("...");
  cerca->setToolTip("Cerca");
  righe.Metti(cerca, kCercaCausale);
  righe.Riga("Data di Registrazione").Campo(kDataRegistrazione, "Date DD MM YYYY", 10);
  righe.Etichetta("Data Documento").Campo(kDataDocumento, "Date DD MM YYYY", 10);
  righe.Riga("N. Attività").Campo(kAttivita, "Integer", 4).Etichetta("Riferimento").Campo(kRiferimento, "Integer", 6);
  righe.Riga("Documento").Campo(kDocumento, "Alpha", 15).Etichetta("Descrizione").Campo(kDescrizione, "Alpha", 15);
  auto* testo = new QLabel(this);
  testo->setAlignment(Qt::AlignRight);
  SetDlgItem(kTestoModo, testo);
  grid->addWidget(testo, 4, 3, 1, 3);

  tab_ = new CXTabCtrl(this);
  SetDlgItem(kTab, tab_);
  top->addWidget(tab_, 1);
  normale_ = new CEditMovimentoContabileNormale(this, tab_);
  fatture_ = new CEditMovimentoContabileFatture(this, tab_);
  corrispettivi_ = new CEditMovimentoContabileCorrispettivi(this, tab_);
  righe_ = new CEditMovimentoContabileListMov(this, tab_);
  // The order of these calls fixes the page numbers used elsewhere as literals: 0 ordinary, 1
  // invoice, 2 receipts, 3 rows. AttivaPagina, IsTabEnabled and SelectTab depend on it.
  tab_->AddTab(normale_, "Movimenti");
  tab_->AddTab(fatture_, "Fattura");
  tab_->AddTab(corrispettivi_, "Corrispettivi");
  tab_->AddTab(righe_, "Righe Movimento");
  // The pages stay closed until ControllaTestata finds the header complete.
  tab_->setEnabled(false);

  auto* fondo = new QHBoxLayout();
  top->addLayout(fondo);
  fondo->addStretch(1);
  auto* ok = new QPushButton("&OK", this);
  ok->setToolTip("Conferma");
  // OK serves the delete mode and is enabled only there, in OnInitDialog. With auto-default off on
  // both buttons, Enter in a header field does not press them.
  ok->setEnabled(false);
  ok->setAutoDefault(false);
  auto* esci = new QPushButton("Esci", this);
  esci->setToolTip("Annulla");
  esci->setAutoDefault(false);
  fondo->addWidget(ok);
  fondo->addWidget(esci);
  SetDlgItem(win::IDOK, ok);
  SetDlgItem(win::IDCANCEL, esci);
  SetButtonsPart(fondo);
  resize(1240, 700);  // the amounts of the lists in sight

  OnEvent(kCausale, win::kEventLostFocus, [this] { OnCausaleKillFocus(); });
  for (int id : {kDataRegistrazione, kDataDocumento}) OnEvent(id, win::kEventLostFocus, [this] { ControllaTestata(); });
  // A new activity or reference goes through AggiornaRiferimento, which may propose a number and
  // itself ends in ControllaTestata, so the completeness check follows here too.
  for (int id : {kAttivita, kRiferimento}) OnEvent(id, win::kEventLostFocus, [this] { AggiornaRiferimento(); });
  for (int id : {kDocumento, kDescrizione}) OnEvent(id, win::kEventChange, [this] { CopiaDocumentoDescrizione(); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  // Only a search posted with 0 is for the causal field; another value is ignored.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    if (w == 0) OnFieldSearch();
    return 0;
  });
  OnMessage(WM_DIALOG_ACTION, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnVaiAllaPagina();
    return 0;
  });
}

CEditMovimentoContabile::~CEditMovimentoContabile() = default;

// Prepares the dialog for its mode. A new movement needs only today's date and the focus on the
// causal; on modify and delete the causal record is read first, then the header is shown, then the
// page for its type is opened and loaded. That order matters, as the later steps read what the
// earlier ones set.
bool CEditMovimentoContabile::OnInitDialog() {
  std::string titolo = "Scheda Movimento Contabile - ";
  AppendEditModeText(titolo, m_nModo);
  setWindowTitle(QString::fromStdString(win::Cp1252ToUtf8(titolo)));
  // The warning does not stop the dialog. It appears when the parameters were read and one of the
  // four VAT master or account numbers is 0.
  if (gCommonRecord.GetParametriContabilita(&m_Parametri) &&
      (m_Parametri.MastroIVAVendite() == 0 || m_Parametri.ContoIVAVendite() == 0 ||
       m_Parametri.MastroIVAAcquisti() == 0 || m_Parametri.ContoIVAAcquisti() == 0))
    AfxMessageBox("Attenzione!\nMancano alcuni dati dei mastri e dei conti IVA\nnei parametri operativi.\nControllare",
                  MB_OK | MB_ICONSTOP);
  m_Memorizzato = m_Movimento;
  // A new movement stops here: no page is active until a causal is chosen, and testataCaricata_
  // stays empty, which OnCancel later sees as a changed header.
  if (m_nModo == kInserimento) {
    CZEFInput::FromItem(this, kDataRegistrazione).SetEditDate(gUtil.DatNow());
    FocusCausale();
    return true;
  }
  m_Causale.Clear();
  m_Causale.SetCodice(m_Movimento.Causale());
  gCommonRecord.GetRecordCausaleContabile(&m_Causale);
  // The stored causal becomes the one to compare with, so that ApplicaCausale can refuse a change
  // to other registers once rows exist.
  m_CausalePrec = m_Causale;
  // The fields must be filled before AttivaPagina. That call ends in AggiornaRiferimento and
  // ControllaTestata, which copy the fields back into m_Movimento; with empty fields they would
  // wipe the loaded dates, activity and reference.
  MostraTestata();
  CCommonContabilita cc;
  m_nTipoMovimento = cc.GetTipoMovimento(&m_Causale);
  switch (m_nTipoMovimento) {
    case 0:
      normale_->InitRighe();
      AttivaPagina(0);
      normale_->CaricaMovimento();
      break;
    case MCO_FATTURA_EMESSA:
    case MCO_FATTURA_RICEVUTA:
      fatture_->InitRighe();
      AttivaPagina(1);
      fatture_->ImpostaTipoFattura(m_nTipoMovimento);
      fatture_->CaricaMovimento();
      break;
    case MCO_CORRISPETTIVI:
      corrispettivi_->InitRighe();
      AttivaPagina(2);
      corrispettivi_->CaricaMovimento();
      break;
    default:
      break;
  }
  // In delete mode the tab control is open so that the movement can be looked at, but the three
  // entry pages and the header fields take no input. ControllaTestata leaves the tab control alone
  // in this mode.
  if (m_nModo == kCancellazione) {
    tab_->setEnabled(true);
    for (QWidget* p :
         {static_cast<QWidget*>(normale_), static_cast<QWidget*>(fatture_), static_cast<QWidget*>(corrispettivi_)})
      p->setEnabled(false);
    GetDlgItem(kCercaCausale)->setEnabled(false);
    for (int id : {kCausale, kDataRegistrazione, kDataDocumento, kAttivita, kRiferimento, kDescrizione, kDocumento})
      CZEFInput::FromItem(this, id).SetNoEdit(true);
    GetDlgItem(win::IDOK)->setEnabled(true);
    SetDlgItemText(kTestoModo, "Cancellazione del movimento");
  }
  // Taken last, once the fields show the loaded movement, so that OnCancel can tell the user's
  // changes from the loading.
  testataCaricata_ = TestiTestata();
  return true;
}

// Returns the seven header fields as text in a fixed order, so that two snapshots can be compared
// with one !=. It is the text that counts, not the value behind it.
std::vector<std::string> CEditMovimentoContabile::TestiTestata() const {
  std::vector<std::string> t;
  for (int id : {kCausale, kDataRegistrazione, kDataDocumento, kAttivita, kRiferimento, kDocumento, kDescrizione})
    t.push_back(CZEFInput::FromItem(this, id).GetEditText());
  return t;
}

// The causal's code and description come from m_Causale, the rest from m_Movimento, so the causal
// record must have been read before this is called.
void CEditMovimentoContabile::MostraTestata() {
  CZEFInput::FromItem(this, kCausale).SetEditText(m_Causale.Codice(), 12);
  SetDlgItemText(kDesCausale, m_Causale.Descrizione());
  CZEFInput::FromItem(this, kDataRegistrazione).SetEditDate(m_Movimento.DataRegistrazione());
  CZEFInput::FromItem(this, kDataDocumento).SetEditDate(m_Movimento.DataDocumento());
  CZEFInput::FromItem(this, kAttivita).SetEditValueLong(m_Movimento.Attivita());
  CZEFInput::FromItem(this, kRiferimento).SetEditValueLong(m_Movimento.Riferimento());
  CZEFInput::FromItem(this, kDocumento).SetEditText(m_Movimento.Documento(), 15);
  CZEFInput::FromItem(this, kDescrizione).SetEditText(m_Movimento.Descrizione(), 15);
}

void CEditMovimentoContabile::FocusCausale() { GotoDlgCtrl(GetDlgItem(kCausale)); }

// Runs when the causal field is left. The typed code is looked up in a local record and replaces
// m_Causale only when it exists, so a refused code can be undone from m_Causale.
void CEditMovimentoContabile::OnCausaleKillFocus() {
  if (m_nModo == kCancellazione) return;
  CZEFInput campo = CZEFInput::FromItem(this, kCausale);
  const std::string codice = campo.GetEditText();
  // An emptied field changes nothing: m_Causale and the header keep the last accepted causal.
  if (codice.empty()) return;
  tag_CCO letta;
  letta.SetCodice(codice);
  // Leaving the field with the same code must stop here. ApplicaCausale would otherwise clear the
  // rows of a new movement merely because the user tabbed through. Both codes are compared as
  // stored fields of fixed width, since SetCodice has put the typed one in the same form.
  if (std::memcmp(letta.CodicePtr(), m_Causale.CodicePtr(), m_Causale.kCodiceWidth) == 0) return;
  if (!gCommonRecord.CheckRecordCausaleContabile(&letta)) {
    // A code typed by hand that names no causal: refused.
    AfxMessageBox(win::Format("La causale contabile \"%s\" non esiste.", codice.c_str()), MB_OK | MB_ICONEXCLAMATION);
    campo.SetEditText(m_Causale.Codice(), 12);
    SetDlgItemText(kDesCausale, m_Causale.Descrizione());
    return;
  }
  m_Causale = letta;
  campo.SetEditText(m_Causale.Codice(), 12);
  SetDlgItemText(kDesCausale, m_Causale.Descrizione());
  ApplicaCausale();
}

// Unlike leaving the field, a choice from the search goes on to ApplicaCausale even when it is the
// causal already in use. A search closed without a choice leaves things as they were.
void CEditMovimentoContabile::OnFieldSearch() {
  if (m_nModo == kCancellazione) return;
  const std::string codice = CZEFInput::FromItem(this, kCausale).GetEditText();
  tag_CCO scelta;
  CZEFInput cod = CZEFInput::FromItem(this, kCausale);
  if (CCommonTabelle().SelectCausaleContabile(codice.c_str(), &scelta)) {
    m_Causale = scelta;
    cod.SetEditText(m_Causale.Codice(), 12);
    SetDlgItemText(kDesCausale, m_Causale.Descrizione());
    ApplicaCausale();
  }
}

// Makes m_Causale the causal of the movement, or puts the previous one back. The caller has
// already set m_Causale and the fields; this method checks it against m_CausalePrec, copies it
// into the header and opens the page for its type.
void CEditMovimentoContabile::ApplicaCausale() {
  // With fewer than two rows in each of the three lists nothing counts as entered, so the previous
  // causal is forgotten and a causal of another kind is accepted.
  if (normale_->Lista()->rowCount() < 2 && fatture_->Lista()->rowCount() < 2 && corrispettivi_->Lista()->rowCount() < 2)
    m_CausalePrec.Clear();
  // An all-zero m_CausalePrec means there is nothing to compare with. Otherwise, with rows
  // present, a change from sales register 1 to a receipts register is refused: record, code and
  // description go back to the previous causal, and the header has not been touched yet.
  if (!IsNullField(m_CausalePrec.bytes, sizeof m_CausalePrec.bytes) && Diversi(m_CausalePrec, m_Causale)) {
    m_Causale = m_CausalePrec;
    CZEFInput::FromItem(this, kCausale).SetEditText(m_Causale.Codice(), 12);
    SetDlgItemText(kDesCausale, m_Causale.Descrizione());
    AfxMessageBox("Causale contabile non utilizzabile in quanto di tipo diverso\n"
                  "da quella precedentemente selezionata.\n"
                  "Per usare una causale di tipo diverso, annullare tutto oppure\n"
                  "uscire dal programma, rientrare e quindi selezionare la causale.",
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CCommonContabilita cc;
  const int tipo = cc.GetTipoMovimento(&m_Causale);
  // Type, code and flags must be in m_Movimento before AttivaPagina, which passes the header to
  // GetNextRiferimento and tests its causal for completeness.
  m_Movimento.SetTipoMovimento(static_cast<int16_t>(tipo));
  m_Movimento.SetCausale(m_Causale.Codice());
  std::memcpy(m_Movimento.FlagsCausalePtr(), m_Causale.FlagsCausalePtr(), m_Causale.kFlagsCausaleWidth);
  m_nTipoMovimento = tipo;
  m_CausalePrec = m_Causale;
  // Only a new movement has its page emptied. On modify the loaded rows survive a change to a
  // causal with the same registers.
  const bool nuovo = m_nModo == kInserimento;
  switch (tipo) {
    case 0:
      if (nuovo) normale_->AzzeraMovimento();
      normale_->InitRighe();
      AttivaPagina(0);
      ControllaTestata();
      break;
    case MCO_FATTURA_EMESSA:
    case MCO_FATTURA_RICEVUTA:
      if (nuovo) fatture_->AzzeraMovimento();
      fatture_->InitRighe();
      AttivaPagina(1);
      fatture_->ImpostaTipoFattura(tipo);
      break;
    case MCO_CORRISPETTIVI:
      if (nuovo) corrispettivi_->AzzeraMovimento();
      corrispettivi_->InitRighe();
      AttivaPagina(2);
      break;
    default:
      break;
  }
}

// Leaves one entry page usable and shows it. Page 3, the rows, is not touched by the loop. The
// reference is then brought up to date, because the type just chosen may call for one.
void CEditMovimentoContabile::AttivaPagina(int n) {
  for (int i = 0; i < 3; ++i) tab_->EnableTab(i, i == n);
  tab_->SelectTab(n);
  AggiornaRiferimento();
}

// Takes activity and reference from the fields into the header and, on a new movement, asks for
// the next reference. It ends in the header check, since an invoice without a reference is not
// complete.
void CEditMovimentoContabile::AggiornaRiferimento() {
  const int16_t attivita = static_cast<int16_t>(CZEFInput::FromItem(this, kAttivita).GetEditValue());
  const int16_t riferimento = static_cast<int16_t>(CZEFInput::FromItem(this, kRiferimento).GetEditValue());
  // A stored movement keeps the reference typed by the user. A new one asks for a number unless
  // the header already holds the same activity and the same non-zero reference: with 1 and 25 in
  // both places nothing happens, while emptying the field to 0 asks again.
  if (m_nModo != kInserimento) {
    m_Movimento.SetAttivita(attivita);
    m_Movimento.SetRiferimento(riferimento);
  } else if (!(m_Movimento.Attivita() == attivita && riferimento != 0 && m_Movimento.Riferimento() == riferimento)) {
    m_Movimento.SetAttivita(attivita);
    m_Movimento.SetRiferimento(riferimento);
    // An invoice gets the next reference of its register; any other type
    // keeps what was typed in the field and 0 in the header.
    CCommonContabilita cc;
    const int proposto = cc.GetNextRiferimento(&m_Movimento);
    MostraAvvisi(cc.PrendiAvvisi());
    // The field shows the reference now in the header, not the returned value, which only says
    // whether there is one to show. Once field and header agree, leaving the field again does not
    // ask for another number.
    if (proposto) CZEFInput::FromItem(this, kRiferimento).SetEditValueLong(m_Movimento.Riferimento());
  }
  ControllaTestata();
}

// Copies dates and movement type into the header, decides whether the header is complete and opens
// or closes the tab control accordingly. It shows no message; OnVaiAllaPagina is the one that
// explains what is missing.
bool CEditMovimentoContabile::ControllaTestata() {
  m_Movimento.SetDataRegistrazione(CZEFInput::FromItem(this, kDataRegistrazione).GetEditDate());
  m_Movimento.SetDataDocumento(CZEFInput::FromItem(this, kDataDocumento).GetEditDate());
  CCommonContabilita cc;
  // The type is worked out again from m_Causale, so the member and the header's copy cannot drift
  // apart.
  m_nTipoMovimento = cc.GetTipoMovimento(&m_Causale);
  m_Movimento.SetTipoMovimento(static_cast<int16_t>(m_nTipoMovimento));
  const double reg = m_Movimento.DataRegistrazione(), doc = m_Movimento.DataDocumento();
  const bool fattura = m_nTipoMovimento == MCO_FATTURA_EMESSA || m_nTipoMovimento == MCO_FATTURA_RICEVUTA;
  // The document date may be missing only for type 0, and a missing one counts as 0, so it passes
  // reg >= doc. An invoice registered on 10 March with a document of 12 March is incomplete; with
  // a document of 8 March it passes if the fiscal year, causal and reference are also right.
  const bool completa = reg != 0 && (doc != 0 || m_nTipoMovimento == 0) && reg >= doc && DataNellEsercizio(reg) &&
                        !IsNullField(m_Movimento.CausalePtr(), m_Movimento.kCausaleWidth) &&
                        (!fattura || m_Movimento.Riferimento() != 0);
  if (m_nModo != kCancellazione) tab_->setEnabled(completa);
  // The invoice page's own flag is tested besides the type, because the type can be set before
  // AttivaPagina has switched to that page.
  if (completa && tab_->IsTabEnabled(1) && fattura) fatture_->AggiornaRighe();
  return completa;
}

void CEditMovimentoContabile::MostraPagina(int n) { tab_->SelectTab(n); }

void CEditMovimentoContabile::MostraRighe(const CMovConArray* righe) { righe_->MostraRighe(righe); }

// Runs while the user types. The old texts are taken before the header is overwritten: the pages
// receive them as arguments and can compare them with the new ones in the header.
void CEditMovimentoContabile::CopiaDocumentoDescrizione() {
  const std::string documento = m_Movimento.Documento(), descrizione = m_Movimento.Descrizione();
  CopyStrToField(m_Movimento.DocumentoPtr(), CZEFInput::FromItem(this, kDocumento).GetEditText(),
                 m_Movimento.kDocumentoWidth);
  CopyStrToField(m_Movimento.DescrizionePtr(), CZEFInput::FromItem(this, kDescrizione).GetEditText(),
                 m_Movimento.kDescrizioneWidth);
  for (CPaginaEntrata* p : {static_cast<CPaginaEntrata*>(normale_), static_cast<CPaginaEntrata*>(fatture_),
                            static_cast<CPaginaEntrata*>(corrispettivi_)})
    p->SeguiTestiTestata(documento, descrizione);
}

// Called by a page after its save. On modify the number is already in the header; for a new
// movement it is read back as the last key, and a failed read leaves m_nUltimoMemorizzato as it
// was.
void CEditMovimentoContabile::DopoMemorizzazione() {
  if (m_nModo != kInserimento) {
    m_nUltimoMemorizzato = m_Movimento.Numero();
    return;
  }
  int32_t ultimo = 0;
  CCommonContabilita cc;
  if (cc.GetLastKeyMovCon(&ultimo, nullptr)) m_nUltimoMemorizzato = ultimo;
  MostraAvvisi(cc.PrendiAvvisi());
  CZEFInput::FromItem(this, kDataDocumento).SetEditDate(0);
  CZEFInput::FromItem(this, kDocumento).SetEditText("", 15);
  CZEFInput::FromItem(this, kDescrizione).SetEditText("", 15);
  // The header is cleared directly as well as the fields, so it does not depend on the fields'
  // change events.
  m_Movimento.SetDataDocumento(0);
  CopyStrToField(m_Movimento.DocumentoPtr(), "", m_Movimento.kDocumentoWidth);
  CopyStrToField(m_Movimento.DescrizionePtr(), "", m_Movimento.kDescrizioneWidth);
  // With the document date now 0, this closes the pages for invoices and receipts until a new date
  // is given. Type 0 needs no document date, so its page stays open for the next entry.
  ControllaTestata();
}

// Moves from the header to the first field of the active page, or says why it cannot. Missing data
// is reported first, then the order of the dates, then the fiscal year, so that a date is compared
// only when the required ones are there.
void CEditMovimentoContabile::OnVaiAllaPagina() {
  ControllaTestata();
  // One bit for each missing item: 1 registration date, 2 document date, 4 causal, 8 reference.
  int manca = 0;
  if (m_Movimento.DataRegistrazione() == 0) manca |= 1;
  if (m_Movimento.DataDocumento() == 0 && m_Movimento.TipoMovimento() != 0) manca |= 2;
  if (IsBlankField(m_Movimento.CausalePtr(), m_Movimento.kCausaleWidth)) manca |= 4;
  const bool fattura = m_nTipoMovimento == MCO_FATTURA_EMESSA || m_nTipoMovimento == MCO_FATTURA_RICEVUTA;
  if (fattura && m_Movimento.Riferimento() == 0) manca |= 8;
  if (manca) {
    std::vector<const char*> parole;
    const char* nomi[4] = {"data di registrazione", "data del documento", "causale", "riferimento"};
    // The words are collected in the order of the bits, so the first free place in parole is the
    // lowest missing item. With 10, that is 2 + 8, parole holds the document date and the
    // reference.
    for (int i = 0; i < 4; ++i)
      if (manca & (1 << i)) parole.push_back(nomi[i]);
    std::string t;
    // The cases group the masks by how many words there are and by article: the first three words
    // take "la", the reference takes "il". The named cases cover 1 to 14, so the default is
    // reached only with 15, when parole[3] exists.
    switch (manca) {
      case 1:
      case 2:
      case 4:
        t = win::Format("Manca la %s.", parole[0]);
        break;
      case 3:
      case 5:
      case 6:
        t = win::Format("Mancano la %s e la %s.", parole[0], parole[1]);
        break;
      case 7:
        t = win::Format("Mancano la %s, la %s e la %s.", parole[0], parole[1], parole[2]);
        break;
      case 8:
        t = win::Format("Manca il %s.", parole[0]);
        break;
      case 9:
      case 10:
        t = win::Format("Mancano la %s e il %s.", parole[0], parole[1]);
        break;
      case 11:
      case 13:
      case 14:
        t = win::Format("Mancano la %s, la %s e il %s.", parole[0], parole[1], parole[2]);
        break;
      case 12:
        t = win::Format("Mancano la %s e il %s.", parole[0], parole[1]);
        break;
      default:
        t = win::Format("Mancano la %s, la %s, la %s e il %s.", parole[0], parole[1], parole[2], parole[3]);
    }
    AfxMessageBox("Attenzione! " + t);
    return;
  }
  if (m_Movimento.DataDocumento() > m_Movimento.DataRegistrazione()) {
    AfxMessageBox("La data del documento deve essere\ninferiore o uguale alla\ndata di registrazione.");
    return;
  }
  if (!DataNellEsercizio(m_Movimento.DataRegistrazione())) {
    AfxMessageBox(win::Format("La data di registrazione deve essere\nnell'esercizio %d.", gEsercizio));
    return;
  }
  // The header may pass the messages above and still leave the tab control closed; there is then
  // no field to go to.
  if (!tab_->isEnabled()) return;
  switch (m_nTipoMovimento) {
    case 0:
      if (tab_->IsTabEnabled(0)) {
        // The header texts are copied only while nothing has been entered, so that coming back
        // with Page Down does not overwrite a pair being written.
        if (normale_->Lista()->rowCount() < 2) normale_->CopiaTestiTestata();
        normale_->GotoDlgCtrl(normale_->GetDlgItem(CEditMovimentoContabileNormale::kDare));
      }
      break;
    case MCO_FATTURA_EMESSA:
    case MCO_FATTURA_RICEVUTA:
      if (tab_->IsTabEnabled(1)) fatture_->GotoDlgCtrl(fatture_->GetDlgItem(CEditMovimentoContabileFatture::kCliFor));
      break;
    case MCO_CORRISPETTIVI:
      if (tab_->IsTabEnabled(2))
        corrispettivi_->GotoDlgCtrl(corrispettivi_->GetDlgItem(CEditMovimentoContabileCorrispettivi::kDare));
      break;
    default:
      break;
  }
}

// Page Down goes to the page and F1 searches the causal. Both are posted, so they run after the
// key has been handled, and the key still goes on to the base class.
bool CEditMovimentoContabile::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_PageDown) {
      PostMessage(WM_DIALOG_ACTION);
    } else if (event->key() == Qt::Key_F1) {
      int id = GetDlgCtrlID(target);
      // The focus may sit on an inner widget without an id, so the parent is tried before giving
      // up.
      if (id < 0 && target->parentWidget()) id = GetDlgCtrlID(target->parentWidget());
      if (id == kCausale) PostMessage(WM_FIELD_SEARCH, 0);
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

void CEditMovimentoContabile::OnOK() {
  fatture_->SalvaLarghezzeColonne();
  normale_->SalvaLarghezzeColonne();
  righe_->SalvaLarghezzeColonne();
  // Answering no skips the delete, and the dialog closes all the same.
  if (m_nModo == kCancellazione && AskConfirmDelete() == win::IDYES) {
    // This is created before the delete and asked only after the warnings have been shown, when
    // CancellaMovimento has returned 0.
    const DettoDalPasso passo;
    DestinoAvvisi avvisi;
    const int cancellato = CancellaMovimento(&m_Movimento, avvisi);
    MostraAvvisi(avvisi.PrendiAvvisi());
    if (!cancellato) passo.SeNonDetto("Il movimento non è stato cancellato."_cp);
  }
  EndDialog(win::IDOK);
}

// Decides whether closing would lose work. Delete mode closes at once; on the ordinary and invoice
// pages a question appears if an entry is under way, with No as the default button.
void CEditMovimentoContabile::OnCancel() {
  fatture_->SalvaLarghezzeColonne();
  normale_->SalvaLarghezzeColonne();
  righe_->SalvaLarghezzeColonne();
  if (m_nModo == kCancellazione) {
    EndDialog(win::IDCANCEL);
    return;
  }
  if (tab_->isEnabled() && tab_->IsTabEnabled(0)) {
    const CMConArray& c = normale_->Coppie();
    // An entry is under way when the first pair has an account on either side. The question is the
    // last operand, so it is asked only when the tests before it hold.
    if (!c.empty() && (c[0].ContoDare() != 0 || c[0].ContoAvere() != 0) &&
        AfxMessageBox("È in corso la registrazione di un movimento.\n\nVuoi uscire comunque?"_cp,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != win::IDYES) {
      normale_->setFocus();
      return;
    }
  } else if (tab_->isEnabled() && tab_->IsTabEnabled(1)) {
    // An entry left as it was loaded (a posted invoice looked at) closes.
    const CCParArray& l = fatture_->Linee();
    // For an invoice the first line must have an account and something must have changed, on the
    // page or in the header texts. On a new movement testataCaricata_ is empty, so the seven
    // current texts always differ from it.
    if (!l.empty() && l[0].Conto() != 0 && (fatture_->Modificata() || TestiTestata() != testataCaricata_) &&
        AfxMessageBox("È in corso la registrazione o la modifica di una fattura.\n\nVuoi uscire comunque?"_cp,
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != win::IDYES) {
      fatture_->setFocus();
      return;
    }
  }
  EndDialog(win::IDCANCEL);
}
