// The merge of a window's changes onto the record as stored.
#include "CampiRecord.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace campi_record {
// Looks for the first difference from the front and the last from the back. Equal bytes between
// them belong to the field: differences at 2 and 5 give offset 2, width 4.
CampoRecord Differenza(const unsigned char* a, const unsigned char* b, size_t size) {
  size_t primo = 0;
  while (primo < size && a[primo] == b[primo]) ++primo;
  // Equal records leave here, which also covers size 0; the backward loop below relies on a
  // difference being there to stop it.
  if (primo == size) return {};
  size_t ultimo = size - 1;
  while (a[ultimo] == b[ultimo]) --ultimo;
  return {static_cast<uint32_t>(primo), static_cast<uint32_t>(ultimo - primo + 1), false};
}

// Walks the fields by offset, with fine as the end of the bytes covered so far. Fields 4 to 7 and
// 6 to 9 of a 12-byte record give the units 0 to 3, 4 to 9 and 10 to 11.
CampiRecord Unita(CampiRecord campi, uint32_t size) {
  std::sort(campi.begin(), campi.end(), [](const CampoRecord& a, const CampoRecord& b) { return a.offset < b.offset; });
  CampiRecord unita;
  uint32_t fine = 0;  // end of the last unit
  for (const CampoRecord& c : campi) {
    const uint32_t da = std::min(c.offset, size), a = std::min(c.offset + c.width, size);
    // Drops a field of no width, or one that starts at or beyond the end of the record.
    if (a <= da) continue;
    if (!unita.empty() && da < fine) {
      // Overlaps the last unit: one unit of plain bytes.
      CampoRecord& u = unita.back();
      // An exact repeat of the unit keeps its flag mark; any other overlap loses it.
      if (a > fine || c.offset != u.offset || c.width != u.width) u.bit = false;
      fine = std::max(fine, a);
      u.width = fine - u.offset;
      continue;
    }
    if (da > fine) unita.push_back({fine, da - fine, false});
    unita.push_back({da, a - da, c.bit});
    fine = a;
  }
  if (fine < size) unita.push_back({fine, size - fine, false});
  return unita;
}
}  // namespace campi_record

// Merges into a copy, so a conflict found at a late field leaves nothing half written, and each
// comparison still sees the record as stored.
bool UnisciCampi(unsigned char* salvato, const unsigned char* letto, const unsigned char* mostrato,
                 const unsigned char* mio, const CampiRecord& campi) {
  std::vector<unsigned char> unito(
      salvato, salvato + [&] {
        size_t fine = 0;
        for (const CampoRecord& c : campi) fine = std::max<size_t>(fine, c.offset + c.width);
        return fine;
      }());
  for (const CampoRecord& c : campi) {
    const size_t o = c.offset, w = c.width;
    if (c.bit) {
      for (size_t i = o; i < o + w; ++i) {
        // Shown and read 01, mine 03, stored 05 (hex): my change is bit 02 and the result is 07,
        // with both changes kept. Words of flags never make the merge fail.
        const unsigned char cambiati = mio[i] ^ mostrato[i];
        // Shown otherwise than read, and still stored as read.
        const unsigned char mostrati = (mio[i] ^ letto[i]) & ~cambiati & ~(salvato[i] ^ letto[i]);
        const unsigned char miei = cambiati | mostrati;
        unito[i] = static_cast<unsigned char>((salvato[i] & ~miei) | (mio[i] & miei));
      }
      continue;
    }
    const bool cambiato = std::memcmp(mio + o, mostrato + o, w) != 0;
    const bool altrove = std::memcmp(salvato + o, letto + o, w) != 0;
    if (cambiato) {
      // The same new value on both sides is no conflict.
      if (altrove && std::memcmp(salvato + o, mio + o, w) != 0) return false;
      std::memcpy(unito.data() + o, mio + o, w);
    } else if (!altrove && std::memcmp(mio + o, letto + o, w) != 0) {
      std::memcpy(unito.data() + o, mio + o, w);
    }
  }
  std::memcpy(salvato, unito.data(), unito.size());
  return true;
}

void SoloCambiati(unsigned char* mio, const unsigned char* letto, const unsigned char* mostrato, size_t size,
                  const CampiRecord& campi) {
  for (const CampoRecord& c : campi) {
    // A field that reaches past size gets width 0 and is left as it is.
    const size_t o = c.offset, w = c.offset + c.width <= size ? c.width : 0;
    if (c.bit) {
      for (size_t i = o; i < o + w; ++i) {
        const unsigned char lasciati = static_cast<unsigned char>(~(mio[i] ^ mostrato[i]));
        // Shown 03, read 01, mine 07 (hex): bit 04 is my change and stays, the other bits return
        // to those read, giving 05.
        mio[i] = static_cast<unsigned char>((mio[i] & ~lasciati) | (letto[i] & lasciati));
      }
    } else if (w != 0 && std::memcmp(mio + o, mostrato + o, w) == 0) {
      std::memcpy(mio + o, letto + o, w);
    }
  }
}

}  // namespace orv
