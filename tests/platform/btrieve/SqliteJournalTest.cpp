// The rollback journal of the engine's files under failing writes: a
// journal write that fails when a sync would make it durable fails the
// commit and leaves the file with the records it had; a journal write
// failing anywhere in a transaction whose pages spill into the file leaves
// no page in the connection's cache that the next transaction would trust.
#include <sqlite3.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "BtrStore.h"
#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "FileSnapshot.h"

using namespace bt;
namespace fs = std::filesystem;

namespace sqlite_journal {
namespace {

int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

// Operations on paths below gRootSqliteJournal, in order, as they reach the
// system; the gFailAtSqliteJournal-th of them answers EIO (0 = none).
std::string gRoot;
std::vector<std::pair<btr::IoOp, std::string>> gOps;
size_t gFailAt = 0;

int Record(btr::IoOp op, const char* path) {
  const std::string p = path;
  if (op == btr::IoOp::Check || gRoot.empty() || p.compare(0, gRoot.size(), gRoot) != 0) return 0;
  gOps.emplace_back(op, p);
  return gOps.size() == gFailAt ? EIO : 0;
}

bool IsJournal(const std::string& p) { return p.size() > 8 && p.compare(p.size() - 8, 8, "-journal") == 0; }

constexpr int kRecs = 3000;

std::vector<uint8_t> Rec(int32_t id, const std::string& text) {
  std::vector<uint8_t> r(200, 0);
  Put32(r, 0, id);
  PutS(r, 4, text + " " + std::to_string(id));
  return r;
}

class SqliteJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    btr::SetIoFault(Record);
    Def d(200, 1);
    d.Seg(1, 4, I);
    ASSERT_EQ(file.Create(d), B_NO_ERROR);
    ASSERT_EQ(file.Open(), B_NO_ERROR);
    ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
    for (int32_t id = 1; id <= kRecs; ++id) ASSERT_EQ(file.Insert(Rec(id, "Città")), B_NO_ERROR);
    ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  }
  void TearDown() override {
    gRoot.clear();
    gFailAt = 0;
    Tx(B_RESET);
    btr::SetIoFault(nullptr);
  }
  // Every record rewritten in one transaction, the operations below recorded.
  int16_t RewriteAll(const std::string& text) {
    gOps.clear();
    gRoot = tmp.path.string() + "/";
    int16_t st = Tx(B_BEGIN_TRAN);
    std::vector<uint8_t> rec;
    for (int16_t g = st ? st : file.Get(B_GET_FIRST, rec, 0); !st && g == B_NO_ERROR; g = file.Get(B_GET_NEXT, rec, 0))
      st = file.Update(Rec(Get32(rec.data()), text));
    st = st ? (Tx(B_ABORT_TRAN), st) : Tx(B_END_TRAN);
    gRoot.clear();
    return st;
  }
  // The records' texts in key order and their count in Stat, or the status
  // that stopped the read.
  std::string Texts() {
    std::string out = std::to_string(Get32(file.Stat().data() + 6)) + ":";
    std::vector<uint8_t> rec;
    int16_t st = file.Get(B_GET_FIRST, rec, 0);
    for (; st == B_NO_ERROR; st = file.Get(B_GET_NEXT, rec, 0))
      out += reinterpret_cast<const char*>(rec.data() + 4) + std::string("|");
    return st == B_END_OF_FILE ? out : "status " + std::to_string(st);
  }
  // The data files only: journals come and go with the connection.
  FileSnapshot DataFiles() const {
    FileSnapshot s = FileSnapshot::Of(tmp.path);
    for (auto it = s.files.begin(); it != s.files.end();) it = IsJournal(it->first) ? s.files.erase(it) : std::next(it);
    return s;
  }

  TempDir tmp;
  File file{(tmp.path / "Righe €.Btr").string()};
};

TEST_F(SqliteJournalTest, AJournalWriteFailingAtTheSyncFailsTheCommitAndLeavesTheRecordsAsTheyWere) {
  const std::string before = Texts();
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  const FileSnapshot start = DataFiles();
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  ASSERT_EQ(RewriteAll("Caffè"), B_NO_ERROR);
  // The journal's last write before its first sync.
  size_t flushAtSync = 0;
  for (size_t i = 1; i < gOps.size() && !flushAtSync; ++i)
    if (gOps[i].first == btr::IoOp::Sync && IsJournal(gOps[i].second) &&
        gOps[i - 1] == std::make_pair(btr::IoOp::Write, gOps[i].second))
      flushAtSync = i;  // 1-based index of that write
  ASSERT_GT(flushAtSync, 0u);

  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  for (const auto& [name, bytes] : start.files)
    std::ofstream(tmp.path / name, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  gFailAt = flushAtSync;
  EXPECT_NE(RewriteAll("Caffè"), B_NO_ERROR);
  EXPECT_EQ(Texts(), before);
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  EXPECT_EQ(Texts(), before);
}

// Straight on SQLite, as the engine opens its files,
// with a cache small enough that changed pages spill mid-transaction.
struct Db {
  sqlite3* db = nullptr;
  explicit Db(const fs::path& p, const char* vfs) {
    EXPECT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), SQLITE_OK);
  }
  ~Db() { sqlite3_close(db); }
  int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string One(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return out;
  }
};

// The k-th write of a journal below gRootJournalFault answers
// gErrnoJournalFault (0 = count only).
std::string gRootJournalFault;
int gCountJournalFault = 0;
int gFailAtJournalFault = 0;
int gErrnoJournalFault = EIO;

int FailJournalWrite(btr::IoOp op, const char* path) {
  const std::string p = path;
  if (op != btr::IoOp::Write || gRootJournalFault.empty() || !IsJournal(p) ||
      p.compare(0, gRootJournalFault.size(), gRootJournalFault) != 0)
    return 0;
  return ++gCountJournalFault == gFailAtJournalFault ? gErrnoJournalFault : 0;
}

// A journal write failing at each point of a transaction whose changed
// pages spill into the file before it ends, with EIO and with ENOSPC, then
// more transactions on the same connection: the failed one is whole or
// absent as its answer says, the later ones land on sound pages, and the
// table and its index agree.
TEST(SqliteJournal, AJournalWriteFailingAnywhereLeavesNoStalePageForTheNextTransaction) {
  btr::SetIoFault(FailJournalWrite);
  TempDir tmp;
  const fs::path path = tmp.path / "Righe Città.db";
  const std::string digest = "SELECT count(*) || ':' || sum(length(v)) || ':' || group_concat(k || v, ',') FROM t";
  const std::string failing =
      "BEGIN; UPDATE t SET v = v || '€' WHERE id % 2 = 0; UPDATE t SET k = k || 'x' WHERE id % 3 = 0;"
      " INSERT INTO t(k, v) SELECT 'n' || id, v FROM t WHERE id % 5 = 0; COMMIT";
  const std::string later = "BEGIN; UPDATE t SET v = 'b' || v WHERE id % 7 = 0; DELETE FROM t WHERE id % 11 = 0;"
                            " INSERT INTO t(k, v) SELECT 'm' || id, v FROM t WHERE id % 13 = 0; COMMIT";
  auto open = [&](Db& d) {
    return d.Exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=NORMAL; PRAGMA cache_size=10");
  };
  {
    Db d(path, nullptr);
    ASSERT_EQ(d.Exec("PRAGMA page_size=4096; CREATE TABLE t(id INTEGER PRIMARY KEY, k TEXT UNIQUE, v TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                     " INSERT INTO t(id, k, v) SELECT i, 'k' || i, printf('Caffè %05d %.120c', i, 'x') FROM n"),
              SQLITE_OK);
  }
  std::string pristine;
  {
    std::ifstream in(path, std::ios::binary);
    pristine.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto restore = [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << pristine; };
  // What the table holds after the later transaction alone, and after both.
  std::string absent, whole;
  {
    Db d(path, nullptr);
    ASSERT_EQ(open(d), SQLITE_OK);
    ASSERT_EQ(d.Exec(later), SQLITE_OK);
    absent = d.One(digest);
  }
  restore();
  {
    Db d(path, nullptr);
    ASSERT_EQ(open(d), SQLITE_OK);
    gRootJournalFault = tmp.path.string() + "/";
    gCountJournalFault = gFailAtJournalFault = 0;
    ASSERT_EQ(d.Exec(failing), SQLITE_OK);
    gRootJournalFault.clear();
    ASSERT_EQ(d.Exec(later), SQLITE_OK);
    whole = d.One(digest);
  }
  const int writes = gCountJournalFault;
  ASSERT_GT(writes, 20);
  ASSERT_NE(absent, whole);
  for (int err : {EIO, ENOSPC}) {
    int failed = 0;
    for (int k = 1; k <= writes; ++k) {
      restore();
      {
        Db d(path, nullptr);
        ASSERT_EQ(open(d), SQLITE_OK);
        gRootJournalFault = tmp.path.string() + "/";
        gCountJournalFault = 0;
        gFailAtJournalFault = k;
        gErrnoJournalFault = err;
        const int rc = d.Exec(failing);
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(d.db)) d.Exec("ROLLBACK");
        gRootJournalFault.clear();
        failed += rc != SQLITE_OK;
        EXPECT_EQ(d.Exec(later), SQLITE_OK) << "errno " << err << ", write " << k;
        EXPECT_EQ(d.One("PRAGMA integrity_check"), "ok") << "errno " << err << ", write " << k;
        EXPECT_TRUE(d.One(digest) == (rc == SQLITE_OK ? whole : absent))
            << "errno " << err << ", write " << k << " of " << writes << ", answer " << rc;
      }
      Db d(path, nullptr);
      EXPECT_EQ(d.One("PRAGMA integrity_check"), "ok") << "errno " << err << ", write " << k;
      if (HasFailure()) break;
    }
    EXPECT_GT(failed, 0);
  }
  gFailAtJournalFault = 0;
  btr::SetIoFault(nullptr);
}

}  // namespace
}  // namespace sqlite_journal
using sqlite_journal::SqliteJournalTest;
