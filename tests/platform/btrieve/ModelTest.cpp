// Record engine against a plain in-memory model: thousands of random
// inserts, updates, deletes, Gets, scans, percentages and transactions on
// three keys, every answer compared.
#include <algorithm>
#include <map>
#include <random>

#include "BtrTestUtil.h"
#include "BtrTesting.h"

using namespace bt;

namespace model {
namespace {

// Record of 40 bytes: id int32 at 1 (key 0); name 8 chars at 5,
// case-insensitive, + id (key 1); group int16 at 13 + amount double at 15,
// null-any, unique on its own (key 2).
struct Row {
  int32_t id;
  std::string name;  // 8 bytes, zero-padded
  int16_t group;
  double amount;
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> r(40, 0);
    Put32(r, 0, id);
    PutS(r, 4, name);
    Put16(r, 12, group);
    PutD(r, 14, amount);
    return r;
  }
  static Row From(const uint8_t* p) {
    Row r;
    std::memcpy(&r.id, p, 4);
    r.name.assign(reinterpret_cast<const char*>(p + 4), 8);
    std::memcpy(&r.group, p + 12, 2);
    std::memcpy(&r.amount, p + 14, 8);
    return r;
  }
  bool operator==(const Row& o) const { return id == o.id && name == o.name && group == o.group && amount == o.amount; }
  bool InKey2() const { return group != 0 && amount != 0.0; }
};

std::string Fold(const std::string& s) {
  std::string o = s;
  for (auto& c : o)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return o;
}

using Model = std::map<int32_t, Row>;

// Order of two rows on key k: negative, zero or positive.
int Compare(const Row& a, const Row& b, int k) {
  if (k == 1) {
    std::string fa = Fold(a.name), fb = Fold(b.name);
    int c = std::memcmp(fa.data(), fb.data(), 8);
    if (c != 0) return c;
  }
  if (k == 2) {
    if (a.group != b.group) return a.group < b.group ? -1 : 1;
    return a.amount < b.amount ? -1 : (a.amount > b.amount ? 1 : 0);
  }
  return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

// Rows of the model in the order of key k.
std::vector<Row> Ordered(const Model& m, int k) {
  std::vector<Row> v;
  for (const auto& [id, r] : m)
    if (k != 2 || r.InKey2()) v.push_back(r);
  std::sort(v.begin(), v.end(), [k](const Row& a, const Row& b) { return Compare(a, b, k) < 0; });
  return v;
}

// Key buffer form of a row's key k.
std::vector<uint8_t> KeyOf(const Row& r, int k) {
  auto b = r.Bytes();
  std::vector<uint8_t> key;
  if (k == 0) key.assign(b.begin(), b.begin() + 4);
  if (k == 1) {
    key.assign(b.begin() + 4, b.begin() + 12);
    key.insert(key.end(), b.begin(), b.begin() + 4);
  }
  if (k == 2) key.assign(b.begin() + 12, b.begin() + 22);
  return key;
}

class ModelTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    btr::SetBucketSplit(8);  // many rank buckets
    dir.Init(GetParam());
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
  }
  void TearDown() override {
    btr::SetBucketSplit(2048);
    BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0);
  }

  Row RandomRow() {
    static const char* names[] = {"rossi", "Rossi", "ROSSI", "bianchi", "Verdi", "neri", "", "zeta", "Alfa", "alfa"};
    Row r;
    r.id = std::uniform_int_distribution<int32_t>(-300, 300)(rng);
    r.name = names[rng() % 10];
    r.name.resize(8, '\0');
    r.group = int16_t(std::uniform_int_distribution<int>(-2, 3)(rng));
    static const double amounts[] = {0.0, 1.5, -1.5, 2.25, 1e6, -7.0, 3.0, 0.01};
    r.amount = amounts[rng() % 8];
    return r;
  }

  // Status the model expects for writing r in place of the row `except`.
  int16_t Expect(const Model& m, const Row& r, const int32_t* except) {
    for (const auto& [id, o] : m) {
      if (except && id == *except) continue;
      if (o.id == r.id) return B_DUPLICATE_KEY_VALUE;
      if (r.InKey2() && o.InKey2() && o.group == r.group && o.amount == r.amount) return B_DUPLICATE_KEY_VALUE;
    }
    return B_NO_ERROR;
  }

  void CheckScan(File& f, const Model& m, int k) {
    auto want = Ordered(m, k);
    std::vector<uint8_t> rec;
    size_t i = 0;
    for (int16_t st = f.Get(B_GET_FIRST, rec, int8_t(k)); st == B_NO_ERROR;
         st = f.Get(B_GET_GREATER, rec, int8_t(k)), ++i) {
      ASSERT_LT(i, want.size()) << "key " << k;
      ASSERT_TRUE(Row::From(rec.data()) == want[i]) << "key " << k << " at " << i;
      ASSERT_EQ(std::vector<uint8_t>(f.key, f.key + KeyOf(want[i], k).size()), KeyOf(want[i], k));
    }
    ASSERT_EQ(i, want.size()) << "key " << k;
    // Backwards by Get Less Than from the last.
    i = want.size();
    for (int16_t st = f.Get(B_GET_LAST, rec, int8_t(k)); st == B_NO_ERROR;
         st = f.Get(B_GET_LESS_THAN, rec, int8_t(k))) {
      ASSERT_GT(i, 0u);
      --i;
      ASSERT_TRUE(Row::From(rec.data()) == want[i]) << "back key " << k << " at " << i;
    }
    ASSERT_EQ(i, 0u);
    auto a = f.Stat();
    ASSERT_EQ(Get32(a.data() + 6), int32_t(m.size()));
    int seg = k == 0 ? 0 : (k == 1 ? 1 : 3);
    ASSERT_EQ(Get32(a.data() + 16 + 16 * seg + 6), int32_t(want.size()));
  }

  std::mt19937 rng{20240611};
  TestRoot dir;
};
INSTANTIATE_TEST_SUITE_P(Roots, ModelTest, ::testing::Values(Backend::Local, Backend::Server), BackendName);

TEST_P(ModelTest, RandomOperationsMatchTheModel) {
  File f(dir / "model.Btr");
  Def d(40, 3);
  d.Seg(1, 4, I);
  d.Seg(5, 8, S, true, 0x0400).Seg(1, 4, I);
  d.Seg(13, 2, I, true, 0x0200).Seg(15, 8, F, false, 0x0200);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  Model m, saved;
  bool tx = false;
  int32_t current = 0;
  bool hasCurrent = false;
  std::vector<uint8_t> rec;
  for (int step = 0; step < 6000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    int what = int(rng() % 100);
    if (!tx && step % 1000 == 999) {
      // Counts and buckets survive a reopen.
      ASSERT_EQ(f.Close(), B_NO_ERROR);
      ASSERT_EQ(f.Open(), B_NO_ERROR);
      hasCurrent = false;
      continue;
    }
    if (!tx && what < 12) {
      ASSERT_EQ(BTRCALL(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
      saved = m;
      tx = true;
    } else if (tx && what < 6) {
      bool abort = rng() % 3 == 0;
      ASSERT_EQ(BTRCALL(abort ? B_ABORT_TRAN : B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
      tx = false;
      if (abort) {
        m = saved;
        // The position may name a row that is gone: drop it by a failed Get.
        int32_t k = 10000;
        f.SetKey(&k, 4);
        ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_KEY_VALUE_NOT_FOUND);
        hasCurrent = false;
      }
    } else if (what < 35) {
      Row r = RandomRow();
      int16_t want = Expect(m, r, nullptr);
      ASSERT_EQ(f.Insert(r.Bytes()), want);
      if (want == B_NO_ERROR) {
        m[r.id] = r;
        current = r.id;
        hasCurrent = true;
      }
    } else if (what < 50) {
      if (!hasCurrent) {
        ASSERT_EQ(f.Update(RandomRow().Bytes()), B_INVALID_POSITIONING);
        continue;
      }
      Row r = RandomRow();
      if (rng() % 2) r.id = current;
      // Half the updates keep fields of the current row, so only some of
      // the keys change, or none.
      if (auto cur = m.find(current); cur != m.end() && rng() % 2) {
        if (rng() % 2) r.id = cur->second.id;
        if (rng() % 2) r.name = cur->second.name;
        if (rng() % 2) r.group = cur->second.group;
        if (rng() % 2) r.amount = cur->second.amount;
      }
      int16_t want = Expect(m, r, &current);
      ASSERT_EQ(f.Update(r.Bytes()), want);
      if (want == B_NO_ERROR) {
        m.erase(current);
        m[r.id] = r;
        current = r.id;
      }
    } else if (what < 60) {
      if (!hasCurrent) {
        ASSERT_EQ(f.Delete(), B_INVALID_POSITIONING);
        continue;
      }
      ASSERT_EQ(f.Delete(), B_NO_ERROR);
      m.erase(current);
      hasCurrent = false;
    } else if (what < 97) {
      // A positioning Get on a random key from a random key value.
      int k = int(rng() % 3);
      Row probe = RandomRow();
      if (!m.empty() && rng() % 2) {
        auto it = m.begin();
        std::advance(it, rng() % m.size());
        probe = it->second;
        if (rng() % 2) probe.name = Fold(probe.name);
      }
      static const uint16_t ops[] = {B_GET_EQUAL, B_GET_GREATER, B_GET_GT_OR_EQ, B_GET_LESS_THAN, B_GET_LT_OR_EQ};
      uint16_t op = ops[rng() % 5];
      auto probeKey = KeyOf(probe, k);
      f.SetKey(probeKey.data(), probeKey.size());
      bool keyOnly = rng() % 4 == 0;
      int16_t st = keyOnly ? f.GetKey(op, int8_t(k)) : f.Get(op, rec, int8_t(k));
      // The model's answer from the probe's place in key order.
      auto all = Ordered(m, k);
      int found = -1;
      for (size_t i = 0; i < all.size(); ++i) {
        int c = Compare(all[i], probe, k);
        if (op == B_GET_EQUAL && c == 0) found = int(i);
        if (op == B_GET_GREATER && c > 0 && found < 0) found = int(i);
        if (op == B_GET_GT_OR_EQ && c >= 0 && found < 0) found = int(i);
        if (op == B_GET_LESS_THAN && c < 0) found = int(i);
        if (op == B_GET_LT_OR_EQ && c <= 0) found = int(i);
      }
      if (found < 0) {
        ASSERT_EQ(st, op == B_GET_EQUAL ? B_KEY_VALUE_NOT_FOUND : B_END_OF_FILE) << "op " << op << " key " << k;
        hasCurrent = false;
      } else {
        ASSERT_EQ(st, B_NO_ERROR) << "op " << op << " key " << k;
        if (!keyOnly) {
          ASSERT_TRUE(Row::From(rec.data()) == all[found]);
        }
        auto wantKey = KeyOf(all[found], k);
        ASSERT_EQ(std::vector<uint8_t>(f.key, f.key + wantKey.size()), wantKey);
        current = all[found].id;
        hasCurrent = true;
      }
    } else if (what < 99) {
      // Get By Percentage lands on the row at that rank.
      int k = int(rng() % 3);
      auto want = Ordered(m, k);
      uint8_t buf[40] = {};
      uint16_t pct = uint16_t(rng() % 10001);
      std::memcpy(buf, &pct, 2);
      uint32_t len = 40;
      int16_t st = f.Call(B_GET_BY_PERCENTAGE, buf, &len, f.key, int8_t(k));
      if (want.empty()) {
        ASSERT_EQ(st, B_END_OF_FILE);
        hasCurrent = false;
      } else {
        ASSERT_EQ(st, B_NO_ERROR);
        size_t r = size_t(int64_t(pct) * int64_t(want.size() - 1) / 10000);
        ASSERT_TRUE(Row::From(buf) == want[r]) << "pct " << pct;
        int32_t back = -1;
        len = 4;
        ASSERT_EQ(f.Call(B_FIND_PERCENTAGE, &back, &len, f.key, int8_t(k)), B_NO_ERROR);
        int32_t expect = want.size() == 1 ? 0 : int32_t(int64_t(r) * 10000 / int64_t(want.size() - 1));
        ASSERT_EQ(back, expect);
        current = want[r].id;
        hasCurrent = true;
      }
    } else {
      for (int k = 0; k < 3; ++k) ASSERT_NO_FATAL_FAILURE(CheckScan(f, m, k));
      hasCurrent = false;  // the scans end on a failed Get
    }
  }
  if (tx) {
    ASSERT_EQ(BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
  }
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  for (int k = 0; k < 3; ++k) ASSERT_NO_FATAL_FAILURE(CheckScan(f, m, k));
}

}  // namespace
}  // namespace model
using model::ModelTest;
