// The numbering of documents, one routine for every document kind: the
// counter records of the tables file, the next free line of a document
// and whether it has any line. A detail record begins with the document's
// date and number and its own line number (key 0).
#pragma once

#include <cstdint>
#include <cstring>

#include "MagKey.h"

// Last line + 1 of the document (data, numero), 1 when it has none, -1
// after a read error (reported with where).
template <typename Riga>
int NextRigaDocumento(int pb, double data, int32_t numero, const char* where) {
  MagKey k;
  k.F64(data).I32(numero).I16(32767);
  Riga r;
  const int st = gBtFile.GetLessEqualRec(FileOf(pb), &r, k.b, 0, where, 1);
  if (st == B_END_OF_FILE || (st == 0 && (r.Data() != data || r.Numero() != numero))) return 1;
  if (st == 0) return r.Riga() + 1;
  gBtFile.BtError(B_GET_LT_OR_EQ, st, where);
  return -1;
}

// 1 when the document (data, numero) has a line.
template <typename Riga>
int PresenzaRigheDocumento(int pb, double data, int32_t numero) {
  MagKey k;
  k.F64(data).I32(numero).I16(0);
  Riga r;
  return gBtFile.GetGreaterRec(FileOf(pb), &r, k.b, 0, "", 1) == 0 && r.Data() == data && r.Numero() == numero;
}

// Reads the counter or date record codice of the tables file into rec,
// inserting it zeroed (where text nuovo) when missing; the engine status.
template <typename R>
int LeggiContatore(R* rec, const char* codice, const char* where, const char* nuovo) {
  std::memset(rec->bytes, 0, R::kSize);
  std::memcpy(rec->bytes, codice, 4);
  unsigned char k[KEY_BUFFER_SIZE] = {};
  std::memcpy(k, codice, 4);
  uint32_t len = R::kSize;
  int st = gBtFile.CheckExistTabRec(FileOf(PB_TAB), rec->bytes, &len, k, 0, where, 0);
  if (st == B_KEY_VALUE_NOT_FOUND) {
    std::memset(rec->bytes, 0, R::kSize);
    std::memcpy(rec->bytes, codice, 4);
    len = R::kSize;
    st = gBtFile.InsertTabRec(FileOf(PB_TAB), rec->bytes, &len, nuovo, 0);
  }
  return st;
}

// Rewrites a counter or date record read before; the engine status.
template <typename R>
int ScriviContatore(R* rec, const char* where) {
  unsigned char k[KEY_BUFFER_SIZE] = {};
  std::memcpy(k, rec->bytes, 4);
  R pos;
  uint32_t len = R::kSize;
  int st = gBtFile.CheckExistTabRec(FileOf(PB_TAB), pos.bytes, &len, k, 0, where, 0);
  if (st != 0) return st;
  len = R::kSize;
  return gBtFile.UpdateTabRec(FileOf(PB_TAB), rec->bytes, &len, where, 0);
}
