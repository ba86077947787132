// Rounding and currency arithmetic. Runs in the default round-to-nearest
// mode: results are those of the documented examples.
#include "ZEFMath.h"

#include <cmath>

// Rounds, splits and compares amounts held as doubles. Nothing is stored between calls, so one
// shared object can serve all callers. Stepped rounding divides by the step, adds an offset chosen
// by Addend, truncates and multiplies back; AdjustDouble is the helper that strips binary noise
// past the fifth decimal along the way.
CZEFMath gMath;

namespace {
constexpr double kLirePerEuro = 1936.27;

double Addend(double value, int mode) {
  // 0.99999 instead of 1 leaves an exact multiple where it is: 3 + 0.99999 truncates to 3, while 3
  // + 1 would give 4.
  const double a = mode == 0 ? 0.5 : mode > 0 ? 0.99999 : 0.0;
  return value < 0 ? -a : a;
}

double Trunc(double x) { return x >= 0 ? std::floor(x) : std::ceil(x); }
}  // namespace

double CZEFMath::AdjustDouble(double x) const {
  if (std::isnan(x)) return 0;
  const double i = Trunc(x);
  // Only the fraction is scaled, which keeps large amounts precise: 1.234567 gives 23456.7, then
  // 23457.2, cut to 23457, so 1.23457.
  double f = (x - i) * 100000;
  f = f < 0 ? f - 0.5 : f + 0.5;
  f = Trunc(f);
  return i + f / 100000;
}

double CZEFMath::ArrotondaEuro(double value, double step, int mode) const {
  if (std::isnan(value)) value = 0;
  const double a = Addend(value, mode);
  if (step == 0) return AdjustDouble(value);
  // Cleaned before the cut: a sum that binary error leaves a hair under 12 becomes 12, not 11.
  const double q = AdjustDouble(value / step + a);
  const double t = AdjustDouble(Trunc(q));
  return AdjustDouble(t * step);
}

double CZEFMath::Arrotondamento(double value, double step, int mode) const {
  if (std::isnan(value)) value = 0;
  const double a = Addend(value, mode);
  if (step == 0) return value;
  const double t = AdjustDouble(Trunc(value / step + a));
  return t * step;
}

// Halves go up, also below zero: -2.5 cents becomes -2.
double CZEFMath::ArrotondamentoEuro(double x) const { return std::floor(x / 0.01 + 0.5) * 0.01; }

double CZEFMath::Percento(double amount, double percent) const {
  if (std::isnan(amount)) amount = 0;
  return AdjustDouble(amount / 100 * percent);
}

double CZEFMath::Scorporo(double gross, double rate) const {
  if (std::isnan(gross)) gross = 0;
  if (std::isnan(rate)) rate = 0;
  if (gross == 0 || rate == 0) return 0;
  const double base = gross / (rate / 100 + 1);
  if (!std::isfinite(base)) return 0;  // a rate of -100%
  auto reaches = [&](double n) { return n / 100 * rate + n >= gross; };
  // The smallest candidate, in steps of 0.0001 from base, whose total
  // reaches the gross amount. A few steps suffice for any real amount;
  // the bound covers amounts where 0.0001 is below a double's resolution.
  double c = 0;
  double n = base;
  for (int k = 0; k < 100000; ++k) {
    n = base + c;
    c += 0.0001;
    if (reaches(n)) return n;
  }
  n = base;
  // Below -100% a larger n lowers the total, so the search steps downward there.
  for (int k = 0; k < 64 && !reaches(n); ++k) n = std::nextafter(n, rate > -100 ? HUGE_VAL : -HUGE_VAL);
  return n;
}

int CZEFMath::Differenza(double a, double b, double tolerance) const { return std::fabs(a - b) > tolerance ? 1 : 0; }

int CZEFMath::Equalizza(double* a, double* b, double tolerance) const {
  // The negated <= also rejects NaN, so neither value is overwritten then.
  if (!a || !b || !(std::fabs(*a - *b) <= tolerance)) return 0;
  *a = *b;
  return 1;
}

double CZEFMath::Fix(double x) const { return Trunc(x); }

double CZEFMath::FixDouble(double x) const { return AdjustDouble(Trunc(x)); }

int CZEFMath::Range(int value, int low, int high) const { return (value > high) - (value < low); }

int CZEFMath::Range(long value, long low, long high) const { return (value > high) - (value < low); }

int CZEFMath::Range(double value, double low, double high) const { return (value > high) - (value < low); }

// One euro gives 1936.27 + 0.5, floored to 1936 whole lire.
double CZEFMath::Euro2Lire(double euro) const { return std::floor(euro * kLirePerEuro + 0.5); }

double CZEFMath::Lire2Euro(double lire) const { return std::floor(lire / kLirePerEuro / 0.01 + 0.5) * 0.01; }
