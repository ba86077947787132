// The test tools: the failing disk of the fault tests follows the threads
// and processes of the work (their changing calls are counted and failed
// like its own, and the record engine's commit threads meet it too), the
// crash test counts every thread's calls, and a case that crashes the
// test program fails alone.
#include "FailFromCall.h"

#include "KillAtSyscall.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <tuple>

#include "BtrTestUtil.h"
#include "FileSnapshot.h"

using namespace bt;
namespace fs = std::filesystem;

namespace {

// Creates a file and writes a line in it: 0, or the errno of the first
// call that failed.
int Write(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const int error = ::write(fd, "Città\n", 7) == 7 ? 0 : errno;
  ::close(fd);
  return error;
}

// One file on this thread, then one on a thread of its own, then one in a
// process of its own, in that order: their errors.
std::string ThreeWriters(const fs::path& folder) {
  const int own = Write(folder / "a");
  int thread = -1;
  std::thread([&] { thread = Write(folder / "b"); }).join();
  const pid_t child = fork();
  if (child == 0) _exit(Write(folder / "c"));
  int status = 0;
  waitpid(child, &status, 0);
  return std::to_string(own) + " " + std::to_string(thread) + " " +
         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

TEST(FailFromCallTest, CallsOfTheWorksThreadsAndProcessesAreCountedAndFailed) {
  TempDir tmp;
  const fs::path folder = tmp.path / "Città";
  fs::create_directory(folder);
  struct Case {
    int n;
    std::string errors;
    int calls, callsElsewhere, failed, failedElsewhere;
  };
  // Two calls each (the creation, the write); a failed creation is the
  // writer's last.
  for (const Case& c : {Case{INT_MAX, "0 0 0", 6, 4, 0, 0}, Case{5, "0 0 5", 5, 3, 1, 1}, Case{4, "0 5 5", 5, 3, 2, 2},
                        Case{2, "5 5 5", 4, 2, 3, 2}}) {
    SCOPED_TRACE(c.n);
    const faulttest::FaultRound round =
        faulttest::FailFromCall(c.n, folder.string(), [&] { return ThreeWriters(folder); });
    ASSERT_TRUE(round.started);
    EXPECT_EQ(round.exitCode, 0);
    EXPECT_EQ(round.report, c.errors);
    EXPECT_EQ(round.threads, 3);
    EXPECT_EQ(round.calls, c.calls);
    EXPECT_EQ(round.callsElsewhere, c.callsElsewhere);
    EXPECT_EQ(round.failed, c.failed);
    EXPECT_EQ(round.failedElsewhere, c.failedElsewhere);
  }
  // The thread's write fails first: the call the round names.
  const faulttest::FaultRound round = faulttest::FailFromCall(4, folder.string(), [&] { return ThreeWriters(folder); });
  EXPECT_EQ(round.firstFailedCall, SYS_write);
  EXPECT_TRUE(round.firstFailedElsewhere);
}

// The crash test counts the calls of every thread of the work: a kill
// among a thread's calls stops it there.
TEST(KillAtSyscallTest, CallsOfTheWorksThreadsAreCountedAndKilled) {
  TempDir tmp;
  const fs::path segno = tmp.path / "Città";
  auto work = [&] {
    std::thread([&] {
      for (int i = 0; i < 200; ++i) ::syscall(SYS_getppid);
      Write(segno);
    }).join();
  };
  const killtest::KillRound whole = killtest::KillAtSyscall(
      INT_MAX, [] { return 0; }, work);
  ASSERT_TRUE(whole.started);
  EXPECT_FALSE(whole.killed);
  EXPECT_EQ(whole.exitCode, 0);
  EXPECT_GT(whole.calls, 200);
  EXPECT_TRUE(fs::exists(segno));
  fs::remove(segno);
  const killtest::KillRound cut = killtest::KillAtSyscall(
      whole.calls - 100, [] { return 0; }, work);
  EXPECT_TRUE(cut.killed);
  EXPECT_EQ(cut.calls, whole.calls - 100);
  EXPECT_FALSE(fs::exists(segno));
}

// A case that crashes the test program fails alone: the program says so,
// the cases after it still run and say their results, and the program
// fails. The probe's cases run only in the program this test starts.
bool Sonda() { return std::getenv("ORV_SONDA_CRASH") != nullptr; }
TEST(SondaCrash, Prima) {
  if (!Sonda()) GTEST_SKIP();
}
TEST(SondaCrash, Cade) {
  if (!Sonda()) GTEST_SKIP();
  raise(SIGSEGV);
}
TEST(SondaCrash, Dopo) {
  if (!Sonda()) GTEST_SKIP();
}

TEST(TestMainTest, ACrashingCaseFailsAloneAndTheCasesAfterItStillRun) {
  if (Sonda()) GTEST_SKIP();
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    setenv("ORV_SONDA_CRASH", "1", 1);
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    execl("/proc/self/exe", "test_support", "--gtest_filter=SondaCrash.*", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;)
    if (n > 0)
      said.append(buf, size_t(n));
    else if (errno != EINTR)
      break;
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << "\n" << said;
  for (const char* line : {"[       OK ] SondaCrash.Prima", "[  CRASHED ] SondaCrash.Cade",
                           "[       OK ] SondaCrash.Dopo", "[  FAILED  ] SondaCrash.Cade (crashed)"})
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  EXPECT_EQ(said.find("[ RUN      ] SondaCrash.Prima", said.find("[  CRASHED ]")), std::string::npos)
      << "a case run twice\n"
      << said;
}

int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

std::vector<uint8_t> Rec(int32_t id, const std::string& text) {
  std::vector<uint8_t> r(40, 0);
  Put32(r, 0, id);
  PutS(r, 4, text);
  return r;
}

Def MakeDef() {
  Def d(40, 1);
  d.Seg(1, 4, I);
  return d;
}

// Four files in two folders (the firm's, the common one), each with a
// record; one transaction adds a record to each. Two files outside, for
// transactions before it.
class CommitOnThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"DATI/ALFA/Bolle.Btr", "DATI/ALFA/Righe.Btr", "DATI/ALFA/Scadenze.Btr",
                          "DATI/COMUNE/Contatori.Btr", "PROVA/Uno.Btr", "PROVA/Due.Btr"}) {
      fs::create_directories((tmp.path / n).parent_path());
      auto f = std::make_unique<File>((tmp.path / n).string());
      Def d = MakeDef();
      ASSERT_EQ(f->Create(d), B_NO_ERROR);
      ASSERT_EQ(f->Open(), B_NO_ERROR);
      ASSERT_EQ(f->Insert(Rec(1, "Città")), B_NO_ERROR);
      (std::string(n).rfind("PROVA", 0) == 0 ? warmup : files).push_back(std::move(f));
    }
    ASSERT_EQ(Tx(B_RESET), B_NO_ERROR);
  }
  void TearDown() override { Tx(B_RESET); }
  // Ten transactions of the two files outside, from key `from` on: the
  // engine times their syncs. 0, or -1 when one failed.
  int16_t Warm(int32_t from) {
    for (auto& f : warmup)
      if (f->Open() != B_NO_ERROR) return -1;
    for (int32_t k = from; k < from + 10; ++k) {
      if (Tx(B_BEGIN_TRAN) || warmup[0]->Insert(Rec(k, "€")) || warmup[1]->Insert(Rec(k, "€")) || Tx(B_END_TRAN))
        return -1;
    }
    return 0;
  }
  // The transaction: the answer of its end.
  int16_t Save() {
    for (auto& f : files)
      if (int16_t st = f->Open()) return st;
    if (int16_t st = Tx(B_BEGIN_TRAN)) return st;
    for (auto& f : files) {
      if (int16_t st = f->Insert(Rec(2, "Caffè"))) {
        Tx(B_ABORT_TRAN);
        return st;
      }
    }
    return Tx(B_END_TRAN);
  }
  // Every record of the data files as a fresh open recovers them.
  std::string Dump() {
    std::string out;
    std::vector<uint8_t> rec;
    for (auto& f : files) {
      EXPECT_EQ(f->Open(), B_NO_ERROR) << f->name;
      for (int16_t st = f->Get(B_GET_FIRST, rec, 0); st == B_NO_ERROR; st = f->Get(B_GET_NEXT, rec, 0))
        out += std::to_string(Get32(rec.data())) + " ";
      out += "| ";
    }
    EXPECT_EQ(Tx(B_RESET), B_NO_ERROR);
    return out;
  }
  // Every file back as snap holds it, journals gone.
  void PutBack(const FileSnapshot& snap) {
    for (const auto& e : fs::recursive_directory_iterator(tmp.path))
      if (e.is_regular_file() && !snap.files.count(fs::relative(e.path(), tmp.path).string())) fs::remove(e.path());
    for (const auto& [name, bytes] : snap.files)
      std::ofstream(tmp.path / name, std::ios::binary | std::ios::trunc) << bytes;
  }

  TempDir tmp;
  std::vector<std::unique_ptr<File>> files, warmup;
};

// This program's syncs return at once, so its commits teach the engine
// that threads do not pay; the work of a round times its own syncs, slow
// under the tracer, and its very first commit of several files goes on
// threads.
TEST_F(CommitOnThreadsTest, TheFirstCommitOfARoundGoesOnThreads) {
  ASSERT_EQ(Warm(100), 0);
  const faulttest::FaultRound round =
      faulttest::FailFromCall(INT_MAX, (tmp.path / "DATI").string(), [&] { return std::to_string(Save()); });
  ASSERT_TRUE(round.started);
  EXPECT_EQ(round.report, "0");
  EXPECT_GT(round.callsElsewhere, 0) << "the first commit ran on this thread alone";
  EXPECT_EQ(Dump(), "1 2 | 1 2 | 1 2 | 1 2 | ");
}

// A work that starts a process of a session of its own: the process is
// followed (its calls counted and failed), and the round ends.
TEST(FailFromCallTest, AProcessThatLeavesItsGroupIsFollowed) {
  TempDir tmp;
  const fs::path folder = tmp.path / "Caffè";
  fs::create_directory(folder);
  auto work = [&] {
    const pid_t child = fork();
    if (child == 0) {
      if (setsid() < 0) _exit(99);
      _exit(Write(folder / "a"));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  };
  for (const auto& [n, answer, failed] : {std::tuple{INT_MAX, "0", 0}, {2, "5", 1}, {1, "5", 1}}) {
    SCOPED_TRACE(n);
    const faulttest::FaultRound round = faulttest::FailFromCall(n, folder.string(), work);
    ASSERT_TRUE(round.started);
    EXPECT_EQ(round.exitCode, 0);
    EXPECT_EQ(round.report, answer);
    EXPECT_EQ(round.threads, 2);
    EXPECT_EQ(round.callsElsewhere, round.calls);
    EXPECT_EQ(round.failed, failed);
  }
}

TEST_F(CommitOnThreadsTest, AWriteFailedOnACommitThreadLeavesEveryFileAsItWas) {
  const FileSnapshot start = FileSnapshot::Of(tmp.path);
  const std::string data = (tmp.path / "DATI").string();
  const std::string before = Dump();
  const std::string after = "1 2 | 1 2 | 1 2 | 1 2 | ";
  auto save = [&] { return std::to_string(Save()); };

  const faulttest::FaultRound whole = faulttest::FailFromCall(INT_MAX, data, save);
  ASSERT_TRUE(whole.started);
  ASSERT_EQ(whole.report, "0");
  ASSERT_EQ(Dump(), after);
  EXPECT_GT(whole.callsElsewhere, 0) << "the commit ran on this thread alone";
  int onThreads = 0, refused = 0, uncertain = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 1000);
    PutBack(start);
    const faulttest::FaultRound round = faulttest::FailFromCall(n, data, save);
    SCOPED_TRACE(::testing::Message() << "failing from call " << n << " (" << round.firstFailedCall << ")");
    ASSERT_TRUE(round.started);
    EXPECT_EQ(round.exitCode, 0);
    const std::string now = Dump();
    if (round.report != "0" && now == after && round.firstFailedCall == SYS_fdatasync) {
      // The last file's commit sync failed and so did every write of the
      // undo: the engine answers a failure, and the commit it could not
      // take back is whole after a restart. Counted apart (at most one).
      ++uncertain;
      continue;
    }
    EXPECT_EQ(now, round.report == "0" ? after : before) << "answer " << round.report;
    if (round.failed == 0) break;
    if (round.report != "0") ++refused;
    if (round.firstFailedElsewhere && (round.firstFailedCall == SYS_write || round.firstFailedCall == SYS_pwrite64))
      ++onThreads;
  }
  std::printf("%d saves refused, %d of them failing first a write of a commit thread; %d answered a failure a "
              "restart finds saved\n",
              refused, onThreads, uncertain);
  EXPECT_GT(onThreads, 0);
  EXPECT_LE(uncertain, 1);
}

}  // namespace
