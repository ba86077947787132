// VAT progressives of CCommonContabilita: the deductible VAT of one month
// and kind summed over the progressive records, and the record "CIVA" of
// the VAT credit carried into each month.
#include <cstring>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

double CCommonContabilita::GetProgressivoIVA(int tipo, int mese) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int16_t kind = static_cast<int16_t>(tipo);
  std::memcpy(key, &kind, 2);
  double totale = 0.0;
  for (;;) {
    tag_PIV rec;
    int status = gBtFile.GetGreaterRec(&gPB[PB_PIV], &rec, key, 0, "ProIVA");
    if (status != 0 || rec.TipoIVA() != kind) break;
    // The 50 % and 40 % deductible parts count for half and two fifths,
    // each rounded up to the amounts step.
    const double pieno = gMath.AdjustDouble(rec.Valore(mese));
    const double meta = gMath.ArrotondaEuro(rec.Valore50(mese) / 2, gArrotondamentoImporti, 1);
    const double quaranta = gMath.ArrotondaEuro(rec.Valore40(mese) / 5 * 2, gArrotondamentoImporti, 1);
    totale = gMath.AdjustDouble(totale + pieno + meta + quaranta);
  }
  return totale;
}

int CCommonContabilita::GetRecordCreditiIVA(tag_TabCIVA* rec) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, tag_TabCIVA::kCodice, 4);
  uint32_t len = tag_TabCIVA::kSize;
  int status = gBtFile.CheckExistTabRec(&gPB[PB_TAB], rec, &len, key, 0, "CIP");
  if (status == B_KEY_VALUE_NOT_FOUND) {
    rec->Clear();
    rec->SetCodiceTabella(tag_TabCIVA::kCodice);
    len = tag_TabCIVA::kSize;
    status = gBtFile.InsertTabRec(&gPB[PB_TAB], rec, &len, "CIP");
  }
  return status == 0 ? 1 : 0;
}

int CCommonContabilita::PutRecordCreditiIVA(tag_TabCIVA* rec) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, tag_TabCIVA::kCodice, 4);
  tag_TabCIVA scratch;
  uint32_t len = tag_TabCIVA::kSize;
  if (gBtFile.GetEqualTabRec(&gPB[PB_TAB], &scratch, &len, key, 0, "CIP") != 0) return 0;
  rec->SetCodiceTabella(tag_TabCIVA::kCodice);
  len = tag_TabCIVA::kSize;
  return gBtFile.UpdateTabRec(&gPB[PB_TAB], rec, &len, "CIP") == 0 ? 1 : 0;
}
