// An independent reader of the telematic file of the annual customer and
// supplier lists, written from the published record layout: 1800-byte
// records (1797 data bytes, "A", CR LF); a header "0", the customer records
// "1", the supplier records "2", one totals record "3" and a trailer "9"
// equal to the header but for its type; the detail records hold 70
// elements of an 8-character field code and a 16-character value; each
// name starts with its progressive element; the totals record holds the
// counts of the names and the sums of their amount elements.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct NomeECF {
  char tipo = 0;  // '1' customer, '2' supplier
  long progressivo = 0;
  std::string codiceFiscale, partitaIVA;   // trailing blanks cut
  std::map<std::string, int64_t> importi;  // by field code
};

struct FileECF {
  std::string testa;  // the header's data bytes
  std::vector<NomeECF> nomi;
  std::vector<std::string> tipiRecord;  // the type of each record, in order
  std::string totali;                   // the totals record's data bytes
};

// Empty when the file is sound; otherwise one line per fault found.
std::string ControllaECF(const std::string& bytes, FileECF* letto = nullptr);
