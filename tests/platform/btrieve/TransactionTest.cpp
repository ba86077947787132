// Record engine: the process-wide transaction over many files.
#include <fstream>
#include <memory>

#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "FileSnapshot.h"

using namespace bt;

namespace transaction {
namespace {

// Transaction calls name no file, so every pointer argument is null; the transaction they begin,
// end or abort spans whatever files the process has open. Callers add B_CONCURRENT to the begin
// code only.
int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

// Two keys over the 32-byte record: key 0 is the id alone, key 1 is the 8-byte tag followed by the
// id. Segment positions count from 1, so position 5 is the byte at offset 4 where Rec puts the
// tag.
Def CounterDef() {
  Def d(32, 2);
  d.Seg(1, 4, I);
  d.Seg(5, 8, S, true).Seg(1, 4, I);
  return d;
}

std::vector<uint8_t> Rec(int32_t id, const std::string& tag) {
  std::vector<uint8_t> r(32, 0);
  Put32(r, 0, id);
  PutS(r, 4, tag);
  return r;
}

// Gives each test sixteen open files, each holding the single record (1, "base"). The expected
// counts and contents in the tests build on that baseline.
class TransactionBase : public ::testing::Test {
 protected:
  // SetUp calls this after construction is complete, so the parameterized fixture's override
  // decides which data root is used.
  virtual Backend Kind() const { return Backend::Local; }
  void SetUp() override {
    dir.Init(Kind());
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
    for (int i = 0; i < 16; ++i) {
      files.push_back(std::make_unique<File>(dir / ("F" + std::to_string(i) + ".Btr")));
      Def d = CounterDef();
      ASSERT_EQ(files.back()->Create(d), B_NO_ERROR);
      ASSERT_EQ(files.back()->Open(), B_NO_ERROR);
      ASSERT_EQ(files.back()->Insert(Rec(1, "base")), B_NO_ERROR);
    }
  }
  // Runs after a failed assertion too. The transaction is process-wide, so one left open here
  // would still be active when the next test begins its own.
  void TearDown() override { Tx(B_RESET); }
  static bool Has(File& f, int32_t id) {
    std::vector<uint8_t> rec;
    // Looks up by key 0. Every status but B_NO_ERROR counts as absent, so the file must be open
    // for a false result to say anything about the record.
    f.SetKey(&id, 4);
    return f.Get(B_GET_EQUAL, rec, 0) == B_NO_ERROR;
  }
  void ReopenAll() {
    // The reset closes whatever is still open, so each file can be opened once whether or not the
    // test had closed it.
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
    for (auto& f : files) ASSERT_EQ(f->Open(), B_NO_ERROR);
  }
  // Every record of every file, in key order.
  std::string Dump() {
    std::string out;
    std::vector<uint8_t> rec;
    for (auto& f : files) {
      for (int16_t st = f->Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f->Get(B_GET_NEXT, rec, 0))
        out.append(reinterpret_cast<const char*>(rec.data()), rec.size());
      // The separator keeps file boundaries visible, so a record moving from one file to its
      // neighbour changes the dump. An empty file adds only the separator; the baseline gives 16 *
      // (32 + 1) = 528 bytes.
      out += '|';
    }
    return out;
  }
  // Declared before the files so that it is destroyed after them.
  TestRoot dir;
  std::vector<std::unique_ptr<File>> files;
};

// Both kinds of data root.
class TransactionTest : public TransactionBase, public ::testing::WithParamInterface<Backend> {
 protected:
  Backend Kind() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Roots, TransactionTest, ::testing::Values(Backend::Local, Backend::Server), BackendName);

// Local files only: the files byte for byte.
using LocalTransactionTest = TransactionBase;

TEST_P(TransactionTest, EndCommitsEveryFileWrittenIncludingClosedOnes) {
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  for (auto& f : files) {
    ASSERT_EQ(f->Insert(Rec(2, "tx")), B_NO_ERROR);
    // Reads see the transaction's own writes, through another block too.
    File other(f->name);
    ASSERT_EQ(other.Open(), B_NO_ERROR);
    EXPECT_TRUE(Has(other, 2));
    // The record count is the 4-byte integer at offset 6 of the Stat buffer: the baseline record
    // plus the uncommitted one makes 2.
    EXPECT_EQ(Get32(other.Stat().data() + 6), 2);
    ASSERT_EQ(other.Close(), B_NO_ERROR);
  }
  // A written file closed inside the transaction keeps its writes.
  ASSERT_EQ(files[3]->Close(), B_NO_ERROR);
  ASSERT_EQ(files[3]->Open(), B_NO_ERROR);
  EXPECT_TRUE(Has(*files[3], 2));
  // Unlike files[3], this one is still closed when the transaction ends, so its insert has to be
  // committed without an open handle.
  ASSERT_EQ(files[5]->Close(), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  ReopenAll();
  for (auto& f : files) {
    EXPECT_TRUE(Has(*f, 2)) << f->name;
    EXPECT_EQ(Get32(f->Stat().data() + 6), 2) << f->name;
  }
  // No journal is left beside the files.
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    EXPECT_EQ(e.path().extension(), ".Btr") << e.path();
}

TEST_P(TransactionTest, AbortUndoesEveryFileIncludingClosedOnes) {
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  std::vector<uint8_t> rec;
  for (auto& f : files) {
    ASSERT_EQ(f->Insert(Rec(2, "tx")), B_NO_ERROR);
    int32_t one = 1;
    f->SetKey(&one, 4);
    ASSERT_EQ(f->Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
    ASSERT_EQ(f->Update(Rec(1, "changed")), B_NO_ERROR);
  }
  // Acts on the record the loop last read and updated in files[0], so the abort has to undo an
  // insert, an update and a delete in that file.
  ASSERT_EQ(files[0]->Delete(), B_NO_ERROR);
  ASSERT_EQ(files[7]->Close(), B_NO_ERROR);
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  // Has and Stat below need an open file, and this one was closed before the abort.
  ASSERT_EQ(files[7]->Open(), B_NO_ERROR);
  for (auto& f : files) {
    EXPECT_FALSE(Has(*f, 2)) << f->name;
    int32_t one = 1;
    f->SetKey(&one, 4);
    ASSERT_EQ(f->Get(B_GET_EQUAL, rec, 0), B_NO_ERROR) << f->name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data() + 4)), "base");
    auto a = f->Stat();
    EXPECT_EQ(Get32(a.data() + 6), 1);
    // Key specifications of 16 bytes follow the 16-byte file header. Index 1 is the tag segment
    // that starts key 1, and offset 6 in it is the key's count of unique values, so the index must
    // have shrunk back to one entry as well.
    EXPECT_EQ(Get32(a.data() + 16 + 16 * 1 + 6), 1);
  }
}

TEST_P(TransactionTest, CreateInsideATransaction) {
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  File made(dir / "New.Btr");
  Def d = CounterDef();
  ASSERT_EQ(made.Create(d, -1), B_NO_ERROR);
  ASSERT_EQ(made.Open(), B_NO_ERROR);
  ASSERT_EQ(made.Insert(Rec(7, "new")), B_NO_ERROR);
  ASSERT_EQ(files[0]->Insert(Rec(7, "new")), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  ReopenAll();
  ASSERT_EQ(made.Open(), B_NO_ERROR);
  EXPECT_TRUE(Has(made, 7));
  EXPECT_TRUE(Has(*files[0], 7));
  // Aborted: the file stays, its records go.
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  File other(dir / "Other.Btr");
  ASSERT_EQ(other.Create(d), B_NO_ERROR);
  ASSERT_EQ(other.Open(), B_NO_ERROR);
  ASSERT_EQ(other.Insert(Rec(8, "gone")), B_NO_ERROR);
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  EXPECT_FALSE(Has(other, 8));
}

TEST_P(TransactionTest, TransactionStatuses) {
  EXPECT_EQ(Tx(B_END_TRAN), B_NO_TRANSACTION);
  EXPECT_EQ(Tx(B_ABORT_TRAN), B_NO_TRANSACTION);
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  // The refused second begin leaves the first transaction active, which the successful end on the
  // next line shows.
  EXPECT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_TRANSACTION_ACTIVE);
  EXPECT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  // A duplicate inside a transaction fails alone; the rest commits.
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(files[0]->Insert(Rec(3, "a")), B_NO_ERROR);
  // The tags differ, so key 1 would accept the record; the clash is on id 3 in key 0.
  EXPECT_EQ(files[0]->Insert(Rec(3, "b")), B_DUPLICATE_KEY_VALUE);
  ASSERT_EQ(files[1]->Insert(Rec(3, "c")), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_TRUE(Has(*files[0], 3));
  EXPECT_TRUE(Has(*files[1], 3));
  // Reset ends an open transaction by rolling it back and closes all.
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(files[0]->Insert(Rec(4, "reset")), B_NO_ERROR);
  ASSERT_EQ(files[1]->Insert(Rec(4, "reset")), B_NO_ERROR);
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  std::vector<uint8_t> rec;
  EXPECT_EQ(files[0]->Get(B_GET_FIRST, rec, 0), B_FILE_NOT_OPEN);
  ReopenAll();
  EXPECT_FALSE(Has(*files[0], 4));
  EXPECT_FALSE(Has(*files[1], 4));
  EXPECT_EQ(Tx(B_END_TRAN), B_NO_TRANSACTION);
}

TEST_P(TransactionTest, KeyChangesAndRowReuseAreUndoneExactly) {
  // Swap two keys through a free value, delete the last row and insert
  // again (the row id comes back), then abort: all as before.
  std::vector<uint8_t> rec;
  ASSERT_EQ(files[0]->Insert(Rec(2, "two")), B_NO_ERROR);
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  // Rewrites the record whose id is from so that it has id to. Key 0 is unique, so the target id
  // must be free at that moment.
  auto move = [&](int32_t from, int32_t to, const char* tag) {
    files[0]->SetKey(&from, 4);
    ASSERT_EQ(files[0]->Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
    ASSERT_EQ(files[0]->Update(Rec(to, tag)), B_NO_ERROR);
  };
  // Id 9 is the free value. After the three moves id 1 holds "two" and id 2 holds "base"; the
  // delete and insert that follow leave 1 "two" and 5 "five" until the abort.
  move(1, 9, "base");
  move(2, 1, "two");
  move(9, 2, "base");
  int32_t two = 2;
  files[0]->SetKey(&two, 4);
  ASSERT_EQ(files[0]->Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  ASSERT_EQ(files[0]->Delete(), B_NO_ERROR);
  ASSERT_EQ(files[0]->Insert(Rec(5, "five")), B_NO_ERROR);
  ASSERT_EQ(files[1]->Insert(Rec(5, "five")), B_NO_ERROR);
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  std::vector<std::string> got;
  // Steps by key value with B_GET_GREATER, so the walk goes through the restored key 0 and would
  // show a leftover 5 or 9.
  for (int16_t st = files[0]->Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = files[0]->Get(B_GET_GREATER, rec, 0))
    got.push_back(std::to_string(Get32(rec.data())) + std::string(reinterpret_cast<char*>(rec.data() + 4)));
  EXPECT_EQ(got, (std::vector<std::string>{"1base", "2two"}));
}

TEST_F(LocalTransactionTest, PlannedWriteFailureAtEachStepLeavesEveryFileAsItWas) {
  // A three-file operation: insert, update, delete. The seam fails each
  // write in turn; the caller aborts; every file is byte-identical.
  auto operation = [&]() -> int16_t {
    if (int16_t st = Tx(B_BEGIN_TRAN + B_CONCURRENT)) return st;
    std::vector<uint8_t> rec;
    int16_t st = files[0]->Insert(Rec(7, "Città €"));
    int32_t one = 1;
    files[1]->SetKey(&one, 4);
    // Each step runs only if the ones before it succeeded, so the first failing status is what the
    // caller gets. The abort's own status is dropped.
    if (!st) st = files[1]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[1]->Update(Rec(1, "Caffè"));
    files[2]->SetKey(&one, 4);
    if (!st) st = files[2]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[2]->Delete();
    if (st) {
      Tx(B_ABORT_TRAN);
      return st;
    }
    return Tx(B_END_TRAN);
  };
  // Files are closed before each snapshot and before their bytes are rewritten, so no open handle
  // is working on them meanwhile.
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  const FileSnapshot before = FileSnapshot::Of(dir.path);
  for (auto& f : files) ASSERT_EQ(f->Open(), B_NO_ERROR);
  btr::CountWrites();
  ASSERT_EQ(operation(), B_NO_ERROR);
  const int writes = btr::WritesCounted();
  // One write each for the insert, update and delete. The begin, the reads and the commit are not
  // counted, so the loop below fails record writes only.
  EXPECT_EQ(writes, 3);
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  const FileSnapshot done = FileSnapshot::Of(dir.path);
  // Shows that the snapshot notices a committed operation; without this, the empty differences
  // expected below would prove little.
  EXPECT_NE(before.Diff(done), "");
  for (int n = 1; n <= writes; ++n) {
    // Back to the starting files, then fail the n-th write.
    for (const auto& [name, bytes] : before.files) {
      // Truncation matters when a file has grown, as its old tail would otherwise remain after the
      // shorter contents.
      std::ofstream out(dir.path / name, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    for (auto& f : files) ASSERT_EQ(f->Open(), B_NO_ERROR);
    btr::FailWriteAt(n, B_IO_ERROR);
    // With n = 1 nothing was written before the failure; with n = 3 the insert and the update have
    // already succeeded and must both be rolled back.
    EXPECT_EQ(operation(), B_IO_ERROR) << "write " << n;
    btr::CountWrites();
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
    EXPECT_EQ(before.Diff(FileSnapshot::Of(dir.path)), "") << "write " << n;
  }
}

}  // namespace
}  // namespace transaction
using transaction::LocalTransactionTest;
using transaction::TransactionTest;

namespace transaction {
namespace {

// Compares records through Dump instead of file bytes, so the same check serves both kinds of data
// root.
TEST_P(TransactionTest, PlannedWriteFailureAtEachStepLeavesEveryRecordAsItWas) {
  auto operation = [&](bool commit) -> int16_t {
    if (int16_t st = Tx(B_BEGIN_TRAN + B_CONCURRENT)) return st;
    std::vector<uint8_t> rec;
    int16_t st = files[0]->Insert(Rec(7, "Città €"));
    int32_t one = 1;
    files[1]->SetKey(&one, 4);
    if (!st) st = files[1]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[1]->Update(Rec(1, "Caffè"));
    files[2]->SetKey(&one, 4);
    if (!st) st = files[2]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[2]->Delete();
    // With commit false a successful run is also aborted and still returns B_NO_ERROR, which lets
    // the writes be counted without changing the records.
    if (st || !commit) {
      Tx(B_ABORT_TRAN);
      return st;
    }
    return Tx(B_END_TRAN);
  };
  const std::string before = Dump();
  btr::CountWrites();
  ASSERT_EQ(operation(false), B_NO_ERROR);
  const int writes = btr::WritesCounted();
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(Dump(), before);
  // No restoring is needed between rounds: each abort must bring back the starting records, and
  // the next round relies on it.
  for (int n = 1; n <= writes; ++n) {
    btr::FailWriteAt(n, B_IO_ERROR);
    EXPECT_EQ(operation(true), B_IO_ERROR) << "write " << n;
    btr::CountWrites();
    EXPECT_EQ(Dump(), before) << "write " << n;
  }
  // The same operation must still commit after all the failed rounds. The dump then differs
  // although its length stays 528: files[0] gains a record and files[2] loses its only one.
  ASSERT_EQ(operation(true), B_NO_ERROR);
  EXPECT_NE(Dump(), before);
}

}  // namespace
}  // namespace transaction
