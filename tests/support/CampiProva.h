// Fields for the tests of the record layer's merge: those of a record that
// no key of its file holds, and a value for each that a Get keeps as written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CampiRecord.h"
#include "Cp1252.h"
#include "ZEFOrvFile.h"

namespace campi_prova {

// The fields of R that no key of file pb holds, words of flags aside.
template <typename R>
std::vector<orv::CampoRecord> CampiFuoriChiave(int pb) {
  tag_FileDefinition def;
  gOrvFile.FileDefinition(pb, &def);
  std::vector<bool> chiave(R::kSize, false);
  for (int s = 0; s < 128; ++s) {
    const unsigned char* d = def.Data + 16 + 16 * s;
    const unsigned posizione = d[0] | (d[1] << 8), lunghezza = d[2] | (d[3] << 8);
    if (posizione == 0) break;
    for (unsigned i = posizione - 1; i < posizione - 1 + lunghezza && i < R::kSize; ++i) chiave[i] = true;
  }
  std::vector<orv::CampoRecord> fuori;
  for (const orv::CampoRecord& c : orv::CampiDelRecord<R>()) {
    bool libero = !c.bit;
    for (uint32_t i = c.offset; i < c.offset + c.width; ++i) libero = libero && !chiave[i];
    if (libero) fuori.push_back(c);
  }
  return fuori;
}

// A value for field c that every Get keeps as written; v tells them apart.
inline void Scrivi(unsigned char* rec, const orv::CampoRecord& c, int v) {
  if (c.width == 8) {
    const double d = 4321.25 + v;
    std::memcpy(rec + c.offset, &d, 8);
  } else if (c.width == 4 || c.width == 2) {
    const int32_t n = 7700 + v;
    std::memcpy(rec + c.offset, &n, c.width);
  } else if (c.width == 1) {
    rec[c.offset] = static_cast<unsigned char>('P' + v);
  } else {
    const std::string t = win::Utf8ToCp1252(v == 0 ? std::string("Città") : "Caffè € " + std::to_string(v));
    std::memset(rec + c.offset, 0, c.width);
    std::memcpy(rec + c.offset, t.data(), std::min<size_t>(t.size(), c.width));
  }
}

}  // namespace campi_prova
