// A key buffer of the record engine built segment by segment, for the
// scans of the stock rules.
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
