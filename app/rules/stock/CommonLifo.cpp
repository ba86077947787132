// LIFO layers: record and working array, ordering, compaction, valuation.
#include "CommonLifo.h"

#include <algorithm>
#include <cstring>

#include "ZEFMath.h"

namespace {
constexpr size_t kStratoRec = 64;
// In the record the layers start after the first 4 bytes; in the working array they start at byte
// 0.
unsigned char* StratoRec(tag_LIF* r, int i) { return r->bytes + 4 + kStratoRec * static_cast<size_t>(i); }
unsigned char* StratoCalc(tag_LifoCalc* c, int i) { return c->bytes + tag_LifoCalc::kStrato * static_cast<size_t>(i); }

void Scambia(tag_LifoCalc* c, int i, int j) {
  std::swap_ranges(StratoCalc(c, i), StratoCalc(c, i) + tag_LifoCalc::kStrato, StratoCalc(c, j));
}
}  // namespace

void CCommonLifo::LifoRecToArray(const tag_LIF* rec, tag_LifoCalc* calc) {
  calc->Clear();
  for (int i = 0; i < tag_LifoCalc::kStrati; ++i) {
    calc->SetAnno(i, rec->Anno(i));
    calc->SetQuantita(i, gMath.AdjustDouble(rec->Quantita(i)));
    calc->SetCostoUnitario(i, gMath.AdjustDouble(rec->CostoUnitario(i)));
  }
  // CalcLifo goes through the slots in index order and needs the years ascending, so the array is
  // sorted as soon as it is loaded.
  OrdinaLifoArray(calc);
}

void CCommonLifo::LifoArrayToRec(tag_LifoCalc* calc, tag_LIF* rec) {
  // Sorts the caller's array itself, so its slot numbers may change.
  OrdinaLifoArray(calc);
  for (int i = 0; i < tag_LifoCalc::kStrati; ++i) {
    // Clears the layer's bytes that the three setters do not write; the record's first 4 bytes
    // stay.
    std::memset(StratoRec(rec, i), 0, kStratoRec);
    rec->SetAnno(i, calc->Anno(i));
    rec->SetQuantita(i, gMath.AdjustDouble(calc->Quantita(i)));
    rec->SetCostoUnitario(i, gMath.AdjustDouble(calc->CostoUnitario(i)));
  }
}

// Exchange sort by ascending year, with the empty slots (year 0) at the end: 2021, 0, 2019 becomes
// 2019, 0, 2021 and then 2019, 2021, 0.
void CCommonLifo::OrdinaLifoArray(tag_LifoCalc* calc) {
  for (int i = 0; i < tag_LifoCalc::kStrati - 1; ++i)
    for (int j = i + 1; j < tag_LifoCalc::kStrati; ++j)
      if (calc->Anno(i) == 0 || (calc->Anno(j) != 0 && calc->Anno(j) < calc->Anno(i))) Scambia(calc, i, j);
}

void CCommonLifo::CompattaLifoRec(tag_LIF* rec) {
  for (int i = 0; i < 9; ++i) {
    if (rec->Anno(i) != 0) continue;
    std::memcpy(StratoRec(rec, i), StratoRec(rec, i + 1), kStratoRec);
    std::memset(StratoRec(rec, i + 1), 0, kStratoRec);
  }
}

void CCommonLifo::CompattaLifoArray(tag_LifoCalc* calc) {
  for (int i = 0; i < 9; ++i) {
    if (calc->Anno(i) != 0) continue;
    std::memcpy(StratoCalc(calc, i), StratoCalc(calc, i + 1), tag_LifoCalc::kStrato);
    std::memset(StratoCalc(calc, i + 1), 0, tag_LifoCalc::kStrato);
  }
}

// Quantities 10, 15, 12 at costs 2, 3, 4 give increases 10, 5, -3 and values 20, 35, 26: the fall
// of 3 leaves 10 at 2 and 2 at 3, and the third year's cost is not used.
void CCommonLifo::CalcLifo(tag_LifoCalc* c) {
  for (int i = 0; i < tag_LifoCalc::kStrati; ++i) {
    c->SetIncremento(i, 0);
    c->SetValore(i, 0);
    c->SetValoreUnitario(i, 0);
  }
  // The increases still held, oldest first, each at the cost of its year:
  // a year whose stock fell takes the decrease off the latest ones first.
  double quantita[tag_LifoCalc::kStrati] = {};
  double costo[tag_LifoCalc::kStrati] = {};
  int n = 0;
  double tenuto = 0;
  for (int i = 0; i < tag_LifoCalc::kStrati; ++i) {
    if (c->Anno(i) == 0) continue;
    const double q = c->Quantita(i);
    // A negative stock counts as none held, so it releases all the layers.
    const double obiettivo = q > 0 ? q : 0;
    const double inc = gMath.AdjustDouble(obiettivo - tenuto);
    if (inc > 0) {
      quantita[n] = inc;
      costo[n] = c->CostoUnitario(i);
      ++n;
    } else {
      double giu = -inc;
      while (giu > 0 && n > 0) {
        const double preso = std::min(giu, quantita[n - 1]);
        quantita[n - 1] = gMath.AdjustDouble(quantita[n - 1] - preso);
        giu = gMath.AdjustDouble(giu - preso);
        // A used-up layer is dropped and the next older one supplies the rest.
        if (quantita[n - 1] <= 0) --n;
      }
    }
    tenuto = obiettivo;
    double v = 0;
    for (int k = 0; k < n; ++k) v += gMath.AdjustDouble(quantita[k] * costo[k]);
    v = gMath.AdjustDouble(v);
    c->SetIncremento(i, inc);
    c->SetValore(i, v < 0 ? 0 : v);
    // Overwritten for each year in use, so the totals end up being those of the latest one.
    c->SetTotaleValore(c->Valore(i));
    c->SetTotaleQuantita(gMath.AdjustDouble(q));
    // A year with no stock keeps unit value 0, and the average and last unit values stay those of
    // the latest year that had a quantity.
    if (q != 0) {
      c->SetValoreUnitario(i, gMath.AdjustDouble(c->Valore(i) / q));
      c->SetValoreUnitarioMedio(gMath.AdjustDouble(c->TotaleValore() / c->TotaleQuantita()));
      c->SetValoreUnitarioUltimo(gMath.AdjustDouble(c->Valore(i) / q));
    }
  }
}
