// The whole record of a slot table of the tables file on raw bytes: the
// record layer's read and write of that table.
#pragma once

#include <cstring>
#include <functional>

#include "CommonRecord.h"
#include "SlotTableDlg.h"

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

// The table's record in a declaration: its size, read and write.
template <typename R>
void SuRecord(orv::ui::SlotDecl& d, int (CCommonRecord::*get)(R*), int (CCommonRecord::*put)(R*)) {
  d.recordSize = R::kSize;
  d.read = LeggiTabella(get);
  d.write = ScriviTabella(put);
}

}  // namespace orv::tables
