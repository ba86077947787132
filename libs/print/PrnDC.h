// The device context of a printed or previewed page: a QPainter on a
// QPrinter at a fixed 600 dpi, with the Windows-like state the drawing
// members rely on (current font and pen, text placed by its top-left corner,
// font height as cell height, device pixels from the printable area's corner).
// Texts drawn and measured are cp1252, like every char text of the program.
#pragma once

#include <memory>
#include <string>

#include "PrnTypes.h"

class QPainter;
class QImage;
class QFont;

// A font as the drawing members describe it (a LOGFONT in short).
struct PrnFont {
  int height = 0;      // cell height in device pixels
  int weight = 0;      // 0 default, 700 bold
  int escapement = 0;  // tenths of a degree, anticlockwise
  std::string face;
};

class CDC {
 public:
  // The measures of the device, in device pixels and millimetres.
  struct Metrics {
    int logPixelsX = 600;
    int logPixelsY = 600;
    int horzRes = 0;  // printable width
    int vertRes = 0;
    int physicalWidth = 0;  // paper
    int physicalHeight = 0;
    int offsetX = 0;  // printable area's corner on the paper
    int offsetY = 0;
  };

  CDC(QPainter* painter, const Metrics& metrics);
  ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  int GetDeviceCaps(int index) const;
  QPainter* Painter() const { return painter_; }

  // Font: the selected one stays until the next selection.
  void SelectFont(const PrnFont& font);
  const PrnFont& GetCurrentFont() const { return font_; }
  // Width and height of a text in the current font (device pixels).
  int GetTextWidth(const std::string& text) const;
  int GetTextHeight() const;

  int SetBkMode(int mode);
  void SelectPen(int width, COLORREF colour);

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Top-left corner of the text's cell at (x, y), rotated by the font's escapement.
  void TextOut(int x, int y, const std::string& text);
  // Text laid out in a rectangle with DrawText flags; returns the text's height.
  int DrawText(const std::string& text, CRect rect, unsigned format);
  void FillSolidRect(const CRect& rect, COLORREF colour);
  void StretchImage(const QImage& image, const CRect& rect);

 private:
  QFont QtFont() const;

  QPainter* painter_;
  Metrics metrics_;
  PrnFont font_;
  int bkMode_ = OPAQUE;
  int penWidth_ = 1;
  COLORREF penColour_ = 0;
  int curX_ = 0;
  int curY_ = 0;
};

// Registers the metric-compatible fonts for the Windows faces the prints use
// (Arial, Arial Narrow, Tahoma ...). Called before any print; idempotent.
void RegisterPrintFontSubstitutions();
