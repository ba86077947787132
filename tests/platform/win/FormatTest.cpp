/*
 * Checks printf-style formatting into a string or a caller's buffer, and the parsing of numbers,
 * with the point kept as decimal mark while an Italian locale is in force.
 */
#include <gtest/gtest.h>

#include "Format.h"
#include "ItalianNumbers.h"

TEST(Format, PrintfStyle) {
  EXPECT_EQ(win::Format("Differenza tra blochi di memoria\nIniziali = %d\nFinali = %d", 3, 4),
            "Differenza tra blochi di memoria\nIniziali = 3\nFinali = 4");
  EXPECT_EQ(win::Format("%s", ""), "");
  EXPECT_EQ(win::Format("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}

TEST(Format, NumbersKeepThePointOnAnItalianDesktop) {
  ItalianNumbers italian;
  if (!italian.ok()) GTEST_SKIP() << "no Italian locale (LOCPATH)";
  char buffer[32];
  EXPECT_EQ(win::Format("%.2f|%10.3lf", 1234567.891, -0.5), "1234567.89|    -0.500");
  // 5.25 is exact in binary, so the tie rounds to the even digit and gives "5.2"; the 3 returned
  // leaves out the terminating zero.
  EXPECT_EQ(win::FormatInto(buffer, sizeof buffer, "%.1f", 5.25), 3);
  EXPECT_STREQ(buffer, "5.2");
  EXPECT_EQ(win::ReadDouble("5.25"), 5.25);
  char* end = nullptr;
  EXPECT_EQ(win::ReadDouble("1,1", &end), 1.0);  // a comma ends the number
  EXPECT_STREQ(end, ",1");
}
