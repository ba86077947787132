// The page device context over QPainter.
#include "PrnDC.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <map>
#include <mutex>

#include "Cp1252.h"

namespace {

// Draws the texts, lines, fills and images of a page by translating Windows-style calls to a
// QPainter. The selected font is kept as a PrnFont and turned into a QFont by QtFont() for
// measuring and drawing alike, so both use the same face and size. The pen instead goes straight
// to an active painter, and the text calls wrap their own pen and rotation in save and restore to
// leave it alone. Without a painter, text can still be measured with GetTextWidth and
// GetTextHeight, and nothing is painted.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Pixel size giving the font the asked cell height (ascent + descent), as
// the Windows font mapper does for a positive height.
int PixelSizeForCellHeight(const QString& family, int weight, int cellHeight) {
  // Keeps one ratio per family and weight, so the probe font is measured once for each. All
  // contexts share it without a lock, so text calls belong to one thread at a time.
  static std::map<std::pair<QString, int>, double> ratios;
  auto key = std::make_pair(family, weight);
  auto it = ratios.find(key);
  if (it == ratios.end()) {
    QFont probe(family);
    // A large probe gives the ratio of cell height to pixel size with little rounding. With a
    // ratio of 1.15, a cell height of 75 gives 75 / 1.15 = 65.2, so 65 pixels.
    probe.setPixelSize(1000);
    probe.setWeight(static_cast<QFont::Weight>(weight));
    QFontMetricsF fm(probe);
    double ratio = (fm.ascent() + fm.descent()) / 1000.0;
    if (ratio <= 0) ratio = 1.0;
    it = ratios.emplace(key, ratio).first;
  }
  int px = static_cast<int>(std::lround(cellHeight / it->second));
  // QFont does not accept a pixel size of 0, so a height of 0 ends as 1.
  return px < 1 ? 1 : px;
}

}  // namespace

void RegisterPrintFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
  });
}

CDC::CDC(QPainter* painter, const Metrics& metrics) : painter_(painter), metrics_(metrics) {
  RegisterPrintFontSubstitutions();
  font_.face = "Arial";
  // An eighth of an inch: 75 pixels at 600 dpi, or 9 points.
  font_.height = metrics_.logPixelsY / 8;
  SelectPen(1, 0);
}

CDC::~CDC() = default;

int CDC::GetDeviceCaps(int index) const {
  switch (index) {
    case TECHNOLOGY:
      return DT_RASPRINTER;
    case LOGPIXELSX:
      return metrics_.logPixelsX;
    case LOGPIXELSY:
      return metrics_.logPixelsY;
    case HORZSIZE:
      // Dots to millimetres, cut to whole ones: 4800 / 600 is 8 inches, 203.2 mm, so 203.
      return static_cast<int>(metrics_.horzRes * 25.4 / metrics_.logPixelsX);
    case VERTSIZE:
      return static_cast<int>(metrics_.vertRes * 25.4 / metrics_.logPixelsY);
    case HORZRES:
      return metrics_.horzRes;
    case VERTRES:
      return metrics_.vertRes;
    case ASPECTX:
      // The axes cross because a pixel gets narrower as the horizontal resolution grows: at 600 by
      // 300 dpi it is half as wide as high, 300 against 600.
      return metrics_.logPixelsY;
    case ASPECTY:
      return metrics_.logPixelsX;
    case ASPECTXY:
      return static_cast<int>(std::lround(std::sqrt(double(metrics_.logPixelsX) * metrics_.logPixelsX +
                                                    double(metrics_.logPixelsY) * metrics_.logPixelsY)));
    case PHYSICALWIDTH:
      return metrics_.physicalWidth;
    case PHYSICALHEIGHT:
      return metrics_.physicalHeight;
    case PHYSICALOFFSETX:
      return metrics_.offsetX;
    case PHYSICALOFFSETY:
      return metrics_.offsetY;
    case SCALINGFACTORX:
    case SCALINGFACTORY:
      return 0;
    default:
      return 0;
  }
}

namespace {
// Texts handed to the print library are Windows-1252, like the records.
QString PrintText(const std::string& text) { return win::Cp1252ToQString(text.data(), text.size()); }
}  // namespace

QFont CDC::QtFont() const {
  QString family = font_.face.empty() ? QStringLiteral("Arial") : win::Cp1252ToQString(font_.face);
  // Resolved here so the height ratio is measured and cached for the substitute face, not for the
  // Windows name.
  QString real = QFont::substitute(family);
  int weight = font_.weight <= 0 ? 400 : (font_.weight > 1000 ? 1000 : font_.weight);
  QFont f(real);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setPixelSize(PixelSizeForCellHeight(real, weight, font_.height > 0 ? font_.height : -font_.height));
  f.setHintingPreference(QFont::PreferNoHinting);
  // Without pair kerning, a glyph's advance does not depend on its neighbour, as in GDI's default
  // text output.
  f.setKerning(false);
  return f;
}

void CDC::SelectFont(const PrnFont& font) { font_ = font; }

int CDC::GetTextWidth(const std::string& text) const {
  if (text.empty()) return 0;
  QFontMetricsF fm(QtFont(), painter_ ? painter_->device() : nullptr);
  return static_cast<int>(std::lround(fm.horizontalAdvance(PrintText(text))));
}

int CDC::GetTextHeight() const {
  QFontMetricsF fm(QtFont(), painter_ ? painter_->device() : nullptr);
  return static_cast<int>(std::lround(fm.ascent() + fm.descent()));
}

int CDC::SetBkMode(int mode) {
  int old = bkMode_;
  bkMode_ = mode;
  if (painter_ && painter_->isActive())
    painter_->setBackgroundMode(mode == TRANSPARENT ? Qt::TransparentMode : Qt::OpaqueMode);
  return old;
}

void CDC::SelectPen(int width, COLORREF colour) {
  penWidth_ = width;
  penColour_ = colour;
  // Nothing replays the stored pen later, so a pen chosen before the painter is active must be
  // selected again.
  if (!painter_ || !painter_->isActive()) return;
  QPen pen(ToQColor(colour));
  pen.setWidth(width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_->setPen(pen);
}

void CDC::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void CDC::LineTo(int x, int y) {
  if (painter_) painter_->drawLine(curX_, curY_, x, y);
  curX_ = x;
  curY_ = y;
}

void CDC::TextOut(int x, int y, const std::string& text) {
  if (!painter_ || text.empty()) return;
  QFont f = QtFont();
  QFontMetricsF fm(f, painter_->device());
  painter_->save();
  painter_->setFont(f);
  painter_->setPen(Qt::black);
  painter_->translate(x, y);
  // Qt turns clockwise while escapement counts anticlockwise tenths: 900 becomes -90 degrees. The
  // origin is already at (x, y), so the text turns about its own corner.
  if (font_.escapement != 0) painter_->rotate(-font_.escapement / 10.0);
  // drawText places the baseline, so the ascent brings the cell's top to the origin.
  painter_->drawText(QPointF(0, fm.ascent()), PrintText(text));
  painter_->restore();
}

int CDC::DrawText(const std::string& text, CRect rect, unsigned format) {
  if (!painter_) return 0;
  QFont f = QtFont();
  int flags = 0;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // Vertical centring and bottom alignment count only for single-line text, as in Windows;
  // otherwise the text starts at the top.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    flags |= Qt::AlignVCenter;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  if (format & DT_SINGLELINE)
    flags |= Qt::TextSingleLine;
  else if (format & DT_WORDBREAK)
    flags |= Qt::TextWordWrap;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  // Unless DT_NOPREFIX is given, a single & is not drawn but underlines the next character.
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  QString s = PrintText(text);
  QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (format & DT_END_ELLIPSIS) {
    QFontMetricsF fm(f, painter_->device());
    s = fm.elidedText(s, Qt::ElideRight, r.width());
  }
  QFontMetricsF fm(f, painter_->device());
  QRectF bound = fm.boundingRect(QRectF(r), flags, s);
  // Measuring ends before anything is painted. rect is a copy, so the caller gets the height
  // alone, not an adjusted rectangle.
  if (format & DT_CALCRECT) return static_cast<int>(std::lround(bound.height()));
  painter_->save();
  painter_->setFont(f);
  painter_->setPen(Qt::black);
  if (font_.escapement != 0) {
    painter_->translate(r.topLeft());
    painter_->rotate(-font_.escapement / 10.0);
    // The origin now lies at the rectangle's corner, so the rectangle must start at 0, 0;
    // otherwise its offset would be applied twice.
    r.moveTopLeft(QPoint(0, 0));
  }
  painter_->drawText(r, flags, s);
  painter_->restore();
  return static_cast<int>(std::lround(bound.height()));
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  if (painter_) painter_->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

void CDC::StretchImage(const QImage& image, const CRect& rect) {
  // The image is stretched to the whole rectangle, whatever its own proportions.
  if (painter_ && !image.isNull()) painter_->drawImage(QRect(rect.left, rect.top, rect.Width(), rect.Height()), image);
}
