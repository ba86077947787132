// Rules of the general tables.
#include "CommonTabelleRules.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "RecordsMagazzino.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

// Hands out the payment-method texts from one list built on the first call, and finds out whether
// a category is still named by walking the article file. The walk uses the shared position block
// gPB[PB_MAG], so it moves that block's current record.
const std::vector<std::string>& ModalitaPagamento() {
  static const std::vector<std::string> items = {
      "MP01 - contanti",          "MP02 - assegno",
      "MP03 - assegno circolare", "MP04 - contanti presso Tesoreria",
      "MP05 - bonifico",          "MP06 - vaglia cambiario",
      "MP07 - bollettino bancario", "MP08 - carta di pagamento",
      "MP09 - RID",               "MP10 - RID utenze",
      "MP11 - RID veloce",        "MP12 - Riba",
      "MP13 - MAV",               "MP14 - quietanza erario stato",
      "MP15 - giroconto su conti di contabilità speciale",
  };
  return items;
}

// Reads along key 0 and stops at the first match; a category that no article names costs a pass
// over the whole file.
bool CategoriaInUso(int numero) {
  RecArt_T art;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  uint32_t len = RecArt_T::kSize;
  int status = gBtFile.BtrCall(static_cast<BtOperation>(B_GET_FIRST), gPB[PB_MAG].PosBlock, art.bytes, &len, key, 0, nullptr, 1);
  while (status == 0) {
    if (art.Categoria() == numero) return true;
    // Btrieve writes the length of the record read back into len, so the full buffer size is
    // restored before the next read.
    len = RecArt_T::kSize;
    status = gBtFile.BtrCall(static_cast<BtOperation>(B_GET_NEXT), gPB[PB_MAG].PosBlock, art.bytes, &len, key, 0, nullptr, 1);
  }
  return false;
}
