// The progress dialog of the batch utilities.
#include "DlgAvanzamento.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <climits>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "Format.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

// Builds the progress dialog and runs a batch pass on the dialog's own thread; the window answers
// during the pass because Continua pumps messages. Those messages can re-enter the dialog, and
// three fields keep this in order: m_bRunning is the leave to go on, m_bQui says a pass is still
// on the stack, and m_nChiusura keeps the result of a close asked meanwhile, -1 for none.
CDlgAvanzamento::CDlgAvanzamento(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("...");
  auto* layout = new QGridLayout(this);
  messaggio_ = new QLabel("\nTitolo", this);
  messaggio_->setWordWrap(true);
  // Room for the longest message on two lines; the window grows with it.
  messaggio_->setMinimumWidth(messaggio_->fontMetrics().averageCharWidth() * 60);
  messaggio_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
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
    if (!m_bQui) {
      if (!Esegui()) EndDialog(win::IDOK);
    }
    return win::LRESULT{0};
  });
}

void CDlgAvanzamento::OnProcedi() {
  if (m_bRunning) {
    m_bRunning = 0;  // the pass stops after the record in hand
    return;
  }
  // After a stop request m_bRunning is already 0 while the pass is still on the stack; m_bQui
  // keeps another press from starting a nested pass.
  if (!m_bQui) Esegui();
}

bool CDlgAvanzamento::Esegui() {
  Elabora();
  // done() only noted the result while the pass ran. The base close happens here, with the field
  // reset first.
  if (m_nChiusura < 0) return false;
  const int result = m_nChiusura;
  m_nChiusura = -1;
  win::CDialog::done(result);
  return true;
}

int CDlgAvanzamento::EseguiPasso(const std::function<int()>& passo) {
  m_bRunning = 1;
  m_bQui = true;
  procedi_->setText("Interrompi");
  // Built before the pass and asked after it, so that it covers the commits in between.
  const EsitoDelPasso esito;
  const int status = passo();
  m_bIncerto = esito.Incerto();
  m_bQui = false;
  m_bRunning = 0;
  procedi_->setText("Procedi");
  return status;
}

void CDlgAvanzamento::done(int result) {
  if (m_bQui) {
    // The pass is below on the stack: stop it and close when it returns.
    m_bRunning = 0;
    m_nChiusura = result;
    return;
  }
  win::CDialog::done(result);
}

void CDlgAvanzamento::Inizio(long totale) {
  // The bar counts in int: a larger total is held at INT_MAX, a negative one becomes 0. With a
  // range of 0 to 0 Qt shows a busy bar.
  barra_->setRange(0, static_cast<int>(totale < 0 ? 0 : totale > INT_MAX ? INT_MAX : totale));
  barra_->setValue(0);
}

void CDlgAvanzamento::Record(long letti, const std::string& testo) {
  letti_->setText(QString::fromStdString(win::Format("%ld", letti)));
  record_->setText(win::Cp1252ToQString(testo.data(), testo.size()));
  // A count past the announced total leaves the bar where it is, while the label goes on counting.
  if (letti <= barra_->maximum()) barra_->setValue(static_cast<int>(letti));
}

bool CDlgAvanzamento::Continua() {
  PumpMessages();
  return m_bRunning != 0;
}
