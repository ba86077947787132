// Record engine under attack and accident: journals planted, forged, huge
// or linked beside a data file; an interrupted commit recovered from
// another path of its folder; journals that cannot be read; damaged file
// contents and operation codes that are not operations.
#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <chrono>
#include <memory>
#include <thread>

#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "FileSnapshot.h"

using namespace bt;
namespace fs = std::filesystem;

namespace journal {
namespace {

int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool Has(File& f, int32_t id) {
  std::vector<uint8_t> rec;
  f.SetKey(&id, 4);
  return f.Get(B_GET_EQUAL, rec, 0) == B_NO_ERROR;
}

// The journal key a data file keeps, read with SQLite from the closed file.
std::string KeyOf(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string key;
  if (sqlite3_prepare_v2(db, "SELECT jkey FROM orv_meta", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    key.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return key;
}

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Builds journal bytes the way the engine lays them out, sealed with a key:
// what someone who knows the key could forge.
struct Forge {
  std::string body;
  Forge& U64(uint64_t v) {
    body.append(reinterpret_cast<const char*>(&v), 8);
    return *this;
  }
  Forge& Text(const std::string& t) {
    U64(t.size());
    body += t;
    return *this;
  }
  std::string Sealed(const char* magic, const std::string& key) const {
    std::string s(magic, 8);
    s += body;
    unsigned char h[32];
    crypto_generichash(h, 32, reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                       key.empty() ? nullptr : reinterpret_cast<const unsigned char*>(key.data()), key.size());
    s.append(reinterpret_cast<const char*>(h), 32);
    return s + "ORVBTEND";
  }
};
constexpr char kJ[] = "ORVBTJ02";
constexpr char kS[] = "ORVBTS02";
const std::string kSuper = ".orvtx-0123456789abcdef0123456789abcdef.sj";

// Files of a small root: two in ALFA, one in COMUNE, each with record 1.
class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "ALFA");
    fs::create_directories(root / "COMUNE");
    for (const char* n : {"ALFA/A.Btr", "ALFA/B.Btr", "COMUNE/C.Btr"}) {
      names.push_back(root / n);
      File f(names.back());
      Def d = CounterDef();
      ASSERT_EQ(f.Create(d), B_NO_ERROR);
      ASSERT_EQ(f.Open(), B_NO_ERROR);
      ASSERT_EQ(f.Insert(Rec(1, "base")), B_NO_ERROR);
      ASSERT_EQ(f.Close(), B_NO_ERROR);
    }
  }
  void TearDown() override {
    Tx(B_RESET);
    btr::SetCommitHook(nullptr);
  }

  // A child writes record 2 into every file in one transaction and is
  // killed at the commit stage given (0 = journals written, n = n files
  // committed).
  void InterruptCommit(int stage) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      static int killAt;
      killAt = stage;
      btr::SetCommitHook([](int s) {
        if (s == killAt) raise(SIGKILL);
      });
      std::vector<std::unique_ptr<File>> files;
      for (const auto& n : names) {
        files.push_back(std::make_unique<File>(n));
        if (files.back()->Open() != B_NO_ERROR) _exit(3);
      }
      if (Tx(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) _exit(4);
      for (auto& f : files)
        if (f->Insert(Rec(2, "tx")) != B_NO_ERROR) _exit(5);
      Tx(B_END_TRAN);
      _exit(6);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
  }
  std::vector<std::string> Leftovers(const fs::path& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file() && e.path().extension() != ".Btr")
        out.push_back(e.path().filename().string());
      else if (e.is_symlink())
        out.push_back(e.path().filename().string());
    return out;
  }
  // Opens every file; all hold record 2 or none does; no journal is left.
  void ExpectWholeOrAbsent(const std::vector<std::string>& paths, bool committed) {
    for (const auto& n : paths) {
      File f(n);
      ASSERT_EQ(f.Open(), B_NO_ERROR) << n;
      EXPECT_TRUE(Has(f, 1)) << n;
      EXPECT_EQ(Has(f, 2), committed) << n;
      auto a = f.Stat();
      EXPECT_EQ(Get32(a.data() + 6), committed ? 2 : 1) << n;
      f.Close();
    }
  }

  TempDir tmp;
  fs::path root = tmp.path / "Dati";
  fs::path victim = tmp.path / "casa";
  std::vector<std::string> names;
};

TEST_F(JournalTest, PlantedJournalsAreNeitherAppliedNorFollowed) {
  fs::create_directories(victim);
  WriteAll(victim / "ricordo.txt", "Città, Caffè, € 10");
  const std::string a = names[0];
  const std::string key = KeyOf(a);
  ASSERT_EQ(key.size(), 32u);
  const std::string victimFile = (victim / "ricordo.txt").string();
  const std::string superPath = (root / "ALFA" / kSuper).string();
  auto journal = [&](const std::string& superName, uint64_t startMax, uint64_t rows, const std::string& rowBytes,
                     const std::string& name = "A.Btr") {
    Forge f;
    f.Text(name).Text(superName).U64(startMax).U64(rows);
    f.body += rowBytes;
    return f.Sealed(kJ, key);
  };
  auto row = [](int64_t id, const std::vector<uint8_t>& img) {
    Forge f;
    f.U64(uint64_t(id)).Text(std::string(img.begin(), img.end()));
    return f.body;
  };
  const std::string forgedImage = row(1, Rec(1, "FALSO"));
  // A journal naming the file that decides its transaction.
  auto decided = [&](const std::string& decider, const std::string& tx) {
    Forge f;
    f.Text("A.Btr").Text(decider).Text(tx).U64(1).U64(1);
    f.body += forgedImage;
    return f.Sealed("ORVBTJ03", key);
  };
  const std::string tx(32, 'a');
  const std::string superListingA = Forge().U64(1).Text("A.Btr").Sealed(kS, {});
  const std::string superListingB = Forge().U64(1).Text("B.Btr").Sealed(kS, {});

  struct Case {
    const char* what;
    std::string journal;     // bytes of A.Btr-txj, unless link
    std::string link;        // the journal is a symbolic link to this
    std::string super;       // bytes of the super-journal, if any
    bool superLink = false;  // the super-journal is a link to the victim
    int16_t status;
  } cases[] = {
      {"garbage with a trailer", std::string(100, 'x') + "ORVBTEND", "", "", false, B_JOURNAL_REFUSED},
      {"old format naming a file to delete", "ORVBTJ01" + Forge().Text(victimFile).body + std::string(24, '\0'), "", "",
       false, B_NO_ERROR},
      {"link to a file elsewhere", "", victimFile, "", false, B_JOURNAL_REFUSED},
      {"sealed without the key", Forge().Text("A.Btr").Text(kSuper).U64(1).U64(1).Text("").Sealed(kJ, {}), "",
       superListingA, false, B_JOURNAL_REFUSED},
      {"absolute super-journal path", journal(victimFile, 1, 0, ""), "", "", false, B_JOURNAL_REFUSED},
      {"super-journal name not ours", journal("../../casa/ricordo.txt", 1, 0, ""), "", "", false, B_JOURNAL_REFUSED},
      {"huge text length", Forge().Text("A.Btr").U64(~uint64_t(0) - 4).Sealed(kJ, key), "", "", false,
       B_JOURNAL_REFUSED},
      {"huge row count", journal(kSuper, 1, uint64_t(1) << 62, ""), "", superListingA, false, B_JOURNAL_REFUSED},
      {"huge image length", journal(kSuper, 1, 1, Forge().U64(1).U64(~uint64_t(0)).body), "", superListingA, false,
       B_JOURNAL_REFUSED},
      {"image of a row born later", journal(kSuper, 1, 1, row(5, Rec(5, "FALSO"))), "", superListingA, false,
       B_JOURNAL_REFUSED},
      {"image of the wrong length", journal(kSuper, 1, 1, row(1, std::vector<uint8_t>(7, 'x'))), "", superListingA,
       false, B_JOURNAL_REFUSED},
      {"journal of another file", journal(kSuper, 1, 1, forgedImage, "B.Btr"), "", superListingA, false,
       B_JOURNAL_REFUSED},
      {"super-journal not listing the file", journal(kSuper, 1, 1, forgedImage), "", superListingB, false,
       B_JOURNAL_REFUSED},
      {"super-journal a link", journal(kSuper, 1, 1, forgedImage), "", "", true, B_JOURNAL_REFUSED},
      {"decider not a data file", decided("../../casa/ricordo.txt", tx), "", "", false, B_JOURNAL_REFUSED},
      {"decider by absolute path", decided((root / "ALFA" / "B.Btr").string(), tx), "", "", false, B_JOURNAL_REFUSED},
      {"decider the file itself", decided("A.Btr", tx), "", "", false, B_JOURNAL_REFUSED},
      {"transaction name not ours", decided("B.Btr", "../" + std::string(29, 'a')), "", "", false, B_JOURNAL_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadAll(a);
    const std::string jp = a + "-txj";
    if (!c.link.empty())
      fs::create_symlink(c.link, jp);
    else
      WriteAll(jp, c.journal);
    if (!c.super.empty()) WriteAll(superPath, c.super);
    if (c.superLink) fs::create_symlink(victimFile, superPath);
    File f(a);
    EXPECT_EQ(f.Open(), c.status);
    f.Close();
    EXPECT_EQ(ReadAll(victimFile), "Città, Caffè, € 10") << "a file elsewhere was touched";
    EXPECT_EQ(ReadAll(a), before) << "the data file changed";
    EXPECT_EQ(fs::is_symlink(jp) || fs::exists(jp), c.status != B_NO_ERROR) << "a refused journal stays";
    std::error_code ec;
    fs::remove(jp, ec);
    fs::remove(superPath, ec);
    File again(a);
    ASSERT_EQ(again.Open(), B_NO_ERROR);
    std::vector<uint8_t> rec;
    int32_t one = 1;
    again.SetKey(&one, 4);
    ASSERT_EQ(again.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
    EXPECT_EQ(rec, Rec(1, "base"));
    again.Close();
  }
}

TEST_F(JournalTest, RealJournalChangedByOneByteOrMovedToAnotherFileIsRefused) {
  InterruptCommit(1);  // A committed, B and C not
  const std::string ja = names[0] + "-txj", jb = names[1] + "-txj";
  ASSERT_TRUE(fs::exists(ja) && fs::exists(jb));
  const std::string realA = ReadAll(ja), realB = ReadAll(jb);
  // An image byte changed: the hash no longer matches.
  std::string changed = realA;
  changed[changed.size() - 50] ^= 0x20;
  WriteAll(ja, changed);
  File a(names[0]);
  EXPECT_EQ(a.Open(), B_JOURNAL_REFUSED);
  // B's journal put beside A: made with B's key, refused.
  WriteAll(ja, realB);
  EXPECT_EQ(a.Open(), B_JOURNAL_REFUSED);
  // The real journals recover the transaction whole.
  WriteAll(ja, realA);
  ExpectWholeOrAbsent(names, false);
  EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(JournalTest, JournalCutShortStillLeavesEveryFileAsBefore) {
  InterruptCommit(1);  // A committed, B and C not
  // B's journal cut short, as by a stop while it was written: B was not
  // committed, so it is right as it is; A is put back from its own.
  const std::string jb = names[1] + "-txj";
  const std::string bytes = ReadAll(jb);
  WriteAll(jb, bytes.substr(0, bytes.size() - 5));
  ExpectWholeOrAbsent(names, false);
  EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(JournalTest, InterruptedCommitRecoversWholeFromAnotherPathOfTheFolder) {
  for (int stage : {1, 2}) {
    SCOPED_TRACE(stage);
    InterruptCommit(stage);
    // The same folder reached by another path: a copy restored elsewhere.
    const fs::path moved = tmp.path / ("Altrove" + std::to_string(stage));
    fs::rename(root, moved);
    std::vector<std::string> there;
    for (const auto& n : names) there.push_back((moved / fs::path(n).lexically_relative(root)).string());
    ExpectWholeOrAbsent(there, false);
    EXPECT_TRUE(Leftovers(moved).empty());
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
    fs::rename(moved, root);
  }
}

TEST_F(JournalTest, JournalsAreMadeExclusivelyWithTheDataFilesPermissions) {
  for (const auto& n : names) fs::permissions(n, fs::perms(0640));
  InterruptCommit(0);
  std::vector<std::string> made;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || (name.substr(name.size() - 4) != "-txj" && e.path().extension() != ".sj")) continue;
    made.push_back(e.path().filename().string());
    if (e.is_regular_file()) {
      EXPECT_EQ(fs::status(e.path()).permissions(), fs::perms(0640)) << e.path();
    }
  }
  EXPECT_EQ(made.size(), names.size() - 1) << "a journal for each file but the last, which decides";
  ExpectWholeOrAbsent(names, false);
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);

  // A link planted where a journal goes: the commit fails, the link's
  // target stays as it was, and no file keeps the transaction.
  fs::create_directories(victim);
  const std::string target = (victim / "ricordo.txt").string();
  WriteAll(target, "Città, Caffè, € 10");
  {
    std::vector<std::unique_ptr<File>> files;
    for (const auto& n : names) {
      files.push_back(std::make_unique<File>(n));
      ASSERT_EQ(files.back()->Open(), B_NO_ERROR);
    }
    fs::create_symlink(target, names[1] + "-txj");
    ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
    for (auto& f : files) ASSERT_EQ(f->Insert(Rec(2, "tx")), B_NO_ERROR);
    EXPECT_EQ(Tx(B_END_TRAN), B_IO_ERROR);
    EXPECT_FALSE(Has(*files[0], 2));
    EXPECT_FALSE(Has(*files[2], 2));
  }
  EXPECT_EQ(ReadAll(target), "Città, Caffè, € 10");
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  File b(names[1]);
  EXPECT_EQ(b.Open(), B_JOURNAL_REFUSED) << "the planted link keeps the file closed";
  EXPECT_TRUE(fs::is_symlink(names[1] + "-txj"));
  EXPECT_EQ(ReadAll(target), "Città, Caffè, € 10");
}

TEST_F(JournalTest, JournalThatCannotBeReadKeepsTheFileClosedAndStays) {
  InterruptCommit(1);
  // Our journals, byte for byte (SQLite's own may go on opening).
  auto journals = [&] {
    FileSnapshot s = FileSnapshot::Of(root);
    for (auto it = s.files.begin(); it != s.files.end();) {
      const std::string& n = it->first;
      bool ours = n.size() > 4 && (n.substr(n.size() - 4) == "-txj" || n.substr(n.size() - 3) == ".sj");
      it = ours ? std::next(it) : s.files.erase(it);
    }
    return s;
  };
  const FileSnapshot interrupted = journals();
  ASSERT_EQ(interrupted.files.size(), 2u);
  int refused = 0;
  // A child with only n descriptors free opens A: the data file, its
  // connection, the journal, then C (which decides) and its connection
  // need one each.
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipefd[0]);
      struct rlimit rl;
      getrlimit(RLIMIT_NOFILE, &rl);
      int highest = 0;
      for (int fd = 0; fd < 1024; ++fd)
        if (fcntl(fd, F_GETFD) != -1) highest = fd;
      rl.rlim_cur = rlim_t(highest + 1 + n);
      setrlimit(RLIMIT_NOFILE, &rl);
      std::vector<int> fill;
      for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) fill.push_back(fd);
      for (int i = 0; i < n && !fill.empty(); ++i) {
        close(fill.back());
        fill.pop_back();
      }
      File a(names[0]);
      int16_t st = a.Open();
      (void)!write(pipefd[1], &st, 2);
      _exit(0);
    }
    close(pipefd[1]);
    int16_t st = -1;
    ASSERT_EQ(read(pipefd[0], &st, 2), 2);
    close(pipefd[0]);
    waitpid(pid, nullptr, 0);
    if (st == B_NO_ERROR) break;  // enough descriptors: recovered
    // Not a bad name: the system is out of descriptors (or the journal
    // could not be read).
    if (n == 0) {
      EXPECT_EQ(st, B_FILE_TABLE_FULL);
    }
    EXPECT_TRUE(st == B_FILE_TABLE_FULL || st == B_IO_ERROR) << st;
    ++refused;
    // Nothing half applied: A holds what it committed while its journal
    // stays, or is restored whole (a sync that failed after the restore);
    // the journal of the other file stays.
    const bool journalA = fs::exists(names[0] + "-txj");
    FileSnapshot now = journals();
    now.files.erase("ALFA/A.Btr-txj");
    FileSnapshot others = interrupted;
    others.files.erase("ALFA/A.Btr-txj");
    EXPECT_EQ(others.Diff(now), "") << "status " << st << " lost a journal";
    sqlite3* db = nullptr;
    sqlite3_open_v2(names[0].c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM rec", -1, &q, nullptr);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), journalA ? 2 : 1);
    sqlite3_finalize(q);
    sqlite3_close(db);
  }
  EXPECT_GE(refused, 1) << "no run stopped at a journal it could not open";
  ExpectWholeOrAbsent(names, false);
  EXPECT_TRUE(Leftovers(root).empty());
}

TEST_F(JournalTest, InterruptedCommitIsDecidedByTheLastFilesRecord) {
  // C, written last, has no journal: its commit carries the transaction's
  // record. Killed before it (stage 2) the transaction is absent, after it
  // (stage 3, the journals still there) whole; C asked
  // closed, open in the recovering process, or held by another process.
  enum class Decider { Closed, OpenHere, HeldElsewhere };
  struct Case {
    int stage;
    Decider decider;
  } cases[] = {{2, Decider::Closed},
               {3, Decider::Closed},
               {2, Decider::OpenHere},
               {3, Decider::OpenHere},
               {3, Decider::HeldElsewhere}};
  for (const auto& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + ", decider " + std::to_string(int(c.decider)));
    const bool committed = c.stage == 3;
    InterruptCommit(c.stage);
    EXPECT_FALSE(fs::exists(names[2] + "-txj"));
    ASSERT_TRUE(fs::exists(names[0] + "-txj") && fs::exists(names[1] + "-txj"));
    // Our journals: A's and B's.
    auto ours = [&] {
      std::vector<std::string> out;
      for (const auto& n : Leftovers(root))
        if (n.size() > 4 && (n.substr(n.size() - 4) == "-txj" || n.substr(n.size() - 3) == ".sj")) out.push_back(n);
      std::sort(out.begin(), out.end());
      return out;
    };
    const std::vector<std::string> left = ours();
    ASSERT_EQ(left.size(), 2u);
    File c1(names[2]);
    if (c.decider == Decider::OpenHere) {
      ASSERT_EQ(c1.Open(), B_NO_ERROR);
      EXPECT_EQ(Has(c1, 2), committed);
    }
    if (c.decider == Decider::HeldElsewhere) {
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      pid_t holder = fork();
      ASSERT_GE(holder, 0);
      if (holder == 0) {
        File held(names[2]);
        const char ok = held.Open() == B_NO_ERROR ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
      }
      char ok = 0;
      ASSERT_EQ(read(ready[0], &ok, 1), 1);
      ASSERT_EQ(ok, 1);
      const std::string before = ReadAll(names[0]);
      File a(names[0]);
      EXPECT_EQ(a.Open(), B_FILE_LOCKED) << "decided without asking the last file";
      EXPECT_EQ(ReadAll(names[0]), before);
      EXPECT_EQ(ours(), left) << "a journal went while the transaction was undecided";
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
      close(ready[0]);
      close(ready[1]);
    }
    ExpectWholeOrAbsent({names[0], names[1]}, committed);
    if (c.decider == Decider::OpenHere) c1.Close();
    ExpectWholeOrAbsent({names[2]}, committed);
    EXPECT_TRUE(Leftovers(root).empty());
    // Back to record 1 alone, for the next case.
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
    if (committed) {
      for (const auto& n : names) {
        File f(n);
        ASSERT_EQ(f.Open(), B_NO_ERROR);
        std::vector<uint8_t> rec;
        int32_t two = 2;
        f.SetKey(&two, 4);
        ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
        ASSERT_EQ(f.Delete(), B_NO_ERROR);
      }
    }
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  }
}

TEST_F(JournalTest, JournalOfTheEarlierFormatIsRecoveredAndItsSuperJournalSwept) {
  // A transaction interrupted under the earlier format: A's journal names a
  // super-journal that lists A; record 2 came in and record 1 changed.
  {
    File a(names[0]);
    ASSERT_EQ(a.Open(), B_NO_ERROR);
    ASSERT_EQ(a.Insert(Rec(2, "tx")), B_NO_ERROR);
    int32_t one = 1;
    std::vector<uint8_t> rec;
    a.SetKey(&one, 4);
    ASSERT_EQ(a.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
    ASSERT_EQ(a.Update(Rec(1, "Caffè")), B_NO_ERROR);
    a.Close();
  }
  const std::vector<uint8_t> base = Rec(1, "base");
  Forge j;
  j.Text("A.Btr").Text(kSuper).U64(1).U64(1).U64(1).Text(std::string(base.begin(), base.end()));
  WriteAll(names[0] + "-txj", j.Sealed(kJ, KeyOf(names[0])));
  const std::string super = (root / "ALFA" / kSuper).string();
  const std::string superBytes = Forge().U64(1).Text("A.Btr").Sealed(kS, {});
  WriteAll(super, superBytes);
  {
    File a(names[0]);
    ASSERT_EQ(a.Open(), B_NO_ERROR);
    EXPECT_FALSE(Has(a, 2));
    std::vector<uint8_t> rec;
    int32_t one = 1;
    a.SetKey(&one, 4);
    ASSERT_EQ(a.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
    EXPECT_EQ(rec, base);
    a.Close();
  }
  EXPECT_TRUE(Leftovers(root).empty());
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  // As a recovery stopped after the last journal went: the super-journal
  // stays, and the next process's first open in the folder removes it.
  WriteAll(super, superBytes);
  pid_t pid = fork();
  if (pid == 0) {
    File a(names[0]);
    _exit(a.Open() == B_NO_ERROR ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(super));
}

TEST_F(JournalTest, DamagedContentsAreCheckedOnOpen) {
  struct Case {
    const char* what;
    std::string sql;
  } cases[] = {
      {"unique index missing", "DROP INDEX rec_k0"},
      {"index no longer unique", "DROP INDEX rec_k1; CREATE INDEX rec_k1 ON rec(k1)"},
      {"a trigger added", "CREATE TRIGGER t AFTER INSERT ON rec BEGIN DELETE FROM rec; END"},
      {"negative record count", "UPDATE orv_meta SET counts=x'FBFFFFFFFFFFFFFF01000000000000000100000000000000'"},
      {"more key entries than records",
       "UPDATE orv_meta SET counts=x'010000000000000009000000000000000100000000000000'"},
      {"journal key missing", "UPDATE orv_meta SET jkey=x''"},
  };
  const std::string path = names[2];
  const std::string good = ReadAll(path);
  // Opened once a while after its last change: the engine notes it sound
  // and skips the check while the file stays untouched; each change below
  // must bring the check back.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  for (int i = 0; i < 2; ++i) {
    File f(path);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    f.Close();
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(path, good);
    Sql(path, c.sql);
    File f(path);
    EXPECT_EQ(f.Open(), B_NOT_A_DATA_FILE);
  }
  WriteAll(path, good);
}

TEST_F(JournalTest, WalksMoveStrictlyOnEvenWhenAKeyDisagreesWithItsRecord) {
  const std::string path = names[0];
  {
    File f(path);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    for (int32_t id = 2; id <= 5; ++id) ASSERT_EQ(f.Insert(Rec(id, "r")), B_NO_ERROR);
    f.Close();
  }
  // Record 2's stored key 0 says 9: after it comes nothing, and a Get Next
  // that started again from its record would find 3, 4, 5, 2, 3, ...
  Sql(path, "UPDATE rec SET k0=CAST((SELECT k0 FROM rec WHERE id=5) || x'00' AS BLOB) WHERE id=2");
  File f(path);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec;
  int steps = 0;
  for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR && steps < 20; st = f.Get(B_GET_NEXT, rec, 0)) ++steps;
  EXPECT_EQ(steps, 5);
  steps = 0;
  for (int16_t st = f.Get(B_GET_LAST, rec, 0); st == B_NO_ERROR && steps < 20; st = f.Get(B_GET_PREVIOUS, rec, 0))
    ++steps;
  EXPECT_EQ(steps, 5);
  // A caller walking with Get Greater hands back the key of each record.
  steps = 0;
  for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR && steps < 20; st = f.Get(B_GET_GREATER, rec, 0))
    ++steps;
  EXPECT_EQ(steps, 5);
  steps = 0;
  for (int16_t st = f.Get(B_GET_LAST, rec, 0); st == B_NO_ERROR && steps < 20; st = f.Get(B_GET_LESS_THAN, rec, 0))
    ++steps;
  EXPECT_EQ(steps, 5);
}

TEST_F(JournalTest, OperationCodesThatAreNotOperationsAnswerOne) {
  File f(names[0]);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  const std::string before = ReadAll(names[0]);
  for (uint16_t op :
       {16, 17, 18, 23, 50, 51, 52, 53, 54, 56, 57, 64, 65, 69, 70, 71, 78, 94, 95, 99, 100, 1002, 1020}) {
    SCOPED_TRACE(op);
    std::vector<uint8_t> rec = Rec(7, "sette");
    uint32_t len = uint32_t(rec.size());
    EXPECT_EQ(f.Call(op, rec.data(), &len, f.key, 0), B_INVALID_OPERATION);
  }
  EXPECT_FALSE(Has(f, 7));
  f.Close();
  EXPECT_EQ(ReadAll(names[0]), before);
}

TEST_F(JournalTest, CreateBuildsAsideUnderAnUnpredictableName) {
  fs::create_directories(victim);
  const std::string target = (victim / "ricordo.txt").string();
  WriteAll(target, "Città, Caffè, € 10");
  const std::string path = (root / "ALFA" / "N.Btr").string();
  fs::create_symlink(target, path + ".new-" + std::to_string(getpid()));
  File f(path);
  Def d = CounterDef();
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  EXPECT_EQ(f.Insert(Rec(1, "Città")), B_NO_ERROR);
  f.Close();
  EXPECT_EQ(ReadAll(target), "Città, Caffè, € 10");
  int aside = 0;
  for (const auto& e : fs::directory_iterator(root / "ALFA"))
    if (e.path().filename().string().rfind("N.Btr.new-", 0) == 0 && !e.is_symlink()) ++aside;
  EXPECT_EQ(aside, 0);
}

}  // namespace
}  // namespace journal
using journal::JournalTest;
