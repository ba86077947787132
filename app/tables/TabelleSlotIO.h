// The whole record of a slot table of the tables file on raw bytes: the
// record layer's read and write of that table.
#pragma once

#include <cstring>
#include <functional>

#include "CommonRecord.h"
#include "SlotTableDlg.h"
#include "ZEFBtFile.h"

namespace orv::tables {

template <typename R>
std::function<int(unsigned char*)> LeggiTabella(int (CCommonRecord::*get)(R*)) {
  return [get](unsigned char* p) {
    R r;
    const int ok = (gCommonRecord.*get)(&r);
    std::memcpy(p, r.bytes, R::kSize);
    return ok;
  };
}
template <typename R>
std::function<int(unsigned char*)> ScriviTabella(int (CCommonRecord::*put)(R*)) {
  return [put](unsigned char* p) {
    R r;
    std::memcpy(r.bytes, p, R::kSize);
    const int ok = (gCommonRecord.*put)(&r);
    std::memcpy(p, r.bytes, R::kSize);
    return ok;
  };
}

// The save of an edit: the fields it changed, onto the record as stored,
// in a transaction of its own.
template <typename R>
std::function<int(unsigned char*, const unsigned char*, const orv::CampiRecord&)> ScriviCampi() {
  return [](unsigned char* p, const unsigned char* letto, const orv::CampiRecord& campi) {
    return InTransazione([&] {
      return gCommonRecord.PutTabellaCampi(p, letto, letto, R::kSize, R::kCodice, R::kCodice, campi) == 1;
    })
               ? 1
               : 0;
  };
}

// The table's record in a declaration: its size, read and write.
template <typename R>
void SuRecord(orv::ui::SlotDecl& d, int (CCommonRecord::*get)(R*), int (CCommonRecord::*put)(R*)) {
  d.recordSize = R::kSize;
  d.read = LeggiTabella(get);
  d.write = ScriviTabella(put);
  d.writeFields = ScriviCampi<R>();
}

}  // namespace orv::tables
