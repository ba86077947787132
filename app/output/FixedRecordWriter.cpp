// The fixed-record writer.
#include "FixedRecordWriter.h"

#include <charconv>
#include <cmath>

#include "ExportSink.h"
#include "Format.h"
#include "PlainText.h"

namespace {

bool Apostrophed(unsigned char c) {
  switch (c) {
    case 0xE0:
    case 0xE8:
    case 0xE9:
    case 0xEC:
    case 0xF2:
    case 0xF9:
    case 0xC0:
    case 0xC8:
    case 0xC9:
    case 0xCC:
    case 0xD2:
    case 0xD9:
      return true;
    default:
      return false;
  }
}

std::string Positions(size_t pos, size_t len) { return win::Format("%zu-%zu", pos, pos + len - 1); }

}  // namespace

CFixedRecord::CFixedRecord(size_t length) : m_strData(length, ' ') {}

std::string CFixedRecord::Ascii(std::string_view cp1252, bool upper) {
  std::string out;
  out.reserve(cp1252.size());
  for (unsigned char c : cp1252) {
    if (c == 0) break;  // a record field ends at its first zero byte
    char a = ' ';
    if (c >= 0x20 && c < 0x7F)
      a = static_cast<char>(c);
    else if (const char plain = win::PlainLetter(c))
      a = plain;
    else if (c == 0x80) {  // the euro sign
      out += upper ? "EUR" : "Eur";
      continue;
    }
    out += upper && a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a;
    if (Apostrophed(c)) out += '\'';
  }
  return out;
}

void CFixedRecord::SetError(const std::string& text) {
  if (m_strError.empty()) m_strError = text;
}

bool CFixedRecord::Place(size_t pos, size_t len) {
  if (pos >= 1 && len >= 1 && pos - 1 + len <= m_strData.size()) return true;
  SetError("Posizioni " + Positions(pos, len) + " fuori dal record di " + std::to_string(m_strData.size()) +
           " caratteri.");
  return false;
}

CFixedRecord& CFixedRecord::Text(size_t pos, size_t len, std::string_view cp1252, bool upper) {
  if (!Place(pos, len)) return *this;
  std::string t = Ascii(cp1252, upper);
  t.resize(len, ' ');
  m_strData.replace(pos - 1, len, t);
  return *this;
}

CFixedRecord& CFixedRecord::Code(size_t pos, std::string_view ascii) {
  if (!Place(pos, ascii.size())) return *this;
  bool printable = true;
  for (unsigned char c : ascii) printable = printable && c >= 0x20 && c < 0x7F;
  if (!printable) {
    SetError("Codice non valido alle posizioni " + Positions(pos, ascii.size()) + ".");
    return *this;
  }
  m_strData.replace(pos - 1, ascii.size(), ascii);
  return *this;
}

CFixedRecord& CFixedRecord::Number(size_t pos, size_t len, long long value) {
  if (!Place(pos, len)) return *this;
  if (value < 0) {
    SetError("Valore negativo non ammesso alle posizioni " + Positions(pos, len) + ": " + std::to_string(value) + ".");
    return *this;
  }
  return Digits(pos, len, std::to_string(value));
}

CFixedRecord& CFixedRecord::Signed(size_t pos, size_t len, long long value) {
  if (value >= 0) return Number(pos, len, value);
  if (!Place(pos, len)) return *this;
  const std::string digits = std::to_string(-(value + 1) + 1ULL);
  if (digits.size() + 1 > len) {
    SetError("Valore troppo grande per le posizioni " + Positions(pos, len) + ": " + std::to_string(value) + ".");
    return *this;
  }
  m_strData.replace(pos - 1, len, "-" + std::string(len - 1 - digits.size(), '0') + digits);
  return *this;
}

CFixedRecord& CFixedRecord::Cents(size_t pos, size_t len, double value) {
  if (!std::isfinite(value) || std::fabs(value) * 100 > 9.0e17) {
    if (Place(pos, len)) SetError("Importo non valido alle posizioni " + Positions(pos, len) + ".");
    return *this;
  }
  return Number(pos, len, std::llround(value * 100));
}

CFixedRecord& CFixedRecord::Digits(size_t pos, size_t len, std::string_view digits) {
  if (!Place(pos, len)) return *this;
  for (char c : digits)
    if (c < '0' || c > '9') {
      SetError("Cifre non valide alle posizioni " + Positions(pos, len) + ": \"" + std::string(digits) + "\".");
      return *this;
    }
  if (digits.size() > len) {
    SetError("Valore troppo grande per le posizioni " + Positions(pos, len) + ": " + std::string(digits) + ".");
    return *this;
  }
  std::string t(len - digits.size(), '0');
  t.append(digits);
  m_strData.replace(pos - 1, len, t);
  return *this;
}

std::string CFixedRecord::Field(size_t pos, size_t len) const {
  if (pos < 1 || pos - 1 >= m_strData.size()) return std::string();
  return m_strData.substr(pos - 1, len);
}

CFixedRecordWriter::CFixedRecordWriter(CExportSink& sink, size_t length, std::string end)
    : m_Sink(sink), m_nLength(length), m_strEnd(std::move(end)) {}

bool CFixedRecordWriter::Write(const CFixedRecord& record) {
  if (!record.Ok()) {
    m_strError = record.Error();
    return false;
  }
  if (record.Bytes().size() != m_nLength) {
    m_strError = "Record di " + std::to_string(record.Bytes().size()) + " caratteri invece di " +
                 std::to_string(m_nLength) + ".";
    return false;
  }
  if (!m_Sink.Write(record.Bytes()) || !m_Sink.Write(m_strEnd)) {
    m_strError = m_Sink.Error();
    return false;
  }
  ++m_nRecords;
  return true;
}
