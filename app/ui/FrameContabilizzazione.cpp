// The frame of the automatic posting runs.
#include "FrameContabilizzazione.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "ZEFInput.h"

CFrameContabilizzazione::CFrameContabilizzazione(QWidget* parent) : win::CDialog(parent) {
  auto* outer = new QVBoxLayout(this);
  selezione_ = new QGridLayout();
  outer->addLayout(selezione_);
  mancanze_ = new QLabel(this);
  mancanze_->setWordWrap(true);
  mancanze_->setStyleSheet("color: #a00000");
  outer->addWidget(mancanze_);
  avanzamento_ = new QLabel(this);
  outer->addWidget(avanzamento_);
  barra_ = new QProgressBar(this);
  barra_->setRange(0, 0);
  barra_->setVisible(false);
  outer->addWidget(barra_);
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  procedi_ = new QPushButton("&Procedi", this);
  procedi_->setToolTip("Avvia l' aggiornamento");
  esci_ = new QPushButton("Esci", this);
  esci_->setToolTip("Esci dal programma");
  bottoni->addStretch(1);
  bottoni->addWidget(procedi_);
  bottoni->addWidget(esci_);
  SetDlgItem(kProcedi, procedi_);
  SetDlgItem(win::IDCANCEL, esci_);
  SetButtonsPart(bottoni);
  SetDlgItem(kAvanzamento, avanzamento_);
  SetDlgItem(kMancanze, mancanze_);
  SetDefID(kProcedi);
  OnCommandId(kProcedi, [this] { OnProcedi(); });
}

void CFrameContabilizzazione::MostraMancanze(const std::vector<std::string>& mancanze, bool daFare) {
  std::string testo;
  for (const auto& m : mancanze) testo += (testo.empty() ? "" : "\n") + m;
  const QString righe = win::Cp1252ToQString(testo.data(), testo.size());
  mancanze_->setText(righe);
  // Each line whole on its own line, up to a width a screen holds: a
  // window does not grow taller for the lines its label wraps.
  int larga = 0;
  for (const QString& riga : righe.split('\n'))
    larga = std::max(larga, mancanze_->fontMetrics().horizontalAdvance(riga));
  mancanze_->setMinimumWidth(std::min(larga + 1, 1000));
  procedi_->setEnabled(mancanze.empty() && daFare && !inCorso_);
}

void CFrameContabilizzazione::Blocca(bool on) {
  for (int id : campi_) CZEFInput::FromItem(this, id).SetNoEdit(on);
  procedi_->setEnabled(!on);
  esci_->setEnabled(!on);
  barra_->setVisible(on);
}

void CFrameContabilizzazione::OnProcedi() {
  if (inCorso_) {
    // Not reachable from the dialog (both buttons are disabled): a stop
    // would roll the whole run back.
    if (AskConfirmCancel() == win::IDYES) fermato_ = true;
    return;
  }
  const std::vector<std::string> mancanze = Controlli();
  if (!mancanze.empty()) {
    MostraMancanze(mancanze);
    return;
  }
  if (AskConfirmOperation() != win::IDYES) return;
  inCorso_ = true;
  fermato_ = false;
  Blocca(true);
  bool riuscita = false;
  const std::string messaggio = Esegui(&riuscita);
  inCorso_ = false;
  Blocca(false);
  avanzamento_->clear();
  DopoEsecuzione();
  // Empty after a commit of unknown outcome, which the engine has said.
  if (!messaggio.empty()) win::AfxMessageBox(messaggio, riuscita ? win::MB_ICONINFORMATION : win::MB_ICONERROR);
}

void CFrameContabilizzazione::Inizio(long totale) {
  barra_->setRange(0, static_cast<int>(totale <= 0 ? 0 : totale > INT_MAX ? INT_MAX : totale));
  barra_->setValue(0);
}

void CFrameContabilizzazione::Record(long letti, const std::string& testo) {
  avanzamento_->setText(win::Cp1252ToQString(testo.data(), testo.size()));
  if (barra_->maximum() > 0 && letti <= barra_->maximum()) barra_->setValue(static_cast<int>(letti));
}

bool CFrameContabilizzazione::Continua() {
  PumpMessages();
  return !fermato_;
}

void CFrameContabilizzazione::done(int result) {
  // The transaction of a run is open until it returns: no close meanwhile.
  if (inCorso_) return;
  win::CDialog::done(result);
}
