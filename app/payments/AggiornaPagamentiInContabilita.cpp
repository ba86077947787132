// Posting of invoice payments to accounting.
#include "AggiornaPagamentiInContabilita.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "MostraAvvisi.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

// Lets the user choose a range of payment dates and a registration date, then posts those payments
// to accounting. OnInitDialog prepares m_Contesto and gathers in m_Mancanze whatever prevents
// posting; Controlli reports it, and Esegui posts with the prepared context and the values
// Intervallo reads from the fields.
CAggiornaPagamentiInContabilita::CAggiornaPagamentiInContabilita(QWidget* parent) : CFrameContabilizzazione(parent) {
  setWindowTitle(QString::fromUtf8("Aggiorna Pagamenti in Contabilità"));
  QGridLayout* g = Selezione();
  orv::ui::CRighe righe(this, g);
  righe.Riga("Da data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A data").Campo(kAData, "Date DD MM YYYY", 10);
  righe.Riga("Data di registrazione").Campo(kDataRegistrazione, "Date DD MM YYYY", 10);
  auto* usa = new QCheckBox("Utilizza la data del pagamento come data di registrazione", this);
  SetDlgItem(kUsaDataPagamento, usa);
  g->addWidget(usa, 2, 0, 1, 4);
  SetCampiSelezione({kDaData, kAData, kDataRegistrazione});
}

bool CAggiornaPagamentiInContabilita::OnInitDialog() {
  CFrameContabilizzazione::OnInitDialog();
  setWindowTitle(QString::fromUtf8("Aggiornamento pagamenti in contabilità"));
  orv::ui::F(this, kDataRegistrazione).SetEditDate(gUtil.DatNow());
  orv::ui::F(this, kAData).SetEditDate(gUtil.DatNow());
  m_Mancanze = orv::accounting::PreparaPagamenti(m_Contesto);
  double primo = 0;
  // The first payment is searched only when preparation found nothing missing. A failed search
  // joins the list, so it blocks posting too; primo then starts the range.
  if (m_Mancanze.empty() && !orv::accounting::CercaPrimoPagamento(&primo))
    m_Mancanze.push_back("Errore nella lettura dei pagamenti.");
  orv::ui::F(this, kDaData).SetEditDate(primo);
  MostraMancanze(m_Mancanze);
  return true;
}

orv::accounting::IntervalloPagamenti CAggiornaPagamentiInContabilita::Intervallo() const {
  orv::accounting::IntervalloPagamenti r;
  r.daData = orv::ui::F(this, kDaData).GetEditDate();
  r.aData = orv::ui::F(this, kAData).GetEditDate();
  r.dataRegistrazione = orv::ui::F(this, kDataRegistrazione).GetEditDate();
  // With the box ticked, the payment's own date is asked for as registration date.
  r.usaDataPagamento = IsDlgButtonChecked(kUsaDataPagamento) ? 1 : 0;
  return r;
}

std::vector<std::string> CAggiornaPagamentiInContabilita::Controlli() {
  // What is missing comes first: the dates are not checked until the list is empty.
  if (!m_Mancanze.empty()) return m_Mancanze;
  return orv::accounting::ControllaIntervalloPagamenti(Intervallo());
}

std::string CAggiornaPagamentiInContabilita::Esegui(bool* riuscita) {
  // Success means the status is B_END_OF_FILE, the end of the records; any other status, 0
  // included, counts as a failed run. Warnings are shown in both cases.
  orv::accounting::EsitoPagamenti e = orv::accounting::ContabilizzaPagamenti(m_Contesto, Intervallo(), this);
  *riuscita = e.status == B_END_OF_FILE;
  MostraAvvisi(e.avvisi.PrendiAvvisi());
  return orv::accounting::MessaggioFinale(e);
}
