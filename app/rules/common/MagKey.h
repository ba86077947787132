// A key buffer of the record engine built segment by segment, for the
// scans of the stock rules, and the start and end of a transaction of a
// rule's own.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"

struct MagKey {
  unsigned char b[KEY_BUFFER_SIZE] = {};
  size_t len = 0;
  MagKey& I16(int16_t v) { return Add(&v, 2); }
  MagKey& I32(int32_t v) { return Add(&v, 4); }
  MagKey& F64(double v) { return Add(&v, 8); }
  MagKey& Add(const void* p, size_t n) {
    std::memcpy(b + len, p, n);
    len += n;
    return *this;
  }
  int32_t I32At(size_t off) const {
    int32_t v;
    std::memcpy(&v, b + off, 4);
    return v;
  }
  int16_t I16At(size_t off) const {
    int16_t v;
    std::memcpy(&v, b + off, 2);
    return v;
  }
};

inline tag_BTRVFilePrm* FileOf(int pb) { return &gPB[pb]; }

// Begins the transaction of a routine that runs its own: 1 when begun. One
// already open (the caller's) is refused with the given text, so nothing
// is written half inside someone else's transaction.
inline int BeginOwnTransaction(const std::string& refusal) {
  uint32_t len = 0;
  int st = gBtFile.BtrCall(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, &len, nullptr, 0, nullptr, 1);
  if (st == B_TRANSACTION_ACTIVE) ShowError(refusal);
  else if (st != 0) gBtFile.BtError(B_BEGIN_TRAN + B_CONCURRENT, st, "");
  return st == 0 ? 1 : 0;
}

// Ends the routine's own transaction: committed when ok, else rolled back;
// 1 only when committed.
inline int EndOwnTransaction(int ok) { return gBtFile.CloseTran(ok ? 0 : 1) == 0 && ok ? 1 : 0; }
