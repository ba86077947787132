// The counted allocator: the count follows allocations and releases,
// blocks are zero-filled, and failures show their message and return null.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "ZEFMem.h"

namespace {
volatile size_t gHuge = SIZE_MAX - 4096;  // no heap can give this
}

TEST(ZEFMem, CountFollowsAllocationsAndReleases) {
  CZEFMem mem;
  EXPECT_EQ(mem.GetNumOfCalls(), 0);
  char* a = static_cast<char*>(mem.MemAlloc(64));
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], 0) << i;
  void* b = mem.MemReAlloc(nullptr, 16);  // a new block
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mem.GetNumOfCalls(), 2);
  std::memcpy(a, "abc", 4);
  a = static_cast<char*>(mem.MemReAlloc(a, 100000));  // growing keeps the count and the bytes
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a, "abc");
  EXPECT_EQ(mem.GetNumOfCalls(), 2);
  mem.SetNumOfCalls(5);  // changes nothing
  EXPECT_EQ(mem.GetNumOfCalls(), 2);
  mem.FreeMem(nullptr);
  EXPECT_EQ(mem.GetNumOfCalls(), 2);
  mem.FreeMem(a);
  mem.FreeMem(b);
  EXPECT_EQ(mem.GetNumOfCalls(), 0);
}

TEST(ZEFMem, ZeroSizesGiveRealBlocks) {
  CZEFMem mem;
  void* a = mem.MemAlloc(0);
  ASSERT_NE(a, nullptr);
  void* b = mem.MemReAlloc(a, 0);  // stays a block of the caller's
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(mem.GetNumOfCalls(), 1);
  mem.FreeMem(b);
  EXPECT_EQ(mem.GetNumOfCalls(), 0);
}

TEST(ZEFMem, FailuresShowTheMessageAndReturnNull) {
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  box.Answer(win::IDOK);
  box.Answer(win::IDOK);
  CZEFMem mem;
  mem.Avvisi().SetInterlocutore(MostraAvviso);  // as a caller shows them
  EXPECT_EQ(mem.MemAlloc(gHuge), nullptr);
  EXPECT_EQ(mem.GetNumOfCalls(), 0);
  EXPECT_EQ(mem.MemReAlloc(nullptr, gHuge), nullptr);
  EXPECT_EQ(mem.GetNumOfCalls(), 0);
  char* a = static_cast<char*>(mem.MemAlloc(8));
  std::memcpy(a, "keep", 5);
  EXPECT_EQ(mem.MemReAlloc(a, gHuge), nullptr);  // the old block stays, counted
  EXPECT_EQ(mem.GetNumOfCalls(), 1);
  EXPECT_STREQ(a, "keep");
  mem.FreeMem(a);
  ASSERT_EQ(box.Texts(), (std::vector<std::string>{"Problemi di allocazione di memoria (MemAlloc)",
                                                   "Problemi di allocazione di memoria (MemReAlloc)",
                                                   "Problemi di allocazione di memoria (MemReAlloc)"}));
  for (const auto& r : box.shown) EXPECT_EQ(r.type & win::MB_ICONMASK, win::MB_ICONERROR);
  EXPECT_EQ(box.unexpected, 0);
}

TEST(ZEFMem, ProgramInstance) {
  const int before = gMem.GetNumOfCalls();
  void* p = gMem.MemAlloc(1024);
  EXPECT_EQ(gMem.GetNumOfCalls(), before + 1);
  gMem.FreeMem(p);
  EXPECT_EQ(gMem.GetNumOfCalls(), before);
}
