// Record engine: a child process runs multi-file transactions and is killed
// with SIGKILL at a random instant after its first commit, or exactly
// between two file commits;
// after each kill every file must hold all of each transaction or none of
// it, and read back whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <random>

#include "BtrTestUtil.h"
#include "BtrTesting.h"

using namespace bt;

namespace {

constexpr int kFiles = 5;

// Record of 100 bytes: id int32 at 1 (key 0), text at 5, id copy as a
// double at 41 (second key), payload after.
Def CrashDef() {
  Def d(100, 2);
  d.Seg(1, 4, I);
  d.Seg(41, 8, F, true).Seg(5, 12, S);
  return d;
}

std::vector<uint8_t> Rec(int32_t id, int32_t value, int file) {
  std::vector<uint8_t> r(100, 0);
  Put32(r, 0, id);
  PutS(r, 4, "t" + std::to_string(id));
  PutD(r, 40, double(id));
  Put32(r, 60, value);
  for (int i = 64; i < 100; ++i) r[i] = uint8_t(id * 7 + file + i);
  return r;
}

int gKillStage = -100;
int gKillCountdown = 0;
void KillAtStage(int stage) {
  if (stage == gKillStage && --gKillCountdown <= 0) raise(SIGKILL);
}

// Child: from the committed counter on, each transaction inserts record t
// into every file, rewrites the counter record (id 0) unchanged, moves it
// to t and rewrites record t-1, until killed. After its first commit it
// writes a byte to committed.
[[noreturn]] void RunChild(const std::vector<std::string>& names, unsigned seed, int committed) {
  std::mt19937 rng(seed);
  if (rng() % 2) {
    gKillStage = int(rng() % (kFiles + 2)) - 1;  // -1 .. kFiles
    gKillCountdown = int(rng() % 4) + 1;
    btr::SetCommitHook(KillAtStage);
  }
  std::vector<std::unique_ptr<File>> files;
  for (const auto& n : names) {
    files.push_back(std::make_unique<File>(n));
    if (files.back()->Open() != B_NO_ERROR) _exit(3);
  }
  std::vector<uint8_t> rec;
  int32_t zero = 0;
  files[0]->SetKey(&zero, 4);
  if (files[0]->Get(B_GET_EQUAL, rec, 0) != B_NO_ERROR) _exit(4);
  int32_t t = Get32(rec.data() + 60);
  for (;;) {
    ++t;
    if (BTRCALL(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, nullptr, nullptr, 255, 0) != B_NO_ERROR) _exit(5);
    for (int i = 0; i < kFiles; ++i) {
      File& f = *files[i];
      if (f.Insert(Rec(t, t, i)) != B_NO_ERROR) _exit(6);
      f.SetKey(&zero, 4);
      // The counter rewritten as read first, then moved on.
      if (f.Get(B_GET_EQUAL, rec, 0) != B_NO_ERROR || f.Update(rec) != B_NO_ERROR ||
          f.Update(Rec(0, t, i)) != B_NO_ERROR)
        _exit(7);
      int32_t prev = t - 1;
      f.SetKey(&prev, 4);
      if (prev > 0 && (f.Get(B_GET_EQUAL, rec, 0) != B_NO_ERROR || f.Update(Rec(prev, -prev, i)) != B_NO_ERROR))
        _exit(8);
    }
    if (BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0) != B_NO_ERROR) _exit(9);
    if (committed >= 0) {
      if (::write(committed, "c", 1) != 1) _exit(10);
      ::close(committed);
      committed = -1;
    }
  }
}

TEST(CrashTest, EveryTransactionWholeOrAbsentAfterSigkill) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back(dir / ("C" + std::to_string(i) + ".Btr"));
    File f(names.back());
    Def d = CrashDef();
    ASSERT_EQ(f.Create(d), B_NO_ERROR);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    ASSERT_EQ(f.Insert(Rec(0, 0, i)), B_NO_ERROR);
    ASSERT_EQ(f.Close(), B_NO_ERROR);
  }
  std::mt19937 rng(7);
  int32_t last = 0;
  int betweenCommits = 0;
  // Rounds until a deadline, but a few whatever the machine's load.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int round = 0; round < 50 && (round < 10 || std::chrono::steady_clock::now() < deadline); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    unsigned seed = unsigned(rng());
    int committed[2];
    ASSERT_EQ(pipe(committed), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(committed[0]);
      RunChild(names, seed, committed[1]);
    }
    close(committed[1]);
    // The kill comes after the child's first commit, unless the child has
    // killed itself inside a commit (the pipe then closes unwritten).
    char c;
    ssize_t n;
    while ((n = read(committed[0], &c, 1)) < 0 && errno == EINTR) {
    }
    close(committed[0]);
    if (n == 1) {
      usleep(useconds_t(rng() % 200000));
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);

    // Did the child leave an interrupted commit behind?
    bool journals = false;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      if (e.path().extension() != ".Btr") journals = true;
    if (journals) ++betweenCommits;

    // Every file: the same counter, records 1..c, each whole.
    int32_t counter = -1;
    for (int i = 0; i < kFiles; ++i) {
      File f(names[i]);
      ASSERT_EQ(f.Open(), B_NO_ERROR) << names[i];
      std::vector<uint8_t> rec;
      int32_t zero = 0;
      f.SetKey(&zero, 4);
      ASSERT_EQ(f.Get(B_GET_EQUAL, rec, 0), B_NO_ERROR);
      int32_t c = Get32(rec.data() + 60);
      if (i == 0) counter = c;
      ASSERT_EQ(c, counter) << "file " << i << " disagrees";
      int32_t n = 0;
      for (int16_t st = f.Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f.Get(B_GET_GREATER, rec, 0), ++n) {
        int32_t id = Get32(rec.data());
        ASSERT_EQ(id, n);
        int32_t want = id == 0 ? counter : (id == counter ? id : -id);
        ASSERT_EQ(rec, Rec(id, want, i));
      }
      ASSERT_EQ(n, counter + 1);
      // Second key and the counts agree with the records.
      int32_t n1 = 0;
      for (int16_t st = f.Get(B_GET_FIRST, rec, 1); st == B_NO_ERROR; st = f.Get(B_GET_GREATER, rec, 1)) ++n1;
      ASSERT_EQ(n1, n);
      auto a = f.Stat();
      ASSERT_EQ(Get32(a.data() + 6), n);
      ASSERT_EQ(Get32(a.data() + 16 + 6), n);
      ASSERT_EQ(Get32(a.data() + 32 + 6), n);
    }
    ASSERT_TRUE(n != 1 || counter > 0) << "a commit the child reported is lost";
    ASSERT_GE(counter, last);
    last = counter;
    ASSERT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
    // Recovery left nothing behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      ASSERT_EQ(e.path().extension(), ".Btr") << e.path();
  }
  EXPECT_GT(last, 0) << "no transaction ever committed";
  EXPECT_GT(betweenCommits, 0) << "no kill inside a commit";
  std::printf("%d transactions committed, %d kills inside a commit\n", last, betweenCommits);
}

}  // namespace
