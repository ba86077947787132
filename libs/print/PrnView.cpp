// The print job, the preview window and the mail step of a print dialog.
#include "PrnView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "Cp1252.h"
#include "MessageBox.h"
#include "PrinterSystem.h"
#include "ZEFPrnPreViewDlg.h"

namespace {
// These two curl exit codes mean that the server refused the login; MailStep does not repeat a
// send after them.
constexpr int kLoginDenied = 67;
constexpr int kAuthError = 94;
constexpr int kMailTries = 5;
const char* const kPrintFailedToStart = "Impossibile avviare il processo di stampa.";
}  // namespace

CDC::Metrics MetricsOf(QPrinter& printer) {
  CDC::Metrics m;
  int dpi = printer.resolution();
  QPageLayout layout = printer.pageLayout();
  QRect full = layout.fullRectPixels(dpi);
  // In full-page mode the origin is the corner of the sheet, so both offsets are 0. Otherwise the
  // drawing area lies inside the margins, and its left and top become the offsets from the sheet's
  // edge.
  QRect paint = printer.fullPage() ? QRect(QPoint(0, 0), full.size()) : layout.paintRectPixels(dpi);
  m.logPixelsX = dpi;
  m.logPixelsY = dpi;
  m.horzRes = paint.width();
  m.vertRes = paint.height();
  m.physicalWidth = full.width();
  m.physicalHeight = full.height();
  m.offsetX = paint.left();
  m.offsetY = paint.top();
  return m;
}

void SetupPdfOutput(QPrinter& printer, const std::string& file) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file));
  // Full-page mode is off, but the margins are zero, so the paint area still covers the whole A4
  // sheet.
  printer.setFullPage(false);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

QWidget* ApplicationMainWindow(QWidget* dialog) {
  // The window of the dialog's parent wins. Only a dialog without a parent leads to the search
  // through the top-level windows.
  if (dialog && dialog->parentWidget()) return dialog->parentWidget()->window();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // A preview frame is a QMainWindow as well and would otherwise be taken for the application's
    // window. Hidden windows and the dialog itself are passed over too.
    if (w == dialog || !w->isVisible() || qobject_cast<CZEFPrnPreviewFrame*>(w)) continue;
    if (qobject_cast<QMainWindow*>(w)) return w;
  }
  // No match is a normal result; PrintDocument then has no window to disable.
  return nullptr;
}

// Neither pointer is owned here. PrintDocument later points target_ at a printer of the view's
// own, while a preview keeps the one its frame passed in.
CZEFPrnView::CZEFPrnView(CZEFPrnPreViewDlg* dlg, QPrinter* target) : m_pDlg(dlg), target_(target) {}

CZEFPrnView::~CZEFPrnView() = default;

int CZEFPrnView::OnPreparePrinting(CPrintInfo* pInfo) {
  // Nothing reaches the printer without a layout to draw it.
  if (!m_pDlg || !m_pDlg->Stampabile()) return 0;
  // The dialog sees this view as the active one only during its hook. The earlier value is put
  // back afterwards, so a call made while another view is active does not lose that view.
  CZEFPrnView* previous = m_pDlg->m_pActiveView;
  m_pDlg->m_pActiveView = this;
  int result = m_pDlg->OnPreparePrinting(pInfo);
  m_pDlg->m_pActiveView = previous;
  return result;
}

void CZEFPrnView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pDlg) m_pDlg->OnBeginPrinting(pDC, pInfo);
}

void CZEFPrnView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pDlg) m_pDlg->OnPrepareDC(pDC, pInfo);
}

void CZEFPrnView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pDlg) m_pDlg->OnPrint(pDC, pInfo);
}

void CZEFPrnView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pDlg) m_pDlg->OnEndPrinting(pDC, pInfo);
}

// Chooses where the output goes: the PDF to be mailed, the default printer, or the printer picked
// in the dialog. False means that no printer was chosen, or that the view lacks its printer or its
// dialog.
bool CZEFPrnView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (!target_ || !m_pDlg) return false;
  QPrinter& printer = *target_;
  win::IPrinterSystem& system = win::PrinterSystem();
  auto runDialog = [&]() {
    // The dialog opens with the whole document as its range; what the user picks comes back in the
    // same fields.
    pInfo->m_pd.fromPage = pInfo->m_pd.minPage;
    pInfo->m_pd.toPage = pInfo->m_pd.maxPage;
    if (!system.RunPrintDialog(printer, pInfo->m_pd, m_pDlg)) return false;
    // A count of zero or less from the dialog becomes one copy.
    printer.setCopyCount(std::max(1, pInfo->m_pd.copies));
    return true;
  };
  const tag_PrmMail& mail = m_pDlg->m_PrmMail;
  if (pInfo->m_bDirect && !pInfo->m_bPreview && m_pDlg->m_bSendMail == 1 && !mail.strAttachment.empty()) {
    // The PDF to be mailed goes straight to the file the mail step sends.
    SetupPdfOutput(printer, mail.strAttachment);
  } else if (pInfo->m_bDirect || pInfo->m_bPreview) {
    // Direct printing and the preview ask nothing and take the default printer. If there is none
    // or it cannot be selected, a print falls back to the dialog, while a preview goes on without
    // one.
    std::string name = system.DefaultPrinter();
    if (name.empty() || !system.SelectPrinter(printer, name)) {
      if (pInfo->m_bPreview)
        SetupPdfOutput(printer, std::string());
      else if (!runDialog())
        return false;
    }
  } else if (!runDialog()) {
    return false;
  }
  // Set after the printer is chosen, so that the same 600 dpi applies on each route. The metrics
  // read later depend on it.
  printer.setResolution(600);
  return true;
}

void CZEFPrnView::PrintDocument(bool directCommand) {
  CZEFPrnPreViewDlg* dlg = m_pDlg;
  if (!dlg) return;
  const std::string attachment = dlg->m_PrmMail.strAttachment;
  if (!attachment.empty()) {
    // The PDF of an earlier job must go first: if this job wrote none, the mail step would find
    // the old file readable and send it.
    std::remove(attachment.c_str());
    std::string messageFile = prn::MailMessageFilePath(attachment);
    if (!messageFile.empty()) std::remove(messageFile.c_str());
  }
  // Cleared before the first early return, so a cancelled or failed start does not leave the
  // results of an earlier job.
  dlg->m_bPrinted = 0;
  dlg->m_bAborted = 0;
  dlg->m_bMailSent = 0;

  ownPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // Assigning ownPrinter_ destroys the printer of the previous job, so target_ is set again at
  // once.
  target_ = ownPrinter_.get();
  QPrinter& printer = *target_;
  CPrintInfo info;
  info.m_bDirect = directCommand;
  if (!OnPreparePrinting(&info)) return;

  // Copies the printer cannot make itself are printed one after the other.
  int passes = 1;
  if (printer.copyCount() > 1 && !printer.supportsMultipleCopies()) {
    // The printer's own count goes back to 1 so that copies are not multiplied. Three copies of
    // pages 1 and 2 come out as 1 2 1 2 1 2.
    passes = printer.copyCount();
    printer.setCopyCount(1);
  }
  printer.setDocName(dlg->windowTitle().left(31));

  QWidget* mainWnd = ApplicationMainWindow(dlg);
  QPainter painter;
  // The metrics come from the printer, not the painter, so the context can be built before begin.
  // It must exist by then because the failure path hands it to OnEndPrinting.
  CDC dc(&painter, MetricsOf(printer));
  // Input to the main window is blocked for the length of the job. Each way out from here on has
  // to enable it again.
  if (mainWnd) mainWnd->setEnabled(false);
  if (!painter.begin(&printer)) {
    if (mainWnd) mainWnd->setEnabled(true);
    OnEndPrinting(&dc, &info);
    // dc is a local object, so the dialog must not keep its address after this return.
    dlg->m_pDC = nullptr;
    win::AfxMessageBox(kPrintFailedToStart, win::MB_OK | win::MB_ICONEXCLAMATION);
    return;
  }
  dc.SetBkMode(TRANSPARENT);

  // Page numbers are cut to 16 bits: both 0xFFFF and -1 read as 65535, the mark of an unknown last
  // page.
  const int minPage = static_cast<uint16_t>(info.m_pd.minPage);
  const int maxPage = static_cast<uint16_t>(info.m_pd.maxPage);
  // The chosen range is pulled into the document's: with pages 1 to 5, a last page of 9 becomes 5
  // and a first page of 0 becomes 1.
  int last = std::min(std::max(static_cast<int>(static_cast<uint16_t>(info.m_pd.toPage)), minPage), maxPage);
  int first = std::min(std::max(static_cast<int>(static_cast<uint16_t>(info.m_pd.fromPage)), minPage), maxPage);
  // A range given backwards is printed backwards: from 5 to 2 gives step -1 and stop 1, so pages
  // 5, 4, 3 and 2 are drawn.
  const int step = last < first ? -1 : 1;
  // stop is the page after the last one. With an open end it stays at 0xFFFF, and the hook ends
  // the job through m_bContinuePrinting.
  const int stop = last == 0xFFFF ? 0xFFFF : last + step;

  bool pageError = false;
  bool firstPage = true;
  const CDC::Metrics metrics = MetricsOf(printer);
  for (int pass = 0; pass < passes && !pageError; ++pass) {
    for (int page = first; page != stop && page >= 0 && page <= 0xFFFF; page += step) {
      info.m_nCurPage = static_cast<unsigned>(page);
      // Without a known last page only the first one is printed unless the
      // dialog says to go on.
      info.m_bContinuePrinting = maxPage != 0xFFFF || page == 1;
      // Called once before the sheet is opened so that the hook can refuse the page without
      // leaving a blank one, and again below once the new page is current.
      OnPrepareDC(&dc, &info);
      if (!info.m_bContinuePrinting) break;
      info.m_rectDraw = CRect(0, 0, metrics.horzRes, metrics.vertRes);
      // painter.begin has already opened the first page. firstPage is not reset between passes, so
      // every further copy also starts on a new sheet.
      if (!firstPage && !printer.newPage()) {
        pageError = true;
        break;
      }
      firstPage = false;
      OnPrepareDC(&dc, &info);
      OnPrint(&dc, &info);
      // A painter that is no longer active cannot draw the rest, so this counts as a page error
      // and ends the remaining passes too.
      if (!painter.isActive()) {
        pageError = true;
        break;
      }
    }
  }
  if (pageError) {
    dlg->m_bAborted = 1;
    // The abort comes before painter.end, which would otherwise finish the job as if it were
    // complete.
    printer.abort();
  }
  painter.end();

  if (mainWnd) mainWnd->setEnabled(true);
  OnEndPrinting(&dc, &info);
  // The device context lives only as long as the job.
  dlg->m_pDC = nullptr;
  // Set after a page error as well; m_bAborted tells the two outcomes apart.
  dlg->m_bPrinted = 1;

  // The mail step has to wait for painter.end, which completes the PDF file that it attaches.
  if (!pageError && dlg->m_bSendMail == 1) MailStep();
}

void CZEFPrnView::MailStep() {
  const std::string attachment = m_pDlg->m_PrmMail.strAttachment;
  bool readable = false;
  // Gives the file time to appear: a one-second wait follows each failed try, so about five
  // seconds pass before giving up.
  for (int attempt = 0; attempt < kMailTries && !readable; ++attempt) {
    std::ifstream probe(attachment, std::ios::binary);
    readable = static_cast<bool>(probe);
    if (!readable) prn::Sleep(1000);
  }
  auto unreadable = [&] {
    win::AfxMessageBox(
        "Impossibile leggere il file PDF da allegare:\n" + attachment + "\nL'e-mail non è stata inviata."_cp,
        win::MB_OK | win::MB_ICONEXCLAMATION);
  };
  if (!readable) {
    unreadable();
    return;
  }
  for (int attempt = 0; attempt < kMailTries; ++attempt) {
    // Built anew for each try because RunCurlCommand deletes the message file. Other failures,
    // such as a timeout, lead to another try, up to five, each after RunCurlCommand has shown its
    // message.
    CurlCommand command = prn::BuildCurlMailCommand(m_pDlg->m_PrmMail);
    // Gone or unreadable since the check: nothing is sent without it.
    if (command.attachmentUnreadable) {
      unreadable();
      return;
    }
    if (!command.error.empty()) {
      win::AfxMessageBox("Impossibile inviare l'e-mail: " + command.error +
                             " contiene caratteri non ammessi (virgolette, a capo o caratteri di controllo).",
                         win::MB_OK | win::MB_ICONEXCLAMATION);
      // The record does not change between tries, so a refused value would be refused again.
      return;
    }
    int code = -1;
    if (prn::RunCurlCommand(command, &code)) {
      m_pDlg->m_bMailSent = 1;
      win::AfxMessageBox("E-mail inviata correttamente", win::MB_OK | win::MB_ICONINFORMATION);
      return;
    }
    // A refused login, no curl at all, or a message file that cannot be
    // written fails the same way every time.
    if (code == kLoginDenied || code == kAuthError || code == -1 || command.failCode != 0) return;
  }
}

// Runs the whole print cycle each time the preview widget asks for its pages. Pages go from the
// first to the last in order, without the from and to range that PrintDocument uses.
void CZEFPrnView::RenderPreview(QPrinter* printer, CPrintInfo* pInfo) {
  if (!m_pDlg || !printer) return;
  QPainter painter(printer);
  if (!painter.isActive()) return;
  CDC dc(&painter, MetricsOf(*printer));
  dc.SetBkMode(TRANSPARENT);
  const CDC::Metrics metrics = MetricsOf(*printer);
  OnBeginPrinting(&dc, pInfo);
  const int minPage = static_cast<uint16_t>(pInfo->m_pd.minPage);
  const int maxPage = static_cast<uint16_t>(pInfo->m_pd.maxPage);
  for (int page = minPage; page <= maxPage; ++page) {
    pInfo->m_nCurPage = static_cast<unsigned>(page);
    // With an open-ended document the flag starts false on each page after the first, so the hook
    // must set it again every time to go on.
    pInfo->m_bContinuePrinting = maxPage != 0xFFFF || page == 1;
    OnPrepareDC(&dc, pInfo);
    if (!pInfo->m_bContinuePrinting) break;
    pInfo->m_rectDraw = CRect(0, 0, metrics.horzRes, metrics.vertRes);
    // The new page comes only after the hook has agreed to go on, so the preview does not end in
    // an empty sheet.
    if (page > minPage) printer->newPage();
    OnPrint(&dc, pInfo);
  }
  OnEndPrinting(&dc, pInfo);
  // The context ends with this call, while the dialog lives on until the next repaint.
  m_pDlg->m_pDC = nullptr;
}

// Returns the orientation that was in force, so the caller can restore it with a second call. 0
// means that nothing was changed: no default printer, an unknown old value or a refused change.
int CZEFPrnView::ChangePrinterOrientation(int16_t orientation) {
  win::IPrinterSystem& system = win::PrinterSystem();
  std::string name = system.DefaultPrinter();
  if (name.empty()) return 0;
  int old = system.DefaultOrientation(name);
  if (old != win::DMORIENT_PORTRAIT && old != win::DMORIENT_LANDSCAPE) return 0;
  if (!system.SetDefaultOrientation(name, orientation)) return 0;
  return old;
}

CZEFPrnPreviewFrame::CZEFPrnPreviewFrame(CZEFPrnPreViewDlg* dlg, QWidget* oldMainWnd)
    : QMainWindow(nullptr),
      dlg_(dlg),
      focus_(dlg ? dlg->focusWidget() : nullptr),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      view_(std::make_unique<CZEFPrnView>(dlg, printer_.get())) {
  view_->m_pOldMainWnd = oldMainWnd;
  // Closing destroys the frame, so it has to be created with new, and no pointer to it may be used
  // after close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(QStringLiteral("Anteprima di stampa"));
}

CZEFPrnPreviewFrame::~CZEFPrnPreviewFrame() {
  // Covers a frame destroyed without a close event, such as one whose Start failed; without this
  // the dialog would keep its pointers to the frame.
  if (!ended_) EndPrintPreview();
}

bool CZEFPrnPreviewFrame::Start() {
  // info_ is a member because the paint handler uses it again on every repaint, long after Start
  // has returned.
  info_ = CPrintInfo();
  info_.m_bPreview = true;
  // On false no widget has been built, which is why PageCount tests preview_.
  if (!view_->OnPreparePrinting(&info_)) return false;

  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { view_->RenderPreview(printer, &info_); });
  setCentralWidget(preview_);

  QToolBar* bar = addToolBar(QStringLiteral("Anteprima"));
  bar->setMovable(false);
  bar->addAction(QStringLiteral("&Stampa..."), this, &CZEFPrnPreviewFrame::OnPreviewPrint)
      ->setObjectName(QStringLiteral("print"));
  // In the two-page view a step moves by two, so a whole pair changes at a time.
  bar->addAction(QStringLiteral("Pagina s&uccessiva"), this,
                 [this] { preview_->setCurrentPage(preview_->currentPage() + (twoPages_ ? 2 : 1)); })
      ->setObjectName(QStringLiteral("next"));
  bar->addAction(QStringLiteral("Pagina &precedente"), this,
                 [this] { preview_->setCurrentPage(std::max(1, preview_->currentPage() - (twoPages_ ? 2 : 1))); })
      ->setObjectName(QStringLiteral("prev"));
  // The text has no ampersand, so the shortcut loop below gives this command an empty key
  // sequence.
  bar->addAction(QStringLiteral("1/2 Pag."), this, &CZEFPrnPreviewFrame::ToggleTwoPages)
      ->setObjectName(QStringLiteral("pages"));
  bar->addAction(QStringLiteral("Zoom &avanti"), preview_, [this] { preview_->zoomIn(); })
      ->setObjectName(QStringLiteral("zoomIn"));
  bar->addAction(QStringLiteral("Zoom &indietro"), preview_, [this] { preview_->zoomOut(); })
      ->setObjectName(QStringLiteral("zoomOut"));
  bar->addAction(QStringLiteral("&Chiudi"), this, &QWidget::close)->setObjectName(QStringLiteral("close"));
  // A tool bar shows no Alt letters: each command gets its own, and Esc closes.
  for (QAction* a : bar->actions()) a->setShortcut(QKeySequence::mnemonic(a->text()));
  // setShortcuts replaces the whole list, so the Alt letter is given again beside Esc.
  if (auto* chiudi = bar->findChild<QAction*>(QStringLiteral("close"), Qt::FindDirectChildrenOnly))
    chiudi->setShortcuts({QKeySequence::mnemonic(chiudi->text()), QKeySequence(Qt::Key_Escape)});
  // As tall as a page wants, within the screen and its title bar.
  QSize size(900, 1000);
  // boundedTo takes the smaller value of each side: with 768 pixels of available height, the 1000
  // wanted become 728.
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() - QSize(0, 40));
  resize(size);
  return true;
}

int CZEFPrnPreviewFrame::PageCount() const { return preview_ ? preview_->pageCount() : 0; }

void CZEFPrnPreviewFrame::ToggleTwoPages() {
  twoPages_ = !twoPages_;
  preview_->setViewMode(twoPages_ ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
}

// The command is posted before close, since closing leads to the deletion of the frame and its
// members.
void CZEFPrnPreviewFrame::OnPreviewPrint() {
  // The command arrives after the preview has closed: a normal print.
  if (dlg_) dlg_->PostCommand(ID_FILE_PRINT);
  close();
}

void CZEFPrnPreviewFrame::EndPrintPreview() {
  // Both closeEvent and the destructor lead here; the flag lets the dialog be restored only once.
  if (ended_) return;
  ended_ = true;
  if (dlg_) {
    dlg_->EndPreviewMode();
    // The dialog outlives the frame and its view, so its pointers to them are cleared before they
    // are destroyed.
    dlg_->m_pPreviewFrame = nullptr;
    dlg_->m_pPreviewView = nullptr;
    dlg_->m_pDC = nullptr;
    // The dialog comes back on top of the windows below it, active, with
    // the focus where it was (disabling it took the focus away).
    dlg_->setEnabled(true);
    dlg_->raise();
    dlg_->activateWindow();
    // The remembered widget gets the focus only if it is enabled and still inside the dialog;
    // otherwise the dialog itself takes it.
    if (focus_ && focus_->isEnabled() && dlg_->isAncestorOf(focus_))
      focus_->setFocus(Qt::OtherFocusReason);
    else
      dlg_->setFocus(Qt::OtherFocusReason);
  }
}

void CZEFPrnPreviewFrame::closeEvent(QCloseEvent* event) {
  // The dialog is enabled and raised while this window still exists, so activation passes straight
  // to it.
  EndPrintPreview();
  QMainWindow::closeEvent(event);
}
