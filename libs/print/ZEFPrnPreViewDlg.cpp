// The print-preview dialog base: commands, print hooks, drawing members,
// page header and printers.
#include "ZEFPrnPreViewDlg.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QString>
#include <string_view>

#include "Cp1252.h"
#include "MessageBox.h"
#include "PrnView.h"

namespace {
const char* const kNoDC = "Inizializzare pDC";
const char* const kCommandFailed = "Comando non riuscito.";

// Null text becomes an empty string, and a length of zero or less means the whole text, which is
// how the page header passes its lines. The count is in bytes: "abcdef" with length 3 gives "abc".
std::string FirstChars(const char* text, int length) {
  std::string s = text ? text : "";
  if (length <= 0 || s.size() <= static_cast<size_t>(length)) return s;
  return s.substr(0, static_cast<size_t>(length));
}
}  // namespace

CZEFPrnPreViewDlg::CZEFPrnPreViewDlg(int templateId, QWidget* parent)
    : win::CDialog(parent), m_nTemplateId(templateId) {
  Init();
}

CZEFPrnPreViewDlg::CZEFPrnPreViewDlg(const char* templateName, QWidget* parent)
    : win::CDialog(parent), m_strTemplateName(templateName ? templateName : "") {
  Init();
}

// Both constructors end here. 254 units to the inch make one logical unit a tenth of a millimetre,
// so 2100 x 2970 is an A4 sheet. The values that depend on a device come later, with InitializeDC.
void CZEFPrnPreViewDlg::Init() {
  RegisterPrintFontSubstitutions();
  m_PrmMail = tag_PrmMail();
  m_DevPrm = tag_PrmDeviceCaps{};
  m_DevPrm.dUnitsPerInch = 254;
  m_DevPrm.dPageWidth = 2100;
  m_DevPrm.dPageHeight = 2970;
  OnCommandId(ID_FILE_PRINT, [this] { OnDialogPrint(); });
  OnCommandId(ID_FILE_PRINT_DIRECT, [this] { OnDirectPrint(); });
  OnCommandId(ID_FILE_PRINT_PREVIEW, [this] { OnDialogPrintPreview(); });
}

CZEFPrnPreViewDlg::~CZEFPrnPreViewDlg() {
  if (m_pPreviewFrame) {
    auto* frame = static_cast<CZEFPrnPreviewFrame*>(m_pPreviewFrame);
    // Detach clears the frame's pointer to this dialog first, so that the frame's own destruction
    // cannot reach back into a dialog that is already going away.
    frame->Detach();
    delete frame;
  }
}

// Without an active view there is no job to serve and the result is 0. The copies are stored
// before DoPreparePrinting, so that the prepare step already finds them in pInfo.
int CZEFPrnPreViewDlg::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->m_pd.copies = static_cast<int16_t>(m_nCopies);
  return m_pActiveView && m_pActiveView->DoPreparePrinting(pInfo) ? 1 : 0;
}

void CZEFPrnPreViewDlg::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CZEFPrnPreViewDlg::OnPrepareDC(CDC*, CPrintInfo*) {}
void CZEFPrnPreViewDlg::OnPrint(CDC*, CPrintInfo*) {}
void CZEFPrnPreViewDlg::OnEndPrinting(CDC*, CPrintInfo*) {}
void CZEFPrnPreViewDlg::DoDataExchange(win::CDataExchange*) {}

void CZEFPrnPreViewDlg::PostCommand(int id) {
  // The queued call runs once control is back in the event loop. With the dialog as its context
  // object, Qt drops the call if the dialog is destroyed first.
  QMetaObject::invokeMethod(
      this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

void CZEFPrnPreViewDlg::SetStampabile(bool ok) {
  constexpr int kEMail = 57610;  // the mail button of the document prints
  if (!ok) {
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, kEMail})
      if (QWidget* w = GetDlgItem(id)) w->setEnabled(false);
    m_bStampeSpente = true;
  } else if (m_bStampeSpente) {
    // Buttons are enabled again only when an earlier call with false disabled them. A call with
    // true on its own therefore leaves alone a button that was disabled for another reason. The
    // mail button is not among those enabled here.
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
      if (QWidget* w = GetDlgItem(id)) w->setEnabled(true);
    m_bStampeSpente = false;
  }
  m_bStampabile = ok;
}

void CZEFPrnPreViewDlg::MostraPercheNonStampa(const std::string& perche) {
  constexpr int kEMail = 57610;
  const QString testo = win::Cp1252ToQString(perche);
  for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, kEMail})
    if (QWidget* w = GetDlgItem(id)) w->setToolTip(testo);
  // The label is made on the first reason that is not empty and is then reused. A later empty
  // reason clears its text and hides it.
  if (!m_pPerche) {
    if (perche.empty()) return;
    // Under the dialog's items, across its width.
    m_pPerche = new QLabel(this);
    m_pPerche->setObjectName("perche");
    m_pPerche->setWordWrap(true);
    m_pPerche->setStyleSheet("color: #b00000;");
    // In a grid the label takes a new last row over all columns: with 3 rows it goes to row index
    // 3. Under any other kind of layout it stays a child of the dialog that no layout places.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
      box->addWidget(m_pPerche);
    else if (auto* grid = qobject_cast<QGridLayout*>(layout()))
      grid->addWidget(m_pPerche, grid->rowCount(), 0, 1, grid->columnCount());
  }
  m_pPerche->setText(testo);
  m_pPerche->setVisible(!perche.empty());
}

void CZEFPrnPreViewDlg::OnDialogPrint() {
  CZEFPrnView view(this);
  m_nPrintMode = 0;
  view.PrintDocument(false);
}

void CZEFPrnPreViewDlg::OnDirectPrint() {
  CZEFPrnView view(this);
  m_nPrintMode = 1;
  // The copy counter is a member so that the print hooks can tell which copy they are drawing.
  // Each copy is a job of its own: with m_nCopies 2, PrintDocument runs with m_nCopy 0 and then 1.
  for (m_nCopy = 0; m_nCopy < m_nCopies; ++m_nCopy) view.PrintDocument(true);
}

void CZEFPrnPreViewDlg::OnDialogPrintPreview() {
  // One preview at a time: while a frame is registered, a further preview command does nothing.
  if (m_pPreviewFrame) return;
  // The main window stays shown where it stands (hidden and shown again, a
  // window manager places it anew): the preview, modal to the whole
  // program, takes its input meanwhile.
  auto* frame = new CZEFPrnPreviewFrame(this, ApplicationMainWindow(this));
  // Mode, frame and view are set before Start, so that whatever runs while the job is being
  // prepared already finds the preview state in place.
  m_bPreviewMode = 1;
  m_pPreviewFrame = frame;
  m_pPreviewView = frame->View();
  setEnabled(false);
  if (!frame->Start()) {
    win::AfxMessageBox(kCommandFailed, win::MB_OK | win::MB_ICONEXCLAMATION);
    // Nothing to preview: the dialog comes back.
    frame->EndPrintPreview();
    delete frame;
    return;
  }
  frame->show();
}

// Device values of a logical value, truncated as the page layouts expect.
int CZEFPrnPreViewDlg::ToDevX(double v) const {
  // The cast cuts the fraction off and does not round: at 2.5 pixels per unit and scale 1, 101
  // gives 252.5 and so 252.
  return static_cast<int>(v * m_DevPrm.dPixelsPerUnitX * m_DevPrm.dScaleX);
}

int CZEFPrnPreViewDlg::ToDevY(double v) const {
  return static_cast<int>(v * m_DevPrm.dPixelsPerUnitY * m_DevPrm.dScaleY);
}

// Must run before any drawing member, because it sets both the device context and the factors
// ToDevX and ToDevY multiply by. The context is borrowed, not deleted here, and OkpDC tests only
// that it is set, so each new context needs a new call.
int CZEFPrnPreViewDlg::InitializeDC(CDC* pDC, int mode) {
  m_pDC = pDC;
  tag_PrmDeviceCaps& d = m_DevPrm;
  d.dTechnology = pDC->GetDeviceCaps(TECHNOLOGY);
  d.dLogPixelsX = pDC->GetDeviceCaps(LOGPIXELSX);
  d.dLogPixelsY = pDC->GetDeviceCaps(LOGPIXELSY);
  d.dHorzSize = pDC->GetDeviceCaps(HORZSIZE);
  d.dVertSize = pDC->GetDeviceCaps(VERTSIZE);
  d.dHorzRes = pDC->GetDeviceCaps(HORZRES);
  d.dVertRes = pDC->GetDeviceCaps(VERTRES);
  d.dAspectX = pDC->GetDeviceCaps(ASPECTX);
  d.dAspectY = pDC->GetDeviceCaps(ASPECTY);
  d.dAspectXY = pDC->GetDeviceCaps(ASPECTXY);
  d.dPhysicalWidth = pDC->GetDeviceCaps(PHYSICALWIDTH);
  d.dPhysicalHeight = pDC->GetDeviceCaps(PHYSICALHEIGHT);
  d.dScalingFactorX = pDC->GetDeviceCaps(SCALINGFACTORX);
  d.dScalingFactorY = pDC->GetDeviceCaps(SCALINGFACTORY);
  d.dPhysicalOffsetX = pDC->GetDeviceCaps(PHYSICALOFFSETX);
  d.dPhysicalOffsetY = pDC->GetDeviceCaps(PHYSICALOFFSETY);
  // At 508 pixels per inch this gives 508 / 254 = 2 pixels per unit. The resolution is also the
  // divisor for the sizes below, so it must not be zero.
  d.dPixelsPerUnitX = d.dLogPixelsX / d.dUnitsPerInch;
  d.dPixelsPerUnitY = d.dLogPixelsY / d.dUnitsPerInch;
  d.dPageWidth = 2100;
  d.dPageHeight = 2970;
  d.dPhysicalWidthUnits = d.dPhysicalWidth / d.dLogPixelsX * d.dUnitsPerInch;
  d.dPhysicalHeightUnits = d.dPhysicalHeight / d.dLogPixelsY * d.dUnitsPerInch;
  d.dPrintableWidth = d.dHorzRes / d.dLogPixelsX * d.dUnitsPerInch;
  d.dPrintableHeight = d.dVertRes / d.dLogPixelsY * d.dUnitsPerInch;
  // Mode 1 shrinks or stretches the logical page to the printable area, each axis on its own;
  // other modes keep true size. A printable width of 2016 units gives 0.96, so x = 2100 falls on
  // the right printable edge.
  d.dScaleX = mode == 1 ? d.dPrintableWidth / 2100 : 1;
  d.dScaleY = mode == 1 ? d.dPrintableHeight / 2970 : 1;
  pDC->SelectPen(3, RGB(0, 0, 0));
  return 1;
}

void CZEFPrnPreViewDlg::GetDevPrm(tag_PrmDeviceCaps* pPrm) const { *pPrm = m_DevPrm; }

void CZEFPrnPreViewDlg::AdjustRect(CRect* pRect) const {
  pRect->left = ToDevX(pRect->left);
  pRect->right = ToDevX(pRect->right);
  pRect->top = ToDevY(pRect->top);
  pRect->bottom = ToDevY(pRect->bottom);
}

// The message appears on every call made without a context, so a page drawn before InitializeDC
// shows one box for each drawing call.
int CZEFPrnPreViewDlg::OkpDC() {
  if (m_pDC) return 1;
  win::AfxMessageBox(kNoDC, win::MB_OK);
  return 0;
}

void CZEFPrnPreViewDlg::Cella(int x1, int y1, int x2, int y2, const char* text, int align) {
  if (!OkpDC()) return;
  m_pDC->SetBkMode(TRANSPARENT);
  const int dx1 = ToDevX(x1), dy1 = ToDevY(y1), dx2 = ToDevX(x2), dy2 = ToDevY(y2);
  m_pDC->MoveTo(dx1, dy1);
  m_pDC->LineTo(dx2, dy1);
  m_pDC->LineTo(dx2, dy2);
  m_pDC->LineTo(dx1, dy2);
  m_pDC->LineTo(dx1, dy1);
  // The border is drawn even for a cell without text. Leaving here is possible because the font
  // has not been changed yet.
  if (!text || m_pDC->GetTextWidth(text) == 0) return;
  const PrnFont previous = m_pDC->GetCurrentFont();
  PrnFont tahoma;
  tahoma.face = "Tahoma";
  tahoma.height = ToDevY(24);
  m_pDC->SelectFont(tahoma);
  // Measured only after Tahoma is selected, since the centred and right-aligned positions depend
  // on the width in the font that is drawn.
  const int w = m_pDC->GetTextWidth(text);
  int x;
  // 0 is left, 1 centred, 2 right, with 8 units of margin at the sides. Centred between 100 and
  // 500, a text 80 pixels wide starts at 100 + 200 - 40 = 260. Any other value starts at device x
  // 0, outside the cell's own coordinates.
  switch (align) {
    case 0:
      x = dx1 + ToDevX(8);
      break;
    case 1:
      x = dx1 + (dx2 - dx1) / 2 - w / 2;
      break;
    case 2:
      x = dx2 - ToDevX(8) - w;
      break;
    default:
      x = 0;
  }
  m_pDC->TextOut(x, dy1 + ToDevY(2), text);
  m_pDC->SelectFont(previous);
}

void CZEFPrnPreViewDlg::Linea(int x1, int y1, int x2, int y2) {
  if (!OkpDC()) return;
  m_pDC->SetBkMode(TRANSPARENT);
  m_pDC->MoveTo(ToDevX(x1), ToDevY(y1));
  m_pDC->LineTo(ToDevX(x2), ToDevY(y2));
}

void CZEFPrnPreViewDlg::DrawFillRect(int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!OkpDC()) return;
  m_pDC->SetBkMode(TRANSPARENT);
  m_pDC->FillSolidRect(CRect(ToDevX(x1), ToDevY(y1), ToDevX(x2), ToDevY(y2)), colour);
}

// Here x is an anchor, not the edge of a box: with align 1 a text 300 pixels wide at device x 1000
// starts at 850, and with align 2 it ends 8 units before x.
void CZEFPrnPreViewDlg::DevOutText(int x, int y, const char* text, int length, int align, int escapement) {
  if (!OkpDC()) return;
  m_pDC->SetBkMode(TRANSPARENT);
  const int dx = ToDevX(x), dy = ToDevY(y);
  const std::string s = FirstChars(text, length);
  const int w = m_pDC->GetTextWidth(s);
  if (w == 0) return;
  PrnFont font = m_pDC->GetCurrentFont();
  font.escapement = escapement;
  // Unlike in Cella, the previous font is not put back: the escapement stays in the selected font
  // until another call changes it.
  m_pDC->SelectFont(font);
  int start;
  switch (align) {
    case 0:
      start = dx;
      break;
    case 1:
      start = dx - w / 2;
      break;
    case 2:
      start = dx - ToDevX(8) - w;
      break;
    default:
      start = 0;
  }
  m_pDC->TextOut(start, dy, s);
}

void CZEFPrnPreViewDlg::DevOutDrawText(int x1, int y1, int x2, int y2, const char* text, int length, unsigned format,
                                       int escapement) {
  if (!OkpDC()) return;
  m_pDC->SetBkMode(TRANSPARENT);
  // One line high: the height of the current font.
  if (y2 == 0) y2 = y1 + m_nFontHeight;
  // m_nFontHeight is in logical units, so it is added before the conversion: y1 = 100 with a font
  // of height 34 gives a bottom of 134 units.
  CRect r(ToDevX(x1), ToDevY(y1), ToDevX(x2), ToDevY(y2));
  const std::string s = FirstChars(text, length);
  if (m_pDC->GetTextWidth(s) == 0) return;
  PrnFont font = m_pDC->GetCurrentFont();
  font.escapement = escapement;
  m_pDC->SelectFont(font);
  // DT_NOPREFIX makes an ampersand in the text print as itself instead of underlining the next
  // character.
  m_pDC->DrawText(s, r, format | DT_NOPREFIX);
}

void CZEFPrnPreViewDlg::SetpDCFont(int height, int weight, const char* face, int escapement) {
  if (!OkpDC()) return;
  PrnFont font;
  font.height = ToDevY(height);
  font.weight = weight;
  font.escapement = escapement;
  // The face field of a font description holds 31 characters.
  font.face = std::string(face ? face : "").substr(0, 31);
  // Keeps the height as given, not the device height, because DevOutDrawText adds it to a logical
  // y.
  m_nFontHeight = height;
  m_pDC->SelectFont(font);
}

void CZEFPrnPreViewDlg::ViewImage(QImage* image, CRect rect) {
  if (!image || image->isNull()) return;
  if (!OkpDC()) return;
  // rect is a copy, so converting it in place leaves the caller's rectangle unchanged.
  AdjustRect(&rect);
  m_pDC->StretchImage(*image, rect);
}

int CZEFPrnPreViewDlg::LoadImageA(QImage* image, const char* file) {
  *image = QImage();
  // The image was emptied first, so after a failed load or a null name it is a null image, which
  // ViewImage skips. The return value is 0 either way and does not report the failure.
  if (file) image->load(QString::fromStdString(file));
  return 0;
}

int CZEFPrnPreViewDlg::LoadBitMap(const char* file, CRect rect) {
  if (!OkpDC()) return 1;
  QImage image;
  if (!file || !image.load(QString::fromStdString(file))) return 1;
  // Placed at (left, top) with width right and height bottom, without the
  // page scale.
  const double px = m_DevPrm.dPixelsPerUnitX, py = m_DevPrm.dPixelsPerUnitY;
  // Position and size are truncated separately, so the size does not vary with the position. At
  // 2.5 pixels per unit, (100, 50, 400, 200) becomes left 250, top 125, right 1250, bottom 625.
  CRect target(static_cast<int>(rect.left * px), static_cast<int>(rect.top * py),
               static_cast<int>(rect.left * px) + static_cast<int>(rect.right * px),
               static_cast<int>(rect.top * py) + static_cast<int>(rect.bottom * py));
  m_pDC->StretchImage(image, target);
  return 1;
}

void CZEFPrnPreViewDlg::StampaIntestazione(const char* name, const char* address, const char* city, const char* vat,
                                           const char* code, int year, const char* title) {
  if (!OkpDC()) return;
  std::string line;
  bool any = false;
  for (const char* part : {name, address, city, vat}) {
    // An empty or blank part (a company without address) is left out as NULL is.
    if (!part || std::string_view(part).find_first_not_of(' ') == std::string_view::npos) continue;
    if (any) line += " - ";
    line += part;
    any = true;
  }
  // Name "Alfa", city "Roma", code "01" and year 2024 give "Alfa - Roma - (Codice 01 - Esercizio
  // 2024)". A null code together with year 0 leaves the brackets out.
  if (code || year != 0) {
    if (any) line += " - ";
    line += "(";
    if (code) line += std::string("Codice ") + code;
    if (code && year != 0) line += " - ";
    if (year != 0) line += "Esercizio " + std::to_string(year);
    line += ")";
  }
  // The header shrinks until it fits the printable width; the smallest
  // height is 1, so a line that never fits still ends the loop.
  int height = 34;
  SetpDCFont(height, 0, "Arial Narrow", 0);
  // Both sides are in device pixels. The font must be selected again at each step, because
  // GetTextWidth measures with the current one.
  while (m_pDC->GetTextWidth(line) > m_DevPrm.dHorzRes && height > 1) {
    --height;
    SetpDCFont(height, 0, "Arial Narrow", 0);
  }
  DevOutText(static_cast<int>(m_DevPrm.dPageWidth * 0.5), 0, line.c_str(), 0, 1, 0);
  if (!title) return;
  // The title starts from the height the header ended with, so it is never taller than the header
  // line.
  int titleHeight = height;
  SetpDCFont(titleHeight, 0, "Arial Narrow", 0);
  while (m_pDC->GetTextWidth(title) > m_DevPrm.dHorzRes && titleHeight > 1) {
    --titleHeight;
    SetpDCFont(titleHeight, 0, "Arial Narrow", 0);
  }
  // The header stands at y 0, so its height is also the y of the title: a header left at 34 puts
  // the title at 34 units.
  DevOutText(static_cast<int>(m_DevPrm.dPageWidth * 0.5), height, title, 0, 1, 0);
}

void CZEFPrnPreViewDlg::GetListPrinterInfo(std::vector<win::PrinterEntry>* pInfo, int* pCount) {
  std::vector<win::PrinterEntry> list = win::PrinterSystem().Printers();
  // The count is taken before the list is moved out, since a moved-from vector no longer has a
  // dependable size. Either pointer may be null.
  if (pCount) *pCount = static_cast<int>(list.size());
  if (pInfo) *pInfo = std::move(list);
}

// The result is the orientation that was set before, or 0, so a caller can pass a nonzero result
// back to restore it.
int16_t CZEFPrnPreViewDlg::SetDefaultPrinterOrientation(int16_t orientation) {
  return static_cast<int16_t>(CZEFPrnView::ChangePrinterOrientation(orientation));
}
