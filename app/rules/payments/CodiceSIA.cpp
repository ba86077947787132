// The firm's SIA code.
#include "CodiceSIA.h"

#include <cstring>
#include <vector>

#include "CampiRecord.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

// Saves the SIA code by merging an edited copy against the record the caller read, and reads it
// back straight from the tables file.
bool MemorizzaCodiceSIA(tag_TabSIA* letto, const std::string& nuovo) {
  if (nuovo == letto->CodiceSIA()) return true;
  tag_TabSIA salvato = *letto;
  salvato.SetCodiceSIA(nuovo);
  // Work happens on a copy, so a refused save leaves letto as the baseline for another try.
  if (!InTransazione([&] {
        return gCommonRecord.PutTabellaCampi(&salvato, *letto, *letto, orv::CampiDelRecord<tag_TabSIA>()) == 1;
      }))
    return false;
  *letto = salvato;
  return true;
}

int LeggiCodiceSIA(std::string* codice) {
  tag_TabSIA rec;
  orv::RecordKey key;
  key.Add(tag_TabSIA::kCodice, 4);
  uint32_t len = tag_TabSIA::kSize;
  int st = gBtFile.GetEqualTabRec(&gPB[PB_TAB], rec.bytes, &len, key.b, 0, nullptr, BtSilenzio::Tace);
  // A record stored longer than this version's: its first bytes hold the code.
  if (st == B_DATA_BUFFER_TOO_SHORT) {
    std::vector<unsigned char> intero(65535);
    // The first call used len for the short buffer, so it must be set again.
    len = static_cast<uint32_t>(intero.size());
    st = gBtFile.GetEqualTabRec(&gPB[PB_TAB], intero.data(), &len, key.b, 0, nullptr, BtSilenzio::Tace);
    if (st == 0) std::memcpy(rec.bytes, intero.data(), tag_TabSIA::kSize);
  }
  // On any other status *codice keeps its old value, so callers must test the status first.
  if (st == 0) *codice = rec.CodiceSIA();
  return st;
}
