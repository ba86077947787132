// The merge of a window's changes onto the record as stored.
#include "CampiRecord.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace campi_record {
CampoRecord Differenza(const unsigned char* a, const unsigned char* b, size_t size) {
  size_t primo = 0;
  while (primo < size && a[primo] == b[primo]) ++primo;
  if (primo == size) return {};
  size_t ultimo = size - 1;
  while (a[ultimo] == b[ultimo]) --ultimo;
  return {static_cast<uint32_t>(primo), static_cast<uint32_t>(ultimo - primo + 1), false};
}
}  // namespace campi_record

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
      if (altrove && std::memcmp(salvato + o, mio + o, w) != 0) return false;
      std::memcpy(unito.data() + o, mio + o, w);
    } else if (!altrove && std::memcmp(mio + o, letto + o, w) != 0) {
      std::memcpy(unito.data() + o, mio + o, w);
    }
  }
  std::memcpy(salvato, unito.data(), unito.size());
  return true;
}

}  // namespace orv
