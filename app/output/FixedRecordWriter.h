// The fixed-record files for banks and the tax agency (CBI flows,
// telematic files): records of a given length, positions 1-based as the
// published layouts give them, each followed by the layout's record end.
//
//   CFixedRecordWriter out(sink, 1797, "A\r\n");   // 1800-byte records
//   CFixedRecord r(1797);                          // all blanks
//   r.Text(1, 1, "A").Text(16, 5, "IVA11", true).Number(21, 2, 10);
//   if (!out.Write(r)) { avvisi.Attenzione(out.Error()); return false; }
//
// A refused record is said to the caller's DestinoAvvisi (avvisi): the
// writer and its callers below the dialogs show no box.
//
// Texts: printable ASCII only (accented letters become the plain letter,
// "à" "è" "ì" "ò" "ù" the letter and an apostrophe, other bytes a blank),
// upper case when asked, left-aligned, blank-filled, cut to the field.
// Numbers: digits only, right-aligned, zero-filled; a signed field (Signed)
// takes a negative number as a minus sign followed by the digits
// zero-filled in the rest of the field. A number too wide for its field, a
// negative one in an unsigned field or a digit text with another character
// marks the record in error: the writer refuses it, so a wrong value never
// shifts a record.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CExportSink;

class CFixedRecord {
 public:
  explicit CFixedRecord(size_t length);

  CFixedRecord& Text(size_t pos, size_t len, std::string_view cp1252, bool upper = false);
  CFixedRecord& Number(size_t pos, size_t len, long long value);
  // A number of a field that admits a sign: "-00001234" for -1234 in 9.
  CFixedRecord& Signed(size_t pos, size_t len, long long value);
  // An amount in cents (value × 100 rounded half away from zero).
  CFixedRecord& Cents(size_t pos, size_t len, double value);
  // A text of digits (a date, a bank code), right-aligned and zero-filled.
  CFixedRecord& Digits(size_t pos, size_t len, std::string_view digits);
  // Bytes placed as given (a fixed code); the same rules as Text, uncut:
  // longer than the field is an error.
  CFixedRecord& Code(size_t pos, std::string_view ascii);

  bool Ok() const { return m_strError.empty(); }
  // The first error (Italian, cp1252), "" when none.
  const std::string& Error() const { return m_strError; }
  const std::string& Bytes() const { return m_strData; }
  // The bytes of a field (for tests and for totals read back).
  std::string Field(size_t pos, size_t len) const;

  // A cp1252 text as printable ASCII, before cutting.
  static std::string Ascii(std::string_view cp1252, bool upper);

 private:
  bool Place(size_t pos, size_t len);
  void SetError(const std::string& text);
  std::string m_strData;
  std::string m_strError;
};

class CFixedRecordWriter {
 public:
  // length: data bytes of a record; end: what follows each one ("" none,
  // "\r\n", "A\r\n" ...).
  CFixedRecordWriter(CExportSink& sink, size_t length, std::string end);

  // Writes a record; false for a record in error or of another length (the
  // reason in Error(), nothing written) or when the sink failed.
  bool Write(const CFixedRecord& record);
  long Records() const { return m_nRecords; }
  const std::string& Error() const { return m_strError; }

 private:
  CExportSink& m_Sink;
  size_t m_nLength;
  std::string m_strEnd;
  long m_nRecords = 0;
  std::string m_strError;
};
