// Reads of the names for the combos and the exports.
#include "LetturaAnagrafica.h"

#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

int LeggiFiliali(int32_t numero, std::vector<tag_FIL>* filiali, const char* where) {
  orv::RecordKey k;
  k.I32(numero);
  tag_FIL f;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_FIL), &f, k.b, 0, where)) == 0 && f.NumeroAnagrafica() == numero)
    filiali->push_back(f);
  return st == B_END_OF_FILE ? 0 : st;
}
