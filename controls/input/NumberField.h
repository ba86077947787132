// Number rendering of the input field: a value printed into a field of a
// given width with the Italian decimal comma and thousands points, the
// way the field shows numbers while they are typed and when they are set.
#pragma once

#include <string>

namespace zef {

// Options of FormatNumberField.
constexpr unsigned kNumZeroFill = 0x1;  // leading zeros instead of blanks
constexpr unsigned kNumNoPoints = 0x2;  // no thousands points
constexpr unsigned kNumTrim = 0x4;      // leading blanks removed

struct NumberText {
  std::string text;
  double value;  // the value read back from the digits that were shown
};

// Renders x in width characters with dec decimals (0 to 6, cut, not
// rounded, from six printed decimals; the digits printed are those of the
// shortest text that reads back as x, so a large amount typed with its
// cents shows them as typed). A whole part that needs more room
// than the width gives is shown whole: the text grows to the left rather
// than lose leading digits, so value always equals what was asked up to
// the decimals shown. A value no field can show (infinite, not a number,
// or with more than 30 whole digits, the most a numeric field holds)
// fills the width with kOverflowMark and keeps x as its value, so it is
// never read back as another number.
constexpr double kTooLargeToShow = 1e30;
constexpr char kOverflowMark = '*';
NumberText FormatNumberField(double x, int width, int dec, unsigned options);

}  // namespace zef
