#include <gtest/gtest.h>

#include "Format.h"

TEST(Format, PrintfStyle) {
  EXPECT_EQ(win::Format("Differenza tra blochi di memoria\nIniziali = %d\nFinali = %d", 3, 4),
            "Differenza tra blochi di memoria\nIniziali = 3\nFinali = 4");
  EXPECT_EQ(win::Format("%s", ""), "");
  EXPECT_EQ(win::Format("%s", std::string(5000, 'a').c_str()).size(), 5000u);
}
