// Reading printed PDFs back in tests: page count and title (pdfinfo), text
// (pdftotext) and pixels of a page rendered at 254 dpi, one pixel per tenth
// of a millimetre (pdftoppm).
#pragma once

#include <QImage>
#include <string>

namespace pdfcheck {

int Pages(const std::string& pdf);
std::string Title(const std::string& pdf);
std::string Text(const std::string& pdf, int page = 0);  // 0: every page
// Box of the first word equal to word on a page, in tenths of a millimetre.
struct WordBox_ {
  bool found = false;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
WordBox_ WordBox(const std::string& pdf, int page, const std::string& word);
QImage Render(const std::string& pdf, int page);
// True when the pixel is dark (lines, borders, text).
bool Dark(const QImage& image, int x, int y);
// True when some pixel within r of (x, y) is dark.
bool DarkNear(const QImage& image, int x, int y, int r = 3);

}  // namespace pdfcheck
