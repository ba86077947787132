// The tab-separated line reader over whole files: line ends, a last line
// without its line feed, empty fields, long lines, accented bytes, the
// amount field and the bracketed header.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "TxtReader.h"

namespace txt_reader {
namespace {

using Lines = std::vector<std::vector<std::string>>;

// Every line of the bytes, read until the reader says the file ended.
Lines ReadAll(const std::string& bytes, int bracketed = 0) {
  std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  Lines lines;
  std::vector<std::string> fields;
  while (ReadTxtLine(f, fields, bracketed) > 0) lines.push_back(fields);
  EXPECT_TRUE(fields.empty());
  std::fclose(f);
  return lines;
}

TEST(TxtReaderTest, LinesAndFields) {
  const std::string lungo(100000, 'x');
  const std::string citta = win::Utf8ToCp1252("Città\tCaffè €");
  struct Case {
    const char* name;
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"LF", "A\tB\nC\tD\n", {{"A", "B"}, {"C", "D"}}},
      {"CRLF", "A\tB\r\nC\tD\r\n", {{"A", "B"}, {"C", "D"}}},
      {"no final newline", "A\tB\nC\tD", {{"A", "B"}, {"C", "D"}}},
      {"no final newline, CRLF before", "A\r\nB", {{"A"}, {"B"}}},
      {"empty fields", "\t\tX\t\n\n", {{"", "", "X", ""}, {""}}},
      {"longer than any buffer", lungo + "\t1\n", {{lungo, "1"}}},
      {"accented bytes kept", citta + "\n", {{win::Utf8ToCp1252("Città"), win::Utf8ToCp1252("Caffè €")}}},
      {"control bytes dropped",
       std::string("A\x01\x7F"
                   "B\x1b\n"),
       {{"A\x7F"
         "B"}}},
      {"end-of-file mark drops the field read",
       "A\tB\x1a"
       "C\n",
       {{"A"}, {"C"}}},
      {"amount in the tenth field",
       "1\t2\t3\t4\t5\t6\t7\t8\t1.234,50\t1.234,50\n",
       {{"1", "2", "3", "4", "5", "6", "7", "8", "1.234,50", "1234.50"}}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.bytes), c.expected);
  }
}

TEST(TxtReaderTest, BracketedHeaderAndTheEndOfTheFile) {
  EXPECT_EQ(ReadAll("NUMERO\tCODICE\n", 1), (Lines{{"[NUMERO]", "[CODICE]"}}));
  EXPECT_EQ(ReadAll("NUMERO\tCODICE", 1), (Lines{{"[NUMERO]", "[CODICE]"}}));
  // After the last line the next call answers 0 with no fields.
  std::string bytes = "A\tB";
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "rb");
  std::vector<std::string> fields{"old"};
  EXPECT_EQ(ReadTxtLine(f, fields, 0), 1);
  EXPECT_EQ(fields, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ReadTxtLine(f, fields, 0), 0);
  EXPECT_TRUE(fields.empty());
  std::fclose(f);
  EXPECT_EQ(ReadTxtLine(nullptr, fields, 0), 0);
}

}  // namespace
}  // namespace txt_reader
