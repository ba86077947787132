// Painting and profile settings of the main window's background.
#include "MDIClient.h"

#include <QFont>
#include <QPainter>
#include <memory>

#include "DataRoot.h"
#include "Settings.h"

namespace {
// Holds and paints the main window's background: a picture, the path it came from and a line of
// text over a fixed colour. The setters change the fields and call update(), and paintEvent later
// draws from them. With useProfile the constructor reads the settings and the destructor writes
// them back. The mode and colour reported to callers are constants, whatever was asked for or
// read.
QColor FromColorRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

CMDIClient::CMDIClient(QWidget* parent, bool useProfile) : QWidget(parent), useProfile_(useProfile) {
  // Tells Qt not to erase the widget before painting, so paintEvent has to fill the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  if (useProfile_) ReadProfile();
}

CMDIClient::~CMDIClient() {
  if (useProfile_) WriteProfile();
}

namespace {
std::unique_ptr<win::SettingsKey> ProfileKey() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\MDIClient"));
}
// The profile holds unsigned values, and the casts carry negative numbers through: -5 is stored as
// 4294967291 and read back as -5. A value that is absent gives def.
int ReadInt(win::SettingsKey& key, const char* name, int def) {
  uint32_t v = 0;
  return key.GetDword(name, &v) ? static_cast<int>(v) : def;
}
}  // namespace

void CMDIClient::ReadProfile() {
  auto key = ProfileKey();
  if (!key) return;
  displayMode_ = ReadInt(*key, "DisplayMode", 0);
  originX_ = ReadInt(*key, "OriginX", 0);
  originY_ = ReadInt(*key, "OriginY", 0);
  SetBkColor(static_cast<uint32_t>(ReadInt(*key, "BkColor", 0)));
  std::string file;
  // The file is loaded at once; when that fails, the picture and its name stay empty.
  if (key->GetString("FileName", &file) && !file.empty()) SetBitmap(QString::fromStdString(file));
}

void CMDIClient::WriteProfile() {
  auto key = ProfileKey();
  if (!key) return;
  // Mode and colour are written as the constants that DisplayMode() and BkColor() report, not as
  // they were read.
  key->SetDword("DisplayMode", 1);
  key->SetDword("OriginX", static_cast<uint32_t>(originX_));
  key->SetDword("OriginY", static_cast<uint32_t>(originY_));
  key->SetDword("BkColor", kColore);
}

void CMDIClient::Reset() {
  picture_ = QImage();
  fileName_.clear();
  originX_ = originY_ = 0;
  displayMode_ = 1;
  SetBkColor(kColore);
  update();
}

bool CMDIClient::SetBitmap(const QString& path, const QString& text) {
  // The picture remembered may be a company's logo in the data root.
  std::string bytes;
  // Decoded into a local image first, so a file that cannot be read or decoded leaves the present
  // picture and name in place. The format is recognised from the content, not from the extension.
  QImage img;
  if (path.isEmpty() || dataroot::ReadFile(path.toStdString(), bytes) != dataroot::Result::Ok ||
      !img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
    return false;
  return SetPicture(img, path, text);
}

bool CMDIClient::SetPicture(const QImage& img, const QString& path, const QString& text) {
  if (img.isNull()) return false;
  picture_ = img;
  fileName_ = path;
  // An empty text means keep the present one, so a picture picked by the user does not remove the
  // company line.
  if (!text.isEmpty()) text_ = text;
  update();
  return true;
}

bool CMDIClient::SetResourceBitmap(const QString& text) {
  // fileName_ is left alone here: the built-in picture has no path to name.
  picture_ = BuiltInPicture();
  if (!text.isEmpty()) text_ = text;
  update();
  return !picture_.isNull();
}

void CMDIClient::SetDisplayMode(int mode) {
  displayMode_ = mode;
  update();
}

void CMDIClient::SetBkColor(uint32_t) { update(); }

QImage CMDIClient::BuiltInPicture() {
  QImage img(360, 200, QImage::Format_RGB32);
  // Filled with the window's own colour, so the corners outside the rounded frame blend into the
  // background.
  img.fill(FromColorRef(kColore));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 90, 40), 4));
  p.setBrush(QColor(250, 250, 240));
  p.drawRoundedRect(QRectF(10, 10, 340, 180), 24, 24);
  QFont f("Liberation Sans", 30, QFont::Bold);
  p.setFont(f);
  p.setPen(QColor(40, 90, 40));
  p.drawText(QRect(10, 10, 340, 180), Qt::AlignCenter, "OrviaBtrv");
  return img;
}

QPoint CMDIClient::PictureOrigin(QSize area, QSize picture) {
  // An area 1000 wide and a picture 360 wide give x = 320. With an area only 200 wide x is -80,
  // and 80 pixels are cut off on either side.
  return QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2);
}

void CMDIClient::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FromColorRef(kColore));
  // Without a picture the text is not drawn either; the plain colour is all that shows.
  if (picture_.isNull()) return;
  p.drawImage(PictureOrigin(size(), picture_.size()), picture_);
  if (text_.isEmpty()) return;
  QFont f("Arial");
  f.setPointSize(30);
  f.setBold(true);
  p.setFont(f);
  // Opaque mode puts a block of the fixed colour behind the letters, so they can be read over a
  // picture.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(FromColorRef(kColore));
  p.setPen(Qt::black);
  QFontMetrics fm(f);
  // The y given to drawText is the baseline; using the ascent puts the top of the letters at the
  // upper edge.
  p.drawText(0, fm.ascent(), text_);
}
