// Record engine: the operations and statuses callers rely on, Stat,
// variable-length records, percentages, locking and foreign files.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <utility>

#include "BtrTestUtil.h"
#include "BtrTesting.h"

using namespace bt;

namespace {

// Record of 64 bytes: code int32 at 1, name 20 chars at 5 (case-insensitive
// key with the code), amount double at 25 (null-any key with the code).
Def ArticleDef() {
  Def d(64, 3);
  d.Seg(1, 4, I);
  d.Seg(5, 20, S, true, 0x0400).Seg(1, 4, I);
  d.Seg(25, 8, F, true, 0x0200).Seg(1, 4, I, false, 0x0200);
  return d;
}

std::vector<uint8_t> Article(int32_t code, const std::string& name, double amount = 1.0) {
  std::vector<uint8_t> r(64, 0);
  Put32(r, 0, code);
  PutS(r, 4, name);
  PutD(r, 24, amount);
  return r;
}

class EngineBase : public ::testing::Test {
 protected:
  virtual Backend Kind() const { return Backend::Local; }
  void SetUp() override {
    dir.Init(Kind());
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
    f = File(dir / "Ana_Art.Btr");
    Def d = ArticleDef();
    ASSERT_EQ(f.Create(d), B_NO_ERROR);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
  }
  void TearDown() override { BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0); }
  void Fill(std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) ASSERT_EQ(f.Insert(Article(c, "Name" + std::to_string(c))), B_NO_ERROR) << c;
  }
  TestRoot dir;
  File f;
};

// Both kinds of data root.
class EngineTest : public EngineBase, public ::testing::WithParamInterface<Backend> {
 protected:
  Backend Kind() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Roots, EngineTest, ::testing::Values(Backend::Local, Backend::Server), BackendName);

// Local files only: copies, foreign files and the per-process lock.
using LocalEngineTest = EngineBase;

TEST_P(EngineTest, GetsStartFromTheKeyBufferAndReturnTheFoundKey) {
  Fill({30, 10, 20});
  std::vector<uint8_t> rec;
  int32_t k = 15;
  f.SetKey(&k, 4);
  ASSERT_EQ(f.Get(B_GET_GREATER, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(f.key), 20);
  EXPECT_EQ(Get32(rec.data()), 20);
  EXPECT_EQ(rec.size(), 64u);
  // The scan goes on from the key buffer.
  ASSERT_EQ(f.Get(B_GET_GREATER, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(f.key), 30);
  EXPECT_EQ(f.Get(B_GET_GREATER, rec, 0), B_END_OF_FILE);

  struct Case {
    uint16_t op;
    int32_t from;
    int16_t status;
    int32_t found;
  } cases[] = {
      {B_GET_EQUAL, 20, B_NO_ERROR, 20},       {B_GET_EQUAL, 21, B_KEY_VALUE_NOT_FOUND, 0},
      {B_GET_GT_OR_EQ, 20, B_NO_ERROR, 20},    {B_GET_GT_OR_EQ, 21, B_NO_ERROR, 30},
      {B_GET_GT_OR_EQ, 31, B_END_OF_FILE, 0},  {B_GET_LESS_THAN, 20, B_NO_ERROR, 10},
      {B_GET_LESS_THAN, 10, B_END_OF_FILE, 0}, {B_GET_LT_OR_EQ, 20, B_NO_ERROR, 20},
      {B_GET_LT_OR_EQ, 29, B_NO_ERROR, 20},    {B_GET_LAST, 0, B_NO_ERROR, 30},
      {B_GET_FIRST, 99, B_NO_ERROR, 10},
  };
  for (const auto& c : cases) {
    f.SetKey(&c.from, 4);
    EXPECT_EQ(f.Get(c.op, rec, 0), c.status) << c.op << " " << c.from;
    if (c.status == B_NO_ERROR) {
      EXPECT_EQ(Get32(f.key), c.found) << c.op << " " << c.from;
    }
    // Key-only forms answer the same and fill the same key.
    f.SetKey(&c.from, 4);
    EXPECT_EQ(f.GetKey(c.op, 0), c.status) << "key only " << c.op;
    if (c.status == B_NO_ERROR) {
      EXPECT_EQ(Get32(f.key), c.found) << "key only " << c.op;
    }
  }
}

// Get Position: a record keeps its identity through every update, a key
// change too; one deleted and entered again under the same key, last of
// the file or not, has another, also after the file is closed and opened.
TEST_P(EngineTest, GetPositionTellsARecordFromOneEnteredAgainUnderItsKey) {
  auto posizione = [](File& file) {
    int64_t id = 0;
    uint32_t len = sizeof id;
    const int16_t st = file.Call(B_GET_POSITION, &id, &len, file.key, 0);
    return st == B_NO_ERROR ? id : -st;
  };
  auto leggi = [&](int32_t code) {
    std::vector<uint8_t> rec;
    f.SetKey(&code, 4);
    EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR) << code;
    return posizione(f);
  };
  EXPECT_EQ(posizione(f), -B_INVALID_POSITIONING);
  Fill({10, 20, 30});
  const int64_t dieci = leggi(10), trenta = leggi(30);
  EXPECT_GT(dieci, 0);
  EXPECT_NE(dieci, trenta);
  ASSERT_EQ(f.Update(Article(15, "Città")), B_NO_ERROR);  // 30 moved to 15
  EXPECT_EQ(posizione(f), trenta);
  EXPECT_EQ(leggi(15), trenta);
  int64_t piccolo = 0;
  uint32_t corto = 4;
  EXPECT_EQ(f.Call(B_GET_POSITION, &piccolo, &corto, f.key, 0), B_DATA_BUFFER_TOO_SHORT);
  for (int32_t code : {15, 10}) {
    SCOPED_TRACE(code);
    const int64_t prima = leggi(code);
    ASSERT_EQ(f.Delete(), B_NO_ERROR);
    EXPECT_EQ(posizione(f), -B_INVALID_POSITIONING);
    ASSERT_EQ(f.Insert(Article(code, "Caffè")), B_NO_ERROR);
    const int64_t dopo = posizione(f);
    EXPECT_GT(dopo, 0);
    EXPECT_NE(dopo, prima);
    EXPECT_EQ(leggi(code), dopo);
    ASSERT_EQ(f.Close(), B_NO_ERROR);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    const int64_t riaperto = leggi(code);
    ASSERT_EQ(f.Delete(), B_NO_ERROR);
    ASSERT_EQ(f.Insert(Article(code, "€")), B_NO_ERROR);
    EXPECT_NE(posizione(f), riaperto);
    EXPECT_NE(posizione(f), prima);
  }
}

// The identity a call gives with its answer is the one Get Position gives
// after it, of the position block called alone: Gets, Insert, Update, a
// failed Get and a Delete (none); another block's calls leave it.
TEST_P(EngineTest, ACallGivesTheIdentityGetPositionGivesAfterIt) {
  Fill({10, 20, 30});
  File other(f.name);
  ASSERT_EQ(other.Open(), B_NO_ERROR);
  auto posizione = [](File& file) -> int64_t {
    int64_t id = 0;
    uint32_t len = sizeof id;
    return file.Call(B_GET_POSITION, &id, &len, file.key, 0) == B_NO_ERROR ? id : 0;
  };
  // op on file from key code (rec: what a write stores); the status and
  // the identity given with it, which Get Position then confirms.
  auto chiama = [&](File& file, uint16_t op, int32_t code, std::vector<uint8_t> rec = {}) {
    if (rec.empty()) rec.assign(4096, 0);
    file.SetKey(&code, 4);
    uint32_t len = uint32_t(rec.size());
    int64_t id = -1;
    const int16_t st = BtrCallIdentity(op, file.pos, rec.data(), &len, file.key, KEY_BUFFER_SIZE, 0, &id);
    EXPECT_EQ(id, posizione(file)) << op << " " << code;
    return std::pair{st, id};
  };
  const auto [st20, venti] = chiama(f, B_GET_EQUAL, 20);
  ASSERT_EQ(st20, B_NO_ERROR);
  EXPECT_GT(venti, 0);
  const auto [st30, trenta] = chiama(other, B_GET_EQUAL, 30);
  ASSERT_EQ(st30, B_NO_ERROR);
  EXPECT_NE(trenta, venti);
  EXPECT_EQ(posizione(f), venti);
  EXPECT_EQ(chiama(f, B_GET_NEXT, 0), std::pair(B_NO_ERROR, trenta));
  EXPECT_EQ(chiama(f, B_GET_KEY + B_GET_EQUAL, 20), std::pair(B_NO_ERROR, venti));
  EXPECT_EQ(chiama(f, B_GET_EQUAL, 25), std::pair(B_KEY_VALUE_NOT_FOUND, int64_t(0)));
  const auto [stNuovo, nuovo] = chiama(f, B_INSERT, 0, Article(25, "Caffè"));
  ASSERT_EQ(stNuovo, B_NO_ERROR);
  EXPECT_GT(nuovo, 0);
  EXPECT_NE(nuovo, venti);
  EXPECT_NE(nuovo, trenta);
  EXPECT_EQ(chiama(f, B_UPDATE, 0, Article(26, "Città")), std::pair(B_NO_ERROR, nuovo));
  EXPECT_EQ(chiama(f, B_DELETE, 0), std::pair(B_NO_ERROR, int64_t(0)));
  EXPECT_EQ(posizione(other), trenta);
  ASSERT_EQ(other.Close(), B_NO_ERROR);
}

TEST_P(EngineTest, ScansSeeWritesMadeBetweenTheirSteps) {
  Fill({10, 20, 30, 40, 50});
  File other(f.name);
  ASSERT_EQ(other.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec;
  std::vector<int32_t> seen;
  for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_GREATER, rec, 0)) {
    seen.push_back(Get32(f.key));
    if (seen.back() == 20) {
      ASSERT_EQ(other.Insert(Article(25, "new")), B_NO_ERROR);
      int32_t k = 40;
      other.SetKey(&k, 4);
      ASSERT_EQ(other.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
      ASSERT_EQ(other.Delete(), B_NO_ERROR);
    }
    if (seen.back() == 30) {
      // A scan restarted from another key, then this one goes on.
      int32_t k = 0;
      other.SetKey(&k, 4);
      ASSERT_EQ(other.Get(B_GET_GREATER, rec, 0), B_NO_ERROR);
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 25, 30, 50}));
  seen.clear();
  for (int16_t st = f.Get(B_GET_LAST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_LESS_THAN, rec, 0)) {
    seen.push_back(Get32(f.key));
    if (seen.back() == 30) {
      int32_t k = 20;
      f.SetKey(&k, 4);  // the caller moves the key: the scan follows it
    }
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{50, 30, 10}));
}

// A row read once is handed again, or rewritten without reading it, only
// while nothing has changed the file since: another block's write and a
// rollback show at once, and the key entries follow the stored row.
TEST_F(LocalEngineTest, RereadsAndUpdatesSeeEveryChangeSinceTheRead) {
  Fill({10, 20, 30});
  File other(f.name);
  ASSERT_EQ(other.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec, seen;
  const int32_t k = 20;
  auto getEqual = [&](File& file, std::vector<uint8_t>& r) {
    file.SetKey(&k, 4);
    return file.Get(B_GET_EQUAL, r, 0);
  };
  ASSERT_EQ(getEqual(f, rec), B_NO_ERROR);
  ASSERT_EQ(getEqual(other, seen), B_NO_ERROR);
  ASSERT_EQ(other.Update(Article(20, "Caff\xE8", 2.0)), B_NO_ERROR);
  ASSERT_EQ(getEqual(f, rec), B_NO_ERROR);
  EXPECT_EQ(rec, Article(20, "Caff\xE8", 2.0));

  // Renamed again elsewhere, then rewritten here from this block's record.
  ASSERT_EQ(other.Update(Article(20, "Citt\xE0", 2.0)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Article(20, "Name20", 3.0)), B_NO_ERROR);
  struct Probe {
    int8_t key;
    std::vector<uint8_t> value;
    int16_t status;
  } probes[] = {
      {1,
       [] {
         auto v = Article(20, "Citt\xE0");
         return std::vector<uint8_t>(v.begin() + 4, v.begin() + 24);
       }(),
       B_KEY_VALUE_NOT_FOUND},
      {1,
       [] {
         auto v = Article(20, "Name20");
         return std::vector<uint8_t>(v.begin() + 4, v.begin() + 24);
       }(),
       B_NO_ERROR},
      {2,
       [] {
         std::vector<uint8_t> v(8);
         PutD(v, 0, 2.0);
         return v;
       }(),
       B_KEY_VALUE_NOT_FOUND},
      {2,
       [] {
         std::vector<uint8_t> v(8);
         PutD(v, 0, 3.0);
         return v;
       }(),
       B_NO_ERROR},
  };
  for (auto& p : probes) {
    p.value.resize(p.value.size() + 4);
    std::memcpy(p.value.data() + p.value.size() - 4, &k, 4);
    other.SetKey(p.value.data(), p.value.size());
    EXPECT_EQ(other.Get(B_GET_EQUAL, seen, p.key), p.status) << int(p.key) << " " << p.value.size();
  }

  // The bytes this block read, rewritten after another block changed the
  // row, are written all the same.
  ASSERT_EQ(getEqual(f, rec), B_NO_ERROR);
  ASSERT_EQ(getEqual(other, seen), B_NO_ERROR);
  ASSERT_EQ(other.Update(Article(20, "Altro", 5.0)), B_NO_ERROR);
  ASSERT_EQ(f.Update(rec), B_NO_ERROR);
  ASSERT_EQ(getEqual(other, seen), B_NO_ERROR);
  EXPECT_EQ(seen, Article(20, "Name20", 3.0));

  // A change rolled back is gone for the block that made it.
  ASSERT_EQ(BTRCALL(B_BEGIN_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
  ASSERT_EQ(getEqual(f, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Article(20, "InTx", 4.0)), B_NO_ERROR);
  ASSERT_EQ(getEqual(f, rec), B_NO_ERROR);
  EXPECT_EQ(rec, Article(20, "InTx", 4.0));
  ASSERT_EQ(BTRCALL(B_ABORT_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
  ASSERT_EQ(getEqual(f, rec), B_NO_ERROR);
  EXPECT_EQ(rec, Article(20, "Name20", 3.0));

  // A Get Greater or Equal, a write elsewhere, then Get Greater steps on
  // past the new row.
  const int32_t from = 15;
  f.SetKey(&from, 4);
  ASSERT_EQ(f.Get(B_GET_GT_OR_EQ, rec, 0), B_NO_ERROR);
  ASSERT_EQ(Get32(f.key), 20);
  ASSERT_EQ(other.Insert(Article(25, "new")), B_NO_ERROR);
  std::vector<int32_t> after;
  for (int16_t st = f.Get(B_GET_GREATER, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_GREATER, rec, 0))
    after.push_back(Get32(f.key));
  EXPECT_EQ(after, (std::vector<int32_t>{25, 30}));
}

// Insert Extended stores its records as that many Inserts would: up to the
// first that fails (a duplicate, a planned failure at any record), nothing
// after it, the number stored written over the count; inside and outside a
// transaction, and a transaction whose last record fails stores nothing.
TEST_P(EngineTest, InsertExtendedStoresUpToTheFirstFailure) {
  Fill({5});
  auto many = [&](const std::vector<int32_t>& codes, uint16_t* stored) {
    std::vector<uint8_t> buf(2);
    const uint16_t n = uint16_t(codes.size());
    std::memcpy(buf.data(), &n, 2);
    for (int32_t c : codes) {
      const std::vector<uint8_t> r = Article(c, "Città " + std::to_string(c));
      const uint16_t len = uint16_t(r.size());
      buf.insert(buf.end(), reinterpret_cast<const uint8_t*>(&len), reinterpret_cast<const uint8_t*>(&len) + 2);
      buf.insert(buf.end(), r.begin(), r.end());
    }
    uint32_t len = uint32_t(buf.size());
    const int16_t st = f.Call(B_INSERT_EXTENDED, buf.data(), &len, nullptr, -1);
    std::memcpy(stored, buf.data(), 2);
    return st;
  };
  auto codes = [&] {
    std::vector<int32_t> out;
    std::vector<uint8_t> rec;
    for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_NEXT, rec, 0))
      out.push_back(Get32(rec.data()));
    return out;
  };
  struct Case {
    const char* what;
    bool tx;
    int failAt;  // planned write failure, 0: none
    std::vector<int32_t> in;
    int16_t status;
    uint16_t stored;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {"all stored", true, 0, {1, 2, 3}, B_NO_ERROR, 3, {1, 2, 3, 5}},
      {"duplicate in the middle", true, 0, {6, 5, 7}, B_DUPLICATE_KEY_VALUE, 1, {1, 2, 3, 5, 6}},
      {"outside a transaction", false, 0, {8, 5, 9}, B_DUPLICATE_KEY_VALUE, 1, {1, 2, 3, 5, 6, 8}},
      {"planned failure", true, 2, {10, 11, 12}, B_IO_ERROR, 1, {1, 2, 3, 5, 6, 8, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tx) {
      ASSERT_EQ(BTRCALL(B_BEGIN_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
    }
    if (c.failAt) btr::FailWriteAt(c.failAt, B_IO_ERROR);
    uint16_t stored = 0;
    EXPECT_EQ(many(c.in, &stored), c.status);
    btr::CountWrites();
    EXPECT_EQ(stored, c.stored);
    // A planned failure on the server rolls its transaction back: the
    // records before it go with it, as on a failing single Insert.
    if (c.tx && !(c.failAt && GetParam() == Backend::Server)) {
      ASSERT_EQ(BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
      EXPECT_EQ(codes(), c.after);
    } else if (c.tx) {
      EXPECT_NE(BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
    } else {
      EXPECT_EQ(codes(), c.after);
    }
  }
  std::vector<uint8_t> rec;
  int32_t six = 6;
  f.SetKey(&six, 4);
  ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()) + 4), "Città 6");
}

TEST_P(EngineTest, StatusTable) {
  Fill({1, 2});
  std::vector<uint8_t> rec;
  // 5: duplicate on Insert and on Update (also through the case-insensitive key).
  EXPECT_EQ(f.Insert(Article(1, "Other")), B_DUPLICATE_KEY_VALUE);
  int32_t k = 2;
  f.SetKey(&k, 4);
  ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(f.Update(Article(1, "Name2")), B_DUPLICATE_KEY_VALUE);
  // The failed update left the record and the position alone.
  EXPECT_EQ(f.Update(Article(2, "Renamed")), B_NO_ERROR);
  EXPECT_EQ(f.Insert(Article(3, "NAME1")), B_NO_ERROR);  // differs by code in key 1
  // 4 and 8: a failed Get leaves no current record.
  k = 7;
  f.SetKey(&k, 4);
  EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_KEY_VALUE_NOT_FOUND);
  EXPECT_EQ(f.Update(Article(7, "x")), B_INVALID_POSITIONING);
  EXPECT_EQ(f.Delete(), B_INVALID_POSITIONING);
  // 9 after a scan, then 8 again.
  k = 3;
  f.SetKey(&k, 4);
  EXPECT_EQ(f.Get(B_GET_GREATER, rec, 0), B_END_OF_FILE);
  EXPECT_EQ(f.Delete(), B_INVALID_POSITIONING);
  // Insert makes the inserted record current; Delete clears it.
  ASSERT_EQ(f.Insert(Article(4, "Four")), B_NO_ERROR);
  EXPECT_EQ(f.Update(Article(4, "Four bis")), B_NO_ERROR);
  EXPECT_EQ(f.Delete(), B_NO_ERROR);
  EXPECT_EQ(f.Delete(), B_INVALID_POSITIONING);
  k = 4;
  f.SetKey(&k, 4);
  EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_KEY_VALUE_NOT_FOUND);
  // 6: key number out of range; 3: not open; 1: unknown operation.
  EXPECT_EQ(f.Get(B_GET_FIRST, rec, 3), B_INVALID_KEY_NUMBER);
  EXPECT_EQ(f.Get(B_GET_FIRST, rec, -1), B_INVALID_KEY_NUMBER);
  EXPECT_EQ(f.Call(99, nullptr, nullptr, nullptr, 0), B_INVALID_OPERATION);
  // 22: a shorter buffer gets what fits and the record is still current.
  k = 1;
  f.SetKey(&k, 4);
  EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 0, 10), B_DATA_BUFFER_TOO_SHORT);
  EXPECT_EQ(rec.size(), 10u);
  EXPECT_EQ(Get32(f.key), 1);
  EXPECT_EQ(f.Delete(), B_NO_ERROR);
  // 22 on an Insert shorter than the fixed record.
  std::vector<uint8_t> shortRec = Article(9, "Short");
  shortRec.resize(30);
  EXPECT_EQ(f.Insert(shortRec), B_DATA_BUFFER_TOO_SHORT);
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  EXPECT_EQ(f.Close(), B_FILE_NOT_OPEN);
  EXPECT_EQ(f.Get(B_GET_FIRST, rec, 0), B_FILE_NOT_OPEN);
  // 12, 11 and 47 on Open; 59 on Create with -1 over an existing file, 47
  // on Create, replacing or not, over a folder (left as it was).
  File missing(dir / "none.Btr");
  EXPECT_EQ(missing.Open(), B_FILE_NOT_FOUND);
  File inMissingDir(dir / "nodir/none.Btr");
  EXPECT_EQ(inMissingDir.Open(), B_FILE_NOT_FOUND);
  File blank("");
  EXPECT_EQ(blank.Open(), B_INVALID_FILENAME);
  File folder(dir.root);
  EXPECT_EQ(folder.Open(), B_NOT_A_FILE);
  Def d = ArticleDef();
  EXPECT_EQ(f.Create(d, -1), B_FILE_EXISTS);
  for (const int8_t replace : {0, -1}) {
    SCOPED_TRACE(int(replace));
    EXPECT_EQ(folder.Create(d, replace), B_NOT_A_FILE);
    EXPECT_TRUE(dataroot::Exists(dir.root));
  }
  EXPECT_EQ(inMissingDir.Create(d), B_FILE_NOT_FOUND);
}

TEST_P(EngineTest, FirstReadAfterOpenTakesTheLengthWordOfTheStatusArea) {
  Fill({5});
  // As the record library does: the word holds record length + 65536 x page size.
  std::vector<uint8_t> area = f.Stat();
  uint32_t word;
  std::memcpy(&word, area.data(), 4);
  EXPECT_EQ(word, 64u + 65536u * 4096u);
  std::vector<uint8_t> rec(64);
  int32_t k = 5;
  f.SetKey(&k, 4);
  ASSERT_EQ(f.Call(B_GET_EQUAL, rec.data(), &word, f.key, 0), B_NO_ERROR);
  EXPECT_EQ(word, 64u);
  // The Stat into a buffer whose first word is the length word itself.
  std::vector<uint8_t> prm(2064);
  uint32_t* lenWord = reinterpret_cast<uint32_t*>(prm.data());
  *lenWord = 2064;
  ASSERT_EQ(f.Call(B_STAT, prm.data(), lenWord, f.key, -1), B_NO_ERROR);
  EXPECT_EQ(Get16(prm.data()), 64);
  EXPECT_EQ(Get16(prm.data() + 2), 4096);
}

TEST_P(EngineTest, StatCountsRecordsAndKeyEntries) {
  Fill({1, 2, 3});
  ASSERT_EQ(f.Insert(Article(4, "Zero amount", 0.0)), B_NO_ERROR);  // left out of key 2
  auto a = f.Stat();
  EXPECT_EQ(Get16(a.data()), 64);
  EXPECT_EQ(Get16(a.data() + 2), 4096);
  EXPECT_EQ(Get32(a.data() + 6), 4);
  struct Seg {
    int s, pos, len, flags, distinct;
  } segs[] = {
      {0, 1, 4, 0x0102, 4}, {1, 5, 20, 0x0412, 4}, {2, 1, 4, 0x0102, 4}, {3, 25, 8, 0x0312, 3}, {4, 1, 4, 0x0302, 3}};
  for (const auto& s : segs) {
    const uint8_t* p = a.data() + 16 + 16 * s.s;
    EXPECT_EQ(Get16(p), s.pos) << s.s;
    EXPECT_EQ(Get16(p + 2), s.len) << s.s;
    EXPECT_EQ(uint16_t(Get16(p + 4)), s.flags) << s.s;
    EXPECT_EQ(Get32(p + 6), s.distinct) << s.s;
  }
  // Counts follow deletes and persist across reopen.
  int32_t k = 2;
  f.SetKey(&k, 4);
  std::vector<uint8_t> rec;
  ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  ASSERT_EQ(f.Delete(), B_NO_ERROR);
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  a = f.Stat();
  EXPECT_EQ(Get32(a.data() + 6), 3);
  EXPECT_EQ(Get32(a.data() + 16 + 16 * 3 + 6), 2);
  // A Stat buffer too short for the segments.
  uint32_t len = 40;
  EXPECT_EQ(f.Call(B_STAT, a.data(), &len, f.key, 0), B_DATA_BUFFER_TOO_SHORT);
}

TEST_P(EngineTest, VariableLengthRecordsAnd22ThatStillPositions) {
  File t(dir / "Orv_Tab.Btr");
  Def d(2048, 1, 0x0001);
  d.Seg(1, 4, S);
  ASSERT_EQ(t.Create(d), B_NO_ERROR);
  ASSERT_EQ(t.Open(), B_NO_ERROR);
  std::vector<uint8_t> shortRec(100, 'a'), longRec(600, 'b');
  PutS(shortRec, 0, "D  1");
  PutS(longRec, 0, "F1  ");
  ASSERT_EQ(t.Insert(shortRec), B_NO_ERROR);
  ASSERT_EQ(t.Insert(longRec), B_NO_ERROR);
  std::vector<uint8_t> tooShort(3, 'c');
  EXPECT_EQ(t.Insert(tooShort), B_DATA_BUFFER_TOO_SHORT);
  std::vector<uint8_t> rec;
  t.SetKey("D  1", 4);
  ASSERT_EQ(t.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(rec.size(), 100u);
  t.SetKey("F1  ", 4);
  ASSERT_EQ(t.Get(B_GET_EQUAL, rec, 0, 500), B_DATA_BUFFER_TOO_SHORT);
  EXPECT_EQ(rec.size(), 500u);
  // Positioned: the grown record is deleted and inserted again shorter.
  ASSERT_EQ(t.Delete(), B_NO_ERROR);
  longRec.resize(500);
  ASSERT_EQ(t.Insert(longRec), B_NO_ERROR);
  t.SetKey("F1  ", 4);
  ASSERT_EQ(t.Get(B_GET_EQUAL, rec, 0, 500), B_NO_ERROR);
  EXPECT_EQ(rec.size(), 500u);
  // Update may change the length too.
  t.SetKey("D  1", 4);
  ASSERT_EQ(t.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  shortRec.resize(300, 'z');
  ASSERT_EQ(t.Update(shortRec), B_NO_ERROR);
  t.SetKey("D  1", 4);
  ASSERT_EQ(t.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(rec.size(), 300u);
}

TEST_P(EngineTest, PercentagesFollowTheKeyOrder) {
  std::vector<uint8_t> rec;
  uint32_t len = 64;
  uint8_t pct[64] = {};
  EXPECT_EQ(f.Call(B_GET_BY_PERCENTAGE, pct, &len, f.key, 0), B_END_OF_FILE);
  ASSERT_EQ(f.Call(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
  for (int32_t c = 1; c <= 5001; ++c) ASSERT_EQ(f.Insert(Article(c * 2, "N" + std::to_string(c))), B_NO_ERROR);
  ASSERT_EQ(f.Call(B_END_TRAN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
  struct Case {
    uint16_t percent;
    int32_t code;
  } cases[] = {{0, 2}, {10000, 10002}, {5000, 5002}, {2500, 2502}, {1, 2 + 2 * 0}, {9999, 10000}};
  for (const auto& c : cases) {
    std::memset(pct, 0, sizeof pct);
    std::memcpy(pct, &c.percent, 2);
    len = 64;
    ASSERT_EQ(f.Call(B_GET_BY_PERCENTAGE, pct, &len, f.key, 0), B_NO_ERROR) << c.percent;
    EXPECT_EQ(Get32(pct), c.code) << c.percent;
    EXPECT_EQ(Get32(f.key), c.code) << c.percent;
    // And back: the key's position.
    int32_t found = 0;
    len = 4;
    ASSERT_EQ(f.Call(B_FIND_PERCENTAGE, &found, &len, f.key, 0), B_NO_ERROR);
    EXPECT_NEAR(found, c.percent, 1) << c.percent;
  }
  // The record found is current.
  ASSERT_EQ(f.Delete(), B_NO_ERROR);
  // A key between two records: the position of the next one.
  int32_t k = 5001;
  f.SetKey(&k, 4);
  int32_t found = 0;
  len = 4;
  ASSERT_EQ(f.Call(B_FIND_PERCENTAGE, &found, &len, f.key, 0), B_NO_ERROR);
  EXPECT_NEAR(found, 5000, 1);
  // On the secondary key too (names sort as text).
  std::memset(pct, 0, sizeof pct);
  len = 64;
  ASSERT_EQ(f.Call(B_GET_BY_PERCENTAGE, pct, &len, f.key, 1), B_NO_ERROR);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.key), 2), "N1");
}

TEST_F(LocalEngineTest, ClosedFileIsAValidCopy) {
  Fill({1, 2, 3});
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    EXPECT_EQ(e.path().filename(), "Ana_Art.Btr") << "left beside the file";
  std::filesystem::copy_file(f.name, dir / "Copy.Btr");
  File c(dir / "Copy.Btr");
  ASSERT_EQ(c.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec;
  ASSERT_EQ(c.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(c.key), 3);
  EXPECT_EQ(Get32(c.Stat().data() + 6), 3);
}

TEST_F(LocalEngineTest, ForeignFilesGetAStatus) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.Btr", ""},
      {"text.Btr", "just some text that is no data file\n"},
      {"header.Btr", std::string("SQLite format 3\0", 16) + std::string(200, '\x07')},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    File x(dir / c.name);
    EXPECT_EQ(x.Open(), B_NOT_A_DATA_FILE) << c.name;
  }
  // Another SQLite database is not ours either.
  {
    File x(dir / "other.Btr");
    std::string cmd = "sqlite3 '" + std::string(x.name) + "' 'create table t(a)'";
    if (std::system(cmd.c_str()) == 0) {
      EXPECT_EQ(x.Open(), B_NOT_A_DATA_FILE);
    }
  }
  // A Create buffer that is not a definition.
  File bad(dir / "bad.Btr");
  Def d(0, 1);
  EXPECT_EQ(bad.Create(d), B_INVALID_RECORD_LENGTH);
  Def outside(10, 1);
  outside.Seg(8, 4, I);
  EXPECT_EQ(bad.Create(outside), B_INVALID_KEY_POSITION);
  Def oddInt(10, 1);
  oddInt.Seg(1, 3, I);
  EXPECT_EQ(bad.Create(oddInt), B_INVALID_KEY_LENGTH);
  EXPECT_FALSE(std::filesystem::exists(bad.name));
}

TEST_F(LocalEngineTest, SecondProcessGetsFileLocked) {
  Fill({1});
  pid_t pid = fork();
  if (pid == 0) {
    File other(f.name);
    int16_t st = other.Open();
    Def d = ArticleDef();
    int16_t cr = other.Create(d, 0);
    _exit(st == B_FILE_LOCKED && cr == B_FILE_LOCKED ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Still intact and ours.
  std::vector<uint8_t> rec;
  EXPECT_EQ(f.Get(B_GET_FIRST, rec, 0), B_NO_ERROR);
  // Two position blocks of one process share the file.
  File second(f.name);
  ASSERT_EQ(second.Open(), B_NO_ERROR);
  ASSERT_EQ(second.Insert(Article(2, "Two")), B_NO_ERROR);
  int32_t k = 2;
  f.SetKey(&k, 4);
  EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(second.Close(), B_NO_ERROR);
  EXPECT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
}

TEST_P(EngineTest, CreateReplacesOrKeeps) {
  Fill({1, 2});
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  Def d = ArticleDef();
  EXPECT_EQ(f.Create(d, -1), B_FILE_EXISTS);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  EXPECT_EQ(Get32(f.Stat().data() + 6), 2);
  EXPECT_EQ(f.Create(d, 0), B_FILE_LOCKED);  // open here
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  ASSERT_EQ(f.Create(d, 0), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  EXPECT_EQ(Get32(f.Stat().data() + 6), 0);
}

}  // namespace
