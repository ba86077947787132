// The reader of the tab-separated text files that the imports read: one
// line per call into an array of field texts (cp1252, as the file holds
// them), and the cause code of a failed file operation.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads one line: tab ends a field, line feed ends the field and the line,
// the end-of-file mark (26) ends the line dropping the field being read;
// other control bytes (carriage return included) are ignored; bytes 128 to
// 255 are kept. The tenth field is an Italian amount: "." dropped and ","
// made ".". In bracketed mode each field is "[" text "]". Answers 1 when
// a line was read (also a last line without a line feed), 0 at the end of
// the file (fields then empty).
int ReadTxtLine(std::FILE* file, std::vector<std::string>& fields, int bracketed);

// The file-exception cause (2 not found, 5 access denied, 13 disk full ...)
// of an errno value.
int FileCauseFromErrno(int error);
