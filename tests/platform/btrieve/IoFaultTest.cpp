// Record engine under failing disks: every write, sync, truncate, rename
// and unlink below the data root answered in turn with EIO during a
// multi-file transaction, each time with the answer matching the files;
// journals in a folder that cannot be searched; a single-file End and a
// single write whose commit fails after reaching the file.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "FileSnapshot.h"

using namespace bt;
namespace fs = std::filesystem;

namespace io_fault {
namespace {

int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

// The injector: operations on paths below gRootIoFault are counted; the
// gFailAtIoFault-th answers gErrnoIoFault (0 = count only). Checks are
// failed apart, for every path below gHiddenIoFault.
std::string gRoot;
std::string gHidden;
int gCount = 0;
int gFailAt = 0;
bool gFromThenOn = false;  // every operation from gFailAt on fails (a disk that keeps failing)
int gErrno = EIO;
std::string gFailed;

int Inject(btr::IoOp op, const char* path) {
  const std::string p = path;
  if (op == btr::IoOp::Check) return !gHidden.empty() && p.compare(0, gHidden.size(), gHidden) == 0 ? EACCES : 0;
  if (gRoot.empty() || p.compare(0, gRoot.size(), gRoot) != 0) return 0;
  ++gCount;
  if (gFromThenOn && gFailAt > 0 && gCount > gFailAt) return gErrno;
  if (gCount != gFailAt) return 0;
  static const char* const kOps[] = {"write", "sync", "truncate", "rename", "unlink", "check"};
  gFailed = std::string(kOps[int(op)]) + " " + p.substr(gRoot.size());
  return gErrno;
}

Def MakeDef() {
  Def d(40, 2);
  d.Seg(1, 4, I);
  d.Seg(5, 16, S, true).Seg(1, 4, I);
  return d;
}

std::vector<uint8_t> Rec(int32_t id, const std::string& text) {
  std::vector<uint8_t> r(40, 0);
  Put32(r, 0, id);
  PutS(r, 4, text);
  return r;
}

// A small data root: a note header and its lines in the firm's folder, the
// counters in the common one.
class IoFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    btr::SetIoFault(Inject);
    fs::create_directories(root / "ALFA");
    fs::create_directories(root / "COMUNE");
    for (const char* n : {"ALFA/Bolle.Btr", "ALFA/Righe.Btr", "COMUNE/Contatori.Btr"}) {
      files.push_back(std::make_unique<File>((root / n).string()));
      Def d = MakeDef();
      ASSERT_EQ(files.back()->Create(d), B_NO_ERROR);
      ASSERT_EQ(files.back()->Open(), B_NO_ERROR);
      ASSERT_EQ(files.back()->Insert(Rec(1, "Città")), B_NO_ERROR);
    }
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  }
  void TearDown() override {
    gFromThenOn = false;
    gRoot.clear();
    gHidden.clear();
    gFailAt = 0;
    Tx(B_RESET);
    btr::SetIoFault(nullptr);
  }
  void OpenAll() {
    for (auto& f : files) ASSERT_EQ(f->Open(), B_NO_ERROR) << f->name;
  }
  // A note saved with its lines and the counter raised, in one transaction.
  int16_t SaveNote() {
    if (int16_t st = Tx(B_BEGIN_TRAN + B_CONCURRENT)) return st;
    int16_t st = files[0]->Insert(Rec(2, "Bolla Caffè"));
    for (int32_t line = 2; !st && line <= 4; ++line) st = files[1]->Insert(Rec(line, "Riga € " + std::to_string(line)));
    std::vector<uint8_t> rec;
    int32_t one = 1;
    files[2]->SetKey(&one, 4);
    if (!st) st = files[2]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[2]->Update(Rec(1, "Città 2"));
    if (st) {
      Tx(B_ABORT_TRAN);
      return st;
    }
    return Tx(B_END_TRAN);
  }
  // Every record of every file in key order, and the counts Stat gives.
  std::string Dump() {
    std::vector<File*> all;
    for (auto& f : files) all.push_back(f.get());
    return DumpOf(all);
  }
  static std::string DumpOf(const std::vector<File*>& all) {
    std::string out;
    std::vector<uint8_t> rec;
    for (File* f : all) {
      int n = 0;
      for (int16_t st = f->Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f->Get(B_GET_NEXT, rec, 0), ++n)
        out.append(reinterpret_cast<const char*>(rec.data()), rec.size());
      auto a = f->Stat();
      out += "|" + std::to_string(n) + "/" + std::to_string(Get32(a.data() + 6)) + "|";
    }
    return out;
  }
  // Files other than the data files.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().extension() != ".Btr") out.push_back(e.path().string());
    return out;
  }
  void PutBack(const FileSnapshot& s) {
    for (const auto& e : Leftovers()) fs::remove(e);
    for (const auto& [name, bytes] : s.files) std::ofstream(root / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Runs run() from the start files once per disk operation 1..operations,
  // that operation failing: what this process sees, then what a fresh open
  // recovers, is after when run() answers 0, before otherwise (and, with
  // senzaResidui, no journal is left). Answers how many runs failed.
  int OgniOperazione(const FileSnapshot& start, int operations, const std::string& before, const std::string& after,
                     bool senzaResidui, const std::function<int16_t()>& run) {
    int failed = 0;
    for (int k = 1; k <= operations; ++k) {
      EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
      PutBack(start);
      OpenAll();
      gCount = 0;
      gFailAt = k;
      gFailed.clear();
      gRoot = root.string() + "/";
      const int16_t st = run();
      gRoot.clear();
      gFailAt = 0;
      SCOPED_TRACE("operation " + std::to_string(k) + ": " + gFailed + ", status " + std::to_string(st));
      EXPECT_EQ(Dump(), st == B_NO_ERROR ? after : before);
      EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
      OpenAll();
      EXPECT_EQ(Dump(), st == B_NO_ERROR ? after : before);
      if (senzaResidui) {
        EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
      }
      if (st != B_NO_ERROR) ++failed;
    }
    return failed;
  }

  // What a fresh program finds in the files below dir (this process holds
  // none of them open): the checker's first fault, or every record and
  // count as Dump gives them.
  std::string FreshLook(const fs::path& dir) {
    int out[2];
    if (::pipe(out) != 0) return "(no pipe)";
    const pid_t pid = fork();
    if (pid < 0) return "(no fork)";
    if (pid == 0) {
      ::close(out[0]);
      std::vector<std::unique_ptr<File>> own;
      std::vector<File*> all;
      std::string said;
      for (const char* n : {"ALFA/Bolle.Btr", "ALFA/Righe.Btr", "COMUNE/Contatori.Btr"}) {
        own.push_back(std::make_unique<File>((dir / n).string()));
        all.push_back(own.back().get());
        if (const int16_t st = own.back()->Open(); st != B_NO_ERROR && said.empty())
          said = std::string("open ") + n + ": " + std::to_string(st);
        char fault[256] = {};
        if (said.empty() && BtrCheckFile(own.back()->pos, fault, sizeof fault) != B_NO_ERROR)
          said = std::string(n) + ": " + fault;
      }
      if (said.empty()) said = DumpOf(all);
      (void)!::write(out[1], said.data(), said.size());
      _exit(0);
    }
    ::close(out[1]);
    std::string got;
    char buf[4096];
    for (ssize_t r; (r = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(r));
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got;
  }

  TempDir tmp;
  fs::path root = tmp.path / "Dati";
  std::vector<std::unique_ptr<File>> files;
};

TEST_F(IoFaultTest, EveryFailedOperationLeavesTheNoteWholeOrAbsentAndTheAnswerSaysWhich) {
  const FileSnapshot start = FileSnapshot::Of(root);
  OpenAll();
  const std::string before = Dump();
  gRoot = root.string() + "/";
  gCount = 0;
  ASSERT_EQ(SaveNote(), B_NO_ERROR);
  const int operations = gCount;
  gRoot.clear();
  const std::string after = Dump();
  ASSERT_NE(after, before);
  ASSERT_GT(operations, 10);
  EXPECT_GT(OgniOperazione(start, operations, before, after, true, [&] { return SaveNote(); }), 0);
}

TEST_F(IoFaultTest, CommitOfOneFileThatFailsAfterReachingItIsUndone) {
  // Every operation of a single write and of a one-file transaction, in
  // turn: a failed answer leaves the record as it was.
  const FileSnapshot start = FileSnapshot::Of(root);
  struct Case {
    const char* what;
    bool transaction;
  };
  for (const Case& c : {Case{"write", false}, Case{"transaction", true}}) {
    SCOPED_TRACE(c.what);
    auto run = [&]() -> int16_t {
      if (c.transaction && Tx(B_BEGIN_TRAN)) return -1;
      std::vector<uint8_t> rec;
      int32_t one = 1;
      files[2]->SetKey(&one, 4);
      int16_t st = files[2]->Get(B_GET_EQUAL, rec, 0);
      if (!st) st = files[2]->Update(Rec(1, "Caffè"));
      if (c.transaction) {
        if (st)
          Tx(B_ABORT_TRAN);
        else
          st = Tx(B_END_TRAN);
      }
      return st;
    };
    OpenAll();
    const std::string before = Dump();
    gRoot = root.string() + "/";
    gCount = 0;
    ASSERT_EQ(run(), B_NO_ERROR);
    const int operations = gCount;
    gRoot.clear();
    const std::string after = Dump();
    OgniOperazione(start, operations, before, after, false, run);
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
    PutBack(start);
  }
}

// The failing transaction changes pages all over a file of lines; the
// files stay open for a later transaction. Each disk operation fails in
// turn, with EIO and with ENOSPC: the later transaction lands on what the
// failed one's answer says, and every file stays sound.
TEST_F(IoFaultTest, AFailedTransactionLeavesNoStalePageForTheNextOneOnTheSameFiles) {
  OpenAll();
  ASSERT_EQ(Tx(B_BEGIN_TRAN), B_NO_ERROR);
  for (int32_t line = 2; line <= 1300; ++line)
    ASSERT_EQ(files[1]->Insert(Rec(line, "Riga Città " + std::to_string(line))), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  const FileSnapshot start = FileSnapshot::Of(root);
  // Every third line rewritten (both keys change), a note added, the
  // counter raised.
  auto failing = [&]() -> int16_t {
    if (int16_t st = Tx(B_BEGIN_TRAN + B_CONCURRENT)) return st;
    int16_t st = files[0]->Insert(Rec(2, "Bolla Caffè"));
    std::vector<uint8_t> rec;
    int32_t one = 1;
    files[2]->SetKey(&one, 4);
    if (!st) st = files[2]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[2]->Update(Rec(1, "Città 2"));
    int16_t g = st ? st : files[1]->Get(B_GET_FIRST, rec, 0);
    for (; !st && g == B_NO_ERROR; g = files[1]->Get(B_GET_NEXT, rec, 0))
      if (Get32(rec.data()) % 3 == 0)
        st = files[1]->Update(Rec(Get32(rec.data()), "€ " + std::to_string(Get32(rec.data()))));
    if (!st && g != B_END_OF_FILE) st = g;
    if (st) {
      Tx(B_ABORT_TRAN);
      return st;
    }
    return Tx(B_END_TRAN);
  };
  // Every fifth line rewritten and every seventh deleted, lines added.
  auto later = [&]() -> int16_t {
    if (int16_t st = Tx(B_BEGIN_TRAN)) return st;
    std::vector<uint8_t> rec;
    int16_t st = B_NO_ERROR;
    for (int32_t id = 5; !st && id <= 1300; ++id) {
      if (id % 5 != 0 && id % 7 != 0) continue;
      files[1]->SetKey(&id, 4);
      st = files[1]->Get(B_GET_EQUAL, rec, 0);
      if (!st) st = id % 7 == 0 ? files[1]->Delete() : files[1]->Update(Rec(id, "Caffè " + std::to_string(id)));
    }
    for (int32_t line = 3000; !st && line < 3200; ++line)
      st = files[1]->Insert(Rec(line, "Nuova " + std::to_string(line)));
    if (st) {
      Tx(B_ABORT_TRAN);
      return st;
    }
    return Tx(B_END_TRAN);
  };
  // What later() leaves after failing() failed, and after it was done.
  OpenAll();
  ASSERT_EQ(later(), B_NO_ERROR);
  const std::string absent = Dump();
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  PutBack(start);
  OpenAll();
  gRoot = root.string() + "/";
  gCount = 0;
  ASSERT_EQ(failing(), B_NO_ERROR);
  const int operations = gCount;
  gRoot.clear();
  ASSERT_EQ(later(), B_NO_ERROR);
  const std::string whole = Dump();
  ASSERT_NE(whole, absent);
  ASSERT_GT(operations, 10);
  auto integrity = [&](const std::string& path) {
    sqlite3* db = nullptr;
    std::string out = "(no open)";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      out = "(no answer)";
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
  };
  for (int err : {EIO, ENOSPC}) {
    int failed = 0;
    for (int k = 1; k <= operations; ++k) {
      EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
      PutBack(start);
      OpenAll();
      gCount = 0;
      gFailAt = k;
      gErrno = err;
      gFailed.clear();
      gRoot = root.string() + "/";
      const int16_t st = failing();
      gRoot.clear();
      gFailAt = 0;
      gErrno = EIO;
      SCOPED_TRACE("errno " + std::to_string(err) + ", operation " + std::to_string(k) + ": " + gFailed + ", status " +
                   std::to_string(st));
      failed += st != B_NO_ERROR;
      // A failed transaction says what the disk refused: a write with no
      // room is a full disk (a sync's may be either), a disk error never.
      if (st != B_NO_ERROR && st != B_COMMIT_UNKNOWN) {
        if (err == EIO)
          EXPECT_EQ(st, B_IO_ERROR);
        else if (gFailed.rfind("write", 0) == 0)
          EXPECT_EQ(st, B_DISK_FULL);
        else
          EXPECT_TRUE(st == B_DISK_FULL || st == B_IO_ERROR) << st;
      }
      EXPECT_EQ(later(), B_NO_ERROR);
      EXPECT_TRUE(Dump() == (st == B_NO_ERROR ? whole : absent));
      EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
      for (auto& f : files) EXPECT_EQ(integrity(f->name), "ok") << f->name;
      OpenAll();
      EXPECT_TRUE(Dump() == (st == B_NO_ERROR ? whole : absent));
      if (HasFailure()) break;
    }
    EXPECT_GT(failed, 0);
  }
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
}

// A disk that keeps failing from each of its operations on, then heals:
// the answer says what a fresh program finds (unknown only when said so),
// and a retry in the same process, without opening the files again, lands
// on counts that equal the rows, as the checker finds them from a fresh
// program.
TEST_F(IoFaultTest, ADiskThatKeepsFailingThenHealsLeavesTheAnswerTrueAndTheCountsExact) {
  struct Case {
    const char* what;
    std::function<int16_t()> run;
  };
  auto counter = [&](bool transaction) -> int16_t {
    if (transaction && Tx(B_BEGIN_TRAN)) return -1;
    int16_t st = B_NO_ERROR;
    for (int32_t line = 5; !st && transaction && line <= 16; ++line)
      st = files[1]->Insert(Rec(line, "Riga Caffè " + std::to_string(line)));
    std::vector<uint8_t> rec;
    int32_t one = 1;
    files[2]->SetKey(&one, 4);
    if (!st) st = files[2]->Get(B_GET_EQUAL, rec, 0);
    if (!st) st = files[2]->Update(Rec(1, "Città € 2"));
    if (transaction) {
      if (st)
        Tx(B_ABORT_TRAN);
      else
        st = Tx(B_END_TRAN);
    }
    return st;
  };
  const Case cases[] = {{"three files", [&] { return SaveNote(); }},
                        {"one file", [&] { return counter(true); }},
                        {"one write", [&] { return counter(false); }}};
  const FileSnapshot start = FileSnapshot::Of(root);
  const fs::path copy = tmp.path / "Copia";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
    PutBack(start);
    OpenAll();
    const std::string before = Dump();
    ASSERT_EQ(c.run(), B_NO_ERROR);
    const std::string after = Dump();
    ASSERT_NE(after, before);
    int failed = 0, unknown = 0, landed = 0;
    for (int k = 1;; ++k) {
      ASSERT_LT(k, 400);
      ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
      PutBack(start);
      OpenAll();
      gCount = 0;
      gFailAt = k;
      gFromThenOn = true;
      gFailed.clear();
      gRoot = root.string() + "/";
      const int16_t st = c.run();
      const bool reached = gCount >= k;
      gRoot.clear();
      gFailAt = 0;
      gFromThenOn = false;
      SCOPED_TRACE("from operation " + std::to_string(k) + ": " + gFailed + ", status " + std::to_string(st));
      if (st == B_COMMIT_UNKNOWN) ++unknown;
      if (st != B_NO_ERROR) ++failed;
      if (st == B_NO_ERROR && reached) ++landed;
      // What is stored, as a fresh program finds it from a copy of the files.
      fs::remove_all(copy);
      fs::create_directories(copy);
      ASSERT_TRUE(FileSnapshot::Of(root).Restore(copy));
      const std::string stored = FreshLook(copy);
      if (st == B_NO_ERROR)
        EXPECT_EQ(stored, after) << "said saved";
      else if (st == B_COMMIT_UNKNOWN)
        EXPECT_TRUE(stored == before || stored == after) << stored;
      else
        EXPECT_EQ(stored, before) << "said not saved";
      // The same process, the disk healed: what it reads, then the retry.
      const std::string seen = Dump();
      EXPECT_EQ(seen, stored);
      if (seen == before) {
        EXPECT_EQ(c.run(), B_NO_ERROR);
      }
      EXPECT_EQ(Dump(), after);
      ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
      EXPECT_EQ(FreshLook(root), after);
      if (HasFailure() || !reached) break;
    }
    EXPECT_GT(failed, 3);
    std::printf("%s: %d points answered failed, %d unknown, %d saved after the disk failed\n", c.what, failed, unknown,
                landed);
  }
}

TEST_F(IoFaultTest, JournalInAFolderThatCannotBeSearchedKeepsTheTransactionPending) {
  // A child commits a note into all three files and is killed with every
  // file but the last committed, before the commit point (the last file's
  // commit, in the common folder).
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    btr::SetCommitHook([](int s) {
      if (s == 2) raise(SIGKILL);
    });
    for (auto& f : files)
      if (f->Open() != B_NO_ERROR) _exit(3);
    SaveNote();
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const fs::path common = root / "COMUNE";
  ASSERT_TRUE(fs::exists(files[1]->name + std::string("-txj")));
  // The journals of the two files in ALFA; the counters, last, decide.
  auto journals = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(root / "ALFA")) {
      const std::string name = e.path().filename().string();
      n += name.size() > 4 && name.substr(name.size() - 4) == "-txj";
    }
    return n;
  };
  ASSERT_EQ(journals(), 2);
  // The common folder cannot be searched: by permission, or (as root, whom
  // permissions do not stop) by an injected failure of every check there.
  const bool root_user = ::geteuid() == 0;
  if (root_user)
    gHidden = common.string() + "/";
  else
    fs::permissions(common, fs::perms::none);
  EXPECT_EQ(files[0]->Open(), B_IO_ERROR);
  EXPECT_EQ(files[1]->Open(), B_IO_ERROR);
  if (root_user) {
    EXPECT_EQ(files[2]->Open(), B_IO_ERROR);
  }
  EXPECT_EQ(journals(), 2) << "a journal went while its transaction could not be decided";
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  gHidden.clear();
  if (!root_user) fs::permissions(common, fs::perms::owner_all);
  // With the folder back, the note is absent from every file.
  OpenAll();
  std::vector<uint8_t> rec;
  int32_t two = 2;
  files[0]->SetKey(&two, 4);
  EXPECT_EQ(files[0]->Get(B_GET_EQUAL, rec, 0), B_KEY_VALUE_NOT_FOUND);
  files[1]->SetKey(&two, 4);
  EXPECT_EQ(files[1]->Get(B_GET_EQUAL, rec, 0), B_KEY_VALUE_NOT_FOUND);
  int32_t one = 1;
  files[2]->SetKey(&one, 4);
  ASSERT_EQ(files[2]->Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
  EXPECT_EQ(rec, Rec(1, "Città"));
  ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// What the system refuses as a file opens, injected step by step (so it
// holds when the tests run as root, whom permissions do not stop): a
// folder where the file should be, a file that cannot be read, a folder
// above it that cannot be looked into (the highest such named), a file the
// system lets be read only (it opens; its writes are refused as such).
std::string gLookDenied;   // this folder and what is below it
std::string gReadDenied;   // this file, neither read nor written
std::string gWriteDenied;  // this file, read only (a read-only disk)
int OpenRefused(btr::OpenStep step, const char* path) {
  const std::string p = path;
  const auto below = [&p](const std::string& f) { return !f.empty() && (p == f || p.rfind(f + "/", 0) == 0); };
  if (step == btr::OpenStep::Look) return below(gLookDenied) ? EACCES : 0;
  if (p == gReadDenied) return EACCES;
  return step == btr::OpenStep::ReadWrite && p == gWriteDenied ? EROFS : 0;
}

TEST_F(IoFaultTest, EachRefusalOfTheSystemAtOpenHasItsOwnStatus) {
  btr::SetOpenFault(OpenRefused);
  struct Reset {
    ~Reset() {
      btr::SetOpenFault(nullptr);
      gLookDenied.clear();
      gReadDenied.clear();
      gWriteDenied.clear();
    }
  } reset;
  fs::create_directory(root / "ALFA" / "Cartella.Btr");
  EXPECT_EQ(File((root / "ALFA" / "Cartella.Btr").string()).Open(), B_NOT_A_FILE);
  File& bolle = *files[0];
  gReadDenied = bolle.name;
  EXPECT_EQ(bolle.Open(), B_READ_DENIED);
  gReadDenied.clear();
  char folder[512] = {};
  for (const fs::path& denied : {root / "ALFA", root}) {
    SCOPED_TRACE(denied.string());
    gLookDenied = denied.string();
    EXPECT_EQ(bolle.Open(), B_FOLDER_DENIED);
    BtrDeniedFolder(bolle.name, folder, sizeof folder);
    EXPECT_EQ(std::string(folder), denied.string());
  }
  gLookDenied = (root / "ALFA").string();
  EXPECT_EQ(files[2]->Open(), B_NO_ERROR) << "another folder opens";
  gLookDenied.clear();
  gWriteDenied = bolle.name;
  ASSERT_EQ(bolle.Open(), B_NO_ERROR);
  ASSERT_EQ(files[1]->Open(), B_NO_ERROR);
  const std::string before = Dump();
  bool readOnly = false;
  EXPECT_EQ(BtrReadOnly(bolle.pos, &readOnly), B_NO_ERROR);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(BtrReadOnly(files[1]->pos, &readOnly), B_NO_ERROR);
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(bolle.Insert(Rec(2, "Bolla Caffè")), B_ACCESS_DENIED);
  EXPECT_EQ(SaveNote(), B_ACCESS_DENIED);
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
  EXPECT_EQ(BtrReadOnly(bolle.pos, &readOnly), B_FILE_NOT_OPEN);
}

// A disk that turns read-only while the files are open (remounted so, its
// writes and journals refused with EROFS): a write and a save answer as a
// read-only file does, and nothing changes.
TEST_F(IoFaultTest, ADiskTurnedReadOnlyWhileOpenRefusesTheSaveAsReadOnly) {
  OpenAll();
  const std::string before = Dump();
  gRoot = root.string();
  gErrno = EROFS;
  gFailAt = 1;
  gFromThenOn = true;
  EXPECT_EQ(files[2]->Insert(Rec(7, "Città")), B_ACCESS_DENIED);
  EXPECT_EQ(SaveNote(), B_ACCESS_DENIED);
  gRoot.clear();
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
  OpenAll();
  EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace io_fault
using io_fault::IoFaultTest;
