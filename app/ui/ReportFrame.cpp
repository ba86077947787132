// The report frame: start/stop, locked selection, print buttons after a
// complete run, worker threads joined before the dialog closes.
#include "ReportFrame.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <exception>

#include "CampiGriglia.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {
constexpr int kIntervalloCoda = 10;  // ms between two looks at the worker's queue
}  // namespace

CReportFrame::CReportFrame(int templateId, QWidget* parent) : CZEFPrnPreViewDlg(templateId, parent) {
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(kIntervalloCoda);
  connect(m_pTimer, &QTimer::timeout, this, [this] { SvuotaCoda(); });
}
CReportFrame::CReportFrame(const char* templateName, QWidget* parent) : CZEFPrnPreViewDlg(templateName, parent) {
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(kIntervalloCoda);
  connect(m_pTimer, &QTimer::timeout, this, [this] { SvuotaCoda(); });
}

CReportFrame::~CReportFrame() {
  // The derived dialog is gone: its queued rows are dropped, not applied.
  m_nInCorso.store(0);
  if (m_pThread) {
    m_pThread->wait();
    delete m_pThread;
    m_pThread = nullptr;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Coda.clear();
}

void CReportFrame::SetElabora(int id, const char* caption, const char* stopCaption) {
  m_nElabora = id;
  m_strElabora = caption;
  m_strInterrompi = stopCaption;
  OnCommandId(id, [this] { OnElabora(); });
}

void CReportFrame::SetSelezione(std::vector<int> ids) { m_Selezione = std::move(ids); }

void CReportFrame::SetStampe(std::vector<int> ids) {
  m_Stampe = std::move(ids);
  AbilitaStampe(false);
}

void CReportFrame::AbilitaStampe(bool on) {
  for (int id : m_Stampe)
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on && Stampabile());
}

void CReportFrame::SetStampabile(bool ok) {
  m_bStampabile = ok;
  if (!ok) CZEFPrnPreViewDlg::SetStampabile(false);
  m_bStampeSpente = false;
}

void CReportFrame::BloccaSelezione(bool lock) {
  for (int id : m_Selezione) {
    CZEFInput f = CZEFInput::FromItem(this, id);
    if (f.IsValid())
      f.SetNoEdit(lock);
    else if (QWidget* w = GetDlgItem(id))
      w->setEnabled(!lock);
  }
}

void CReportFrame::OnElabora() {
  if (m_nInCorso.load() == 1) {
    m_nInCorso.store(0);  // the scan ends at its next test
    return;
  }
  if (m_pThread || m_bQui) return;  // a stopped scan still finishing
  m_bCompleta = false;
  m_bIncerto = false;
  AbilitaStampe(false);
  if (!Stampabile()) return;  // pages without a layout would print blank
  if (!PrimaDiElaborare()) return;
  BloccaSelezione(true);
  if (m_nElabora) SetDlgItemText(m_nElabora, m_strInterrompi);
  m_nInCorso.store(1);
  Avvia();
  // Avvia started nothing: the run ends here.
  if (!m_pThread && !m_bQui && m_nInCorso.load() == 1) Termina(false);
}

void CReportFrame::AvviaLavoro(Scansione scan, bool normalPriority) {
  m_pThread = QThread::create([this, scan = std::move(scan)] {
    // What the scan throws ends the run on the dialog's thread, which
    // raises it again there: an exception leaving a thread would end the
    // program past the error log.
    // Commits are counted per thread: asked here, carried to the end.
    const EsitoDelPasso passo;
    bool completa = false;
    std::exception_ptr errore;
    try {
      completa = scan(m_nInCorso);
    } catch (...) {
      errore = std::current_exception();
    }
    Consegna([this, completa, errore, incerto = passo.Incerto()] {
      m_bIncerto = incerto;
      Termina(completa && !errore);
      if (errore) std::rethrow_exception(errore);
    });
  });
  m_pTimer->start();
  m_pThread->start(normalPriority ? QThread::NormalPriority : QThread::LowestPriority);
}

void CReportFrame::EseguiQui(const Scansione& scan) {
  m_bQui = true;
  bool completa = false;
  const EsitoDelPasso passo;
  try {
    completa = scan(m_nInCorso);
  } catch (...) {
    // The frame ends the run (a close asked meanwhile included) before
    // the exception goes on.
    m_bQui = false;
    m_bIncerto = passo.Incerto();
    Termina(false);
    throw;
  }
  m_bQui = false;
  m_bIncerto = passo.Incerto();
  Termina(completa);
}

void CReportFrame::Consegna(std::function<void()> f) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Coda.push_back(std::move(f));
}

void CReportFrame::SvuotaCoda() {
  // One at a time: a call that runs an event loop (a message box) lets
  // the timer go on with the next ones, still in order.
  for (;;) {
    std::function<void()> f;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_Coda.empty()) return;
      f = std::move(m_Coda.front());
      m_Coda.pop_front();
    }
    f();
  }
}

void CReportFrame::Termina(bool completa) {
  m_pTimer->stop();
  if (m_pThread) {
    m_pThread->wait();
    delete m_pThread;
    m_pThread = nullptr;
  }
  m_nInCorso.store(0);
  m_bCompleta = completa;
  BloccaSelezione(false);
  if (m_nElabora) SetDlgItemText(m_nElabora, m_strElabora);
  FineElaborazione(completa);
  AbilitaStampe(completa && HaRighe());
  if (m_nChiusura >= 0) {
    const int result = m_nChiusura;
    m_nChiusura = -1;
    CZEFPrnPreViewDlg::done(result);
  }
}

void CReportFrame::FermaElaborazione() {
  m_nInCorso.store(0);
  AttendiFine();
}

void CReportFrame::AttendiFine() {
  if (!m_pThread) return;
  m_pThread->wait();
  // The rows it queued and the end of the run, in order.
  SvuotaCoda();
}

void CReportFrame::done(int result) {
  if (m_bQui) {
    // The scan on this thread is below on the stack: close when it returns.
    m_nInCorso.store(0);
    m_nChiusura = result;
    return;
  }
  FermaElaborazione();
  CZEFPrnPreViewDlg::done(result);
}

int CReportFrame::PreparaPagine(CPrintInfo* pInfo, int pagine) {
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(pagine > 0 ? pagine : 1));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

QBoxLayout* RigaBottoni(win::CDialog* dlg, QBoxLayout* riga, std::initializer_list<BottoneRiga> bottoni) {
  for (const BottoneRiga& b : bottoni) {
    if (!b.testo) {
      riga->addStretch(1);
      continue;
    }
    QPushButton* p = orv::ui::Bottone(dlg, b.id, b.testo, b.tip);
    if (b.autoDefault) p->setAutoDefault(true);
    riga->addWidget(p);
    if (b.id == win::IDOK || b.id == win::IDCANCEL) dlg->SetButtonsPart(riga);
  }
  return riga;
}

QBoxLayout* RigaTotali(win::CDialog* dlg, QBoxLayout* riga, std::initializer_list<TotaleRiga> totali, bool formattati) {
  for (const TotaleRiga& t : totali) {
    auto* l = new QLabel(QString::fromUtf8(t.testo), dlg);
    if (t.etichetta) dlg->SetDlgItem(t.etichetta, l);
    riga->addWidget(l);
    CZEFInput f = CZEFInput::CreateTyped(dlg, t.id, t.tipo, t.larghezza, formattati);
    f.SetNoEdit(true);
    if (t.segno) f.Control()->SetHiphen(true);
    riga->addWidget(f.Control());
  }
  dlg->SetTotalsPart(riga);
  return riga;
}
