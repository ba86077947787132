// The XML report view and its printing.
#include "ExplorerPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QUrl>

#include "PrnDC.h"
#include "PrnTypes.h"
#include "WinTypes.h"
#include "XmlTransform.h"

namespace {
// A margin around the printed report, in millimetres.
constexpr double kMarginMm = 10.0;
}  // namespace

CExplorer1::CExplorer1(QWidget* parent) : QTextBrowser(parent) {
  // A report shows data: its links open nothing.
  setOpenLinks(false);
  setOpenExternalLinks(false);
}

// Takes a plain path or a file URL. m_bLoaded, set here from the transform's result, decides
// whether get_Document() returns a document, and so whether the dialog's print and preview
// commands do anything.
void CExplorer1::Navigate(const std::string& url) {
  QString file = QString::fromStdString(url);
  if (file.startsWith("file:")) file = QUrl(file).toLocalFile();
  std::string html, error, partial;
  m_bLoaded = TransformReportFile(file.toStdString(), &html, &error, &partial);
  // The banner is added only if the stylesheet's output does not already contain the same text, so
  // the notice is not shown twice.
  if (m_bLoaded && !partial.empty() && html.find(partial) == std::string::npos) {
    // An interrupted run's report says so at the top, whatever its stylesheet shows.
    const QString banner = "<p align=\"center\" style=\"color:#CC0000\"><b>" +
                           QString::fromStdString(partial).toHtmlEscaped() + "</b></p>";
    QString h = QString::fromStdString(html);
    // The banner goes just after the end of the opening body tag. In <html><body class="x"> the
    // tag starts at 6 and its ">" is at 21, so the insertion point is 22. Without a body tag, or
    // without a ">" after it, the point is 0, the start of the HTML.
    const int body = h.indexOf("<body", 0, Qt::CaseInsensitive);
    const int at = body >= 0 ? h.indexOf('>', body) + 1 : 0;
    h.insert(at, banner);
    html = h.toStdString();
  }
  if (m_bLoaded) {
    m_strHtml = html;
    // The trailing slash matters: relative URLs resolve against the last folder of the base, and
    // without the slash the report's own folder name would be dropped.
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + "/"));
    setHtml(QString::fromStdString(html));
  } else {
    // The previous report's HTML must not outlive a failed load. The error is set as plain text so
    // that markup characters in it are shown literally.
    m_strHtml.clear();
    setPlainText(QString::fromStdString(error));
  }
}

CExplorerPrint::CExplorerPrint(QWidget* parent) : CZEFPrnPreViewDlg(IDD, parent) {
  win::DialogTemplate t;
  t.cx = 617;
  t.cy = 330;
  t.fontName = "Tahoma";
  t.pointSize = 9;
  // The buttons share a row and a size, so only x differs. At 50 units wide, the last one ends at
  // 560 + 50 = 610, inside the dialog's 617.
  auto button = [](int id, const char* text, int x) {
    win::DialogItemTemplate item;
    item.id = id;
    item.className = "BUTTON";
    item.text = text;
    item.x = x;
    item.y = 309;
    item.cx = 50;
    item.cy = 14;
    return item;
  };
  t.items = {button(win::IDCANCEL, "Esci", 560), button(IDC_STAMPA, "&Stampa", 505),
             button(IDC_ANTEPRIMA, "&Anteprima", 448)};
  CreateFromTemplate(t);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  // The browser is not in the template, so it is created by hand and registered under its id. Its
  // height of 303 dialog units ends above the button row at 309.
  m_Browser = new CExplorer1(this);
  m_Browser->setGeometry(win::MapDialogRect(font(), 0, 0, 617, 303));
  SetDlgItem(IDC_EXPLORER, m_Browser);
  OnCommandId(IDC_STAMPA, [this] { OnStampa(); });
  OnCommandId(IDC_ANTEPRIMA, [this] { OnAnteprima(); });
}

CExplorerPrint::~CExplorerPrint() = default;

// Expects m_strFile to be set already, because the report is loaded as the last step, once the
// controls are registered for resizing.
bool CExplorerPrint::OnInitDialog() {
  CZEFPrnPreViewDlg::OnInitDialog();
  struct Button {
    int id;
    QStyle::StandardPixmap icon;
    const char* tip;
  };
  for (const Button& b : {Button{win::IDCANCEL, QStyle::SP_DialogCloseButton, "Esci"},
                          Button{IDC_ANTEPRIMA, QStyle::SP_FileDialogContentsView, "Anteprima di stampa"},
                          Button{IDC_STAMPA, QStyle::SP_DialogSaveButton, "Stampa"}}) {
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(b.id))) {
      button->setIcon(style()->standardIcon(b.icon));
      button->setToolTip(QString::fromUtf8(b.tip));
    }
  }
  m_PosEx.Attach(this);
  m_PosEx.AddControl(m_Browser, 1, 1, 1, 1);
  for (int id : {win::IDCANCEL, IDC_STAMPA, IDC_ANTEPRIMA}) m_PosEx.AddControl(GetDlgItem(id), 0, 0, 1, 1);
  m_Browser->Navigate(m_strFile);
  return true;
}

void CExplorerPrint::resizeEvent(QResizeEvent* event) {
  CZEFPrnPreViewDlg::resizeEvent(event);
  // A resize can arrive before OnInitDialog has registered the controls; until then there is
  // nothing to move.
  if (m_PosEx.GetCount() > 0) m_PosEx.Resize();
}

void CExplorerPrint::OnStampa() {
  if (!m_Browser->get_Document()) return;
  OnDialogPrint();
}

void CExplorerPrint::OnAnteprima() {
  if (!m_Browser->get_Document()) return;
  OnDialogPrintPreview();
}

int CExplorerPrint::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!m_Browser->get_Document()) return 0;
  // The page count is known once the document is laid out on the device.
  pInfo->SetMinPage(1);
  // An upper bound only: OnPrepareDC ends the job at the real last page.
  pInfo->SetMaxPage(0xFFFF);
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// Lays out a clone, so the document on screen keeps its own layout. The result is reused while
// device and page rectangle stay the same, which spares a new layout for each page.
void CExplorerPrint::LayOut(QPaintDevice* device, const QRect& page) {
  if (m_pPrintDoc && m_pLaidOutFor == device && m_rectPage == page) return;
  m_pPrintDoc.reset(m_Browser->document()->clone());
  m_pPrintDoc->documentLayout()->setPaintDevice(device);
  // Millimetres to device pixels: at 600 dpi, 10 / 25.4 * 600 gives 236. A page 7016 pixels high
  // then leaves 7016 - 472 = 6544 for text.
  const int margin = static_cast<int>(kMarginMm / 25.4 * device->logicalDpiX());
  m_rectPage = page;
  m_pPrintDoc->setPageSize(QSizeF(page.width() - 2 * margin, page.height() - 2 * margin));
  m_pLaidOutFor = device;
}

void CExplorerPrint::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (!pDC || !pDC->Painter() || !pDC->Painter()->device()) {
    pInfo->m_bContinuePrinting = false;
    return;
  }
  QPaintDevice* device = pDC->Painter()->device();
  LayOut(device, QRect(0, 0, device->width(), device->height()));
  // Page numbers start at 1, so with three pages laid out, page 3 still prints and page 4 ends the
  // job.
  pInfo->m_bContinuePrinting = static_cast<int>(pInfo->m_nCurPage) <= m_pPrintDoc->pageCount();
}

// Relies on OnPrepareDC having laid the document out for this device. The margin must be computed
// as in LayOut, or the text would shift against its page.
void CExplorerPrint::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!m_pPrintDoc || !pDC || !pDC->Painter()) return;
  QPainter* painter = pDC->Painter();
  const QSizeF size = m_pPrintDoc->pageSize();
  const int margin = static_cast<int>(kMarginMm / 25.4 * painter->device()->logicalDpiX());
  // The document is one tall strip of pages. With a page height of 6544, page 3 starts at 13088,
  // and the translation moves that point to the top margin.
  const double top = (static_cast<int>(pInfo->m_nCurPage) - 1) * size.height();
  painter->save();
  painter->resetTransform();
  painter->translate(margin, margin - top);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, top, size.width(), size.height());
  // Set after the translation, so the clip is in document coordinates and keeps the neighbouring
  // pages' lines out of the margins.
  painter->setClipRect(context.clip);
  m_pPrintDoc->documentLayout()->draw(painter, context);
  painter->restore();
}

void CExplorerPrint::OnEndPrinting(CDC*, CPrintInfo*) {
  // Dropping the clone makes the next job copy the browser's document afresh, so it prints the
  // report shown at that time.
  m_pPrintDoc.reset();
  m_pLaidOutFor = nullptr;
}
