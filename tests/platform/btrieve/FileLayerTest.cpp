// The engine's layer over SQLite's file calls: a transaction changing many
// pages writes its rollback journal in few real writes; a journal write
// that fails when a sync flushes it fails the commit and leaves the file
// with the records it had; savepoint and statement rollbacks, which read the journal
// back, restore the right rows.
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "BtrStore.h"
#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "FileSnapshot.h"

using namespace bt;
namespace fs = std::filesystem;

namespace {

int16_t TxFileLayer(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

// Operations on paths below gRootFileLayer, in order, as they reach the
// system; the gFailAtFileLayer-th of them answers EIO (0 = none).
std::string gRootFileLayer;
std::vector<std::pair<btr::IoOp, std::string>> gOpsFileLayer;
size_t gFailAtFileLayer = 0;

int RecordFileLayer(btr::IoOp op, const char* path) {
  const std::string p = path;
  if (op == btr::IoOp::Check || gRootFileLayer.empty() || p.compare(0, gRootFileLayer.size(), gRootFileLayer) != 0)
    return 0;
  gOpsFileLayer.emplace_back(op, p);
  return gOpsFileLayer.size() == gFailAtFileLayer ? EIO : 0;
}

bool IsJournal(const std::string& p) { return p.size() > 8 && p.compare(p.size() - 8, 8, "-journal") == 0; }

constexpr int kRecsFileLayer = 3000;

std::vector<uint8_t> RecFileLayer(int32_t id, const std::string& text) {
  std::vector<uint8_t> r(200, 0);
  Put32(r, 0, id);
  PutS(r, 4, text + " " + std::to_string(id));
  return r;
}

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    btr::SetIoFault(RecordFileLayer);
    Def d(200, 1);
    d.Seg(1, 4, I);
    ASSERT_EQ(file.Create(d), B_NO_ERROR);
    ASSERT_EQ(file.Open(), B_NO_ERROR);
    ASSERT_EQ(TxFileLayer(B_BEGIN_TRAN), B_NO_ERROR);
    for (int32_t id = 1; id <= kRecsFileLayer; ++id) ASSERT_EQ(file.Insert(RecFileLayer(id, "Città")), B_NO_ERROR);
    ASSERT_EQ(TxFileLayer(B_END_TRAN), B_NO_ERROR);
  }
  void TearDown() override {
    gRootFileLayer.clear();
    gFailAtFileLayer = 0;
    TxFileLayer(B_RESET);
    btr::SetIoFault(nullptr);
  }
  // Every record rewritten in one transaction, the operations below recorded.
  int16_t RewriteAll(const std::string& text) {
    gOpsFileLayer.clear();
    gRootFileLayer = tmp.path.string() + "/";
    int16_t st = TxFileLayer(B_BEGIN_TRAN);
    std::vector<uint8_t> rec;
    for (int16_t g = st ? st : file.Get(B_GET_FIRST, rec, 0); !st && g == B_NO_ERROR; g = file.Get(B_GET_NEXT, rec, 0))
      st = file.Update(RecFileLayer(Get32(rec.data()), text));
    st = st ? (TxFileLayer(B_ABORT_TRAN), st) : TxFileLayer(B_END_TRAN);
    gRootFileLayer.clear();
    return st;
  }
  // The records' texts in key order and their count in Stat, or the status
  // that stopped the read.
  std::string Texts() {
    std::string out = std::to_string(Get32(file.Stat().data() + 6)) + ":";
    std::vector<uint8_t> rec;
    int16_t st = file.Get(B_GET_FIRST, rec, 0);
    for (; st == B_NO_ERROR; st = file.Get(B_GET_NEXT, rec, 0)) out += reinterpret_cast<const char*>(rec.data() + 4) + std::string("|");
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

TEST_F(FileLayerTest, ATransactionChangingManyPagesWritesItsJournalInFewWrites) {
  ASSERT_EQ(RewriteAll("Caffè"), B_NO_ERROR);
  int journalWrites = 0;
  for (const auto& [op, path] : gOpsFileLayer) journalWrites += op == btr::IoOp::Write && IsJournal(path);
  const auto pages = int(fs::file_size(file.name) / 4096);
  ASSERT_GT(pages, 150);
  // Unbatched, every page changed would cost three.
  EXPECT_GT(journalWrites, 0);
  EXPECT_LT(journalWrites * 20, pages) << journalWrites << " journal writes for " << pages << " pages";
  const std::string after = Texts();
  EXPECT_NE(after.find("Caffè 2999|"), std::string::npos);
  ASSERT_EQ(TxFileLayer(B_RESET), B_NO_ERROR);
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  EXPECT_EQ(Texts(), after);
}

TEST_F(FileLayerTest, AJournalWriteFailingAtTheSyncFailsTheCommitAndLeavesTheRecordsAsTheyWere) {
  const std::string before = Texts();
  ASSERT_EQ(TxFileLayer(B_RESET), B_NO_ERROR);
  const FileSnapshot start = DataFiles();
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  ASSERT_EQ(RewriteAll("Caffè"), B_NO_ERROR);
  // The write just before the journal's first sync is what the sync
  // flushed: the pages held back since the last write.
  size_t flushAtSync = 0;
  for (size_t i = 1; i < gOpsFileLayer.size() && !flushAtSync; ++i)
    if (gOpsFileLayer[i].first == btr::IoOp::Sync && IsJournal(gOpsFileLayer[i].second) &&
        gOpsFileLayer[i - 1] == std::make_pair(btr::IoOp::Write, gOpsFileLayer[i].second))
      flushAtSync = i;  // 1-based index of that write
  ASSERT_GT(flushAtSync, 0u);

  ASSERT_EQ(TxFileLayer(B_RESET), B_NO_ERROR);
  for (const auto& [name, bytes] : start.files) std::ofstream(tmp.path / name, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  gFailAtFileLayer = flushAtSync;
  EXPECT_NE(RewriteAll("Caffè"), B_NO_ERROR);
  EXPECT_EQ(Texts(), before);
  ASSERT_EQ(TxFileLayer(B_RESET), B_NO_ERROR);
  ASSERT_EQ(file.Open(), B_NO_ERROR);
  EXPECT_EQ(Texts(), before);
}

// Straight on SQLite through the layer, as the engine opens its files,
// with a cache small enough that changed pages spill mid-transaction.
struct DbFileLayer {
  sqlite3* db = nullptr;
  explicit DbFileLayer(const fs::path& p, const char* vfs) {
    EXPECT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), SQLITE_OK);
  }
  ~DbFileLayer() { sqlite3_close(db); }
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

TEST(FileLayerSqlite, SavepointAndStatementRollbacksReadTheJournalBack) {
  TempDir tmp;
  const fs::path path = tmp.path / "Prova.db";
  // What the table holds: a digest of every row.
  const std::string digest = "SELECT sum(length(v)) || ':' || count(*) || ':' || group_concat(k || v, ',') FROM t";
  std::string expected;
  {
    DbFileLayer d(path, btr::EngineVfs());
    ASSERT_EQ(d.Exec("PRAGMA page_size=4096; PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE t(id INTEGER PRIMARY KEY, k TEXT UNIQUE, v TEXT);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     " INSERT INTO t(id, k, v) SELECT i, 'k' || i, printf('Città %05d %.150c', i, 'x') FROM n;"
                     "INSERT INTO t(k, v) VALUES('dup', 'Caffè');"
                     "PRAGMA cache_size=20"),
              SQLITE_OK);
    ASSERT_EQ(d.Exec("BEGIN; UPDATE t SET v = 'a' || v WHERE id <= 500"), SQLITE_OK);
    expected = d.One(digest);
    // A savepoint undone after every page changed.
    ASSERT_EQ(d.Exec("SAVEPOINT s; UPDATE t SET v = v || '€'"), SQLITE_OK);
    ASSERT_NE(d.One(digest), expected);
    ASSERT_EQ(d.Exec("ROLLBACK TO s; RELEASE s"), SQLITE_OK);
    EXPECT_EQ(d.One(digest), expected);
    // A statement stopped by a duplicate key after most rows were changed.
    EXPECT_EQ(d.Exec("UPDATE t SET v = v || '€', k = CASE WHEN id = 2900 THEN 'dup' ELSE k END"), SQLITE_CONSTRAINT);
    EXPECT_EQ(d.One(digest), expected);
    ASSERT_EQ(d.Exec("UPDATE t SET v = 'b' || v WHERE id > 2990; COMMIT"), SQLITE_OK);
    expected = d.One(digest);
  }
  // Read back without the layer.
  DbFileLayer d(path, nullptr);
  EXPECT_EQ(d.One("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(d.One(digest), expected);
  EXPECT_EQ(d.One("SELECT count(*) FROM t WHERE v LIKE 'aCittà%'"), "500");
  EXPECT_EQ(d.One("SELECT count(*) FROM t WHERE v LIKE 'b%'"), "11");
}

}  // namespace
