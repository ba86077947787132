// The report frame: start/stop, locked selection, print buttons after a
// complete run, worker threads joined before the dialog closes.
#include "ReportFrame.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include "ZEFInput.h"

CReportFrame::CReportFrame(int templateId, QWidget* parent) : CZEFPrnPreViewDlg(templateId, parent) {}
CReportFrame::CReportFrame(const char* templateName, QWidget* parent) : CZEFPrnPreViewDlg(templateName, parent) {}

CReportFrame::~CReportFrame() {
  // The derived dialog is gone: its queued rows are dropped, not applied.
  m_nInCorso.store(0);
  if (m_pThread) {
    m_pThread->wait();
    delete m_pThread;
    m_pThread = nullptr;
  }
  QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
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
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(on);
}

void CReportFrame::BloccaSelezione(bool lock) {
  for (int id : m_Selezione) {
    CZEFInput f = CZEFInput::FromItem(this, id);
    if (f.IsValid()) f.SetNoEdit(lock);
    else if (QWidget* w = GetDlgItem(id)) w->setEnabled(!lock);
  }
}

void CReportFrame::OnElabora() {
  if (m_nInCorso.load() == 1) {
    m_nInCorso.store(0);  // the scan ends at its next test
    return;
  }
  if (m_pThread || m_bQui) return;  // a stopped scan still finishing
  m_bCompleta = false;
  AbilitaStampe(false);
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
    const bool completa = scan(m_nInCorso);
    QMetaObject::invokeMethod(this, [this, completa] { Termina(completa); }, Qt::QueuedConnection);
  });
  m_pThread->start(normalPriority ? QThread::NormalPriority : QThread::LowestPriority);
}

void CReportFrame::EseguiQui(const Scansione& scan) {
  m_bQui = true;
  const bool completa = scan(m_nInCorso);
  m_bQui = false;
  Termina(completa);
}

void CReportFrame::Consegna(std::function<void()> f) {
  QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void CReportFrame::Termina(bool completa) {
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
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
