// Cases of the lock-order check, each run in a transaction of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ZEFBtFile.h"

namespace ordine_test {

struct Caso {
  const char* caso;
  std::function<bool()> passi;  // the locks taken, true when all are
  size_t violazioni;            // how many the check reports
};

// Runs each case's steps in a transaction, then aborted: every step
// succeeds and the check reports the case's violations into violazioni
// (emptied before each case).
inline void ProvaCasi(const std::vector<Caso>& casi, std::vector<std::string>& violazioni) {
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    violazioni.clear();
    ASSERT_EQ(gBtFile.InitTran(), 1);
    EXPECT_TRUE(c.passi());
    EXPECT_EQ(violazioni.size(), c.violazioni) << ::testing::PrintToString(violazioni);
    gBtFile.AbortTran();
  }
}

}  // namespace ordine_test
