// The movement rows of the automatic postings.
#include "RigheContabilizzate.h"

#include <cstring>

#include "PlainText.h"

namespace orv::accounting {
namespace {

// Compares at most 12 bytes and stops at a terminator, so a full 12-byte code needs none and
// whatever follows an earlier terminator does not count.
bool StessoCodice(const char* a, const char* b) { return std::strncmp(a, b, 12) == 0; }
bool CodiceVuoto(const char* p, size_t n) { return win::TrimmedFieldText(p, n).empty(); }

}  // namespace

bool RigaRiBa(const tag_MovCon& riga, const char* causaleEffetti) {
  return (riga.DataFattura() != 0.0 || riga.NumeroFattura() != 0) && !CodiceVuoto(causaleEffetti, 12) &&
         StessoCodice(riga.CausalePtr(), causaleEffetti) && std::strncmp(riga.DescrizionePtr(), "Scad.", 5) == 0;
}

bool RigaPagamento(const tag_MovCon& riga, const tag_TabC1& parametri) {
  if (riga.DataFattura() == 0.0 && riga.NumeroFattura() == 0) return false;
  // A blank parameter is passed over before the comparison, since it could otherwise match rows
  // that carry no causal.
  for (const char* c : {parametri.CausalePagamentiClientiPtr(), parametri.CausaleInsolutiPtr()})
    if (!CodiceVuoto(c, parametri.kCausaleInsolutiWidth) && StessoCodice(riga.CausalePtr(), c)) return true;
  return false;
}

}  // namespace orv::accounting
