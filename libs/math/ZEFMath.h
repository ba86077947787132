// CZEFMath: the arithmetic of amounts: cleaning doubles to five decimals,
// rounding to a step with a mode, percentages, the taxable part of a
// VAT-inclusive amount, tolerant comparisons, ranges and lire/euro.
#pragma once

class CZEFMath {
 public:
  // x with its fraction rounded half away from zero to five decimals; NaN gives 0.
  double AdjustDouble(double x) const;
  // value rounded to a multiple of step: mode 0 nearest (half away from
  // zero), above 0 away from zero, below 0 toward zero; step 0 = no rounding.
  double ArrotondaEuro(double value, double step, int mode) const;   // every step cleaned
  double Arrotondamento(double value, double step, int mode) const;  // quotient cleaned only
  double ArrotondamentoEuro(double x) const;                         // to the cent
  double Percento(double amount, double percent) const;
  double Scorporo(double gross, double rate) const;  // taxable part of a gross amount
  int Differenza(double a, double b, double tolerance) const;
  int Equalizza(double* a, double* b, double tolerance) const;
  double Fix(double x) const;        // truncated toward zero
  double FixDouble(double x) const;  // truncated and cleaned
  // 1 above high, -1 below low, else 0 (computed as (v > high) - (v < low)).
  int Range(int value, int low, int high) const;
  int Range(long value, long low, long high) const;
  int Range(double value, double low, double high) const;
  double Euro2Lire(double euro) const;
  double Lire2Euro(double lire) const;
};

extern CZEFMath gMath;
