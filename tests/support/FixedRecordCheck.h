// An independent checker of fixed-record files (CBI flows, telematic
// files), written from the published layouts, never from the writer: every
// record has the layout's length and record end, holds only bytes of the
// allowed range, its numeric fields digits only, its alphanumeric fields
// printable ASCII (upper case where asked); the first record is the header
// and the last the trailer of the layout.
//
//   FixedLayout l;
//   l.length = 1797; l.end = "A\r\n";            // 1800-byte records
//   l.codePos = 1; l.codeLen = 1; l.header = "A"; l.trailer = "Z";
//   l.fields["B"] = {{2, 16, FixedKind::Upper}, {18, 8, FixedKind::Numeric}};
//   FixedFile f = CheckFixedFile(bytes, l);
//   EXPECT_TRUE(f.problems.empty()) << f.Problems();
//   EXPECT_EQ(f.Field(1, 18, 8), "00000042");    // record 1 = the second
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

enum class FixedKind {
  Numeric,     // '0'-'9' only
  Alpha,       // printable ASCII 0x20-0x7E
  Upper,       // printable ASCII without lower-case letters
  Signed,      // digits, or '-' followed by digits
  VatNumber,   // a valid Italian VAT number, blank-filled
  FiscalCode,  // a valid fiscal code (a person's, or 11 digits), blank-filled
};

// The identifier rules of the checkers, written from the published rules
// and never from the program's: a VAT number (11 digits, Luhn check digit)
// and a fiscal code (a person's 16 characters with homocode letters and
// check letter, or 11 digits as a VAT number). Upper case only.
bool CheckerPartitaIva(const std::string& s);
bool CheckerCodiceFiscale(const std::string& s);

struct FixedField {
  size_t pos;  // 1-based
  size_t len;
  FixedKind kind;
};

struct FixedLayout {
  size_t length = 0;    // data bytes of a record
  std::string end;      // bytes after each record ("", "\r\n", "A\r\n")
  size_t codePos = 1;   // where the record code is
  size_t codeLen = 0;   // 0: records have no code
  std::string header;   // code of the first record ("" none required)
  std::string trailer;  // code of the last record ("" none required)
  // Fields checked in records of each code ("" for records of any code).
  std::map<std::string, std::vector<FixedField>> fields;
  // Every data byte printable ASCII (0x20-0x7E).
  bool printableOnly = true;
};

struct FixedFile {
  std::vector<std::string> records;  // data bytes of each record, end removed
  std::vector<std::string> problems;
  std::string Field(size_t record, size_t pos, size_t len) const;
  std::string Code(size_t record, const FixedLayout& layout) const;
  std::string Problems() const;
};

FixedFile CheckFixedFile(const std::string& bytes, const FixedLayout& layout);
