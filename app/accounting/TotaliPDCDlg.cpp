// The progress dialog of the account totals and its two elaborations.
#include "TotaliPDCDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <climits>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "Format.h"
#include "MessageBox.h"

CDlgTotaliPDC::CDlgTotaliPDC(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("...");
  auto* layout = new QGridLayout(this);
  messaggio_ = new QLabel("\nTitolo", this);
  messaggio_->setWordWrap(true);
  barra_ = new QProgressBar(this);
  letti_ = new QLabel("0", this);
  record_ = new QLabel(this);
  procedi_ = new QPushButton("&Procedi", this);
  procedi_->setToolTip("Elabora");
  auto* esci = new QPushButton("Esci", this);
  esci->setToolTip("Annulla l'operazione");
  layout->addWidget(messaggio_, 0, 0, 1, 4);
  layout->addWidget(barra_, 1, 0, 1, 4);
  layout->addWidget(new QLabel("Record letti", this), 2, 0);
  layout->addWidget(letti_, 2, 1);
  layout->addWidget(record_, 2, 2, 1, 2);
  layout->addWidget(procedi_, 3, 2);
  layout->addWidget(esci, 3, 3);
  SetDlgItem(1778, messaggio_);
  SetDlgItem(1303, barra_);
  SetDlgItem(1519, letti_);
  SetDlgItem(1323, record_);
  SetDlgItem(1517, procedi_);
  SetDlgItem(win::IDCANCEL, esci);
  SetDefID(1517);
  OnCommandId(1517, [this] { OnProcedi(); });
  OnMessage(WM_DIALOG_ACTION, [this](win::WPARAM, win::LPARAM) {
    if (!m_bRunning) {
      Elabora();
      EndDialog(win::IDOK);
    }
    return win::LRESULT{0};
  });
}

void CDlgTotaliPDC::OnProcedi() {
  if (m_bRunning) {
    m_bRunning = 0;  // the scan stops after the record in hand
    return;
  }
  Elabora();
}

void CDlgTotaliPDC::Inizio(long totale) {
  barra_->setRange(0, static_cast<int>(totale < 0 ? 0 : totale > INT_MAX ? INT_MAX : totale));
  barra_->setValue(0);
}

void CDlgTotaliPDC::Record(long letti, const std::string& testo) {
  letti_->setText(QString::fromStdString(win::Format("%ld", letti)));
  record_->setText(win::Cp1252ToQString(testo.data(), testo.size()));
  if (letti <= barra_->maximum()) barra_->setValue(static_cast<int>(letti));
}

bool CDlgTotaliPDC::Continua() {
  PumpMessages();
  return m_bRunning != 0;
}

CAzzeraTotaliPDC::CAzzeraTotaliPDC(QWidget* parent) : CDlgTotaliPDC(parent) {}

bool CAzzeraTotaliPDC::OnInitDialog() {
  CDlgTotaliPDC::OnInitDialog();
  setWindowTitle("Azzeramento totali");
  Messaggio()->setText(m_bNuovoEsercizio
                           ? "Verranno azzerati, nel nuovo esercizio, i totali Dare e Avere\n"
                             "di Mastri, Sottoconti, Clienti e Fornitori.\n"
                             "Clicca sul pulsante 'Procedi' per continuare"
                           : "\nVerranno azzerati i totali Dare Avere di Mastri, Sottoconti, Clienti e Fornitori");
  return true;
}

void CAzzeraTotaliPDC::Elabora() {
  m_bRunning = 1;
  Procedi()->setText("Interrompi");
  const int status = AzzeraTotaliPDC(*this);
  Procedi()->setText("Procedi");
  if (status == 9 && m_bRunning) win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK);
  m_bRunning = 0;
}

CRiaggiornaImportiPDC::CRiaggiornaImportiPDC(QWidget* parent) : CDlgTotaliPDC(parent) {}

bool CRiaggiornaImportiPDC::OnInitDialog() {
  CDlgTotaliPDC::OnInitDialog();
  setWindowTitle("Riaggiornamento importi");
  Messaggio()->setText("Verranno riaggiornati i totali Dare Avere di Mastri, Sottoconti, Clienti e Fornitori");
  if (m_bAutoStart) PostMessage(WM_DIALOG_ACTION);
  return true;
}

void CRiaggiornaImportiPDC::Elabora() {
  m_bRunning = 1;
  Procedi()->setText("Interrompi");
  const int status = RiaggiornaImportiPDC(*this);
  m_bRunning = 0;
  if (status == 9)
    win::AfxMessageBox("L'elaborazione è terminata correttamente."_cp, win::MB_ICONINFORMATION);
  else
    win::AfxMessageBox("L'elaborazione non è stata portata a termine correttamente.\n"_cp
                       "Gli importi negli archivi sono incongruenti\nRieseguire l'elaborazione.",
                       win::MB_ICONERROR);
  Procedi()->setText("Procedi");
}
