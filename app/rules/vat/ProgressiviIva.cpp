// VAT progressives of CCommonContabilita: the VAT of one month and kind
// that the settlement counts, summed over the progressives records, and
// the record "CIVA" of the VAT credit carried into each month.
#include <cfloat>
#include <cstring>
#include <limits>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "RanghiBlocchi.h"
#include "RecordKey.h"
#include "RegistroIva.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

double CCommonContabilita::GetProgressivoIVA(int tipo, int mese) {
  orv::RecordKey key;
  const int16_t kind = static_cast<int16_t>(tipo);
  key.I16(kind);
  const int16_t esenzione = std::numeric_limits<int16_t>::min();
  const double aliquota = -DBL_MAX;
  key.I16(esenzione);
  key.F64(aliquota);
  double totale = 0.0;
  for (bool primo = true;; primo = false) {
    tag_PIV rec;
    int status = primo ? gBtFile.GetGreaterEqualRec(&gPB[PB_PIV], &rec, key.b, 0, "ProIVA")
                       : gBtFile.GetGreaterRec(&gPB[PB_PIV], &rec, key.b, 0, "ProIVA");
    if (status != 0 || rec.TipoIVA() != kind) break;
    // Ordinary VAT and the deductible parts of the 50 % and 60 % blocks;
    // split payment and 100 % don't count.
    totale = gMath.AdjustDouble(totale + IvaLiquidazione(LeggiBlocchi(rec, mese + 1)));
  }
  return totale;
}

std::vector<tag_PIV> LeggiProgressiviIva() {
  std::vector<tag_PIV> out;
  orv::RecordKey k;
  k.I16(INT16_MIN).I16(INT16_MIN).F64(-DBL_MAX);
  tag_PIV p;
  for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_PIV], &p, k.b, 0, "ProIVA"); st == 0;
       st = gBtFile.GetGreaterRec(&gPB[PB_PIV], &p, k.b, 0, "ProIVA"))
    out.push_back(p);
  return out;
}

// The VAT credit record is taken as a counter (LeggiContatoreTabelle):
// inside a transaction it stays locked until the end.
int CCommonContabilita::GetRecordCreditiIVA(tag_TabCIVA* rec) {
  return LeggiContatoreTabelle(rec->bytes, tag_TabCIVA::kSize, tag_TabCIVA::kCodice, "CIP", "CIP") == 0 ? 1 : 0;
}

int CCommonContabilita::PutRecordCreditiIVA(tag_TabCIVA* rec) {
  tag_TabCIVA scratch;
  if (LeggiContatoreTabelle(scratch.bytes, tag_TabCIVA::kSize, tag_TabCIVA::kCodice, "CIP", "CIP") != 0) return 0;
  rec->SetCodiceTabella(tag_TabCIVA::kCodice);
  uint32_t len = tag_TabCIVA::kSize;
  return gBtFile.UpdateTabRec(&gPB[PB_TAB], rec, &len, "CIP") == 0 ? 1 : 0;
}
