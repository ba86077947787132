// An RFC 4180 reader for the CSV files the program writes, independent of
// the writer: records end with CR LF, fields are separated by the given
// character, a field in '"' may hold the separator, CR, LF and '""' for
// one '"'. Strict: a bare LF or CR, a '"' inside an unquoted field, text
// after a closing quote or a missing last CR LF is an error.
//
//   std::string error;
//   auto rows = ReadCsv(bytes, ';', &error);   // empty + error on failure
//   EXPECT_EQ(error, "");
//   EXPECT_EQ(rows[1][3], "Citt\xE0");
#pragma once

#include <string>
#include <vector>

std::vector<std::vector<std::string>> ReadCsv(const std::string& bytes, char separator, std::string* error);
