// Whole-file reads for the lists and edits.
#include "LetturaArchivi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

// Answers one question per call about a data file: a count, a record found or not, or a free
// number. Keys are built in an orv::RecordKey, and a status becomes the plain answer the caller
// tests.
long ContaRecord(int pb, int chiave) { return gBtFile.GetRecordCount(FileOf(pb), chiave); }

bool LeggiUltimoRecord(int pb, void* record, int8_t chiave) {
  return gBtFile.GetLastRec(FileOf(pb), record, chiave, nullptr, BtSilenzio::Tace) == 0;
}

bool LeggiRecordChiave(int pb, void* record, int8_t chiave, const void* valore, size_t lunghezza) {
  orv::RecordKey k;
  k.Add(valore, lunghezza);
  return gBtFile.GetEqualRec(FileOf(pb), record, k.b, chiave, nullptr, BtSilenzio::Tace) == 0;
}

bool LeggiTabellaSeEsiste(const char* codice, void* record, size_t size, const char* where) {
  std::vector<unsigned char> buffer(8192, 0);
  orv::RecordKey k;
  k.Add(codice, 4);
  uint32_t len = static_cast<uint32_t>(buffer.size());
  if (gBtFile.CheckExistTabRec(FileOf(PB_TAB), buffer.data(), &len, k.b, 0, where) != 0) return false;
  // The read lands in the 8192-byte buffer first, so a stored record longer than size cannot
  // overrun record.
  std::memcpy(record, buffer.data(), std::min(size, buffer.size()));
  return true;
}

int PrimoNumeroLibero(int pb, const void* prefisso, size_t lunghezza, int32_t da, int32_t* numero) {
  // With da 0 and numbers 1 and 2 taken, the loop probes 1, 2, 3 and returns 3.
  for (int32_t n = std::max<int32_t>(1, da);; ++n) {
    orv::RecordKey k;
    if (lunghezza != 0) k.Add(prefisso, lunghezza);
    k.I32(n);
    const int st = gBtFile.GetEqualKey(FileOf(pb), k.b, 0, nullptr, BtSilenzio::Tace);
    if (st == B_NO_ERROR) continue;
    if (st != B_KEY_VALUE_NOT_FOUND) return st;
    *numero = n;
    return 0;
  }
}
