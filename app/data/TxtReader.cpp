// The tab-separated line reader.
#include "TxtReader.h"

#include <cerrno>

namespace {
constexpr int kEndOfFileMark = 26;
// Counted from zero, so 9 is the tenth field.
constexpr int kAmountField = 9;
}  // namespace

int ReadTxtLine(std::FILE* file, std::vector<std::string>& fields, int bracketed) {
  fields.clear();
  if (!file) return 0;
  const std::string start = bracketed ? "[" : "";
  std::string field = start;
  bool content = false;  // anything of the line seen
  for (;;) {
    int c = std::fgetc(file);
    if (c == EOF) {
      if (!content) return 0;
      if (bracketed) field += "]";
      fields.push_back(field);
      return 1;
    }
    if (c == '\t' || c == '\n') {
      if (bracketed) field += "]";
      fields.push_back(field);
      field = start;
      // An ended field counts as content even when empty: a file that stops right after a tab
      // still gives a line, with an empty last field.
      content = true;
      if (c == '\n') return 1;
      continue;
    }
    // Answers 1 even when no field was ended before the mark, so callers must allow for an empty
    // array.
    if (c == kEndOfFileMark) return 1;
    if (c < 32) continue;
    content = true;
    // The fields already ended give the index of the current one. With nine of them stored,
    // "1.234,56" becomes "1234.56".
    if (static_cast<int>(fields.size()) == kAmountField) {
      if (c == '.') continue;
      if (c == ',') c = '.';
    }
    field += static_cast<char>(c);
  }
}

int FileCauseFromErrno(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EBUSY:
      return 11;
    case ENOSPC:
    case EDQUOT:
      return 13;
    case EIO:
      return 10;
    default:
      return 1;
  }
}
