// The CSV field writer.
#include "CsvWriter.h"

#include <charconv>
#include <cmath>

#include "ExportSink.h"

// Collects one line in memory and passes it to the sink whole. Text goes through Quote and amounts
// through Fixed, then every kind of field ends in Append, which places the separators. EndLine
// writes the line and resets the state for the next, so a sink failure shows only there. The sink
// is held by reference: it must outlive the writer, and opening and committing it stay with the
// caller.
CCsvWriter::CCsvWriter(CExportSink& sink, char separator) : m_Sink(sink), m_cSeparator(separator) {}

namespace {

// A text a spreadsheet would run as a formula: it begins with '=', '+',
// '-', '@', a tab or CR, and is not a plain number such as -12,50.
bool LooksLikeFormula(std::string_view field) {
  if (field.empty() || std::string_view("=+-@\t\r").find(field[0]) == std::string_view::npos) return false;
  if (field[0] != '-' && field[0] != '+') return true;
  const std::string_view rest = field.substr(1);
  if (rest.empty()) return false;
  // -12,50 leaves 12,50 and is a number; -A1 has a letter and -., has no digit, so both count as
  // formulas.
  return rest.find_first_not_of("0123456789,.") != std::string_view::npos ||
         rest.find_first_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string CCsvWriter::Quote(std::string_view field, char separator) {
  // An apostrophe in front keeps it a text for LibreOffice and Excel.
  const std::string text = LooksLikeFormula(field) ? "'" + std::string(field) : std::string(field);
  // Tested after the apostrophe is added, so it lands inside the quotes: =A1;B1 becomes "'=A1;B1".
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CCsvWriter::Fixed(double value, int decimals, char decimalMark) {
  if (!std::isfinite(value)) return std::string();
  if (decimals < 0) decimals = 0;
  // The largest double has 309 integer digits; with sign and point, 89 decimals still fit. Beyond
  // the buffer the result is empty.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::string();
  std::string s(buf, end);
  // -0.004 with 2 decimals gives -0.00 and becomes 0.00. This must precede the change of decimal
  // mark, since the test looks for a point.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  const size_t point = s.find('.');
  if (point != std::string::npos) s[point] = decimalMark;
  return s;
}

void CCsvWriter::Append(std::string_view text) {
  // A flag, because an empty m_strLine may already hold an empty first field: Empty(2) must give
  // one separator.
  if (!m_bFirst) m_strLine += m_cSeparator;
  m_bFirst = false;
  m_strLine.append(text);
}

void CCsvWriter::Field(std::string_view cp1252) { Append(Quote(cp1252, m_cSeparator)); }

void CCsvWriter::Empty(int n) {
  for (int i = 0; i < n; ++i) Append("");
}

void CCsvWriter::Integer(long long value) {
  // A 64-bit value needs at most 20 characters, so the conversion cannot run out of room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  Append(std::string_view(buf, static_cast<size_t>(end - buf)));
}

void CCsvWriter::Amount(double value, int decimals, char decimalMark) { Append(Fixed(value, decimals, decimalMark)); }

bool CCsvWriter::EndLine(bool separatorAfterLast) {
  if (separatorAfterLast && !m_bFirst) m_strLine += m_cSeparator;
  m_strLine += "\r\n";
  const bool ok = m_Sink.Write(m_strLine);
  // Cleared even when the write failed, so the next line never repeats this one.
  m_strLine.clear();
  m_bFirst = true;
  return ok;
}
