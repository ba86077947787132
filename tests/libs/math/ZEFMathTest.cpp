// Rounding and currency arithmetic: cleaning to five decimals, rounding
// modes and steps on positive and negative amounts, half-way cases,
// percentages, VAT extraction, tolerances, ranges and lire/euro.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "ZEFMath.h"

namespace {
// Runs the CZEFMath functions on tables of inputs and expected results, with one instance shared
// by the tests. Inputs go in as arguments, and only Equalizza writes back through a pointer.
// Decimal results are mostly compared with EXPECT_DOUBLE_EQ, which allows a few units in the last
// place, because a value such as 0.3 has no exact binary form. Where a test passes NaN, the
// expected result is 0.
CZEFMath m;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(ZEFMath, AdjustDouble) {
  // The cut falls at half of the fifth decimal: 2.0000049 is 200000.49 hundred-thousandths and
  // drops to 2.0, while 2.0000051 is 200000.51 and rises to 2.00001. Negative values mirror this.
  struct Case {
    double x, expected;
  } cases[] = {{0.1 + 0.2, 0.3},
               {-0.1 - 0.2, -0.3},
               {2.0000049, 2.0},
               {2.0000051, 2.00001},
               {-2.0000051, -2.00001},
               {-2.0000049, -2.0},
               {kNaN, 0},
               {0, 0},
               {1234567.891234, 1234567.89123},
               {19.999996, 20.0},
               {-19.999996, -20.0},
               {1.1 * 1.1, 1.21},
               {100.0 / 3, 33.33333}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(m.AdjustDouble(c.x), c.expected) << c.x;
}

TEST(ZEFMath, ArrotondaEuroModesAndSteps) {
  // Mode 0 rounds halves away from zero, a positive mode moves any remainder away from zero, a
  // negative one cuts towards zero; -3 acts as -1. For 0.125 with step 0.05 the quotient is 2.5,
  // which becomes 3 steps, so 0.15. Step 0 skips the rounding but still cleans to five decimals.
  struct Case {
    double value, step;
    int mode;
    double expected;
  } cases[] = {{12.345, 0.01, 0, 12.35},
               {12.345, 0.01, 1, 12.35},
               {12.345, 0.01, -1, 12.34},
               {-12.345, 0.01, 0, -12.35},
               {-12.345, 0.01, 1, -12.35},
               {-12.345, 0.01, -1, -12.34},
               {12.344, 0.01, 0, 12.34},
               {12.341, 0.01, 1, 12.35},
               {12.34, 0.01, 1, 12.34},
               {1.005, 0.01, 0, 1.01},
               {2.675, 0.01, 0, 2.68},
               {-2.675, 0.01, 0, -2.68},
               {7.2, 0.5, 1, 7.5},
               {7.2, 0.5, 0, 7.0},
               {7.25, 0.5, 0, 7.5},
               {-7.25, 0.5, 0, -7.5},
               {-7.2, 0.5, 1, -7.5},
               {0.5, 1, 0, 1},
               {-0.5, 1, 0, -1},
               {1499.99, 1, -1, 1499},
               {0.125, 0.05, 0, 0.15},
               {1234.5678, 0, 0, 1234.5678},
               {1234.567891, 0, 1, 1234.56789},
               {kNaN, 0.01, 0, 0},
               {12.345, 0.01, 7, 12.35},
               {12.345, 0.01, -3, 12.34}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(m.ArrotondaEuro(c.value, c.step, c.mode), c.expected)
        << c.value << " / " << c.step << " mode " << c.mode;
}

TEST(ZEFMath, ArrotondamentoCleansOnlyTheQuotient) {
  struct Case {
    double value, step;
    int mode;
    double expected;
  } cases[] = {{12.345, 0.01, 0, 12.35}, {-12.345, 0.01, 0, -12.35}, {7.2, 0.5, 1, 7.5}, {-7.2, 0.5, 1, -7.5},
               {7.2, 0.5, -1, 7.0},      {5.55555, 0, 0, 5.55555},   {kNaN, 0.01, 0, 0}, {kNaN, 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(m.Arrotondamento(c.value, c.step, c.mode), c.expected)
        << c.value << " / " << c.step << " mode " << c.mode;
  // Step 0 returns the value exactly as given, uncleaned.
  EXPECT_EQ(m.Arrotondamento(0.1 + 0.2, 0, 0), 0.1 + 0.2);
}

TEST(ZEFMath, CentsPercentAndLire) {
  EXPECT_DOUBLE_EQ(m.ArrotondamentoEuro(12.344), 12.34);
  EXPECT_DOUBLE_EQ(m.ArrotondamentoEuro(12.346), 12.35);
  EXPECT_DOUBLE_EQ(m.ArrotondamentoEuro(-1.234), -1.23);
  EXPECT_DOUBLE_EQ(m.Percento(200, 22), 44);
  EXPECT_DOUBLE_EQ(m.Percento(33.33, 22), 7.3326);
  EXPECT_DOUBLE_EQ(m.Percento(-100, 10), -10);
  EXPECT_DOUBLE_EQ(m.Percento(kNaN, 22), 0);
  // Lire come out whole: 0.52 euro times 1936.27 is 1006.86, so 1007.
  struct Case {
    double euro, lire;
  } both[] = {{1, 1936}, {1000, 1936270}, {-1, -1936}, {0.52, 1007}, {0, 0}};
  for (const auto& c : both) EXPECT_EQ(m.Euro2Lire(c.euro), c.lire) << c.euro;
  // Euro come out in cents, so 1 lira, about 0.0005 euro, becomes 0, while 10 lire, about 0.0052,
  // become 0.01.
  struct Back {
    double lire, euro;
  } back[] = {{1936.27, 1}, {1000, 0.52}, {10000, 5.16}, {-1936.27, -1}, {1, 0}, {10, 0.01}};
  for (const auto& c : back) EXPECT_DOUBLE_EQ(m.Lire2Euro(c.lire), c.euro) << c.lire;
}

TEST(ZEFMath, ScorporoFindsTheSmallestTaxable) {
  EXPECT_DOUBLE_EQ(m.Scorporo(122, 22), 100);
  EXPECT_EQ(m.Scorporo(122, 0), 0);
  EXPECT_EQ(m.Scorporo(0, 22), 0);
  EXPECT_EQ(m.Scorporo(kNaN, 22), 0);
  EXPECT_EQ(m.Scorporo(122, kNaN), 0);
  EXPECT_NEAR(m.Scorporo(-122, 22), -100, 1e-9);
  // A rate of -100 would make the divisor 1 + rate / 100 zero; the answer is 0.
  EXPECT_EQ(m.Scorporo(100, -100), 0);
  // The result reaches the gross amount and lies within one step of base.
  const double grosses[] = {100, 99.99, 1234.56, 0.01, 1e7 + 0.37};
  const double rates[] = {4, 5, 10, 20, 21, 22};
  for (double g : grosses) {
    for (double r : rates) {
      const double n = m.Scorporo(g, r);
      // No tolerance here: net plus tax, as computed in doubles, must not fall below the gross.
      EXPECT_GE(n / 100 * r + n, g) << g << " " << r;
      EXPECT_LT(n - g / (r / 100 + 1), 0.0002) << g << " " << r;
    }
  }
}

TEST(ZEFMath, ScorporoEndsOnHugeAmounts) {
  const auto start = std::chrono::steady_clock::now();
  // Doubles near 1e17 / 1.22 lie 16 apart, so adding a tiny fixed step there changes nothing; a
  // search that climbs by such steps would not end.
  for (double g : {1e13, 1e17, 1e20, 1e300}) {
    const double n = m.Scorporo(g, 22);
    EXPECT_GE(n / 100 * 22 + n, g) << g;
    // The error is taken relative to the gross, since an absolute bound means nothing at 1e300.
    EXPECT_LT(std::fabs(n - g / 1.22) / g, 1e-12) << g;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ZEFMath, TolerancesTruncationAndRanges) {
  EXPECT_EQ(m.Differenza(10.001, 10.0, 0.005), 0);
  EXPECT_EQ(m.Differenza(10.01, 10.0, 0.005), 1);
  EXPECT_EQ(m.Differenza(-10.01, -10.0, 0.005), 1);
  // Within the tolerance Equalizza copies b into a and returns 1; beyond it a stays as it was and
  // the result is 0.
  double a = 10.001, b = 10.0;
  EXPECT_EQ(m.Equalizza(&a, &b, 0.005), 1);
  EXPECT_EQ(a, 10.0);
  a = 10.01;
  EXPECT_EQ(m.Equalizza(&a, &b, 0.005), 0);
  EXPECT_EQ(a, 10.01);
  EXPECT_EQ(m.Fix(2.7), 2);
  EXPECT_EQ(m.Fix(-2.7), -2);
  // Cleaning to five decimals first would give -3, so this pins a plain cut.
  EXPECT_DOUBLE_EQ(m.FixDouble(-2.99999999), -2);
  struct RangeCase {
    long v, low, high;
    int expected;
  } ranges[] = {{5, 1, 10, 0}, {0, 1, 10, -1}, {11, 1, 10, 1}, {1, 1, 10, 0}, {10, 1, 10, 0}, {5, 10, 1, 0}};
  for (const auto& c : ranges) {
    // The casts select the long, int and double overloads. Both bounds count as inside, and 5
    // between the reversed bounds 10 and 1 gives 0 too.
    EXPECT_EQ(m.Range(c.v, c.low, c.high), c.expected) << c.v;
    EXPECT_EQ(m.Range(static_cast<int>(c.v), static_cast<int>(c.low), static_cast<int>(c.high)), c.expected);
    EXPECT_EQ(m.Range(double(c.v), double(c.low), double(c.high)), c.expected);
  }
  EXPECT_EQ(m.Range(kNaN, 0.0, 1.0), 0);
  // Converted to integers, 0.005 and 0.01 would both be 0 and the value would pass as inside.
  EXPECT_EQ(m.Range(0.005, 0.01, 1.0), -1);
}
