// The RFC 4180 reader of the tests.
#include "CsvReader.h"

// Walks the bytes once with one index, reading a field per turn of the outer loop and appending it
// to the current record, which joins rows only at its CR LF. A failure drops the records already
// read and returns an empty list. Empty input gives the same list but leaves error empty, so error
// tells the two apart.
std::vector<std::vector<std::string>> ReadCsv(const std::string& bytes, char separator, std::string* error) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  auto fail = [&](const std::string& why, size_t at) {
    // rows holds finished records only, so the one being read is size + 1.
    if (error) *error = why + " at byte " + std::to_string(at) + " (record " + std::to_string(rows.size() + 1) + ")";
    return std::vector<std::vector<std::string>>();
  };
  if (error) error->clear();
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    // One field.
    field.clear();
    if (bytes[i] == '"') {
      ++i;
      for (;;) {
        if (i >= n) return fail("unterminated quoted field", i);
        if (bytes[i] == '"') {
          if (i + 1 < n && bytes[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += bytes[i++];
      }
      // A closing quote at the very end of the input passes here and fails below for its missing
      // CR LF.
      if (i < n && bytes[i] != separator && bytes[i] != '\r') return fail("text after a closing quote", i);
    } else {
      while (i < n && bytes[i] != separator && bytes[i] != '\r') {
        if (bytes[i] == '"') return fail("quote inside an unquoted field", i);
        if (bytes[i] == '\n') return fail("line feed without carriage return", i);
        field += bytes[i++];
      }
    }
    row.push_back(field);
    if (i >= n) return fail("last record without CR LF", i);
    if (bytes[i] == separator) {
      ++i;
      if (i >= n) return fail("last record without CR LF", i);
      continue;  // the next field (empty when CR LF follows)
    }
    // CR LF ends the record.
    if (i + 1 >= n || bytes[i + 1] != '\n') return fail("carriage return without line feed", i);
    i += 2;
    rows.push_back(row);
    row.clear();
  }
  return rows;
}
