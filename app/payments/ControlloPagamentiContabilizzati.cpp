// Check of posted payments.
#include "ControlloPagamentiContabilizzati.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "FileChoosers.h"
#include "MostraAvvisi.h"
#include "Format.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "NumeroSerie.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

// Runs a scan of payments against accounting movements and shows its result in one list.
// PrimaDiElaborare empties the old result, Avvia runs the scan with this object as its progress
// sink, and FineElaborazione fills the list. m_Esito is the state they share: the list, HaRighe,
// the spreadsheet and the repair all work from it, not from the widgets. m_pRunning points to the
// run flag only during the scan, so that Continua can see a stop request.
CControlloPagamentiContabilizzati::CControlloPagamentiContabilizzati(QWidget* parent) : CReportFrame(571, parent) {
  setWindowTitle("Controllo pagamenti contabilizzati");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  orv::ui::Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  m_pLista = orv::ui::ListaReport(this, kLista, 700, 300);
  outer->addWidget(m_pLista, 1);
  m_pAttesa = new QProgressBar(this);
  m_pAttesa->setRange(0, 0);  // moves while a scan runs
  m_pAttesa->setVisible(false);
  SetDlgItem(kAttesa, m_pAttesa);
  outer->addWidget(m_pAttesa);
  auto* b = new QHBoxLayout();
  outer->addLayout(b);
  b->addWidget(orv::ui::Bottone(this, kElabora, "E&labora", "Avvia il controllo"));
  b->addWidget(orv::ui::Bottone(this, kEstrazione, "E&strazione", "Estrae su file XML per Excel"));
  b->addWidget(orv::ui::Bottone(this, kRipara, "&Ripara", "Tenta di riparare i collegamenti"));
  b->addStretch(1);
  b->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "&Esci", "Esci dal programma"));
  SetButtonsPart(b);
  SetElabora(kElabora, "E&labora", "&Interrompi");
  SetSelezione({kDaData, kAData});
  SetStampe({kEstrazione, kRipara});
  OnCommandId(kEstrazione, [this] { OnEstrazione(); });
  OnCommandId(kRipara, [this] { OnRipara(); });
}

// The stop comes here, while the object is still whole: a scan calls back Continua and writes
// m_Esito, which are gone by the time the base destructor runs.
CControlloPagamentiContabilizzati::~CControlloPagamentiContabilizzati() { FermaElaborazione(); }

bool CControlloPagamentiContabilizzati::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // The scan needs the accounting parameters, so without them the dialog closes as cancelled
  // before anything is set up.
  if (!gCommonRecord.GetParametriContabilita(&m_Parametri)) {
    EndDialog(win::IDCANCEL);
    return true;
  }
  const struct {
    const char* titolo;
    int larghezza;
  } colonne[6] = {{"Data Fat.", 80}, {"Num.Fat.", 70}, {"Dat.Pag.", 80},
                  {"Det.Pag.", 50},  {"Num.MCO", 80},  {"Descrizione", 300}};
  for (int i = 0; i < 6; ++i) m_pLista->InsertColumn(i, colonne[i].titolo, LVCFMT_LEFT, colonne[i].larghezza);
  orv::ui::F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  orv::ui::F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  // The export and the repair work on a scan's result, and there is none yet.
  AbilitaStampe(false);
  return true;
}

// A refused question leaves the previous result and its rows in place. Otherwise m_Esito and the
// list are emptied together, so the rows never outlive the result they were drawn from.
bool CControlloPagamentiContabilizzati::PrimaDiElaborare() {
  if (AskConfirmOperation() != win::IDYES) return false;
  m_Esito = orv::accounting::EsitoControllo();
  m_pLista->DeleteAllItems();
  m_pAttesa->setVisible(true);
  return true;
}

bool CControlloPagamentiContabilizzati::Continua() {
  // The scan calls this from its loop. Pumping messages here lets a click on "&Interrompi" arrive
  // and the waiting bar move. When m_pRunning is null, as when OnRipara starts, the answer is to
  // go on.
  PumpMessages();
  return m_pRunning == nullptr || m_pRunning->load() == 1;
}

void CControlloPagamentiContabilizzati::Avvia() {
  // The dates are read once and captured by value: a field changed while messages are pumped
  // cannot shift the range of a running scan.
  const double da = orv::ui::F(this, kDaData).GetEditDate();
  const double a = orv::ui::F(this, kAData).GetEditDate();
  EseguiQui([this, da, a](std::atomic<int>& running) {
    m_pRunning = &running;
    m_Esito = orv::accounting::ControllaPagamenti(m_Parametri, da, a, this);
    // The flag belongs to EseguiQui, so the pointer is dropped before the lambda returns and
    // Continua cannot read it afterwards.
    m_pRunning = nullptr;
    return true;  // a stopped scan still lists what it matched
  });
}

// The row index runs on through both loops: 3 payments and 2 movements fill rows 0 to 2 and 3 to
// 4. The completion flag is ignored because a partial result is listed too.
void CControlloPagamentiContabilizzati::FineElaborazione(bool) {
  m_pAttesa->setVisible(false);
  int i = 0;
  for (const auto& r : m_Esito.pagamenti) {
    m_pLista->InsertItem(i, gUtil.Format10D(r.dataFattura));
    m_pLista->SetItemText(i, 1, TestoNumeroSerie(r.numeroFattura));
    m_pLista->SetItemText(i, 2, gUtil.Format10D(r.dataPagamento));
    m_pLista->SetItemText(i, 3, win::Format("%d", r.progressivo));
    // Movement 0 means the payment has none, and the cell stays blank.
    m_pLista->SetItemText(i, 4, r.movimento ? win::Format("%ld", static_cast<long>(r.movimento)) : std::string());
    m_pLista->SetItemText(i, 5, orv::accounting::DescrizioneControllo(r));
    ++i;
  }
  for (const auto& r : m_Esito.movimenti) {
    m_pLista->InsertItem(i, gUtil.Format10D(r.dataFattura));
    m_pLista->SetItemText(i, 1, TestoNumeroSerie(r.numeroFattura));
    m_pLista->SetItemText(i, 2, gUtil.Format10D(r.dataPagamento));
    m_pLista->SetItemText(i, 3, win::Format("%d", r.progressivo));
    m_pLista->SetItemText(i, 4, win::Format("%ld", static_cast<long>(r.movimento)));
    m_pLista->SetItemText(i, 5, orv::accounting::kMovimentoSenzaPagamento);
    ++i;
  }
}

// With no rows it returns 0 and does not remember the path. Otherwise the path is kept before the
// export runs, so it is proposed next time even if the export fails.
int CControlloPagamentiContabilizzati::Estrai(const std::string& path) {
  if (!HaRighe()) return 0;
  m_strFile = path;
  DestinoAvvisi avvisi;
  const int ok = orv::accounting::EsportaControllo(m_Esito, path, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  return ok;
}

void CControlloPagamentiContabilizzati::OnEstrazione() {
  if (InElaborazione() || !HaRighe()) return;
  std::string path;
  if (!ChooseSpreadsheetFile(this, m_strFile.empty() ? "ControlloPagamenti" : m_strFile, &path)) return;
  Estrai(path);
}

void CControlloPagamentiContabilizzati::OnRipara() {
  if (InElaborazione()) return;
  m_pAttesa->setVisible(true);
  // Created before the repair so that it covers that call; it is asked for the outcome afterwards.
  const EsitoDelPasso passo;
  // Only the payments are passed, as a movement without a payment has nothing to mark. The rows on
  // screen are not redrawn here.
  const int segnati = orv::accounting::RiparaPagamenti(m_Esito.pagamenti, this);
  m_pAttesa->setVisible(false);
  // After a write of unknown outcome the engine's words stand alone: the
  // count is not known.
  if (!passo.Incerto())
    win::AfxMessageBox(win::Format("Pagamenti contrassegnati come contabilizzati: %d", segnati),
                       win::MB_ICONINFORMATION);
}
