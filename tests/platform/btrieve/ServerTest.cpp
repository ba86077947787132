// Record files on a server data root shared by several processes: changes
// made elsewhere since a read answer 80, transactions that meet a conflict
// roll back whole, four processes transferring amounts at once lose
// nothing, a session the server ends between two calls is opened again
// (a transaction open on it is rolled back whole), a server that is not
// there or refuses the login has a status of its own, the server's
// notices stay off standard error, and a read after a lock sees every
// commit made before it while reading again only the files one wrote.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "BtrTestUtil.h"
#include "BtrTesting.h"

using namespace bt;

namespace server {
namespace {

int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

// Account record of 32 bytes: number int32 at 1 (key 0), balance int64 at
// 5, number of transfers applied int32 at 13.
Def AccountDef() {
  Def d(32, 1);
  d.Seg(1, 4, I);
  return d;
}

std::vector<uint8_t> Account(int32_t no, int64_t balance, int32_t applied = 0) {
  std::vector<uint8_t> r(32, 0);
  Put32(r, 0, no);
  std::memcpy(r.data() + 4, &balance, 8);
  Put32(r, 12, applied);
  return r;
}
int64_t Balance(const std::vector<uint8_t>& r) {
  int64_t v;
  std::memcpy(&v, r.data() + 4, 8);
  return v;
}

// Runs body in a child process; true when it exited with 0.
template <class Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}
bool Succeeded(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Init(Backend::Server);
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
  }
  void TearDown() override { Tx(B_RESET); }
  // Creates name with accounts 1..n holding 100 each; left open in f.
  void Make(File& f, int n) {
    Def d = AccountDef();
    ASSERT_EQ(f.Create(d), B_NO_ERROR);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(f.Insert(Account(i, 100)), B_NO_ERROR);
  }
  static int16_t Read(File& f, int32_t no, std::vector<uint8_t>& rec) {
    f.SetKey(&no, 4);
    return f.Get(B_GET_EQUAL, rec, 0);
  }
  TestRoot dir;
};

TEST_F(ServerTest, ChangeMadeElsewhereSinceTheReadAnswers80AndIsKept) {
  File f(dir / "Conti.Btr");
  Make(f, 3);
  std::vector<uint8_t> rec;
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  // Another process opens the same file at the same time, changes record
  // 1 and edits record 2 freely.
  const std::string name = f.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    std::vector<uint8_t> r;
    if (g.Open() != B_NO_ERROR || Read(g, 1, r) != B_NO_ERROR) return 1;
    if (g.Update(Account(1, 150)) != B_NO_ERROR) return 2;
    if (Read(g, 3, r) != B_NO_ERROR || g.Delete() != B_NO_ERROR) return 3;
    return g.Close() == B_NO_ERROR ? 0 : 4;
  })));
  EXPECT_EQ(f.Update(Account(1, 90)), B_CONFLICT);
  EXPECT_EQ(f.Delete(), B_CONFLICT);
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 150) << "the other's change stays";
  EXPECT_EQ(f.Update(Account(1, 140)), B_NO_ERROR) << "after reading again";
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  EXPECT_EQ(f.Update(Account(2, 50)), B_NO_ERROR);
  EXPECT_EQ(Read(f, 3, rec), B_KEY_VALUE_NOT_FOUND);
  // Two position blocks of this process see each other's writes as their own.
  File second(f.name);
  ASSERT_EQ(second.Open(), B_NO_ERROR);
  ASSERT_EQ(Read(second, 2, rec), B_NO_ERROR);
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(2, 60)), B_NO_ERROR);
  EXPECT_EQ(second.Update(Account(2, 70)), B_NO_ERROR);
  ASSERT_EQ(f.Delete(), B_NO_ERROR);
  EXPECT_EQ(second.Update(Account(2, 80)), B_INVALID_POSITIONING);
}

TEST_F(ServerTest, TransactionMeetingAConflictIsRolledBackWhole) {
  File a(dir / "A.Btr"), b(dir / "B.Btr");
  Make(a, 2);
  Make(b, 2);
  std::vector<uint8_t> rec;
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(Read(a, 1, rec), B_NO_ERROR);
  ASSERT_EQ(a.Update(Account(1, 0)), B_NO_ERROR);
  ASSERT_EQ(a.Insert(Account(9, 9)), B_NO_ERROR);
  ASSERT_EQ(Read(b, 1, rec), B_NO_ERROR);
  const std::string other = b.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(other);
    std::vector<uint8_t> r;
    if (g.Open() != B_NO_ERROR || Read(g, 1, r) != B_NO_ERROR) return 1;
    return g.Update(Account(1, 101)) == B_NO_ERROR ? 0 : 2;
  })));
  EXPECT_EQ(b.Update(Account(1, 200)), B_CONFLICT);
  // Everything after it is refused with the same status, End too.
  EXPECT_EQ(b.Insert(Account(7, 7)), B_CONFLICT);
  EXPECT_EQ(Tx(B_END_TRAN), B_CONFLICT);
  EXPECT_EQ(Tx(B_END_TRAN), B_NO_TRANSACTION);
  ASSERT_EQ(Read(a, 1, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 100);
  EXPECT_EQ(Read(a, 9, rec), B_KEY_VALUE_NOT_FOUND);
  ASSERT_EQ(Read(b, 1, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 101);
  // Abort of a doomed transaction answers 0; the next one works.
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(other);
    std::vector<uint8_t> r;
    if (g.Open() != B_NO_ERROR || Read(g, 1, r) != B_NO_ERROR) return 1;
    return g.Update(Account(1, 102)) == B_NO_ERROR ? 0 : 2;
  })));
  EXPECT_EQ(b.Update(Account(1, 300)), B_CONFLICT);
  EXPECT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(Read(b, 1, rec), B_NO_ERROR);
  ASSERT_EQ(b.Update(Account(1, 5)), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
}

TEST_F(ServerTest, FourProcessesTransferingAtOnceLoseNothing) {
  constexpr int kFiles = 3, kAccounts = 4, kWriters = 4, kTransfers = 60;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    File f(dir / ("Conti" + std::to_string(i) + ".Btr"));
    Make(f, kAccounts);
    names.push_back(f.name);
  }
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(Spawn([&, w] {
      std::mt19937 rng(7 + w);
      std::vector<std::unique_ptr<File>> files;
      for (const auto& n : names) {
        files.push_back(std::make_unique<File>(n));
        if (files.back()->Open() != B_NO_ERROR) return 10;
      }
      int done = 0, conflicts = 0;
      while (done < kTransfers) {
        File& from = *files[rng() % kFiles];
        File& to = *files[rng() % kFiles];
        int32_t a = int32_t(1 + rng() % kAccounts), b = int32_t(1 + rng() % kAccounts);
        if (&from == &to && a == b) continue;
        const int64_t amount = int64_t(1 + rng() % 20);
        std::vector<uint8_t> ra, rb;
        int16_t st = Tx(B_BEGIN_TRAN + B_CONCURRENT);
        if (!st) st = Read(from, a, ra);
        if (!st) st = from.Update(Account(a, Balance(ra) - amount, Get32(ra.data() + 12) + 1));
        if (!st) st = Read(to, b, rb);
        if (!st) st = to.Update(Account(b, Balance(rb) + amount, Get32(rb.data() + 12) + 1));
        if (st) {
          Tx(B_ABORT_TRAN);
        } else {
          st = Tx(B_END_TRAN);
        }
        if (st == B_NO_ERROR) {
          ++done;
        } else if (st == B_CONFLICT || st == B_DEADLOCK) {
          ++conflicts;  // a user would try again
        } else {
          return 20;  // anything else is a fault
        }
      }
      return 0;
    }));
  for (pid_t p : writers) EXPECT_TRUE(Succeeded(p));
  int64_t sum = 0, applied = 0;
  std::vector<uint8_t> rec;
  for (const auto& n : names) {
    File f(n);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_NEXT, rec, 0)) {
      sum += Balance(rec);
      applied += Get32(rec.data() + 12);
    }
  }
  EXPECT_EQ(sum, int64_t(kFiles) * kAccounts * 100);
  EXPECT_EQ(applied, int64_t(2) * kWriters * kTransfers) << "an update was lost";
}

TEST_F(ServerTest, SessionEndedBetweenCallsIsOpenedAgainAndATransactionOnItRollsBackWhole) {
  File f(dir / "Conti.Btr");
  Make(f, 2);
  std::vector<uint8_t> rec;
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
  // The next call goes on from the same record on a new session.
  EXPECT_EQ(f.Update(Account(1, 90)), B_NO_ERROR);
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 90);
  // The file is held open again: another process cannot replace it.
  const std::string name = f.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    Def d = AccountDef();
    return g.Create(d) == B_FILE_LOCKED ? 0 : 1;
  })));

  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(2, 50)), B_NO_ERROR);
  ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
  EXPECT_EQ(f.Insert(Account(3, 3)), B_SERVER_UNREACHABLE);
  EXPECT_EQ(Tx(B_END_TRAN), B_SERVER_UNREACHABLE);
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 100) << "the write before the loss is rolled back too";
  EXPECT_EQ(Read(f, 3, rec), B_KEY_VALUE_NOT_FOUND);
}

TEST_F(ServerTest, ServerNoticesStayOffStandardError) {
  TempDir tmp;
  const std::string log = (tmp.path / "stderr").string();
  fflush(stderr);
  const int saved = dup(2);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, 2);
  close(fd);
  // A second connection finds the server's tables made: the server notes it.
  for (int i = 0; i < 2; ++i) {
    dataroot::Result why;
    EXPECT_TRUE(dataroot::pg::Connect(pgtest::Address(), why));
  }
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "");
}

TEST_F(ServerTest, UnreachableServerAndRefusedLoginHaveTheirStatuses) {
  File nowhere("postgresql://orv@%2Fnonexistent-orv-socket:1/orvtest/Conti.Btr");
  EXPECT_EQ(nowhere.Open(), B_SERVER_UNREACHABLE);
  Def d = AccountDef();
  EXPECT_EQ(nowhere.Create(d), B_SERVER_UNREACHABLE);
  // The test server knows user orv only.
  std::string address = pgtest::Address();
  address.replace(address.find("orv@"), 4, "nessuno@");
  File stranger(dataroot::Join(address, "Conti.Btr"));
  EXPECT_EQ(stranger.Open(), B_LOGIN_REFUSED);
  EXPECT_FALSE(dataroot::Exists(dataroot::Join(address, "x")));
  std::string bytes;
  EXPECT_EQ(dataroot::ReadFile(dataroot::Join(address, "x"), bytes), dataroot::Result::Denied);
  // A database the server has not: refused too, by its code, not its words.
  std::string missing = pgtest::Address();
  missing.replace(missing.rfind("/orvtest"), 8, "/nessunadb");
  EXPECT_EQ(File(dataroot::Join(missing, "Conti.Btr")).Open(), B_LOGIN_REFUSED);
}

// Reads along the key from a position (op with from, then steps of Next
// or Previous): "number:balance" of each record, then the closing status.
std::string Walk(File& f, uint16_t op, int32_t from, uint16_t step, int steps) {
  std::string out;
  std::vector<uint8_t> rec;
  f.SetKey(&from, 4);
  int16_t st = f.Get(op, rec, 0);
  for (int i = 0; st == B_NO_ERROR; ++i) {
    out += std::to_string(Get32(rec.data())) + ":" + std::to_string(Balance(rec)) + " ";
    if (i == steps) return out;
    st = f.Get(step, rec, 0);
  }
  return out + "st" + std::to_string(st);
}

TEST_F(ServerTest, KeyOrderedReadsAnswerAsSingleReadsAfterWritesHereAndElsewhere) {
  File f(dir / "Conti.Btr");
  Def d = AccountDef();
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  // Even numbers 2..100: more than a page.
  for (int i = 2; i <= 100; i += 2) ASSERT_EQ(f.Insert(Account(i, i * 10)), B_NO_ERROR);
  auto range = [](int from, int to, int by) {
    std::string s;
    for (int i = from; by > 0 ? i <= to : i >= to; i += by) s += std::to_string(i) + ":" + std::to_string(i * 10) + " ";
    return s;
  };
  // Whole file both ways, past the pages and the ends.
  EXPECT_EQ(Walk(f, B_GET_FIRST, 0, B_GET_NEXT, 1000), range(2, 100, 2) + "st9");
  EXPECT_EQ(Walk(f, B_GET_LAST, 0, B_GET_PREVIOUS, 1000), range(100, 2, -2) + "st9");
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 95, B_GET_NEXT, 10), "96:960 98:980 100:1000 st9");
  EXPECT_EQ(Walk(f, B_GET_LESS_THAN, 7, B_GET_PREVIOUS, 10), "6:60 4:40 2:20 st9");
  // Back and forth inside a page.
  EXPECT_EQ(Walk(f, B_GET_GREATER, 10, B_GET_PREVIOUS, 3), "12:120 10:100 8:80 6:60 ");
  EXPECT_EQ(Walk(f, B_GET_LT_OR_EQ, 40, B_GET_NEXT, 2), "40:400 42:420 44:440 ");

  // Another workstation inserts, deletes and changes records of the page
  // this one is reading.
  std::vector<uint8_t> rec;
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 10, B_GET_NEXT, 1), "10:100 12:120 ");
  const std::string name = f.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    std::vector<uint8_t> r;
    if (g.Open() != B_NO_ERROR || g.Insert(Account(13, 7)) != B_NO_ERROR) return 1;
    if (Read(g, 14, r) != B_NO_ERROR || g.Delete() != B_NO_ERROR) return 2;
    if (Read(g, 16, r) != B_NO_ERROR || g.Update(Account(16, 1)) != B_NO_ERROR) return 3;
    return g.Close() == B_NO_ERROR ? 0 : 4;
  })));
  // Its notice travels to this workstation like any message of the server.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data()), 13);
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data()), 16);
  EXPECT_EQ(Balance(rec), 1);
  // The version read is the current one: the update goes through.
  EXPECT_EQ(f.Update(Account(16, 2)), B_NO_ERROR);

  // Another position block of this process writes: the page of the first
  // one answers the change at once.
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 20, B_GET_NEXT, 0), "20:200 ");
  File second(f.name);
  ASSERT_EQ(second.Open(), B_NO_ERROR);
  ASSERT_EQ(Read(second, 22, rec), B_NO_ERROR);
  ASSERT_EQ(second.Update(Account(22, 5)), B_NO_ERROR);
  ASSERT_EQ(second.Insert(Account(23, 6)), B_NO_ERROR);
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 5);
  EXPECT_EQ(Walk(f, B_GET_EQUAL, 22, B_GET_NEXT, 2), "22:5 23:6 24:240 ");
  // A record deleted through the other block: no Next from it.
  ASSERT_EQ(Read(f, 24, rec), B_NO_ERROR);
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  ASSERT_EQ(Read(second, 26, rec), B_NO_ERROR);
  ASSERT_EQ(second.Delete(), B_NO_ERROR);
  EXPECT_EQ(f.Get(B_GET_NEXT, rec, 0), B_INVALID_POSITIONING);

  // Inside a transaction reads see its own writes.
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 30, B_GET_NEXT, 1), "30:300 32:320 ");
  ASSERT_EQ(second.Insert(Account(33, 3)), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GREATER, 32, B_GET_NEXT, 0), "33:3 ");
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 30, B_GET_NEXT, 2), "30:300 32:320 34:340 ");

  // A session the server ended meanwhile: single reads and pages go on on
  // a new one.
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data()), 38);
  ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
  ASSERT_EQ(Read(f, 40, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 400);
  ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
  EXPECT_EQ(Walk(f, B_GET_LESS_THAN, 50, B_GET_PREVIOUS, 2), "48:480 46:460 44:440 ");
}

// Inside a transaction a page serves the reads it can answer, Get Equal
// included, with the transaction's own inserts, updates and deletes in
// it; after a rollback none of them shows. A number another workstation
// took since the page was read is still refused on the insert that takes
// it, and read again at once.
TEST_F(ServerTest, PagesInsideATransactionShowItsOwnWritesAndNothingAfterItsRollback) {
  File f(dir / "Conti.Btr");
  Def d = AccountDef();
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  for (int i = 2; i <= 40; i += 2) ASSERT_EQ(f.Insert(Account(i, i * 10)), B_NO_ERROR);
  std::vector<uint8_t> rec;

  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 10, B_GET_NEXT, 2), "10:100 12:120 14:140 ");
  // Present or not, every key of the page is answered by it.
  const long long before = btr::ServerStatements();
  for (int32_t no = 10; no <= 20; ++no) EXPECT_EQ(Read(f, no, rec), no % 2 ? B_KEY_VALUE_NOT_FOUND : B_NO_ERROR) << no;
  EXPECT_EQ(btr::ServerStatements(), before);
  ASSERT_EQ(f.Insert(Account(11, 1)), B_NO_ERROR);
  ASSERT_EQ(Read(f, 12, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(12, 2)), B_NO_ERROR);
  ASSERT_EQ(Read(f, 14, rec), B_NO_ERROR);
  ASSERT_EQ(f.Delete(), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 10, B_GET_NEXT, 3), "10:100 11:1 12:2 16:160 ");
  EXPECT_EQ(Walk(f, B_GET_LESS_THAN, 16, B_GET_PREVIOUS, 3), "12:2 11:1 10:100 8:80 ");
  EXPECT_EQ(Read(f, 14, rec), B_KEY_VALUE_NOT_FOUND);
  ASSERT_EQ(Read(f, 11, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 1);
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 10, B_GET_NEXT, 3), "10:100 12:120 14:140 16:160 ");
  EXPECT_EQ(Read(f, 11, rec), B_KEY_VALUE_NOT_FOUND);

  // The last number read inside the transaction (begun on the server by
  // a write), then taken elsewhere.
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(2, 3)), B_NO_ERROR);
  ASSERT_EQ(f.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data()), 40);
  const std::string name = f.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    if (g.Open() != B_NO_ERROR || g.Insert(Account(41, 7)) != B_NO_ERROR) return 1;
    return g.Close() == B_NO_ERROR ? 0 : 2;
  })));
  ASSERT_EQ(f.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data()), 40);  // what the file held when the page was read
  EXPECT_EQ(f.Insert(Account(41, 1)), B_DUPLICATE_KEY_VALUE);
  ASSERT_EQ(f.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data()), 41);
  ASSERT_EQ(f.Insert(Account(42, 1)), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_GT_OR_EQ, 40, B_GET_NEXT, 5), "40:400 41:7 42:1 st9");
  EXPECT_EQ(Walk(f, B_GET_FIRST, 0, B_GET_NEXT, 0), "2:3 ");
}

// Reads from many places of a file whose keys share their first bytes,
// served from the pages kept or read anew, with records inserted and
// deleted through another position block meanwhile: each answers what a
// sorted list of the keys answers (the record found, or the end).
TEST_F(ServerTest, ReadsFromManyPlacesAnswerAsTheSortedKeys) {
  File f(dir / "Articoli.Btr"), other(dir / "Articoli.Btr");
  Def d(16, 1);
  d.Seg(1, 12, S);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  ASSERT_EQ(other.Open(), B_NO_ERROR);
  // "0012" "0000000" "3" for 123: keys of ten numbers share their first 8 bytes.
  auto code = [](int n) { return std::to_string(10000 + n / 10).substr(1) + std::string(7, '0') + char('0' + n % 10); };
  auto article = [&](int n) {
    std::vector<uint8_t> r(16, 0);
    PutS(r, 0, code(n));
    Put32(r, 12, n);
    return r;
  };
  std::set<int> model;
  for (int n = 0; n < 600; n += 3) {
    ASSERT_EQ(f.Insert(article(n)), B_NO_ERROR);
    model.insert(n);
  }
  // What the sorted keys answer: the record the read finds, or -1.
  auto expect = [&](uint16_t op, int from) -> int {
    auto ge = model.lower_bound(from), gt = model.upper_bound(from);
    switch (op) {
      case B_GET_EQUAL:
        return model.count(from) ? from : -1;
      case B_GET_GT_OR_EQ:
        return ge == model.end() ? -1 : *ge;
      case B_GET_GREATER:
        return gt == model.end() ? -1 : *gt;
      case B_GET_LT_OR_EQ:
        return gt == model.begin() ? -1 : *std::prev(gt);
      default:  // less than
        return ge == model.begin() ? -1 : *std::prev(ge);
    }
  };
  const uint16_t ops[] = {B_GET_EQUAL, B_GET_GT_OR_EQ, B_GET_GREATER, B_GET_LT_OR_EQ, B_GET_LESS_THAN};
  std::mt19937 rng(7);
  std::vector<uint8_t> rec;
  // A page read, then a record read alone past it: Next goes on from that one.
  ASSERT_EQ(f.Get(B_GET_FIRST, rec, 0), B_NO_ERROR);
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  std::string far = code(594);
  f.SetKey(far.data(), 12);
  ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  ASSERT_EQ(f.Get(B_GET_NEXT, rec, 0), B_NO_ERROR);
  EXPECT_EQ(Get32(rec.data() + 12), 597);
  for (int round = 0; round < 400; ++round) {
    if (round % 40 == 39) {
      // Another block of this process adds or takes away a record.
      const int n = int(rng() % 620);
      if (model.count(n)) {
        std::string k = code(n);
        other.SetKey(k.data(), 12);
        ASSERT_EQ(other.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
        ASSERT_EQ(other.Delete(), B_NO_ERROR);
        model.erase(n);
      } else {
        ASSERT_EQ(other.Insert(article(n)), B_NO_ERROR);
        model.insert(n);
      }
    }
    const uint16_t op = ops[rng() % 5];
    const int from = int(rng() % 620);
    const std::string k = code(from);
    f.SetKey(k.data(), 12);
    int want = expect(op, from);
    int16_t st = f.Get(op, rec, 0);
    const bool up = op != B_GET_LT_OR_EQ && op != B_GET_LESS_THAN;
    for (int step = 0;; ++step) {
      if (want < 0) {
        EXPECT_EQ(st, op == B_GET_EQUAL && step == 0 ? B_KEY_VALUE_NOT_FOUND : B_END_OF_FILE) << round;
        break;
      }
      ASSERT_EQ(st, B_NO_ERROR) << round << " " << step;
      ASSERT_EQ(Get32(rec.data() + 12), want) << round << " " << step;
      if (step == int(rng() % 4)) break;
      st = f.Get(up ? B_GET_NEXT : B_GET_PREVIOUS, rec, 0);
      want = expect(up ? B_GET_GREATER : B_GET_LESS_THAN, want);
    }
  }
}

// A file opens in one statement (its entry and its shared lock) and closes
// in one (the unlock, and the end of the notices of a file read), inside a
// transaction too; while it is open another process cannot replace it,
// once closed it can.
TEST_F(ServerTest, AFileOpensAndClosesInOneStatementEach) {
  File f(dir / "Conti.Btr");
  Make(f, 2);
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  const std::string name = f.name;
  auto replaced = [&name](int16_t want) {
    return Succeeded(Spawn([&] {
      File g(name);
      Def d = AccountDef();
      return g.Create(d) == want ? 0 : 1;
    }));
  };
  std::vector<uint8_t> rec;
  for (bool tx : {false, true}) {
    SCOPED_TRACE(tx ? "in a transaction" : "alone");
    if (tx) {
      ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
    }
    long long before = btr::ServerStatements();
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    EXPECT_EQ(btr::ServerStatements() - before, 1);
    ASSERT_EQ(f.Get(B_GET_FIRST, rec, 0), B_NO_ERROR);
    EXPECT_TRUE(replaced(B_FILE_LOCKED));
    before = btr::ServerStatements();
    ASSERT_EQ(f.Close(), B_NO_ERROR);
    EXPECT_EQ(btr::ServerStatements() - before, 1);
    if (tx) {
      ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
    }
  }
  EXPECT_TRUE(replaced(B_NO_ERROR));
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  EXPECT_EQ(f.Get(B_GET_FIRST, rec, 0), B_END_OF_FILE);
}

// A reset lets go of every open file in one statement, read files
// (heard of) or not, inside a transaction too: each can then be replaced
// by another process.
TEST_F(ServerTest, AResetLetsGoOfEveryOpenFileInOneStatement) {
  std::vector<File> files{File(dir / "Conti.Btr"), File(dir / "Città.Btr"), File(dir / "Caffè.Btr")};
  for (File& f : files) Make(f, 1);
  std::vector<uint8_t> rec;
  ASSERT_EQ(files[0].Get(B_GET_FIRST, rec, 0), B_NO_ERROR);
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  ASSERT_EQ(files[1].Get(B_GET_FIRST, rec, 0), B_NO_ERROR);
  const long long before = btr::ServerStatements();
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  EXPECT_EQ(btr::ServerStatements() - before, 2);  // the rollback, then the files
  for (File& f : files) {
    const std::string name = f.name;
    EXPECT_TRUE(Succeeded(Spawn([&name] {
      File g(name);
      Def d = AccountDef();
      return g.Create(d) == B_NO_ERROR ? 0 : 1;
    }))) << name;
  }
}

// A transaction's BEGIN goes with its first statement: one that sent
// nothing ends without a word to the server, and what the first
// statement wrote is rolled back or committed with the rest.
TEST_F(ServerTest, ATransactionBeginsWithItsFirstStatement) {
  File f(dir / "Conti.Btr");
  Make(f, 3);
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  long long before = btr::ServerStatements();
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(btr::ServerStatements(), before);
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  before = btr::ServerStatements();
  ASSERT_EQ(f.Insert(Account(4, 1)), B_NO_ERROR);
  EXPECT_EQ(btr::ServerStatements() - before, 1);
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_FIRST, 0, B_GET_NEXT, 10), "1:100 2:100 3:100 st9");
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  ASSERT_EQ(f.Insert(Account(5, 1)), B_NO_ERROR);
  EXPECT_EQ(f.Insert(Account(5, 2)), B_DUPLICATE_KEY_VALUE);
  ASSERT_EQ(f.Insert(Account(6, 1)), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  const std::string name = f.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    return g.Open() == B_NO_ERROR && Walk(g, B_GET_FIRST, 0, B_GET_NEXT, 10) == "1:100 2:100 3:100 5:1 6:1 st9" ? 0 : 1;
  })));
}

// A record the transaction already wrote is locked by it: changing it
// again, keys kept, sends nothing until it is deleted or the transaction
// ends; what is read, committed or rolled back is the same as with every
// change sent, and the versions stay those of the server.
TEST_F(ServerTest, ChangesOfARecordTheTransactionHoldsAreKeptBackUntilNeeded) {
  File f(dir / "Conti.Btr");
  Make(f, 5);
  std::vector<uint8_t> rec;
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(2, 5)), B_NO_ERROR);
  const long long before = btr::ServerStatements();
  ASSERT_EQ(f.Update(Account(2, 6)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(2, 7, 1)), B_NO_ERROR);
  EXPECT_EQ(btr::ServerStatements(), before);
  // A refused insert drops the pages: the read goes to the server and
  // shows the changes kept back.
  EXPECT_EQ(f.Insert(Account(3, 0)), B_DUPLICATE_KEY_VALUE);
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 7);
  ASSERT_EQ(f.Update(Account(2, 8)), B_NO_ERROR);
  ASSERT_EQ(Read(f, 4, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(4, 1)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(4, 2)), B_NO_ERROR);
  const long long atEnd = btr::ServerStatements();
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(btr::ServerStatements() - atEnd, 2);  // both kept back in one round trip, then the commit

  // Committed as written; another workstation changes it with the version
  // it reads, and this one with the version it then reads.
  const std::string name = f.name;
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    std::vector<uint8_t> r;
    if (g.Open() != B_NO_ERROR || Read(g, 4, r) != B_NO_ERROR || Balance(r) != 2) return 1;
    if (Read(g, 2, r) != B_NO_ERROR || Balance(r) != 8) return 2;
    return g.Update(Account(2, 9)) == B_NO_ERROR && g.Close() == B_NO_ERROR ? 0 : 3;
  })));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(Read(f, 2, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 9);
  EXPECT_EQ(f.Update(Account(2, 10)), B_NO_ERROR);

  // Rolled back: none of them.
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  ASSERT_EQ(Read(f, 5, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(5, 1)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(5, 2)), B_NO_ERROR);
  ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  ASSERT_EQ(Read(f, 5, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 100);
  EXPECT_EQ(f.Update(Account(5, 3)), B_NO_ERROR);
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    std::vector<uint8_t> r;
    if (g.Open() != B_NO_ERROR || Read(g, 5, r) != B_NO_ERROR) return 1;
    return Balance(r) == 3 && Read(g, 2, r) == B_NO_ERROR && Balance(r) == 10 ? 0 : 2;
  })));

  // Kept back, then the record renumbered; another kept back, then deleted.
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  ASSERT_EQ(Read(f, 3, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(3, 1)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(3, 2)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(30, 2)), B_NO_ERROR);
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(1, 1)), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(1, 2)), B_NO_ERROR);
  ASSERT_EQ(f.Delete(), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(Walk(f, B_GET_FIRST, 0, B_GET_NEXT, 10), "2:10 4:2 5:3 30:2 st9");
  ASSERT_TRUE(Succeeded(Spawn([&] {
    File g(name);
    return g.Open() == B_NO_ERROR && Walk(g, B_GET_FIRST, 0, B_GET_NEXT, 10) == "2:10 4:2 5:3 30:2 st9" ? 0 : 1;
  })));
}

}  // namespace
}  // namespace server
using server::ServerTest;

namespace server {
namespace {

// Whether the server session pid waits for a lock, seen from a session of
// its own; false when it does not within 30 s (a test waits for what it
// needs, bounded).
bool WaitsForALock(int pid) {
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  if (!c) return false;
  const std::string sql = "SELECT 1 FROM pg_locks WHERE NOT granted AND pid = " + std::to_string(pid);
  for (int i = 0; i < 3000; ++i) {
    dataroot::pg::Res r(PQexec(c.get(), sql.c_str()));
    if (!dataroot::pg::Ok(r.get())) return false;
    if (PQntuples(r.get()) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A child that opens name, sends its server session's id through out, then
// in a transaction takes what take() takes, adds 10 to account 1 and
// commits: 0 when all went through.
template <class Take>
pid_t Waiter(const std::string& name, int out, Take take) {
  return Spawn([&] {
    File g(name);
    std::vector<uint8_t> r;
    int32_t two = 2;
    g.SetKey(&two, 4);
    if (g.Open() != B_NO_ERROR || g.Get(B_GET_EQUAL, r, 0) != B_NO_ERROR) return 1;
    const int pid = btr::ServerSessionPids().at(0);
    if (write(out, &pid, sizeof pid) != sizeof pid) return 2;
    if (Tx(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return 3;
    if (int16_t st = take(g); st != B_NO_ERROR) return 100 + st;
    int32_t no = 1;
    g.SetKey(&no, 4);
    if (g.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, r, 0) != B_NO_ERROR) return 4;
    if (g.Update(Account(1, Balance(r) + 10)) != B_NO_ERROR) return 5;
    return Tx(B_END_TRAN) == B_NO_ERROR ? 0 : 6;
  });
}

// A locked read waits for the transaction holding the record and then
// reads what it stored, so its update goes through; the file's turn waits
// for the transaction holding it. Outside a transaction both hold nothing.
// The balances are read locked, from the server: a plain read may be
// answered from a page read before the other process's commit until that
// commit's notice reaches this session (it travels like any message of the
// server, and this process learns of the commit by the child's end, not
// from the server).
TEST_F(ServerTest, LockedReadsAndTheFileTurnWaitForTheTransactionHoldingThem) {
  File f(dir / "Conti.Btr");
  Make(f, 2);
  std::vector<uint8_t> rec;
  int32_t no = 1;
  f.SetKey(&no, 4);
  ASSERT_EQ(f.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(f.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
  // The balance on the server now.
  auto balance = [&](int64_t& out) {
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    f.SetKey(&no, 4);
    ASSERT_EQ(f.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    out = Balance(rec);
    ASSERT_EQ(Tx(B_ABORT_TRAN), B_NO_ERROR);
  };
  struct Case {
    const char* what;
    bool turn;
  };
  for (const Case c : {Case{"record", false}, Case{"turn", true}}) {
    SCOPED_TRACE(c.what);
    int64_t before = 0;
    balance(before);
    int via[2];
    ASSERT_EQ(pipe(via), 0);
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    f.SetKey(&no, 4);
    ASSERT_EQ(f.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), before);
    if (c.turn) {
      ASSERT_EQ(f.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
    }
    ASSERT_EQ(f.Update(Account(1, before + 50)), B_NO_ERROR);
    const pid_t child = Waiter(f.name, via[1], [&](File& g) {
      return c.turn ? g.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0) : B_NO_ERROR;
    });
    close(via[1]);
    int pid = 0;
    ASSERT_EQ(read(via[0], &pid, sizeof pid), ssize_t(sizeof pid));
    close(via[0]);
    EXPECT_TRUE(WaitsForALock(pid));
    ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
    EXPECT_TRUE(Succeeded(child));
    int64_t after = 0;
    balance(after);
    EXPECT_EQ(after, before + 60) << "both changes kept";
  }
}

// A read made after a lock is granted sees every commit made before it:
// a page read before (here the last number of another file, as a window
// proposes it) answers no read after the file's turn or a locked read,
// although the other workstation's commit came while this transaction was
// open and no notice of it arrives until it ends.
TEST_F(ServerTest, APageReadBeforeALockAnswersNoReadAfterIt) {
  File conti(dir / "Conti.Btr"), numeri(dir / "Numeri.Btr");
  Make(conti, 2);
  Make(numeri, 5);
  std::vector<uint8_t> rec;
  const std::string name = numeri.name;
  for (const bool turn : {true, false}) {
    SCOPED_TRACE(turn ? "turn" : "record");
    ASSERT_EQ(numeri.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
    const int32_t last = Get32(rec.data());
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    ASSERT_EQ(conti.Insert(Account(100 + last, 1)), B_NO_ERROR);  // the server's transaction is open
    ASSERT_TRUE(Succeeded(Spawn([&] {
      File g(name);
      if (g.Open() != B_NO_ERROR || g.Insert(Account(last + 1, 7)) != B_NO_ERROR) return 1;
      return g.Close() == B_NO_ERROR ? 0 : 2;
    })));
    int32_t no = 1;
    conti.SetKey(&no, 4);
    if (turn)
      ASSERT_EQ(conti.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
    else
      ASSERT_EQ(conti.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    ASSERT_EQ(numeri.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
    EXPECT_EQ(Get32(rec.data()), last + 1);
    EXPECT_EQ(numeri.Insert(Account(last + 2, 1)), B_NO_ERROR);
    ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  }
  EXPECT_EQ(Walk(numeri, B_GET_GT_OR_EQ, 5, B_GET_NEXT, 5), "5:100 6:7 7:1 8:7 9:1 st9");
}

// What a lock costs the reads after it: the statement granting it asks
// which files a commit wrote since their pages were read, and only those
// are read again. Another process changes one of two files after this one
// filled its pages, by a write of its own and by a transaction of its own,
// each committed while this transaction is open: after the file's turn or
// a locked record, the changed file's records read are the stored ones,
// and the other file's pages answer without a statement, as do both
// files' pages after this process's own commit and its own write outside
// a transaction.
TEST_F(ServerTest, ALockReadsAgainOnlyTheFilesACommitWroteSinceTheirPages) {
  File conti(dir / "Conti.Btr"), numeri(dir / "Numeri.Btr"), fermi(dir / "Fermi.Btr");
  Make(conti, 2);
  Make(numeri, 5);
  Make(fermi, 30);
  std::vector<uint8_t> rec;
  const std::string name = numeri.name;
  struct Case {
    const char* what;
    bool turn;         // the file's turn, or a locked record
    bool transaction;  // the other process writes in a transaction of its own
  };
  int32_t balance = 100;
  for (const Case c : {Case{"turn, write", true, false}, Case{"record, transaction", false, true},
                       Case{"turn, transaction", true, true}, Case{"record, write", false, false}}) {
    SCOPED_TRACE(c.what);
    ++balance;
    ASSERT_EQ(Walk(fermi, B_GET_FIRST, 0, B_GET_NEXT, 40).substr(0, 6), "1:100 ");
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    ASSERT_EQ(conti.Insert(Account(100 + balance, 1)), B_NO_ERROR);  // the server's transaction is open
    ASSERT_TRUE(Succeeded(Spawn([&] {
      File g(name);
      std::vector<uint8_t> r;
      if (g.Open() != B_NO_ERROR || Read(g, 3, r) != B_NO_ERROR) return 1;
      if (c.transaction && Tx(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return 2;
      if (g.Update(Account(3, balance)) != B_NO_ERROR) return 3;
      if (c.transaction && Tx(B_END_TRAN) != B_NO_ERROR) return 4;
      return g.Close() == B_NO_ERROR ? 0 : 5;
    })));
    int32_t no = 1;
    conti.SetKey(&no, 4);
    if (c.turn)
      ASSERT_EQ(conti.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
    else
      ASSERT_EQ(conti.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    long long before = btr::ServerStatements();
    EXPECT_EQ(Walk(fermi, B_GET_FIRST, 0, B_GET_NEXT, 40).substr(0, 6), "1:100 ");
    EXPECT_EQ(btr::ServerStatements(), before) << "a file nobody wrote is not read again";
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), balance);
    ASSERT_EQ(numeri.Update(Account(3, balance, 1)), B_NO_ERROR);
    ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
    // This process's own commit and write leave the pages they wrote current.
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    ASSERT_EQ(Read(numeri, 4, rec), B_NO_ERROR);
    ASSERT_EQ(numeri.Update(Account(4, balance)), B_NO_ERROR);
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    ASSERT_EQ(conti.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    before = btr::ServerStatements();
    ASSERT_EQ(Read(numeri, 4, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), balance);
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    EXPECT_EQ(Get32(rec.data() + 12), 1);
    EXPECT_EQ(Walk(fermi, B_GET_FIRST, 0, B_GET_NEXT, 40).substr(0, 6), "1:100 ");
    EXPECT_EQ(btr::ServerStatements(), before);
    ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  }
}

// The check that no page read before a lock answers a read after it runs
// in every build: with the pages kept unasked, the read after the lock
// fails loudly and rolls the transaction back (nothing it wrote stays),
// instead of answering the record as it was before the other process's
// commit.
TEST_F(ServerTest, APageReadBeforeALockThatWouldAnswerAfterItFailsTheTransaction) {
  File conti(dir / "Conti.Btr");
  Make(conti, 2);
  std::vector<uint8_t> rec;
  struct Reset {
    ~Reset() { btr::SetAfterLock(btr::AfterLock::Ask); }
  } reset;
  for (const bool page : {true, false}) {
    SCOPED_TRACE(page ? "page" : "record read alone");
    // A file of each round's own: the notice of the other process's commit
    // in the round before may arrive at any moment of this one (after this
    // round's read, it drops what that read kept, and the read after the
    // lock then asks the server); it names the other round's file.
    File numeri(dir / (page ? "NumeriPagina.Btr" : "NumeriRecord.Btr"));
    Make(numeri, 5);
    const std::string name = numeri.name;
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    if (page)
      ASSERT_EQ(numeri.Get(B_GET_LAST, rec, 0), B_NO_ERROR);
    else
      ASSERT_EQ(Read(numeri, 5, rec), B_NO_ERROR);
    ASSERT_EQ(conti.Insert(Account(10, 1)), B_NO_ERROR);
    ASSERT_TRUE(Succeeded(Spawn([&] {
      File g(name);
      std::vector<uint8_t> r;
      if (g.Open() != B_NO_ERROR || Read(g, 5, r) != B_NO_ERROR) return 1;
      return g.Update(Account(5, 7)) == B_NO_ERROR && g.Close() == B_NO_ERROR ? 0 : 2;
    })));
    btr::SetAfterLock(btr::AfterLock::Stale);
    ASSERT_EQ(conti.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
    btr::SetAfterLock(btr::AfterLock::Ask);
    if (page)
      EXPECT_EQ(numeri.Get(B_GET_LAST, rec, 0), B_IO_ERROR);
    else
      EXPECT_EQ(Read(numeri, 5, rec), B_IO_ERROR);
    EXPECT_EQ(Tx(B_END_TRAN), B_IO_ERROR);
    EXPECT_EQ(Walk(conti, B_GET_FIRST, 0, B_GET_NEXT, 10), "1:100 2:100 st9");
    ASSERT_EQ(Read(numeri, 5, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), 7);
    ASSERT_EQ(numeri.Close(), B_NO_ERROR);
  }
}

// The table of a server file, as the server's log names it.
std::string TableOf(const File& f) {
  std::string root, rel;
  dataroot::Result why;
  if (!dataroot::pg::Split(f.name, root, rel)) return "";
  dataroot::pg::Conn c = dataroot::pg::Connect(root, why);
  if (!c) return "";
  dataroot::pg::Res r = dataroot::pg::Exec(c.get(), "SELECT id FROM orv_entry WHERE path = $1", {rel}, true);
  if (!dataroot::pg::Ok(r.get()) || PQntuples(r.get()) != 1) return "";
  return dataroot::pg::TableName(std::stoll(PQgetvalue(r.get(), 0, 0)));
}

// A commit written as the earlier version of the program writes, without
// counting it in orv_change, is seen by the next read after a lock: the
// server counts every write itself. The file's table, made before the
// server counted, gets its count when this process opens it; one whose
// count an earlier version made gets the count's condition.
TEST_F(ServerTest, ACommitOfAnEarlierVersionIsSeenByTheReadAfterALock) {
  File conti(dir / "Conti.Btr"), numeri(dir / "Numeri.Btr");
  Make(conti, 2);
  Make(numeri, 5);
  const std::string table = TableOf(numeri);
  ASSERT_FALSE(table.empty());
  const std::string address = pgtest::Address();
  auto admin = [&](const std::string& sql) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(address, why);
    if (!c) return std::string("no session");
    dataroot::pg::Res r = dataroot::pg::Query(c.get(), sql.c_str());
    return dataroot::pg::Ok(r.get()) ? std::string(PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "")
                                     : std::string(PQresultErrorMessage(r.get()));
  };
  const std::string counted =
      "SELECT count(*) FROM pg_trigger WHERE tgname = 'orv_count' AND tgrelid = '" + table + "'::regclass";
  ASSERT_EQ(numeri.Close(), B_NO_ERROR);
  ASSERT_EQ(admin("DROP TRIGGER orv_count ON " + table), "");
  ASSERT_EQ(admin(counted), "0");
  ASSERT_EQ(numeri.Open(), B_NO_ERROR);
  EXPECT_EQ(admin(counted), "1");
  // The trigger as first made (its function called on every statement of
  // every session) gets the condition that spares this program's sessions.
  const std::string other = TableOf(conti);
  const std::string spared = "SELECT count(*) FROM pg_trigger WHERE tgname = 'orv_count' AND tgqual IS NOT NULL"
                             " AND tgrelid IN ('" +
                             table + "'::regclass, '" + other + "'::regclass)";
  EXPECT_EQ(admin(spared), "2");
  ASSERT_EQ(conti.Close(), B_NO_ERROR);
  ASSERT_EQ(admin("DROP TRIGGER orv_count ON " + other +
                  "; CREATE TRIGGER orv_count AFTER INSERT OR UPDATE OR DELETE"
                  " OR TRUNCATE ON " +
                  other + " FOR EACH STATEMENT EXECUTE FUNCTION orv_count()"),
            "");
  EXPECT_EQ(admin(spared), "1");
  ASSERT_EQ(conti.Open(), B_NO_ERROR);
  EXPECT_EQ(admin(spared), "2");
  std::vector<uint8_t> rec;
  for (const bool turn : {true, false}) {
    SCOPED_TRACE(turn ? "turn" : "locked record");
    const int64_t balance = turn ? 77 : 78;
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    ASSERT_EQ(conti.Insert(Account(10 + int32_t(balance), 1)), B_NO_ERROR);
    // The earlier version: the record and its version, nothing more.
    ASSERT_TRUE(Succeeded(Spawn([&] {
      dataroot::Result why;
      dataroot::pg::Conn c = dataroot::pg::Connect(address, why);
      if (!c) return 1;
      dataroot::pg::Res set = dataroot::pg::Query(c.get(), "SET orv.counts = '0'");
      const std::vector<uint8_t> r = Account(3, balance);
      dataroot::pg::Res w = dataroot::pg::Exec(
          c.get(),
          ("UPDATE " + table + " SET rec = $1::bytea, ver = ver + 1 WHERE substr(rec, 1, 4) = substr($1::bytea, 1, 4)")
              .c_str(),
          {std::string(r.begin(), r.end())});
      if (!dataroot::pg::Ok(w.get())) std::fprintf(stderr, "%s\n", PQresultErrorMessage(w.get()));
      return dataroot::pg::Ok(set.get()) && dataroot::pg::Ok(w.get()) && std::string(PQcmdTuples(w.get())) == "1" ? 0
                                                                                                                  : 2;
    })));
    int32_t one = 1;
    conti.SetKey(&one, 4);
    if (turn)
      ASSERT_EQ(conti.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
    else
      ASSERT_EQ(conti.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), balance);
    ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  }
}

// A commit of another process whose notice has not reached this one yet:
// written and counted in orv_change in one transaction of a session of its
// own that sends no notice. Record no of the file behind table gets balance.
bool CommitUnheard(const std::string& table, int32_t no, int64_t balance) {
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  if (!c) return false;
  const std::vector<uint8_t> r = Account(no, balance);
  const std::string id = table.substr(5);  // orv_r<id>
  dataroot::pg::Res w =
      dataroot::pg::Exec(c.get(),
                         ("WITH s AS (SELECT set_config('orv.counts', '1', true)), w AS (UPDATE " + table +
                          " SET rec = $1::bytea, ver = ver + 1 WHERE substr(rec, 1, 4) = substr($1::bytea, 1, 4)"
                          " AND (SELECT true FROM s) RETURNING id) INSERT INTO orv_change (id, n) SELECT " +
                          id + ", 1 FROM w ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1")
                             .c_str(),
                         {std::string(r.begin(), r.end())});
  return dataroot::pg::Ok(w.get()) && std::string(PQcmdTuples(w.get())) == "1";
}

// A read outside a lock is answered from what was read before until the
// other process's notice arrives; after B_FRESH_READS it sees every
// commit finished before, notice or not, in a transaction too. Only the
// files a commit wrote are read again: one statement asks which, and the
// pages of the others answer without one.
TEST_F(ServerTest, FreshReadsSeeACommitWhoseNoticeHasNotArrived) {
  File numeri(dir / "Numeri.Btr"), fermi(dir / "Fermi.Btr");
  Make(numeri, 5);
  Make(fermi, 30);
  const std::string table = TableOf(numeri);
  ASSERT_FALSE(table.empty());
  std::vector<uint8_t> rec;
  for (const bool transaction : {false, true}) {
    SCOPED_TRACE(transaction ? "in a transaction" : "outside one");
    const int64_t balance = transaction ? 52 : 51;
    ASSERT_EQ(Walk(fermi, B_GET_FIRST, 0, B_GET_NEXT, 40).substr(0, 6), "1:100 ");
    ASSERT_EQ(Walk(numeri, B_GET_FIRST, 0, B_GET_NEXT, 10).substr(0, 6), "1:100 ");
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    if (transaction) {
      ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    }
    ASSERT_TRUE(CommitUnheard(table, 3, balance));
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), 100) << "the pages read before answer: the test shows nothing";
    long long before = btr::ServerStatements();
    EXPECT_EQ(Tx(B_FRESH_READS), B_NO_ERROR);
    EXPECT_EQ(btr::ServerStatements(), before + 1);
    before = btr::ServerStatements();
    EXPECT_EQ(Walk(fermi, B_GET_FIRST, 0, B_GET_NEXT, 40).substr(0, 6), "1:100 ");
    EXPECT_EQ(btr::ServerStatements(), before) << "a file nobody wrote is not read again";
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), balance);
    EXPECT_EQ(Walk(numeri, B_GET_FIRST, 0, B_GET_NEXT, 10).substr(0, 23),
              "1:100 2:100 3:" + std::to_string(balance) + " 4:100 ");
    // Nothing written since: nothing read again.
    EXPECT_EQ(Tx(B_FRESH_READS), B_NO_ERROR);
    before = btr::ServerStatements();
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    EXPECT_EQ(Walk(fermi, B_GET_FIRST, 0, B_GET_NEXT, 40).substr(0, 6), "1:100 ");
    EXPECT_EQ(btr::ServerStatements(), before);
    if (transaction) {
      ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
    }
    // Put back for the next round: this process's own write.
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    ASSERT_EQ(numeri.Update(Account(3, 100)), B_NO_ERROR);
  }
}

// Not a check: of ORV_MISURA_GIRI rounds (300), how many reads made right
// after another process committed find the record as it was before, read
// plainly and after B_FRESH_READS, and what B_FRESH_READS costs. Run by
// hand, beside load or not:
//   test_platform_btrieve --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Misura*'
TEST_F(ServerTest, DISABLED_MisuraLettureDopoUnCommitAltrove) {
  const char* giri = std::getenv("ORV_MISURA_GIRI");
  const int n = giri ? std::atoi(giri) : 300;
  File numeri(dir / "Numeri.Btr");
  Make(numeri, 5);
  const std::string name = numeri.name;
  int via[2], fatto[2];
  ASSERT_EQ(pipe(via), 0);
  ASSERT_EQ(pipe(fatto), 0);
  const pid_t altro = Spawn([&] {
    close(via[1]);
    close(fatto[0]);
    File g(name);
    if (g.Open() != B_NO_ERROR) return 1;
    std::vector<uint8_t> r;
    for (int32_t v; read(via[0], &v, sizeof v) == sizeof v;) {
      if (Read(g, 3, r) != B_NO_ERROR || g.Update(Account(3, v)) != B_NO_ERROR) return 2;
      if (write(fatto[1], "c", 1) != 1) return 3;
    }
    return 0;
  });
  close(via[0]);
  close(fatto[1]);
  std::vector<uint8_t> rec;
  int vecchie[2] = {0, 0};
  double costo = 0;
  for (int i = 0; i < 2 * n; ++i) {
    const bool fresca = i % 2 == 1;
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);  // a page held
    const int32_t v = 1000 + i;
    ASSERT_EQ(write(via[1], &v, sizeof v), ssize_t(sizeof v));
    char c;
    ASSERT_EQ(read(fatto[0], &c, 1), 1);
    if (fresca) {
      const auto t0 = std::chrono::steady_clock::now();
      ASSERT_EQ(Tx(B_FRESH_READS), B_NO_ERROR);
      costo += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    ASSERT_EQ(Read(numeri, 3, rec), B_NO_ERROR);
    if (Balance(rec) != v) ++vecchie[fresca];
  }
  close(via[1]);
  EXPECT_TRUE(Succeeded(altro));
  double carico[3] = {};
  if (FILE* l = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(l, "%lf %lf %lf", &carico[0], &carico[1], &carico[2]) != 3) carico[0] = -1;
    std::fclose(l);
  }
  std::printf("load %.1f: of %d reads right after another's commit, %d stale read plainly, %d after the fresh read"
              " (%.3f ms each)\n",
              carico[0], n, vecchie[0], vecchie[1], costo / n);
}

// Lines of the test server's log from offset `from` on that hold both texts.
std::vector<std::string> LogLines(std::streamoff from, const std::string& a, const std::string& b) {
  std::vector<std::string> out;
  std::ifstream in(pgtest::ReadState(pgtest::StateFile() + ".dir") + "/server.log");
  in.seekg(from);
  for (std::string line; std::getline(in, line);)
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) out.push_back(line);
  return out;
}
std::streamoff LogEnd() {
  std::ifstream in(pgtest::ReadState(pgtest::StateFile() + ".dir") + "/server.log", std::ios::ate);
  return in ? std::streamoff(in.tellg()) : 0;
}

// Statements are prepared once on a session: after a commit the server
// refused half way through the changes kept back (the statements of both
// files prepared, the second file's change refused), the next commit
// writes its changes without preparing them again, and the server's log
// tells of no statement that already exists.
TEST_F(ServerTest, AStatementPreparedBeforeARefusedCommitIsNotPreparedAgain) {
  File a(dir / "A.Btr"), b(dir / "B.Btr");
  Make(a, 1);
  Make(b, 1);
  const std::string ta = TableOf(a), tb = TableOf(b);
  ASSERT_FALSE(ta.empty());
  ASSERT_FALSE(tb.empty());
  const std::streamoff from = LogEnd();
  {
    dataroot::Result why;
    dataroot::pg::Conn admin = dataroot::pg::Connect(pgtest::Address(), why);
    ASSERT_TRUE(admin);
    const std::string refuse = "CREATE FUNCTION " + tb +
                               "_refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'refused'; "
                               "END$$; CREATE TRIGGER refuse BEFORE UPDATE ON " +
                               tb +
                               " FOR EACH ROW WHEN (get_byte(NEW.rec, 4) = 77) "
                               "EXECUTE FUNCTION " +
                               tb + "_refuse()";
    dataroot::pg::Res r = dataroot::pg::Query(admin.get(), refuse.c_str());
    ASSERT_TRUE(dataroot::pg::Ok(r.get())) << PQresultErrorMessage(r.get());
  }
  std::vector<uint8_t> rec;
  // Each record written once, then changed again (kept back until the commit).
  for (const int64_t last : {77, 79}) {
    SCOPED_TRACE(last);
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    for (File* f : {&a, &b}) {
      ASSERT_EQ(Read(*f, 1, rec), B_NO_ERROR);
      ASSERT_EQ(f->Update(Account(1, last - 1)), B_NO_ERROR);
      ASSERT_EQ(f->Update(Account(1, last)), B_NO_ERROR);
    }
    EXPECT_EQ(Tx(B_END_TRAN) == B_NO_ERROR, last == 79);
    if (last == 77) Tx(B_ABORT_TRAN);
  }
  for (File* f : {&a, &b}) {
    ASSERT_EQ(Read(*f, 1, rec), B_NO_ERROR);
    EXPECT_EQ(Balance(rec), 79);
  }
  // A statement's name begins with its table's.
  EXPECT_EQ(LogLines(from, "already exists", '"' + ta + '_'), std::vector<std::string>{});
  EXPECT_EQ(LogLines(from, "already exists", '"' + tb + '_'), std::vector<std::string>{});
}

// A record the transaction holds is read again, locked, without asking the
// server, as the transaction changed it; the next transaction, after a
// rollback or a commit, locks it on the server anew.
TEST_F(ServerTest, ALockedRecordIsReadAgainFromWhatTheTransactionHolds) {
  File f(dir / "Conti.Btr");
  Make(f, 2);
  std::vector<uint8_t> rec;
  int32_t no = 1;
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  const int64_t start = Balance(rec);
  for (const int16_t end : {int16_t(B_ABORT_TRAN), int16_t(B_END_TRAN)}) {
    SCOPED_TRACE(end);
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    f.SetKey(&no, 4);
    long long before = btr::ServerStatements();
    ASSERT_EQ(f.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    EXPECT_GT(btr::ServerStatements(), before) << "locked on the server";
    EXPECT_EQ(Balance(rec), start);
    ASSERT_EQ(f.Update(Account(1, start + 7)), B_NO_ERROR);
    f.SetKey(&no, 4);
    before = btr::ServerStatements();
    ASSERT_EQ(f.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
    EXPECT_EQ(btr::ServerStatements(), before);
    EXPECT_EQ(Balance(rec), start + 7);
    ASSERT_EQ(f.Update(Account(1, start + 10)), B_NO_ERROR);
    ASSERT_EQ(Tx(end), B_NO_ERROR);
  }
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), start + 10) << "the rolled-back change gone, the committed one kept";
}

// The work of ServerTest.AClerksRoleThatMayNotCreateWorksOnTheData on a
// database of its own, as the clerk's role and the owner.
void ClerkWork(const std::string& clerk, const std::string& owner,
               const std::function<std::string(const std::string&, const std::string&)>& admin, const std::string& db,
               const std::string& role) {
  auto make = [](File& f, int n) {
    Def d = AccountDef();
    ASSERT_EQ(f.Create(d), B_NO_ERROR);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(f.Insert(Account(i, 100)), B_NO_ERROR);
  };
  auto read = [](File& f, int32_t no, std::vector<uint8_t>& rec) {
    f.SetKey(&no, 4);
    return f.Get(B_GET_EQUAL, rec, 0);
  };
  // Nothing of the program's there yet, and a role that may not make it.
  EXPECT_EQ(File(dataroot::Join(clerk, "Conti.Btr")).Open(), B_NOT_PREPARED);
  std::vector<dataroot::Entry> entries;
  EXPECT_EQ(dataroot::List(clerk, entries), dataroot::Result::NotPrepared);
  EXPECT_NE(dataroot::Describe(dataroot::Result::NotPrepared, clerk).find("--copia-dati"), std::string::npos);
  // The owner's first session prepares it; the owner makes the company.
  ASSERT_EQ(dataroot::MakeFolder(dataroot::Join(owner, "ALFA")), dataroot::Result::Ok);
  File made(dataroot::Join(owner, "ALFA/Conti.Btr")), old(dataroot::Join(owner, "ALFA/Vecchio.Btr"));
  make(made, 3);
  make(old, 2);
  const std::string oldTable = TableOf(old);
  ASSERT_EQ(made.Close(), B_NO_ERROR);
  ASSERT_EQ(old.Close(), B_NO_ERROR);
  ASSERT_EQ(admin(db, "DROP TRIGGER orv_count ON " + oldTable), "");
  ASSERT_EQ(admin(db, "REVOKE CREATE ON SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA public TO " + role +
                          "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + role +
                          "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role),
            "");
  const std::streamoff from = LogEnd();
  File conti(dataroot::Join(clerk, "ALFA/Conti.Btr")), vecchio(dataroot::Join(clerk, "ALFA/Vecchio.Btr"));
  ASSERT_EQ(conti.Open(), B_NO_ERROR);
  ASSERT_EQ(vecchio.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec;
  ASSERT_EQ(read(conti, 1, rec), B_NO_ERROR);
  EXPECT_EQ(conti.Update(Account(1, 150)), B_NO_ERROR);
  EXPECT_EQ(conti.Insert(Account(9, 9)), B_NO_ERROR);
  ASSERT_EQ(read(conti, 2, rec), B_NO_ERROR);
  EXPECT_EQ(conti.Delete(), B_NO_ERROR);
  const std::string counted = "SELECT n FROM orv_change WHERE id = " + oldTable.substr(5);
  const std::string before = admin(db, counted);
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  int32_t three = 3;
  conti.SetKey(&three, 4);
  ASSERT_EQ(conti.Get(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(conti.Update(Account(3, 130)), B_NO_ERROR);
  EXPECT_EQ(vecchio.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
  EXPECT_EQ(vecchio.Insert(Account(5, 5)), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(admin(db, counted), std::to_string(std::stoll(before) + 1)) << "the commit counted";
  EXPECT_EQ(admin(db, "SELECT count(*) FROM pg_trigger WHERE tgname = 'orv_count' AND tgrelid = '" + oldTable +
                          "'::regclass"),
            "0");
  // The plain files of the root (users, pictures, layouts).
  ASSERT_EQ(dataroot::WriteFile(dataroot::Join(clerk, "ALFA/Nota.txt"), "Caff\xC3\xA8 a Citt\xC3\xA0 \xE2\x82\xAC"),
            dataroot::Result::Ok);
  std::string bytes;
  ASSERT_EQ(dataroot::ReadFile(dataroot::Join(clerk, "ALFA/Nota.txt"), bytes), dataroot::Result::Ok);
  EXPECT_EQ(bytes, "Caff\xC3\xA8 a Citt\xC3\xA0 \xE2\x82\xAC");
  EXPECT_EQ(LogLines(from, "permission denied", ""), std::vector<std::string>{});
  // The owner's data seen by the clerk's role.
  ASSERT_EQ(made.Open(), B_NO_ERROR);
  ASSERT_EQ(read(made, 3, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 130);
  EXPECT_EQ(read(made, 2, rec), B_KEY_VALUE_NOT_FOUND);
  ASSERT_EQ(made.Close(), B_NO_ERROR);
  // A file made by the owner after the grants, and none granted on it; a
  // file the clerk would create.
  File later(dataroot::Join(owner, "ALFA/Dopo.Btr"));
  make(later, 1);
  ASSERT_EQ(later.Close(), B_NO_ERROR);
  File dopo(dataroot::Join(clerk, "ALFA/Dopo.Btr"));
  ASSERT_EQ(dopo.Open(), B_NO_ERROR);
  EXPECT_EQ(read(dopo, 1, rec), B_NO_RIGHTS);
  Def d = AccountDef();
  EXPECT_EQ(File(dataroot::Join(clerk, "ALFA/Nuovo.Btr")).Create(d), B_OWNER_ONLY);
  EXPECT_EQ(dataroot::Exists(dataroot::Join(owner, "ALFA/Nuovo.Btr")), false);
  EXPECT_EQ(dataroot::MayCreate(clerk), dataroot::Result::OwnerOnly);
  EXPECT_EQ(dataroot::MayCreate(owner), dataroot::Result::Ok);
  EXPECT_NE(dataroot::Describe(dataroot::Result::NoRights, clerk).find("GRANT SELECT, INSERT, UPDATE, DELETE"),
            std::string::npos);
}

// A clerk's login whose role the administrator granted only the use of the
// schema and the reading and writing of the tables and their sequences
// works on the data: no statement of its sessions makes or changes a table
// (the server logs no refusal), a commit is counted, and a table an
// earlier version made without the server's count is left as it is.
// What such a role cannot do is said with what the administrator must
// do: a database nobody prepared, a file to create, a table not granted.
TEST_F(ServerTest, AClerksRoleThatMayNotCreateWorksOnTheData) {
  const std::string tag = std::to_string(getpid());
  const std::string role = "orv_impiegato_" + tag, db = "orv_ruoli_" + tag;
  const std::string address = pgtest::Address();
  const std::string port = address.substr(address.rfind(':') + 1, address.rfind('/') - address.rfind(':') - 1);
  std::string socket = pgtest::ReadState(pgtest::StateFile() + ".dir");
  for (size_t at = socket.find('/'); at != std::string::npos; at = socket.find('/', at)) socket.replace(at, 1, "%2F");
  // The test server lets any role in through its socket (no password).
  auto on = [&](const std::string& user) { return "postgresql://" + user + "@" + socket + ":" + port + "/" + db; };
  auto admin = [&](const std::string& database, const std::string& sql) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(address.substr(0, address.rfind('/') + 1) + database, why);
    if (!c) return std::string("no session");
    dataroot::pg::Res r = dataroot::pg::Query(c.get(), sql.c_str());
    return dataroot::pg::Ok(r.get()) ? std::string(PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "")
                                     : std::string(PQresultErrorMessage(r.get()));
  };
  ASSERT_EQ(admin("orvtest", "CREATE ROLE " + role + " LOGIN"), "");
  struct Away {
    std::function<void()> f;
    ~Away() { f(); }
  } away{[&] {
    Tx(B_RESET);
    admin("orvtest", "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    admin("orvtest", "DROP ROLE IF EXISTS " + role);
  }};
  ASSERT_EQ(admin("orvtest", "CREATE DATABASE " + db), "");
  // In a process of its own: its sessions end with it, before the database goes.
  ASSERT_TRUE(Succeeded(Spawn([&] {
    ClerkWork(on(role), on("orv"), admin, db, role);
    return ::testing::Test::HasFailure() ? 1 : 0;
  })));
}

// A database of its own and login roles for it, dropped at the end; the
// test server lets any role in through its socket (no password).
struct RolesAndDatabase {
  explicit RolesAndDatabase(std::vector<std::string> names) : roles(std::move(names)) {
    const std::string address = pgtest::Address();
    port = address.substr(address.rfind(':') + 1, address.rfind('/') - address.rfind(':') - 1);
    socket = pgtest::ReadState(pgtest::StateFile() + ".dir");
    for (size_t at = socket.find('/'); at != std::string::npos; at = socket.find('/', at)) socket.replace(at, 1, "%2F");
    db = "orv_ruoli_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    for (auto& r : roles) r += "_" + std::to_string(getpid());
    for (const auto& r : roles) ok = ok && Admin("orvtest", "CREATE ROLE " + r + " LOGIN") == "";
    ok = ok && Admin("orvtest", "CREATE DATABASE " + db) == "";
  }
  ~RolesAndDatabase() {
    Tx(B_RESET);
    Admin("orvtest", "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    for (const auto& r : roles) Admin("orvtest", "DROP ROLE IF EXISTS " + r);
  }
  std::string On(const std::string& user) const {
    return "postgresql://" + user + "@" + socket + ":" + port + "/" + db;
  }
  // A statement of the test server's own login; its first value, or the error.
  static std::string Admin(const std::string& database, const std::string& sql) {
    const std::string address = pgtest::Address();
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(address.substr(0, address.rfind('/') + 1) + database, why);
    if (!c) return std::string("no session");
    dataroot::pg::Res r = dataroot::pg::Query(c.get(), sql.c_str());
    return dataroot::pg::Ok(r.get()) ? std::string(PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "")
                                     : std::string(PQresultErrorMessage(r.get()));
  }
  static inline int made = 0;
  std::vector<std::string> roles;
  std::string port, socket, db;
  bool ok = true;
};

// A login the administrator granted too little is told the right it lacks
// and what to grant, never that a folder is not there or a disk failed:
// one without the use of the schema, one with it and no table granted.
TEST_F(ServerTest, ALoginMissingAGrantIsToldWhichRightIsMissing) {
  RolesAndDatabase s({"orv_senza_schema", "orv_senza_tabelle"});
  ASSERT_TRUE(s.ok);
  const std::string senzaSchema = s.On(s.roles[0]), senzaTabelle = s.On(s.roles[1]);
  auto work = [&] {
    // The owner's data: a company folder and a file.
    EXPECT_EQ(dataroot::MakeFolder(dataroot::Join(s.On("orv"), "ALFA")), dataroot::Result::Ok);
    File f(dataroot::Join(s.On("orv"), "ALFA/Conti.Btr"));
    Def d = AccountDef();
    EXPECT_EQ(f.Create(d), B_NO_ERROR);
    EXPECT_EQ(RolesAndDatabase::Admin(
                  s.db, "REVOKE ALL ON SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA public TO " + s.roles[1]),
              "");
    struct Case {
      std::string login;
      dataroot::Result why;
      int16_t status;
      const char* grant;
    };
    for (const Case& c : {Case{senzaSchema, dataroot::Result::NoSchema, B_NO_SCHEMA, "GRANT USAGE ON SCHEMA public"},
                          Case{senzaTabelle, dataroot::Result::NoRights, B_NO_RIGHTS,
                               "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES"}}) {
      SCOPED_TRACE(c.login);
      std::vector<dataroot::Entry> entries;
      EXPECT_EQ(dataroot::List(dataroot::Join(c.login, "ALFA"), entries), c.why);
      EXPECT_EQ(dataroot::List(c.login, entries), c.why);
      EXPECT_EQ(File(dataroot::Join(c.login, "ALFA/Conti.Btr")).Open(), c.status);
      EXPECT_NE(dataroot::Describe(c.why, c.login).find(c.grant), std::string::npos);
    }
    return ::testing::Test::HasFailure() ? 1 : 0;
  };
  ASSERT_TRUE(Succeeded(Spawn(work)));
}

// Eight programs starting at once on a database nobody prepared yet all
// open it: each one racing to make the catalogue, the count or its
// function takes the other's as made. To line the racers up, a session
// of the test makes the catalogue and commits only once all eight wait
// for it: they then go on to the count at the same moment.
TEST_F(ServerTest, FirstConnectionsAtOnceToAnUnpreparedDatabaseAllOpen) {
  constexpr int kRounds = 8, kProcesses = 8;
  for (int round = 0; round < kRounds; ++round) {
    RolesAndDatabase s({});
    ASSERT_TRUE(s.ok);
    // A plain session (the program's own would prepare the database).
    std::unique_ptr<PGconn, decltype(&PQfinish)> held(PQconnectdb(s.On("orv").c_str()), PQfinish);
    ASSERT_EQ(PQstatus(held.get()), CONNECTION_OK) << PQerrorMessage(held.get());
    auto run = [&](const char* sql) {
      dataroot::pg::Res r(PQexec(held.get(), sql));
      return dataroot::pg::Ok(r.get()) ? std::string() : std::string(PQresultErrorMessage(r.get()));
    };
    ASSERT_EQ(run("BEGIN; CREATE TABLE orv_entry (id bigserial PRIMARY KEY, path text NOT NULL UNIQUE,"
                  " kind char(1) NOT NULL, data bytea, def bytea)"),
              "");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> pids;
    auto start = [&] {
      close(go[1]);
      char c;
      (void)!read(go[0], &c, 1);  // all released at once
      dataroot::Result why = dataroot::Result::Failed;
      dataroot::pg::Conn conn = dataroot::pg::Connect(s.On("orv"), why);
      if (!conn) std::fprintf(stderr, "refused: %s\n", dataroot::Describe(why, s.On("orv")).c_str());
      return conn ? 0 : 1;
    };
    for (int i = 0; i < kProcesses; ++i) pids.push_back(Spawn(start));
    close(go[0]);
    close(go[1]);
    // Every racer waits for the catalogue being made.
    const std::string waiting =
        "SELECT count(*) FROM pg_stat_activity WHERE datname = '" + s.db + "' AND wait_event_type = 'Lock'";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (RolesAndDatabase::Admin("orvtest", waiting) != std::to_string(kProcesses) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(RolesAndDatabase::Admin("orvtest", waiting), std::to_string(kProcesses));
    ASSERT_EQ(run("COMMIT"), "");
    int opened = 0;
    for (pid_t p : pids) opened += Succeeded(p) ? 1 : 0;
    EXPECT_EQ(opened, kProcesses) << "round " << round;
  }
}

// What the server itself refuses at a write has the status of its cause,
// as a local disk's: a server or transaction that may only read (a
// database made read-only, for real), its disk full, an I/O error of its
// disk (raised by a trigger with the server's own state). Outside a
// transaction and inside one, whose end answers the same; nothing written.
TEST_F(ServerTest, WhatTheServerRefusesAtAWriteHasTheStatusOfItsCause) {
  RolesAndDatabase s({});
  ASSERT_TRUE(s.ok);
  // In a process of its own, as the program is: its sessions go with it,
  // before the database does.
  auto body = [&] {
    File conti(dataroot::Join(s.On("orv"), "Conti.Btr")), numeri(dataroot::Join(s.On("orv"), "Numeri.Btr"));
    Make(conti, 2);
    Make(numeri, 2);
    const std::string table = TableOf(conti);
    ASSERT_FALSE(table.empty());
    ASSERT_EQ(
        RolesAndDatabase::Admin(s.db, "CREATE FUNCTION orv_rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                      "RAISE EXCEPTION 'rifiutato' USING ERRCODE = TG_ARGV[0]; END $$"),
        "");
    struct Caso {
      const char* nome;
      const char* state;  // raised by the trigger; none: the database made read-only
      int16_t status;
    };
    for (const Caso& c : {Caso{"read-only", nullptr, B_ACCESS_DENIED}, Caso{"disk full", "53100", B_DISK_FULL},
                          Caso{"I/O error", "58030", B_IO_ERROR}}) {
      SCOPED_TRACE(c.nome);
      const std::string fault = c.state ? "CREATE TRIGGER orv_rifiuto BEFORE INSERT OR UPDATE OR DELETE ON " + table +
                                              " FOR EACH ROW EXECUTE FUNCTION orv_rifiuta('" + c.state + "')"
                                        : "ALTER DATABASE " + s.db + " SET default_transaction_read_only = on";
      const std::string healed = c.state ? "DROP TRIGGER orv_rifiuto ON " + table
                                         : "ALTER DATABASE " + s.db + " RESET default_transaction_read_only";
      // A database read-only is changed from another one.
      const std::string on = c.state ? s.db : "orvtest";
      ASSERT_EQ(RolesAndDatabase::Admin(on, fault), "");
      // Sessions opened again take the database's setting, said as the
      // files' (a server that takes only reads).
      ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
      bool soloLettura = !c.state;
      EXPECT_EQ(BtrReadOnly(conti.pos, &soloLettura), B_NO_ERROR);
      EXPECT_EQ(soloLettura, !c.state);
      EXPECT_EQ(conti.Insert(Account(9, 1)), c.status);
      ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
      std::vector<uint8_t> rec;
      int16_t st = Read(numeri, 1, rec);
      if (st == B_NO_ERROR) st = numeri.Update(Account(1, Balance(rec) + 5));
      if (st == B_NO_ERROR) st = Read(conti, 1, rec);
      if (st == B_NO_ERROR) st = conti.Update(Account(1, Balance(rec) - 5));
      if (st == B_NO_ERROR)
        st = Tx(B_END_TRAN);
      else
        EXPECT_EQ(Tx(B_END_TRAN), c.status) << "its end answers the same";
      EXPECT_EQ(st, c.status);
      EXPECT_EQ(Tx(B_END_TRAN), B_NO_TRANSACTION);
      ASSERT_EQ(RolesAndDatabase::Admin(on, healed), "");
      ASSERT_TRUE(pgtest::EndSessions(btr::ServerSessionPids()));
      for (File* f : {&conti, &numeri})
        for (int32_t no : {1, 2}) {
          ASSERT_EQ(Read(*f, no, rec), B_NO_ERROR);
          EXPECT_EQ(Balance(rec), 100) << f->name << " " << no;
        }
      EXPECT_EQ(Read(conti, 9, rec), B_KEY_VALUE_NOT_FOUND);
    }
  };
  ASSERT_TRUE(Succeeded(Spawn([&] {
    body();
    return ::testing::Test::HasFailure() ? 1 : 0;
  })));
}

}  // namespace
}  // namespace server
