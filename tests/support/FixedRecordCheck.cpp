// The fixed-record file checker of the tests.
#include "FixedRecordCheck.h"

namespace {

// Judges one byte on its own; what depends on the place in the field or on the whole value is left
// to FieldAllowed.
bool Allowed(char ch, FixedKind kind) {
  // Bytes from 0x80 up become 128-255, above the printable range, so accented letters are refused.
  const unsigned char c = static_cast<unsigned char>(ch);
  switch (kind) {
    case FixedKind::Numeric:
      return c >= '0' && c <= '9';
    case FixedKind::Alpha:
      return c >= 0x20 && c <= 0x7E;
    case FixedKind::Upper:
      return c >= 0x20 && c <= 0x7E && !(c >= 'a' && c <= 'z');
    // Digits only, because FieldAllowed lets the leading '-' through before asking here.
    case FixedKind::Signed:
      return c >= '0' && c <= '9';
    case FixedKind::VatNumber:
    case FixedKind::FiscalCode:
      return false;
  }
  return false;
}

// A field's bytes under its kind: a signed field may open with '-'.
bool FieldAllowed(const std::string& v, FixedKind kind) {
  // Only the blanks at the end are dropped. A leading blank stays and fails the check, and an
  // all-blank field becomes empty and fails as well.
  if (kind == FixedKind::VatNumber || kind == FixedKind::FiscalCode) {
    std::string t = v;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return kind == FixedKind::VatNumber ? CheckerPartitaIva(t) : CheckerCodiceFiscale(t);
  }
  // The '-' needs something after it: "-0012" passes, while "-" alone and "0-12" do not. Blanks in
  // a numeric field fail too.
  for (size_t i = 0; i < v.size(); ++i)
    if (!(kind == FixedKind::Signed && i == 0 && v[i] == '-' && v.size() > 1) && !Allowed(v[i], kind)) return false;
  return true;
}

const char* KindName(FixedKind kind) {
  switch (kind) {
    case FixedKind::Numeric:
      return "numeric";
    case FixedKind::Alpha:
      return "alphanumeric";
    case FixedKind::Upper:
      return "upper-case";
    case FixedKind::Signed:
      return "signed";
    case FixedKind::VatNumber:
      return "VAT number";
    case FixedKind::FiscalCode:
      return "fiscal code";
  }
  return "?";
}

}  // namespace

bool CheckerPartitaIva(const std::string& s) {
  // Eleven zeros would satisfy the check digit, their sum being 0, so they are refused by name.
  if (s.size() != 11 || s.find_first_not_of("0123456789") != std::string::npos || s == "00000000000") return false;
  int sum = 0;
  // Every second digit is doubled, less 9 when that exceeds 9. For 01234567897 the plain digits
  // give 20 and the doubled ones 2+6+1+5+9 = 23, in all 43, so the check digit is 7.
  for (int i = 0; i < 10; ++i) {
    int d = s[static_cast<size_t>(i)] - '0';
    if (i % 2) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
  return (10 - sum % 10) % 10 == s[10] - '0';
}

bool CheckerCodiceFiscale(const std::string& s) {
  if (s.size() == 11) return CheckerPartitaIva(s);
  if (s.size() != 16) return false;
  const std::string omocodia = "LMNPQRSTUV";
  for (size_t i = 0; i < 16; ++i) {
    const char c = s[i];
    // Zero-based places of the year, the day and the municipality number, where a homocode letter
    // may replace the digit. Everywhere else a capital letter is required.
    const bool digitPlace = i == 6 || i == 7 || i == 9 || i == 10 || (i >= 12 && i <= 14);
    const bool letter = c >= 'A' && c <= 'Z';
    if (digitPlace ? !((c >= '0' && c <= '9') || (letter && omocodia.find(c) != std::string::npos)) : !letter)
      return false;
  }
  // The ninth character is the month, one of twelve letters.
  if (std::string("ABCDEHLMPRST").find(s[8]) == std::string::npos) return false;
  static const int odd[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                              20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  int sum = 0;
  for (size_t i = 0; i < 15; ++i) {
    const int v = (s[i] >= '0' && s[i] <= '9') ? s[i] - '0' : s[i] - 'A';
    // The index is zero-based, so an even i is an odd place and goes through the table. A digit
    // shares the value of the letter with the same rank, '0' with 'A', and a homocode letter
    // counts as the letter it is.
    sum += i % 2 ? v : odd[v];
  }
  // Remainder 0 is 'A' and 25 is 'Z'; a sum of 53 leaves 1, hence 'B'.
  return s[15] == 'A' + sum % 26;
}

// The record counts from 0 and the position from 1. Outside the data the answer is "" rather than
// an exception, and a field running past the record's end is cut short.
std::string FixedFile::Field(size_t record, size_t pos, size_t len) const {
  if (record >= records.size() || pos < 1 || pos - 1 >= records[record].size()) return std::string();
  return records[record].substr(pos - 1, len);
}

std::string FixedFile::Code(size_t record, const FixedLayout& layout) const {
  return layout.codeLen ? Field(record, layout.codePos, layout.codeLen) : std::string();
}

std::string FixedFile::Problems() const {
  std::string s;
  for (const std::string& p : problems) s += p + "\n";
  return s;
}

FixedFile CheckFixedFile(const std::string& bytes, const FixedLayout& layout) {
  FixedFile f;
  const size_t step = layout.length + layout.end.size();
  // A zero step would divide by zero below and never advance the loop.
  if (step == 0) {
    f.problems.push_back("layout without a length");
    return f;
  }
  if (bytes.size() % step != 0)
    f.problems.push_back("file of " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
                         std::to_string(step) + "-byte records");
  // Takes whole records only: 3700 bytes in steps of 1800 give two records, and the last 100 bytes
  // appear just in the problem above.
  for (size_t at = 0; at + step <= bytes.size(); at += step) {
    const size_t n = f.records.size() + 1;
    const std::string rec = bytes.substr(at, layout.length);
    // A record with a wrong end is still kept, so the numbering of those after it holds.
    if (bytes.compare(at + layout.length, layout.end.size(), layout.end) != 0)
      f.problems.push_back("record " + std::to_string(n) + ": wrong record end");
    if (layout.printableOnly)
      for (size_t i = 0; i < rec.size(); ++i)
        if (!Allowed(rec[i], FixedKind::Alpha)) {
          f.problems.push_back("record " + std::to_string(n) + ": byte " +
                               std::to_string(static_cast<unsigned char>(rec[i])) + " at position " +
                               std::to_string(i + 1));
          // One bad byte per record is enough.
          break;
        }
    f.records.push_back(rec);
  }
  for (size_t r = 0; r < f.records.size(); ++r) {
    const std::string code = f.Code(r, layout);
    std::vector<const std::vector<FixedField>*> lists;
    if (auto it = layout.fields.find(""); it != layout.fields.end()) lists.push_back(&it->second);
    // Without the test for an empty code, the list for all records would be added twice.
    if (auto it = layout.fields.find(code); !code.empty() && it != layout.fields.end()) lists.push_back(&it->second);
    for (const auto* list : lists)
      for (const FixedField& fld : *list) {
        // Testing for 0 first keeps pos - 1 from wrapping round. With a length of 1797, a field at
        // 1790 may have 8 bytes, not 9.
        if (fld.pos < 1 || fld.pos - 1 + fld.len > layout.length) {
          f.problems.push_back("layout field at " + std::to_string(fld.pos) + " outside the record");
          continue;
        }
        const std::string v = f.records[r].substr(fld.pos - 1, fld.len);
        if (!FieldAllowed(v, fld.kind))
          f.problems.push_back("record " + std::to_string(r + 1) + " (" + code + "): " + KindName(fld.kind) +
                               " field " + std::to_string(fld.pos) + "-" + std::to_string(fld.pos + fld.len - 1) +
                               " holds \"" + v + "\"");
      }
  }
  // A lone record is both first and last, so it is held against the header and the trailer alike.
  if (!f.records.empty()) {
    if (!layout.header.empty() && f.Code(0, layout) != layout.header)
      f.problems.push_back("first record is \"" + f.Code(0, layout) + "\", not the header \"" + layout.header + "\"");
    if (!layout.trailer.empty() && f.Code(f.records.size() - 1, layout) != layout.trailer)
      f.problems.push_back("last record is \"" + f.Code(f.records.size() - 1, layout) + "\", not the trailer \"" +
                           layout.trailer + "\"");
    for (size_t r = 1; r + 1 < f.records.size(); ++r) {
      const std::string code = f.Code(r, layout);
      if ((!layout.header.empty() && code == layout.header) || (!layout.trailer.empty() && code == layout.trailer))
        f.problems.push_back("record " + std::to_string(r + 1) + ": header or trailer inside the file");
    }
  } else if (!layout.header.empty() || !layout.trailer.empty()) {
    f.problems.push_back("no records");
  }
  return f;
}
