// The main window's background: a fixed colour with the company picture
// centred on it and a line of text naming the fiscal year and the company.
// Its few settings live in the profile section "MDIClient".
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class CMDIClient : public QWidget {
  Q_OBJECT

 public:
  static constexpr uint32_t kColore = 0x61E3C4;  // COLORREF: red 196, green 227, blue 97

  explicit CMDIClient(QWidget* parent = nullptr, bool useProfile = true);
  ~CMDIClient() override;

  // No picture, no file name, display mode 1; the text stays.
  void Reset();
  // Loads a picture file; false (nothing changed) when it does not load.
  bool SetBitmap(const QString& path, const QString& text = QString());
  // A picture already read (from a data root of either kind), named by path.
  bool SetPicture(const QImage& img, const QString& path, const QString& text = QString());
  // Shows the built-in picture.
  bool SetResourceBitmap(const QString& text = QString());
  void SetDisplayMode(int mode);
  // The colour stays the fixed one whatever is asked.
  void SetBkColor(uint32_t colour);

  int DisplayMode() const { return 1; }
  uint32_t BkColor() const { return kColore; }
  QString FileName() const { return fileName_; }
  QString Text() const { return text_; }
  bool HasPicture() const { return !picture_.isNull(); }
  QSize PictureSize() const { return picture_.size(); }

  // The built-in picture (bitmap 132 of the program).
  static QImage BuiltInPicture();
  // Top-left corner of the picture centred in an area (cut evenly when larger).
  static QPoint PictureOrigin(QSize area, QSize picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ReadProfile();
  void WriteProfile();

  QString text_;
  QImage picture_;
  QString fileName_;
  bool useProfile_;
  int originX_ = 0;
  int originY_ = 0;
  int displayMode_ = 0;
};
