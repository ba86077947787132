// PDF read-back helpers on poppler's command-line tools.
#include "PdfCheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

namespace pdfcheck {

namespace {
// Blocks for up to 60 seconds and hands back only what the tool wrote to standard output. A tool
// that cannot start gives an empty string, so callers see a missing result and no error.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

int Pages(const std::string& pdf) {
  QString info = Run("pdfinfo", {QString::fromStdString(pdf)});
  auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
  // -1 sets a failed read apart from a real page count.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::string Title(const std::string& pdf) {
  QString info = Run("pdfinfo", {QString::fromStdString(pdf)});
  auto m = QRegularExpression("Title:\\s+([^\\n]*)").match(info);
  return m.hasMatch() ? m.captured(1).trimmed().toStdString() : std::string();
}

std::string Text(const std::string& pdf, int page) {
  QStringList args;
  // Page 0 adds neither option, so pdftotext reads the whole document. The final "-" sends the
  // text to standard output, where Run picks it up.
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  args << QString::fromStdString(pdf) << "-";
  return Run("pdftotext", args).toStdString();
}

WordBox_ WordBox(const std::string& pdf, int page, const std::string& word) {
  WordBox_ box;
  QString xml = Run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                  QString::fromStdString(pdf), "-"});
  // The pattern spans the whole word element and is case sensitive, so "Destra" does not find
  // "destra" or part of a longer word.
  QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" +
                        QRegularExpression::escape(QString::fromStdString(word)) + "</word>");
  auto m = re.match(xml);
  if (!m.hasMatch()) return box;
  const double k = 254.0 / 72.0;  // points to tenths of a millimetre
  box.found = true;
  box.xMin = m.captured(1).toDouble() * k;
  box.yMin = m.captured(2).toDouble() * k;
  box.xMax = m.captured(3).toDouble() * k;
  box.yMax = m.captured(4).toDouble() * k;
  return box;
}

std::vector<Word> Words(const std::string& pdf, int page) {
  std::vector<Word> words;
  const QString xml = Run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                        QString::fromStdString(pdf), "-"});
  static const QRegularExpression re(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  const double k = 254.0 / 72.0;
  for (auto it = re.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    QString text = m.captured(5);
    // &amp; must come last: "&amp;lt;" stands for the text "&lt;", and replacing it first would
    // turn it into "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
    words.push_back({text.toStdString(), m.captured(1).toDouble() * k, m.captured(2).toDouble() * k,
                     m.captured(3).toDouble() * k, m.captured(4).toDouble() * k});
  }
  return words;
}

bool Amount(const std::string& word, double* value) {
  // Thousands must be grouped: "2.346,74" and "-8,00" match, "2346,74" and "12,5" do not. *value
  // is left alone on a mismatch.
  static const QRegularExpression re("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$");
  QString w = QString::fromStdString(word);
  if (!re.match(w).hasMatch()) return false;
  w.remove('.').replace(',', '.');
  *value = w.toDouble();
  return true;
}

double SumAmounts(const std::vector<Word>& words, double x1, double y1, double x2, double y2,
                  std::vector<double>* found) {
  double sum = 0;
  for (const Word& w : words) {
    double v = 0;
    // The whole box must lie inside the area, edges included; a word that straddles an edge is not
    // counted.
    if (w.xMin < x1 || w.xMax > x2 || w.yMin < y1 || w.yMax > y2 || !Amount(w.text, &v)) continue;
    sum += v;
    if (found) found->push_back(v);
  }
  // Rounding to cents removes the binary residue of adding decimals, so tests can compare the sum
  // exactly.
  return std::round(sum * 100) / 100;
}

QImage Render(const std::string& pdf, int page) {
  QTemporaryDir dir;
  QString base = dir.filePath("page");
  QProcess p;
  // With -singlefile the output is exactly base + ".png", with no page number in the name. The
  // image is loaded before dir goes out of scope and deletes the file.
  p.start("pdftoppm", {"-r", "254", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page),
                       QString::fromStdString(pdf), base});
  p.waitForFinished(60000);
  return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

bool Dark(const QImage& image, int x, int y) {
  // Points off the page count as not dark, so DarkNear may search across an edge.
  if (!image.valid(x, y)) return false;
  return qGray(image.pixel(x, y)) < 128;
}

bool DarkNear(const QImage& image, int x, int y, int r) {
  // Searches a square of 2r + 1 pixels a side; r = 0 tests the one pixel.
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (Dark(image, x + dx, y + dy)) return true;
  return false;
}

}  // namespace pdfcheck
