// How long a clerk waits for another workstation's save on a PostgreSQL
// data root: kClerks processes save at once, each save a transaction that
// takes the next number of a shared counter, writes a document under it
// and adds to two shared totals (locked reads, B_MULTIPLE_WAIT_LOCK), while
// one more process runs "postings" that hold the totals file's turn
// (B_FILE_TURN) for kPostingSaves saves at a time. Printed: a lone save's
// time, and the worst and 99th-percentile save times of the busy moment
// with the wait they hold over a lone save.
// Run: bench_engine_wait; ORV_BENCH_PG names a data-root address of the
// server to use, otherwise a private server is started in a temporary
// folder (tools/pg-test-server.sh).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Btrieve.h"
#include "DataRoot.h"
#include "BenchServerRoot.h"

namespace {

constexpr int kLength = 64;
constexpr int kClerks = 6;
constexpr int kSaves = 40;         // each clerk's
constexpr int kPostings = 5;       // of the posting process
constexpr int kPostingSaves = 20;  // totals updated in one posting

std::string Root() {
  static const std::string root = BenchServerRoot("wait");
  return root;
}

int16_t Tran(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0); }

// A file of records keyed by an int32 code at 1, with an int64 at 5.
struct File {
  uint8_t pos[POS_BLOCK_SIZE] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  uint8_t rec[kLength] = {};
  int16_t Call(uint16_t op) {
    uint32_t n = kLength;
    return BTRCALL(op, pos, rec, &n, key, KEY_BUFFER_SIZE, 0);
  }
  int16_t Open(const std::string& path) {
    char name[KEY_BUFFER_SIZE] = {};
    std::memcpy(name, path.data(), path.size());
    uint8_t owner[64] = {};
    uint32_t n = sizeof owner;
    return BTRCALL(B_OPEN, pos, owner, &n, name, KEY_BUFFER_SIZE, 0);
  }
  int16_t Create(const std::string& path) {
    uint8_t def[2064] = {};
    const uint16_t len = kLength, page = 4096, at = 1, size = 4, flags = 0x0102;
    std::memcpy(def, &len, 2);
    std::memcpy(def + 2, &page, 2);
    def[4] = 1;
    std::memcpy(def + 16, &at, 2);
    std::memcpy(def + 18, &size, 2);
    std::memcpy(def + 20, &flags, 2);
    def[26] = 1;
    char name[KEY_BUFFER_SIZE] = {};
    std::memcpy(name, path.data(), path.size());
    uint32_t n = sizeof def;
    const int16_t st = BTRCALL(B_CREATE, pos, def, &n, name, KEY_BUFFER_SIZE, 0);
    return st != B_NO_ERROR ? st : Open(path);
  }
  void Set(int32_t code, int64_t value) {
    std::memcpy(rec, &code, 4);
    std::memcpy(rec + 4, &value, 8);
  }
  int64_t Value() const {
    int64_t v;
    std::memcpy(&v, rec + 4, 8);
    return v;
  }
  // Locked read of code, then its value raised by one.
  bool Add(int32_t code) {
    std::memcpy(key, &code, 4);
    if (Call(B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL) != B_NO_ERROR) return false;
    Set(code, Value() + 1);
    return Call(B_UPDATE) == B_NO_ERROR;
  }
};

struct Files {
  std::string shared, docs;
};

const Files& Prepared() {
  static const Files f = [] {
    Files x;
    if (Root().empty()) return x;
    File s, d;
    const std::string shared = dataroot::Join(Root(), "Shared.Btr"), docs = dataroot::Join(Root(), "Docs.Btr");
    if (s.Create(shared) != B_NO_ERROR || d.Create(docs) != B_NO_ERROR) return x;
    for (int32_t code = 0; code <= kPostingSaves; ++code) {
      s.Set(code, 0);
      s.Call(B_INSERT);
    }
    Tran(B_RESET);
    x.shared = shared;
    x.docs = docs;
    return x;
  }();
  return f;
}

using Clock = std::chrono::steady_clock;

// One clerk's save: the counter (code 0), the document, totals 1 and 2.
bool Save(File& shared, File& docs) {
  if (Tran(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return false;
  bool ok = shared.Add(0);
  if (ok) {
    docs.Set(int32_t(shared.Value()), 0);
    ok = docs.Call(B_INSERT) == B_NO_ERROR && shared.Add(1) && shared.Add(2);
  }
  if (!ok) {
    Tran(B_ABORT_TRAN);
    return false;
  }
  return Tran(B_END_TRAN) == B_NO_ERROR;
}

// A posting: the turn of the totals, then every total.
bool Posting(File& shared) {
  if (Tran(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return false;
  bool ok = shared.Call(B_FILE_TURN) == B_NO_ERROR;
  for (int32_t code = 1; ok && code <= kPostingSaves; ++code) ok = shared.Add(code);
  if (!ok) {
    Tran(B_ABORT_TRAN);
    return false;
  }
  return Tran(B_END_TRAN) == B_NO_ERROR;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Save times (ms) of kClerks processes and a posting one started together;
// empty when a save failed.
std::vector<double> BusyMoment(const Files& f) {
  int via[2], back[2];
  if (pipe(via) != 0 || pipe(back) != 0) return {};
  std::vector<pid_t> pids;
  for (int p = 0; p <= kClerks; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(via[1]);
      close(back[0]);
      File shared, docs;
      if (shared.Open(f.shared) != B_NO_ERROR || docs.Open(f.docs) != B_NO_ERROR) _exit(1);
      char c;
      (void)!read(via[0], &c, 1);
      std::vector<double> times;
      for (int i = 0; i < (p == kClerks ? kPostings : kSaves); ++i) {
        const auto t0 = Clock::now();
        if (!(p == kClerks ? Posting(shared) : Save(shared, docs))) _exit(2);
        if (p != kClerks) times.push_back(Ms(Clock::now() - t0));
      }
      (void)!write(back[1], times.data(), times.size() * sizeof(double));
      Tran(B_RESET);
      _exit(0);
    }
    pids.push_back(pid);
  }
  close(via[0]);
  close(back[1]);
  close(via[1]);
  std::vector<double> times;
  double t;
  while (read(back[0], &t, sizeof t) == sizeof t) times.push_back(t);
  close(back[0]);
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok ? times : std::vector<double>();
}

void BM_ClerkWaitAtTheBusiestMoment(benchmark::State& state) {
  const Files& f = Prepared();
  if (f.shared.empty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  // A lone save first: what the busy moment adds is the wait.
  File shared, docs;
  shared.Open(f.shared);
  docs.Open(f.docs);
  std::vector<double> lone;
  for (int i = 0; i < kSaves; ++i) {
    const auto t0 = Clock::now();
    if (!Save(shared, docs)) {
      state.SkipWithError("a lone save failed");
      return;
    }
    lone.push_back(Ms(Clock::now() - t0));
  }
  Tran(B_RESET);
  std::sort(lone.begin(), lone.end());
  const double alone = lone[lone.size() / 2];
  std::vector<double> busy;
  for (auto _ : state) {
    busy = BusyMoment(f);
    if (busy.size() != size_t(kClerks * kSaves)) {
      state.SkipWithError("a save of the busy moment failed");
      return;
    }
  }
  std::sort(busy.begin(), busy.end());
  const double worst = busy.back(), p99 = busy[busy.size() * 99 / 100];
  state.counters["lone_save_ms"] = alone;
  state.counters["worst_save_ms"] = worst;
  state.counters["p99_save_ms"] = p99;
  state.counters["worst_wait_ms"] = worst - alone;
  std::printf("A lone save %.1f ms; at the busiest moment (%d clerks and a posting run) the worst save %.1f ms, "
              "99%% within %.1f ms: the worst wait %.1f ms.\n",
              alone, kClerks, worst, p99, worst - alone);
}
BENCHMARK(BM_ClerkWaitAtTheBusiestMoment)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
