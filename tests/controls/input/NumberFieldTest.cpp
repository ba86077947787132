// Number rendering: Italian comma and points, cut decimals, zero fill,
// and a whole part longer than the field shown whole.
#include <gtest/gtest.h>

#include "NumberField.h"

using namespace zef;

TEST(NumberField, RenderingTable) {
  struct Case {
    double x;
    int width, dec;
    unsigned options;
    const char* text;
    double value;
  } cases[] = {
      {1234567.89, 15, 2, kNumTrim, "1.234.567,89", 1234567.89},
      {1234567.89, 15, 2, kNumTrim | kNumNoPoints, "1234567,89", 1234567.89},
      {0, 15, 2, kNumTrim, "", 0},
      {0, 6, 0, kNumZeroFill | kNumNoPoints, "000000", 0},
      {42, 6, 0, kNumZeroFill | kNumNoPoints, "000042", 42},
      {-1234.5, 10, 2, kNumTrim, "-1.234,50", -1234.5},
      {0.5, 10, 2, kNumTrim, "0,50", 0.5},
      {2.999, 10, 2, kNumTrim, "2,99", 2.999},  // cut, not rounded; the value keeps six decimals
      {999, 10, 0, kNumTrim, "999", 999},
      {1000, 10, 0, kNumTrim, "1.000", 1000},
      {-999, 10, 0, kNumTrim, "-999", -999},
      {-123456, 10, 0, kNumTrim, "-123.456", -123456},
      {1234, 10, 0, 0, "     1.234", 1234},  // not trimmed: right-aligned in the width
      {1234.5, 8, 1, kNumTrim | kNumNoPoints, "1234,5", 1234.5},
      // Longer than the field: shown whole, nothing lost.
      {1234567, 4, 0, kNumTrim, "1.234.567", 1234567},
      {1234567, 4, 0, kNumTrim | kNumNoPoints, "1234567", 1234567},
      {98765.25, 6, 2, kNumTrim, "98.765,25", 98765.25},
      {1234567, 4, 0, kNumZeroFill | kNumNoPoints, "1234567", 1234567},
      {123456789012.5, 30, 2, kNumTrim, "123.456.789.012,50", 123456789012.5},
  };
  for (const auto& c : cases) {
    NumberText r = FormatNumberField(c.x, c.width, c.dec, c.options);
    EXPECT_EQ(r.text, c.text) << c.x << " width " << c.width;
    EXPECT_DOUBLE_EQ(r.value, c.value) << c.x << " width " << c.width;
  }
}
