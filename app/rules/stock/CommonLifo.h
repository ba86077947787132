// CCommonLifo: the LIFO layers of an article (up to ten yearly layers of
// stock and unit cost in its LIFO record): moved between the record and a
// working array, ordered by year, compacted and valued.
#pragma once

#include "RecordsMagazzino.h"

// Working array: ten layers of 42 bytes, then the totals.
struct tag_LifoCalc : orv::RecordBytes<462> {
  ORV_CAMPI_INIZIO
  static constexpr int kStrati = 10;
  static constexpr size_t kStrato = 42;
  ORV_I16_N(Anno, 0, 10, 42)      // 0 = empty layer
  ORV_DBL_N(Quantita, 2, 10, 42)  // stock at the end of the year
  ORV_DBL_N(CostoUnitario, 10, 10, 42)
  ORV_DBL_N(Incremento, 18, 10, 42)  // increase of the year
  ORV_DBL_N(Valore, 26, 10, 42)      // value of the stock at year end
  ORV_DBL_N(ValoreUnitario, 34, 10, 42)
  ORV_DBL(TotaleQuantita, 422)
  ORV_DBL(ValoreUnitarioUltimo, 430)
  ORV_DBL(TotaleValore, 446)
  ORV_DBL(ValoreUnitarioMedio, 454)
};

class CCommonLifo {
 public:
  void LifoRecToArray(const tag_LIF* rec, tag_LifoCalc* calc);
  void LifoArrayToRec(tag_LifoCalc* calc, tag_LIF* rec);
  // Non-empty layers by ascending year, empty ones last.
  void OrdinaLifoArray(tag_LifoCalc* calc);
  // One pass moving each layer up over an empty one.
  void CompattaLifoRec(tag_LIF* rec);
  void CompattaLifoArray(tag_LifoCalc* calc);
  // Values the layers of an ordered array and fills the totals.
  void CalcLifo(tag_LifoCalc* calc);
};
