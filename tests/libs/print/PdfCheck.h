// Reading printed PDFs back in tests: page count and title (pdfinfo), text
// (pdftotext) and pixels of a page rendered at 254 dpi, one pixel per tenth
// of a millimetre (pdftoppm).
#pragma once

#include <QImage>
#include <string>
#include <vector>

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
// Every word of a page with its box, in tenths of a millimetre.
struct Word {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<Word> Words(const std::string& pdf, int page);
// The amount a word prints ("2.346,74", "-8,00"); false for any other word.
bool Amount(const std::string& word, double* value);
// The sum of the amounts whose box lies within x1..x2, y1..y2 (the
// amounts, in order, to *found when given).
double SumAmounts(const std::vector<Word>& words, double x1, double y1, double x2, double y2,
                  std::vector<double>* found = nullptr);
QImage Render(const std::string& pdf, int page);
// True when the pixel is dark (lines, borders, text).
bool Dark(const QImage& image, int x, int y);
// True when some pixel within r of (x, y) is dark.
bool DarkNear(const QImage& image, int x, int y, int r = 3);

}  // namespace pdfcheck
