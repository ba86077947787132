// The record engine on a PostgreSQL data root measured against the same
// work done directly with libpq on the same tables: Get Equal, a two-file
// transaction (read and update a record in each), a page of a list (20
// records from a key on), and transfers between records of three files by
// four processes at once; after the run, each engine figure's ratio to the
// libpq one (targets: a list page at most 1.3x, Get Equal at most 1x).
// Run: bench_engine_server [--benchmark_filter=...];
// ORV_BENCH_PG names a data-root address of the server to use, otherwise a
// private server is started in a temporary folder (tools/pg-test-server.sh).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Btrieve.h"
#include "DataRoot.h"
#include "PgServer.h"
#include "BenchServerRoot.h"
#include "../RatioReporter.h"

namespace {

// Lookups draw an index below this count, so each one names a code that Make inserted.
constexpr int kRecords = 10000;
constexpr int kLength = 256;
// The libpq list query has its page size written as LIMIT 20 in the SQL text, so a change here
// must be made there too, or the two sides read pages of different lengths.
constexpr int kPage = 20;
constexpr int kWriters = 4;
constexpr int kTransfersEach = 250;

// Spreads the codes so that records are not inserted in key order: index 1 gives 7919, index 127
// gives 1005713 % 1000003 = 5710. The modulus is prime and larger than kRecords, so no two indexes
// share a code and a lookup by code finds one record.
int32_t CodeOf(int i) { return int32_t((int64_t(i) * 7919) % 1000003); }

std::string Root() {
  static const std::string root = BenchServerRoot("bench");
  return root;
}

// One open file as the engine sees it: position block, key buffer and record buffer go into each
// call and carry state to the next one, so a File must stay alive and in place while it is open.
struct File {
  uint8_t pos[POS_BLOCK_SIZE] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  std::vector<uint8_t> rec = std::vector<uint8_t>(kLength);
  std::string path;
  int16_t Call(uint16_t op, uint32_t* len = nullptr) {
    // The length is read and written by the call, so a fresh copy is set each time; otherwise a
    // length returned by one operation would become the buffer size of the next.
    uint32_t n = kLength;
    return BTRCALL(op, pos, rec.data(), len ? len : &n, key, KEY_BUFFER_SIZE, 0);
  }
  int16_t Open() {
    char name[KEY_BUFFER_SIZE] = {};
    // The buffer starts zeroed, which ends the name with a null; the path must therefore be
    // shorter than KEY_BUFFER_SIZE.
    std::memcpy(name, path.data(), path.size());
    uint8_t owner[64] = {};
    uint32_t n = sizeof owner;
    return BTRCALL(B_OPEN, pos, owner, &n, name, KEY_BUFFER_SIZE, 0);
  }
  int16_t Get(int32_t code) {
    // The engine takes the key in native byte order, unlike the direct queries, which need KeyOf.
    std::memcpy(key, &code, 4);
    return Call(B_GET_EQUAL);
  }
};

// Creates and fills a file of kRecords records (code int32 at 1, key 0;
// balance int64 at 5); returns its table on the server.
std::string Make(const std::string& name) {
  File f;
  f.path = dataroot::Join(Root(), name);
  // The file's description fills the first 16 bytes and key 0's follows at byte 16. Key positions
  // count from 1, so position 1 is offset 0 of the record, where the code is stored below.
  uint8_t def[2064] = {};
  uint16_t len = kLength, page = 4096, pos = 1, segLen = 4, flags = 0x0102;
  std::memcpy(def, &len, 2);
  std::memcpy(def + 2, &page, 2);
  def[4] = 1;
  std::memcpy(def + 16, &pos, 2);
  std::memcpy(def + 18, &segLen, 2);
  std::memcpy(def + 20, &flags, 2);
  def[26] = 1;
  char fname[KEY_BUFFER_SIZE] = {};
  std::memcpy(fname, f.path.data(), f.path.size());
  uint32_t n = sizeof def;
  // An empty table name tells Prepared that the file could not be made, and the benchmarks are
  // then skipped.
  if (BTRCALL(B_CREATE, f.pos, def, &n, fname, KEY_BUFFER_SIZE, 0) != B_NO_ERROR || f.Open() != B_NO_ERROR) return "";
  // One transaction spans all the inserts, so the filling doesn't pay for a commit per record. It
  // belongs to the client and not to a file, hence the null position block.
  BTRCALL(B_BEGIN_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  for (int i = 0; i < kRecords; ++i) {
    // The filler wraps at 256 (record 257 is filled with 1); code and balance then overwrite the
    // first 12 bytes.
    std::fill(f.rec.begin(), f.rec.end(), uint8_t(i));
    int32_t code = CodeOf(i);
    int64_t balance = 1000;
    std::memcpy(f.rec.data(), &code, 4);
    std::memcpy(f.rec.data() + 4, &balance, 8);
    f.Call(B_INSERT);
  }
  BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  BTRCALL(B_CLOSE, f.pos, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  std::string root, rel;
  dataroot::pg::Split(f.path, root, rel);
  dataroot::Result why;
  auto c = dataroot::pg::Connect(root, why);
  auto r = dataroot::pg::Exec(c.get(), "SELECT id FROM orv_entry WHERE path = $1", {rel});
  // The table is named after the entry's id, not after the file, so it has to be looked up by the
  // path relative to the root.
  const std::string table = dataroot::pg::TableName(dataroot::pg::Int64(r.get(), 0, 0));
  // Settled before measuring, so that whichever side runs first finds the
  // same table: statistics made, every row's commit state recorded.
  dataroot::pg::Res v(PQexec(c.get(), ("VACUUM ANALYZE " + table).c_str()));
  return table;
}

struct Files {
  std::string a, b;  // tables
  bool ok = false;
};
const Files& Prepared() {
  // Built on the first call and kept for the whole process, a failure included: later calls don't
  // try again.
  static Files f = [] {
    Files x;
    if (Root().empty()) return x;
    x.a = Make("A.Btr");
    x.b = Make("B.Btr");
    x.ok = !x.a.empty() && !x.b.empty();
    // The writes of the filling on disk before any measure (a superuser's
    // statement: elsewhere it is refused, and nothing is lost).
    if (x.ok) {
      std::string root, rel;
      dataroot::pg::Split(Root(), root, rel);
      dataroot::Result why;
      auto c = dataroot::pg::Connect(root, why);
      if (c) dataroot::pg::Res(PQexec(c.get(), "CHECKPOINT"));
    }
    return x;
  }();
  return f;
}

// One connection shared by the single-process libpq benchmarks. Ownership is released on purpose,
// so it stays open, with its prepared statements, until the process ends.
PGconn* Direct() {
  static PGconn* c = [] {
    std::string root, rel;
    dataroot::pg::Split(Root(), root, rel);
    dataroot::Result why;
    return dataroot::pg::Connect(root, why).release();
  }();
  return c;
}

// The engine's encoding of an int32 key: sign bit flipped, big-endian.
std::string KeyOf(int32_t code) {
  // With the sign bit flipped, comparing bytes gives numeric order: 7919 (0x00001EEF) becomes 80
  // 00 1E EF, while -1 becomes 7F FF FF FF and sorts below it.
  uint32_t u = uint32_t(code) ^ 0x80000000u;
  std::string s(4, '\0');
  for (int i = 3; i >= 0; --i, u >>= 8) s[size_t(i)] = char(u & 0xFF);
  return s;
}

// Once on a connection: a benchmark runs its function several times, and
// a name prepared again is refused by the server (and logged).
void Prepare(PGconn* c, const char* name, const std::string& sql) {
  // Only connection and name are compared, not the SQL, so a name must stand for the same
  // statement throughout a connection's life.
  static std::set<std::pair<PGconn*, std::string>> made;
  if (!made.emplace(c, name).second) return;
  PGresult* r = PQprepare(c, name, sql.c_str(), 0, nullptr);
  PQclear(r);
}

PGresult* Run(PGconn* c, const char* name, std::initializer_list<const std::string*> params) {
  // The vectors only borrow the strings' bytes, so the parameters must outlive the call. Format 1
  // sends them as binary, which makes the lengths necessary, and asks for binary results too. The
  // caller clears the result.
  std::vector<const char*> v;
  std::vector<int> l, f;
  for (const std::string* p : params) {
    v.push_back(p->data());
    l.push_back(int(p->size()));
    f.push_back(1);
  }
  return PQexecPrepared(c, name, int(v.size()), v.data(), l.data(), f.data(), 1);
}

bool Skip(benchmark::State& state) {
  if (Prepared().ok) return false;
  // This only marks the run as failed; the benchmark itself must still return, which is why
  // callers test the result.
  state.SkipWithError("no PostgreSQL server");
  return true;
}

void BM_Engine_GetEqual(benchmark::State& state) {
  if (Skip(state)) return;
  File f;
  f.path = dataroot::Join(Root(), "A.Btr");
  f.Open();
  // Same seed as the libpq counterpart, so both sides look up the same sequence of codes. The
  // other pairs do likewise.
  std::mt19937 rng(1);
  for (auto _ : state) benchmark::DoNotOptimize(f.Get(CodeOf(int(rng() % kRecords))));
  // Reset releases all that the client holds, the open file included, so no separate close is
  // needed.
  BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
}
BENCHMARK(BM_Engine_GetEqual);

void BM_Libpq_GetEqual(benchmark::State& state) {
  if (Skip(state)) return;
  PGconn* c = Direct();
  Prepare(c, "geteq", "SELECT id, ver, rec FROM " + Prepared().a + " WHERE k0 = $1");
  std::mt19937 rng(1);
  for (auto _ : state) {
    // Encoding the key is part of the timed work, as the engine has to do it inside its own call.
    const std::string k = KeyOf(CodeOf(int(rng() % kRecords)));
    PQclear(Run(c, "geteq", {&k}));
  }
}
BENCHMARK(BM_Libpq_GetEqual);

void BM_Engine_TwoFileTransaction(benchmark::State& state) {
  if (Skip(state)) return;
  File a, b;
  a.path = dataroot::Join(Root(), "A.Btr");
  b.path = dataroot::Join(Root(), "B.Btr");
  a.Open();
  b.Open();
  std::mt19937 rng(2);
  for (auto _ : state) {
    BTRCALL(B_BEGIN_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
    a.Get(CodeOf(int(rng() % kRecords)));
    // Byte 20 lies past the code and the balance, so the update changes neither the key nor the
    // amounts.
    a.rec[20]++;
    a.Call(B_UPDATE);
    b.Get(CodeOf(int(rng() % kRecords)));
    b.rec[20]++;
    b.Call(B_UPDATE);
    BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  }
  BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
}
BENCHMARK(BM_Engine_TwoFileTransaction);

void BM_Libpq_TwoFileTransaction(benchmark::State& state) {
  if (Skip(state)) return;
  PGconn* c = Direct();
  for (const auto& [name, table] : {std::pair{"a", Prepared().a}, std::pair{"b", Prepared().b}}) {
    Prepare(c, (std::string("sel") + name).c_str(), "SELECT id, ver, rec FROM " + table + " WHERE k0 = $1");
    // The version test makes the update apply only if the row is unchanged since it was read;
    // RETURNING then yields one row on success and none on a conflict.
    Prepare(c, (std::string("upd") + name).c_str(),
            "UPDATE " + table + " SET rec = $1, ver = ver + 1 WHERE id = $2 AND ver = $3 RETURNING ver");
  }
  std::mt19937 rng(2);
  auto step = [&](const char* sel, const char* upd) {
    const std::string k = KeyOf(CodeOf(int(rng() % kRecords)));
    PGresult* r = Run(c, sel, {&k});
    std::string rec(PQgetvalue(r, 0, 2), size_t(PQgetlength(r, 0, 2)));
    // In binary format both are 8 raw bytes, sent back as they came with no conversion. They are
    // copied because PQclear frees the result's memory.
    const std::string id(PQgetvalue(r, 0, 0), 8), ver(PQgetvalue(r, 0, 1), 8);
    PQclear(r);
    rec[20]++;
    PQclear(Run(c, upd, {&rec, &id, &ver}));
  };
  for (auto _ : state) {
    PQclear(PQexec(c, "BEGIN"));
    step("sela", "upda");
    step("selb", "updb");
    PQclear(PQexec(c, "COMMIT"));
  }
}
BENCHMARK(BM_Libpq_TwoFileTransaction);

void BM_Engine_ListPage(benchmark::State& state) {
  if (Skip(state)) return;
  File f;
  f.path = dataroot::Join(Root(), "A.Btr");
  f.Open();
  std::mt19937 rng(3);
  for (auto _ : state) {
    // The start need not be an existing code: the search lands on the next higher one.
    int32_t from = int32_t(rng() % 1000000);
    std::memcpy(f.key, &from, 4);
    int16_t st = f.Call(B_GET_GT_OR_EQ);
    // The first record came from the search, so this reads up to 19 more, each from the position
    // the previous call left. Near the highest code the page ends early, as the SQL one does.
    for (int i = 1; i < kPage && st == B_NO_ERROR; ++i) st = f.Call(B_GET_NEXT);
  }
  BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
}
BENCHMARK(BM_Engine_ListPage);

void BM_Libpq_ListPage(benchmark::State& state) {
  if (Skip(state)) return;
  PGconn* c = Direct();
  Prepare(c, "page", "SELECT id, ver, rec FROM " + Prepared().a + " WHERE k0 >= $1 ORDER BY k0 LIMIT 20");
  std::mt19937 rng(3);
  for (auto _ : state) {
    const std::string k = KeyOf(int32_t(rng() % 1000000));
    PQclear(Run(c, "page", {&k}));
  }
}
BENCHMARK(BM_Libpq_ListPage);

// Four processes, each kTransfersEach transfers between random records of
// the two files, conflicts retried; items = transfers committed.
template <class Writer>
void FourWriters(benchmark::State& state, Writer writer) {
  // An iteration covers the whole life of the processes: fork, opening or connecting, the
  // transfers and the wait for the last one.
  for (auto _ : state) {
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
      pid_t p = fork();
      // _exit keeps the child from running exit handlers and static destructors inherited from the
      // parent.
      if (p == 0) _exit(writer(w));
      pids.push_back(p);
    }
    for (pid_t p : pids) waitpid(p, nullptr, 0);
  }
  // One iteration counts 4 * 250 = 1000 items.
  state.SetItemsProcessed(state.iterations() * kWriters * kTransfersEach);
}

void BM_Engine_FourWriterTransfers(benchmark::State& state) {
  if (Skip(state)) return;
  FourWriters(state, [](int w) {
    File a, b;
    a.path = dataroot::Join(Root(), "A.Btr");
    b.path = dataroot::Join(Root(), "B.Btr");
    // Files are opened after the fork, so each process has a session of its own.
    if (a.Open() || b.Open()) return 1;
    std::mt19937 rng(100 + w);
    for (int done = 0; done < kTransfersEach;) {
      BTRCALL(B_BEGIN_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
      // Only the first 100 of the 10000 records are used, so that the four processes do run into
      // each other.
      int16_t st = a.Get(CodeOf(int(rng() % 100)));
      int64_t v;
      if (!st) {
        std::memcpy(&v, a.rec.data() + 4, 8);
        v -= 1;
        std::memcpy(a.rec.data() + 4, &v, 8);
        st = a.Call(B_UPDATE);
      }
      if (!st) st = b.Get(CodeOf(int(rng() % 100)));
      if (!st) {
        std::memcpy(&v, b.rec.data() + 4, 8);
        v += 1;
        std::memcpy(b.rec.data() + 4, &v, 8);
        st = b.Call(B_UPDATE);
      }
      // Aborting also undoes a debit already made in A, so the total of the balances stays the
      // same. The next attempt draws new records.
      if (st) {
        BTRCALL(B_ABORT_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
        continue;  // a conflict: tried again
      }
      // The commit can fail as well, so a transfer counts only once it has succeeded.
      if (BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0) == B_NO_ERROR) ++done;
    }
    return 0;
  });
}
// The work happens in child processes, so the parent's CPU time would show little of it; elapsed
// time is used instead.
BENCHMARK(BM_Engine_FourWriterTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Libpq_FourWriterTransfers(benchmark::State& state) {
  if (Skip(state)) return;
  FourWriters(state, [](int w) {
    std::string root, rel;
    dataroot::pg::Split(Root(), root, rel);
    dataroot::Result why;
    // Each process needs its own connection: one inherited through fork would have several
    // processes talking over the same socket.
    auto conn = dataroot::pg::Connect(root, why);
    PGconn* c = conn.get();
    for (const auto& [name, table] : {std::pair{"a", Prepared().a}, std::pair{"b", Prepared().b}}) {
      Prepare(c, (std::string("sel") + name).c_str(), "SELECT id, ver, rec FROM " + table + " WHERE k0 = $1");
      Prepare(c, (std::string("upd") + name).c_str(),
              "UPDATE " + table + " SET rec = $1, ver = ver + 1 WHERE id = $2 AND ver = $3 RETURNING ver");
    }
    std::mt19937 rng(100 + w);
    auto step = [&](const char* sel, const char* upd, int64_t delta) {
      const std::string k = KeyOf(CodeOf(int(rng() % 100)));
      PGresult* r = Run(c, sel, {&k});
      if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) {
        PQclear(r);
        return false;
      }
      std::string rec(PQgetvalue(r, 0, 2), size_t(PQgetlength(r, 0, 2)));
      const std::string id(PQgetvalue(r, 0, 0), 8), ver(PQgetvalue(r, 0, 1), 8);
      PQclear(r);
      int64_t v;
      // The balance sits at offset 4 in native byte order, as Make stored it, so it is copied
      // without conversion.
      std::memcpy(&v, rec.data() + 4, 8);
      v += delta;
      std::memcpy(rec.data() + 4, &v, 8);
      r = Run(c, upd, {&rec, &id, &ver});
      const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
      PQclear(r);
      return ok;
    };
    for (int done = 0; done < kTransfersEach;) {
      PQclear(PQexec(c, "BEGIN"));
      // If the first step fails the second is not sent, and the transaction is rolled back.
      const bool ok = step("sela", "upda", -1) && step("selb", "updb", 1);
      PGresult* r = PQexec(c, ok ? "COMMIT" : "ROLLBACK");
      if (ok && PQresultStatus(r) == PGRES_COMMAND_OK) ++done;
      PQclear(r);
    }
    (void)conn.release();  // exits without closing: the process ends
    return 0;
  });
}
BENCHMARK(BM_Libpq_FourWriterTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  Prepared();  // the files made before the first measure, not inside it
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Results are paired by benchmark name, so renaming a function means changing it here too. The
  // pairs given 0 are those for which the opening comment states no target.
  reporter.PrintRatios({{"BM_Engine_ListPage", "BM_Libpq_ListPage", 1.3},
                        {"BM_Engine_GetEqual", "BM_Libpq_GetEqual", 1.0},
                        {"BM_Engine_TwoFileTransaction", "BM_Libpq_TwoFileTransaction", 0},
                        {"BM_Engine_FourWriterTransfers", "BM_Libpq_FourWriterTransfers", 0}});
  benchmark::Shutdown();
  return 0;
}
