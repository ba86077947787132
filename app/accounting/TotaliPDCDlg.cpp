// The elaborations of the account totals and of the VAT causals of the
// movements, on the batch progress dialog.
#include "TotaliPDCDlg.h"

#include <QLabel>
#include <QPushButton>

#include "Btrieve.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "Riallineamenti.h"

CAzzeraTotaliPDC::CAzzeraTotaliPDC(QWidget* parent) : CDlgAvanzamento(parent) {}

// m_bNuovoEsercizio is read here to choose the text, so the caller must set it before the dialog
// opens. It changes the message only, not what Elabora runs.
bool CAzzeraTotaliPDC::OnInitDialog() {
  CDlgAvanzamento::OnInitDialog();
  setWindowTitle("Azzeramento totali");
  Messaggio()->setText(m_bNuovoEsercizio
                           ? "Verranno azzerati, nel nuovo esercizio, i totali Dare e Avere\n"
                             "di Mastri, Sottoconti, Clienti e Fornitori.\n"
                             "Clicca sul pulsante 'Procedi' per continuare"
                           : "\nVerranno azzerati i totali Dare Avere di Mastri, Sottoconti, Clienti e Fornitori");
  return true;
}

// Runs the clearing as one step of the progress dialog and turns its status into a message.
void CAzzeraTotaliPDC::Elabora() {
  const int status = EseguiPasso([this] { return AzzeraTotaliPDC(*this); });
  // Reaching the end of the file is the good outcome: the pass has gone through its records to the
  // last. Status 0, usually success in Btrieve, here means that the pass ended before that.
  if (status == B_END_OF_FILE) {
    win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK);
    return;
  }
  // Stopped (status 0) or failed: part of the totals is cleared.
  win::AfxMessageBox(std::string(status == 0 ? "L'azzeramento è stato interrotto.\n"_cp
                                             : "L'azzeramento non è stato portato a termine correttamente.\n"_cp) +
                         "Gli importi negli archivi sono incongruenti\nRieseguire l'elaborazione.",
                     win::MB_ICONERROR);
}

CRiaggiornaImportiPDC::CRiaggiornaImportiPDC(QWidget* parent) : CDlgAvanzamento(parent) {}

bool CRiaggiornaImportiPDC::OnInitDialog() {
  CDlgAvanzamento::OnInitDialog();
  setWindowTitle("Riaggiornamento importi");
  Messaggio()->setText("Verranno riaggiornati i totali Dare Avere di Mastri, Sottoconti, Clienti e Fornitori");
  // Posted so that the setup of the dialog is finished before the elaboration begins. m_bAutoStart
  // must be set before the dialog opens.
  if (m_bAutoStart) PostMessage(WM_DIALOG_ACTION);
  return true;
}

// Unlike CAzzeraTotaliPDC, gives a stopped run and a failed one the same message, since both leave
// the totals incomplete and call for a new run.
void CRiaggiornaImportiPDC::Elabora() {
  const int status = EseguiPasso([this] { return RiaggiornaImportiPDC(*this); });
  if (status == B_END_OF_FILE)
    win::AfxMessageBox("L'elaborazione è terminata correttamente."_cp, win::MB_ICONINFORMATION);
  else
    win::AfxMessageBox("L'elaborazione non è stata portata a termine correttamente.\n"_cp
                       "Gli importi negli archivi sono incongruenti\nRieseguire l'elaborazione.",
                       win::MB_ICONERROR);
}

CRiallineaCauIVAInMovCon::CRiallineaCauIVAInMovCon(QWidget* parent) : CDlgAvanzamento(parent) {}

bool CRiallineaCauIVAInMovCon::OnInitDialog() {
  CDlgAvanzamento::OnInitDialog();
  setWindowTitle("Riallinea causali IVA in MCO");
  Messaggio()->setText("Verranno riallineati i dati delle causali IVA nei movimenti contabili.");
  // The same posted start as in CRiaggiornaImportiPDC.
  if (m_bAutoStart) PostMessage(WM_DIALOG_ACTION);
  return true;
}

// The notices are gathered during the pass and shown together afterwards, so no notice box
// interrupts the scan.
void CRiallineaCauIVAInMovCon::Elabora() {
  DestinoAvvisi avvisi;
  const int status = EseguiPasso([this, &avvisi] { return RiallineaCausaliIVAMovCon(*this, avvisi); });
  // Shown before the outcome is tested, so the notices of a stopped or failed pass appear too.
  MostraAvvisi(avvisi.PrendiAvvisi());
  // A complete pass ends without a message of its own; a stop counts as not completed.
  if (status != B_END_OF_FILE)
    win::AfxMessageBox("L'elaborazione non è stata portata a termine correttamente."_cp, win::MB_ICONERROR);
}
