// Record engine: the order of keys per segment type and the null-key rules.
#include <algorithm>
#include <cmath>

#include "BtrTestUtil.h"

using namespace bt;

namespace {

class KeyOrderTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    dir.Init(GetParam());
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
  }
  void TearDown() override { BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0); }

  // Creates a file of 16-byte records whose key 0 is one segment at 1 of
  // the given type and length (plus the 4-byte record number at 13 when
  // unique is false), inserts the values and reads them back by Get Greater.
  std::vector<std::vector<uint8_t>> Scan(uint8_t type, uint16_t len, uint16_t flags,
                                         const std::vector<std::vector<uint8_t>>& values,
                                         std::vector<int16_t>* insertStatus = nullptr) {
    File f(dir / ("k" + std::to_string(n++) + ".Btr"));
    Def d(16, 1);
    d.Seg(1, len, type, false, flags);
    EXPECT_EQ(f.Create(d), B_NO_ERROR);
    EXPECT_EQ(f.Open(), B_NO_ERROR);
    for (const auto& v : values) {
      std::vector<uint8_t> r(16, 0);
      std::copy(v.begin(), v.end(), r.begin());
      int16_t st = f.Insert(r);
      if (insertStatus)
        insertStatus->push_back(st);
      else
        EXPECT_EQ(st, B_NO_ERROR);
    }
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> rec;
    std::memset(f.key, 0, sizeof f.key);
    for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_GREATER, rec, 0))
      out.emplace_back(f.key, f.key + len);
    f.Close();
    return out;
  }

  template <class T>
  static std::vector<uint8_t> Bytes(T v) {
    std::vector<uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  }
  static std::vector<uint8_t> Str(const std::string& s, size_t len) {
    std::vector<uint8_t> b(len, 0);
    std::memcpy(b.data(), s.data(), std::min(len, s.size()));
    return b;
  }

  TestRoot dir;
  int n = 0;
};
INSTANTIATE_TEST_SUITE_P(Roots, KeyOrderTest, ::testing::Values(Backend::Local, Backend::Server), BackendName);

TEST_P(KeyOrderTest, IntegersAreSignedLittleEndian) {
  std::vector<int32_t> v32 = {5, -1, 0, 2147483647, -2147483647 - 1, 256, -256, 1};
  std::vector<std::vector<uint8_t>> in;
  for (auto v : v32) in.push_back(Bytes(v));
  auto out = Scan(I, 4, 0, in);
  std::sort(v32.begin(), v32.end());
  ASSERT_EQ(out.size(), v32.size());
  for (size_t i = 0; i < v32.size(); ++i) EXPECT_EQ(Get32(out[i].data()), v32[i]);

  std::vector<int16_t> v16 = {300, -300, 0, -1, 32767, -32768, 255, 256};
  in.clear();
  for (auto v : v16) in.push_back(Bytes(v));
  out = Scan(I, 2, 0, in);
  std::sort(v16.begin(), v16.end());
  ASSERT_EQ(out.size(), v16.size());
  for (size_t i = 0; i < v16.size(); ++i) EXPECT_EQ(Get16(out[i].data()), v16[i]);
}

TEST_P(KeyOrderTest, DoublesInNumericOrderWithMinusZeroEqualToZero) {
  std::vector<double> v = {1.5, -1.5, 0.0, -1e300, 1e300, 1e-300, -1e-300, 2.0, -HUGE_VAL, HUGE_VAL, 1700000000.0};
  std::vector<std::vector<uint8_t>> in;
  for (auto x : v) in.push_back(Bytes(x));
  auto out = Scan(F, 8, 0, in);
  std::sort(v.begin(), v.end());
  ASSERT_EQ(out.size(), v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    double d;
    std::memcpy(&d, out[i].data(), 8);
    EXPECT_EQ(d, v[i]) << i;
  }
  // -0.0 and 0.0 are one key value: the second is a duplicate, and a Get
  // Equal with either finds the record.
  std::vector<int16_t> st;
  Scan(F, 8, 0, {Bytes(-0.0), Bytes(0.0)}, &st);
  EXPECT_EQ(st, (std::vector<int16_t>{B_NO_ERROR, B_DUPLICATE_KEY_VALUE}));
}

TEST_P(KeyOrderTest, StringsBytewiseUnsignedAndZeroPadded) {
  auto out =
      Scan(S, 6, 0, {Str("b", 6), Str("ab", 6), Str("a", 6), Str("a b", 6), Str("\xe8", 6), Str("B", 6), Str("", 6)});
  std::vector<std::string> got;
  for (auto& o : out)
    got.emplace_back(reinterpret_cast<char*>(o.data()), strnlen(reinterpret_cast<char*>(o.data()), 6));
  // Zero padding sorts before any byte, high bytes after ASCII.
  EXPECT_EQ(got, (std::vector<std::string>{"", "B", "a", "a b", "ab", "b", "\xe8"}));
}

TEST_P(KeyOrderTest, CaseInsensitiveFoldsAndKeepsTheStoredCase) {
  std::vector<int16_t> st;
  auto out = Scan(
      S, 6, 0x0400,
      {Str("beta", 6), Str("Alfa", 6), Str("ALFA", 6), Str("citt\xe0", 6), Str("CITT\xc0", 6), Str("Gamma", 6)}, &st);
  EXPECT_EQ(st, (std::vector<int16_t>{0, 0, B_DUPLICATE_KEY_VALUE, 0, B_DUPLICATE_KEY_VALUE, 0}));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out[0].data())), "Alfa");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out[1].data())), "beta");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out[2].data())), "citt\xe0");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out[3].data())), "Gamma");
  // Get Equal in another case finds the record and hands back its own key.
  File f(dir / "ci.Btr");
  Def d(16, 1);
  d.Seg(1, 6, S, false, 0x0400);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  std::vector<uint8_t> r = Str("Roma", 16);
  ASSERT_EQ(f.Insert(r), B_NO_ERROR);
  f.SetKey("ROMA", 4);
  std::vector<uint8_t> rec;
  ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.key)), "Roma");
}

TEST_P(KeyOrderTest, NullAllAndNullAnyExclusion) {
  // Record: a int16 at 1, b 4 chars at 3, id int32 at 7 (key 0).
  // Key 1 = a + b null-all; key 2 = a + b null-any.
  File f(dir / "null.Btr");
  Def d(16, 3);
  d.Seg(7, 4, I);
  d.Seg(1, 2, I, true, 0x0008).Seg(3, 4, S, false, 0x0008);
  d.Seg(1, 2, I, true, 0x0200).Seg(3, 4, S, false, 0x0200);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  struct Row {
    int16_t a;
    const char* b;
    bool inAll, inAny;
  } rows[] = {
      {0, "", false, false}, {1, "", true, false}, {0, "x", true, false}, {2, "y", true, true}, {-1, "", true, false},
  };
  int32_t id = 0;
  for (const auto& r : rows) {
    std::vector<uint8_t> rec(16, 0);
    Put16(rec, 0, r.a);
    PutS(rec, 2, r.b);
    Put32(rec, 6, ++id);
    ASSERT_EQ(f.Insert(rec), B_NO_ERROR);
  }
  // Two records left out of a key never collide on it.
  std::vector<uint8_t> again(16, 0);
  Put32(again, 6, 99);
  EXPECT_EQ(f.Insert(again), B_NO_ERROR);
  for (int key = 1; key <= 2; ++key) {
    std::vector<int32_t> ids;
    std::vector<uint8_t> rec;
    for (int16_t st = f.Get(B_GET_FIRST, rec, int8_t(key)); st == B_NO_ERROR;
         st = f.Get(B_GET_GREATER, rec, int8_t(key)))
      ids.push_back(Get32(rec.data() + 6));
    std::vector<int32_t> want;
    // Expected in key order: a then b.
    if (key == 1)
      want = {5, 3, 2, 4};
    else
      want = {4};
    EXPECT_EQ(ids, want) << "key " << key;
    auto a = f.Stat();
    int seg = key == 1 ? 1 : 3;
    EXPECT_EQ(Get32(a.data() + 16 + 16 * seg + 6), int32_t(want.size())) << "distinct of key " << key;
  }
  // A null key value is not found on that key.
  std::memset(f.key, 0, sizeof f.key);
  std::vector<uint8_t> rec;
  EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 1), B_KEY_VALUE_NOT_FOUND);
}

TEST_P(KeyOrderTest, MultiSegmentKeysOrderSegmentBySegment) {
  // Key 0: int16 at 1 descending by value? no: ascending int16, then double at 3, then string at 11.
  File f(dir / "multi.Btr");
  Def d(20, 1);
  d.Seg(1, 2, I, true).Seg(3, 8, F, true).Seg(11, 3, S);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  struct R {
    int16_t a;
    double b;
    const char* c;
  } in[] = {{1, 2.5, "b"}, {-1, 9.0, "a"}, {1, -2.5, "z"}, {1, 2.5, "a"}, {0, 0.0, ""}};
  for (const auto& r : in) {
    std::vector<uint8_t> rec(20, 0);
    Put16(rec, 0, r.a);
    PutD(rec, 2, r.b);
    PutS(rec, 10, r.c);
    ASSERT_EQ(f.Insert(rec), B_NO_ERROR);
  }
  std::vector<std::string> got;
  std::vector<uint8_t> rec;
  for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_GREATER, rec, 0)) {
    double b;
    std::memcpy(&b, f.key + 2, 8);
    got.push_back(std::to_string(Get16(f.key)) + "/" + std::to_string(int(b * 10)) + "/" +
                  std::string(reinterpret_cast<char*>(f.key + 10), strnlen(reinterpret_cast<char*>(f.key + 10), 3)));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"-1/90/a", "0/0/", "1/-25/z", "1/25/a", "1/25/b"}));
}

}  // namespace
