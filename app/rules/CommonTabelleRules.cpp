// Rules of the general tables.
#include "CommonTabelleRules.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "MessageBox.h"
#include "RecordsMagazzino.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

bool CCommonContabilita::CheckCausaleIVA(const tag_CIV& causale) {
  const bool aliquota = causale.Aliquota() != 0.0;
  const bool esenzione = causale.Esenzione() != 0;
  if (!aliquota && !esenzione) {
    win::AfxMessageBox("Manca l'aliquota o l'esenzione", win::MB_OK | win::MB_ICONERROR);
    return false;
  }
  if (aliquota && esenzione) {
    win::AfxMessageBox("Sono state inserite sia l'aliquota che l'esenzione.", win::MB_OK | win::MB_ICONERROR);
    return false;
  }
  return true;
}

const std::vector<std::string>& CCommonDocumenti::ModalitaPagamento() {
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

bool CategoriaInUso(int numero) {
  RecArt_T art;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  uint32_t len = RecArt_T::kSize;
  int status = gBtFile.BtrCall(static_cast<BtOperation>(B_GET_FIRST), gPB[PB_MAG].PosBlock, art.bytes, &len, key, 0, nullptr, 1);
  while (status == 0) {
    if (art.Categoria() == numero) return true;
    len = RecArt_T::kSize;
    status = gBtFile.BtrCall(static_cast<BtOperation>(B_GET_NEXT), gPB[PB_MAG].PosBlock, art.bytes, &len, key, 0, nullptr, 1);
  }
  return false;
}
