// The record engine measured against the same work done directly with
// SQLite's C API: 100,000 records of 1,024 bytes with three keys (insert in
// one transaction, Get Equal on key 0 and on a secondary key, key-ordered
// scan), percentage positioning on 1,000,000 records, and opening and
// closing the 41 files of a year, and a durable transaction over two files
// beside SQLite's own multi-file commit (ATTACH). Run: bench_engine [--benchmark_filter=...]
// (ORV_BENCH_DIR chooses the folder of the files, default the temp folder).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Btrieve.h"

namespace {

// Times the record engine, called through BTRCALL, and SQLite's C API on the same generated
// records. MakeRecord and its helpers derive a record from its index alone, so both sides store
// and look up equal data without sharing a file. The read benchmarks take their files from
// functions that fill them at the first call and return the same path afterwards, outside the
// timed loops. Reads and inserts abort on an unexpected status, so a failed operation is not
// counted as a fast one.
constexpr int kRecords = 100000;
constexpr int kBigRecords = 1000000;
constexpr int kRecordLength = 1024;
constexpr int kYearFiles = 41;

// Record: code int32 at 1 (key 0), name 30 chars at 5 (key 1, unique),
// amount double at 35 + code (key 2); the rest filler.
int32_t CodeOf(int i) { return int32_t((int64_t(i) * 7919) % 1000003); }
// Names are unique, as key 1 requires: the modulus is a prime larger than any code and does not
// divide the multiplier, so different codes give different numbers. Code 7919 gives "Cliente
// 382258049". The text has at most 18 characters, which leaves room in the 30 of the field.
std::string NameOf(int32_t code) {
  char b[32];
  std::snprintf(b, sizeof b, "Cliente %08d", int((int64_t(code) * 48271) % 2147483647));
  return b;
}
// Grows with the code, so amount order is also code order. Code 7919 gives 11878.5 - 50000 =
// -38121.5.
double AmountOf(int32_t code) { return code * 1.5 - 50000.0; }

// Buffer offsets are one less than the key positions, which count from 1: the code is at 0, the
// name at 4 and the amount at 34. The zeros set first pad the name to its fixed length. The filler
// repeats the index every 8 bytes from 64 on, and its last copy ends at byte 1019, inside the
// record.
void MakeRecord(int i, uint8_t* r) {
  std::memset(r, 0, kRecordLength);
  int32_t code = CodeOf(i);
  std::memcpy(r, &code, 4);
  std::string n = NameOf(code);
  std::memcpy(r + 4, n.data(), n.size());
  double a = AmountOf(code);
  std::memcpy(r + 34, &a, 8);
  for (int j = 64; j < kRecordLength; j += 8) std::memcpy(r + j, &i, 4);
}

std::string Dir() {
  static std::string dir = [] {
    const char* env = std::getenv("ORV_BENCH_DIR");
    std::string base = env ? env : std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/orvbench-XXXXXX";
    // mkdtemp writes the folder's final name over the X characters, so it needs the string's own
    // writable buffer.
    std::string d = mkdtemp(tmpl.data());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Dir(), ec);
    });
    return d;
  }();
  return dir;
}

// ---- engine side ----

struct BtFile {
  // The engine keeps the state of an open file in this block between calls, so one object stands
  // for one open file. The code below finishes filling its vectors of BtFile before it opens any
  // of them, since growing a vector copies the blocks.
  uint8_t pos[POS_BLOCK_SIZE] = {};
  char name[256] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  explicit BtFile(const std::string& n) { std::snprintf(name, sizeof name, "%s", n.c_str()); }
  // B_CREATE and B_OPEN take the file name in the place of the key. The length behind len goes in
  // as the size of the buffer and may come back changed, which is why callers set it again before
  // each call.
  int16_t Call(uint16_t op, void* data, uint32_t* len, void* k, int8_t kn) {
    return BTRCALL(op, pos, data, len, k, KEY_BUFFER_SIZE, kn);
  }
};

// Segment descriptions follow a 16-byte header and take 16 bytes each, so segment 3 starts at byte
// 64. The type is stored at byte 10 of the segment, and a flag is added when it is not 0.
void PutSeg(uint8_t* def, int s, uint16_t pos, uint16_t len, uint8_t type, uint16_t flags) {
  uint8_t* p = def + 16 + 16 * s;
  flags |= 0x0002;
  if (type) flags |= 0x0100;
  std::memcpy(p, &pos, 2);
  std::memcpy(p + 2, &len, 2);
  std::memcpy(p + 4, &flags, 2);
  p[10] = type;
}

// The insert benchmark creates the same path at every pass, so this call has to replace a file
// that is already there.
void CreateEngineFile(const std::string& path) {
  uint8_t def[2064] = {};
  uint16_t rl = kRecordLength, ps = 4096;
  std::memcpy(def, &rl, 2);
  std::memcpy(def + 2, &ps, 2);
  // Three keys but four segments: the flag 0x10 on segment 2 joins it to segment 3, which makes
  // amount and code together key 2.
  def[4] = 3;
  def[5] = 0x80;
  PutSeg(def, 0, 1, 4, 1, 0);
  PutSeg(def, 1, 5, 30, 0, 0);
  PutSeg(def, 2, 35, 8, 2, 0x10);
  PutSeg(def, 3, 1, 4, 1, 0);
  BtFile f(path);
  uint32_t len = sizeof def;
  if (f.Call(B_CREATE, def, &len, f.name, 0) != B_NO_ERROR) std::abort();
}

void FillEngineFile(const std::string& path, int n) {
  CreateEngineFile(path);
  BtFile f(path);
  uint8_t owner[1024];
  uint32_t len = sizeof owner;
  if (f.Call(B_OPEN, owner, &len, f.name, 0) != B_NO_ERROR) std::abort();
  // One transaction covers all the inserts, as BEGIN and COMMIT do on the SQLite side.
  BTRCALL(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, nullptr, nullptr, 255, 0);
  std::vector<uint8_t> r(kRecordLength);
  for (int i = 0; i < n; ++i) {
    MakeRecord(i, r.data());
    len = kRecordLength;
    // Key number -1 inserts without moving the position in the file, so no key buffer is passed.
    if (f.Call(B_INSERT, r.data(), &len, nullptr, -1) != B_NO_ERROR) std::abort();
  }
  if (BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0) != B_NO_ERROR) std::abort();
  f.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
}

// ---- direct SQLite side ----

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// Readers keep their lock and page cache between statements, as the
// engine does with the files it holds.
sqlite3* OpenSqlite(const std::string& path, bool exclusive = false) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK)
    std::abort();
  // With this mode SQLite takes its lock at the first access and holds it until the connection
  // closes, so the connection that filled the file must be closed before.
  if (exclusive) Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
  return db;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
  return st;
}

void FillSqliteFile(const std::string& path, int n) {
  // Without this the CREATE TABLE below would fail when the insert benchmark fills the same path
  // again.
  std::filesystem::remove(path);
  sqlite3* db = OpenSqlite(path);
  // The three unique indexes stand for the engine's three keys, so an insert has the same number
  // of orders to maintain on both sides. The whole record goes into data, beside the columns that
  // are indexed.
  Exec(db, "CREATE TABLE r(id INTEGER PRIMARY KEY, code INTEGER NOT NULL, name BLOB NOT NULL, amount REAL NOT NULL,"
           " data BLOB NOT NULL);"
           "CREATE UNIQUE INDEX r_code ON r(code); CREATE UNIQUE INDEX r_name ON r(name);"
           "CREATE UNIQUE INDEX r_amount ON r(amount, code);");
  Exec(db, "BEGIN");
  sqlite3_stmt* ins = Prepare(db, "INSERT INTO r(code, name, amount, data) VALUES(?1, ?2, ?3, ?4)");
  std::vector<uint8_t> r(kRecordLength);
  for (int i = 0; i < n; ++i) {
    MakeRecord(i, r.data());
    int32_t code = CodeOf(i);
    std::string name = NameOf(code);
    // Padded with zeros to 30 bytes, as the name is in the engine's record. Searches must pad in
    // the same way, or the blobs would not compare equal.
    name.resize(30, '\0');
    sqlite3_bind_int(ins, 1, code);
    // SQLITE_STATIC makes SQLite keep the pointer and not a copy, so name and r must stay
    // unchanged until the step has run.
    sqlite3_bind_blob(ins, 2, name.data(), 30, SQLITE_STATIC);
    sqlite3_bind_double(ins, 3, AmountOf(code));
    sqlite3_bind_blob(ins, 4, r.data(), kRecordLength, SQLITE_STATIC);
    if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// The static is initialised once, so the first benchmark to ask for the path fills the file and
// the others reuse it. Callers ask before their timed loop, which keeps the filling out of the
// figures.
const std::string& EngineFile() {
  static std::string p = [] {
    std::string path = Dir() + "/Bench.Btr";
    FillEngineFile(path, kRecords);
    return path;
  }();
  return p;
}

const std::string& SqliteFile() {
  static std::string p = [] {
    std::string path = Dir() + "/bench.sqlite";
    FillSqliteFile(path, kRecords);
    return path;
  }();
  return p;
}

// ---- insert 100,000 records in one transaction ----

void BM_Insert_Engine(benchmark::State& state) {
  std::string path = Dir() + "/Insert.Btr";
  // A pass times the creation of the file, the open, the inserts, the commit and the close, and
  // the SQLite pass covers the same steps.
  for (auto _ : state) FillEngineFile(path, kRecords);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Insert_Engine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Insert_Sqlite(benchmark::State& state) {
  std::string path = Dir() + "/insert.sqlite";
  for (auto _ : state) FillSqliteFile(path, kRecords);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Insert_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Get Equal on key 0 and on the secondary key 1 ----

void GetEqualEngine(benchmark::State& state, int keyNo) {
  BtFile f(EngineFile());
  uint8_t owner[1024];
  uint32_t len = sizeof owner;
  f.Call(B_OPEN, owner, &len, f.name, 0);
  std::vector<uint8_t> r(kRecordLength);
  // The SQLite side uses the same seed, so both look up the same sequence of codes.
  std::mt19937 rng(1);
  for (auto _ : state) {
    // The index is below kRecords, so the record exists and anything but a match is an error.
    int32_t code = CodeOf(int(rng() % kRecords));
    // Clears what the last search left; the zeros after the name are also the padding that the
    // stored key has.
    std::memset(f.key, 0, sizeof f.key);
    if (keyNo == 0) {
      std::memcpy(f.key, &code, 4);
    } else {
      std::string n = NameOf(code);
      std::memcpy(f.key, n.data(), n.size());
    }
    len = kRecordLength;
    if (f.Call(B_GET_EQUAL, r.data(), &len, f.key, int8_t(keyNo)) != B_NO_ERROR) std::abort();
    benchmark::DoNotOptimize(r.data());
  }
  f.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
}

void GetEqualSqlite(benchmark::State& state, int keyNo) {
  sqlite3* db = OpenSqlite(SqliteFile(), true);
  sqlite3_stmt* st =
      Prepare(db, keyNo == 0 ? "SELECT id, data FROM r WHERE code=?1" : "SELECT id, data FROM r WHERE name=?1");
  std::vector<uint8_t> r(kRecordLength);
  std::mt19937 rng(1);
  for (auto _ : state) {
    int32_t code = CodeOf(int(rng() % kRecords));
    std::string n;
    if (keyNo == 0) {
      sqlite3_bind_int(st, 1, code);
    } else {
      n = NameOf(code);
      n.resize(30, '\0');
      sqlite3_bind_blob(st, 1, n.data(), 30, SQLITE_STATIC);
    }
    if (sqlite3_step(st) != SQLITE_ROW) std::abort();
    // Copies the record out, because the engine delivers it into the caller's buffer too. The copy
    // must come before the reset, which ends the life of the column's memory.
    std::memcpy(r.data(), sqlite3_column_blob(st, 1), kRecordLength);
    sqlite3_reset(st);
    benchmark::DoNotOptimize(r.data());
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void BM_GetEqualKey0_Engine(benchmark::State& s) { GetEqualEngine(s, 0); }
void BM_GetEqualKey0_Sqlite(benchmark::State& s) { GetEqualSqlite(s, 0); }
void BM_GetEqualKey1_Engine(benchmark::State& s) { GetEqualEngine(s, 1); }
void BM_GetEqualKey1_Sqlite(benchmark::State& s) { GetEqualSqlite(s, 1); }
BENCHMARK(BM_GetEqualKey0_Engine);
BENCHMARK(BM_GetEqualKey0_Sqlite);
BENCHMARK(BM_GetEqualKey1_Engine);
BENCHMARK(BM_GetEqualKey1_Sqlite);

// ---- full scan in key order ----

void BM_ScanGetGreater_Engine(benchmark::State& state) {
  BtFile f(EngineFile());
  uint8_t owner[1024];
  uint32_t len = sizeof owner;
  f.Call(B_OPEN, owner, &len, f.name, 0);
  std::vector<uint8_t> r(kRecordLength);
  for (auto _ : state) {
    int n = 0;
    std::memset(f.key, 0, sizeof f.key);
    len = kRecordLength;
    // Each call leaves the key of the record it found in f.key and the next one searches past it,
    // so the buffer must not be touched between calls.
    for (int16_t st = f.Call(B_GET_FIRST, r.data(), &len, f.key, 0); st == B_NO_ERROR;
         st = f.Call(B_GET_GREATER, r.data(), &len, f.key, 0)) {
      ++n;
      len = kRecordLength;
    }
    // The loop ends at any status other than success, so the count is what tells the end of the
    // file from an error halfway.
    if (n != kRecords) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  f.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
}
BENCHMARK(BM_ScanGetGreater_Engine)->Unit(benchmark::kMillisecond);

// The same work: one seek past the last key per record, as a key-ordered
// read that starts from a key must do.
void BM_ScanGetGreater_Sqlite(benchmark::State& state) {
  sqlite3* db = OpenSqlite(SqliteFile(), true);
  sqlite3_stmt* first = Prepare(db, "SELECT id, code, data FROM r ORDER BY code LIMIT 1");
  sqlite3_stmt* next = Prepare(db, "SELECT id, code, data FROM r WHERE code>?1 ORDER BY code LIMIT 1");
  std::vector<uint8_t> r(kRecordLength);
  for (auto _ : state) {
    int n = 0;
    // The first record comes from a statement without a lower bound, and every later one from
    // next, bound to the code just read.
    sqlite3_stmt* st = first;
    int64_t code = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      code = sqlite3_column_int64(st, 1);
      std::memcpy(r.data(), sqlite3_column_blob(st, 2), kRecordLength);
      // The code and the data are already copied by now; the reset lets the statement be bound
      // again, which SQLite refuses while it is in the middle of a result.
      sqlite3_reset(st);
      ++n;
      st = next;
      sqlite3_bind_int64(st, 1, code);
    }
    sqlite3_reset(st);
    if (n != kRecords) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  sqlite3_finalize(first);
  sqlite3_finalize(next);
  sqlite3_close(db);
}
BENCHMARK(BM_ScanGetGreater_Sqlite)->Unit(benchmark::kMillisecond);

// For reference: one statement stepping through the whole index.
void BM_ScanCursor_Sqlite(benchmark::State& state) {
  sqlite3* db = OpenSqlite(SqliteFile(), true);
  sqlite3_stmt* st = Prepare(db, "SELECT id, code, data FROM r ORDER BY code");
  std::vector<uint8_t> r(kRecordLength);
  for (auto _ : state) {
    int n = 0;
    // There is no new search for each record, so this shows how much of the time of the previous
    // benchmark goes into the seeks.
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::memcpy(r.data(), sqlite3_column_blob(st, 2), kRecordLength);
      ++n;
    }
    sqlite3_reset(st);
    if (n != kRecords) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_ScanCursor_Sqlite)->Unit(benchmark::kMillisecond);

// ---- percentages ----

const std::string& EngineBigFile() {
  // Filled only when a benchmark on a million records runs, so a filtered run need not wait for
  // it. The codes stay distinct because the indexes are below the prime 1000003 that CodeOf uses
  // as modulus.
  static std::string p = [] {
    std::string path = Dir() + "/Big.Btr";
    FillEngineFile(path, kBigRecords);
    return path;
  }();
  return p;
}

const std::string& SqliteBigFile() {
  static std::string p = [] {
    std::string path = Dir() + "/big.sqlite";
    FillSqliteFile(path, kBigRecords);
    return path;
  }();
  return p;
}

// With find it asks at which percentage a known name stands on key 1; without it, which record
// stands at a random percentage. PercentSqlite starts from the same seed and so draws the same
// requests.
void PercentEngine(benchmark::State& state, const std::string& path, int count, bool find) {
  BtFile f(path);
  uint8_t owner[1024];
  uint32_t len = sizeof owner;
  f.Call(B_OPEN, owner, &len, f.name, 0);
  std::vector<uint8_t> r(kRecordLength);
  std::mt19937 rng(3);
  for (auto _ : state) {
    int16_t st;
    if (find) {
      int32_t code = CodeOf(int(rng() % count));
      std::string n = NameOf(code);
      std::memset(f.key, 0, sizeof f.key);
      std::memcpy(f.key, n.data(), n.size());
      // The answer is four bytes long, and len says so.
      int32_t pct = 0;
      len = 4;
      st = f.Call(B_FIND_PERCENTAGE, &pct, &len, f.key, 1);
    } else {
      std::memset(r.data(), 0, kRecordLength);
      // Percentages are in hundredths, from 0 to 10000. The request travels in the first two bytes
      // of the buffer that then receives the record, so len must give the size of a whole record
      // and not 2.
      uint16_t pct = uint16_t(rng() % 10001);
      std::memcpy(r.data(), &pct, 2);
      len = kRecordLength;
      st = f.Call(B_GET_BY_PERCENTAGE, r.data(), &len, f.key, 1);
    }
    if (st != B_NO_ERROR) std::abort();
  }
  f.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
}

// Direct SQLite has no rank: the plain way is counting and offsetting.
void PercentSqlite(benchmark::State& state, const std::string& path, int count, bool find) {
  sqlite3* db = OpenSqlite(path, true);
  // Counts the index entries below the name, so the time grows with its position in the order.
  sqlite3_stmt* rank = Prepare(db, "SELECT count(*) FROM r WHERE name<?1");
  sqlite3_stmt* nth = Prepare(db, "SELECT id, data FROM r ORDER BY name LIMIT 1 OFFSET ?1");
  std::vector<uint8_t> r(kRecordLength);
  std::mt19937 rng(3);
  for (auto _ : state) {
    if (find) {
      std::string n = NameOf(CodeOf(int(rng() % count)));
      n.resize(30, '\0');
      sqlite3_bind_blob(rank, 1, n.data(), 30, SQLITE_STATIC);
      if (sqlite3_step(rank) != SQLITE_ROW) std::abort();
      benchmark::DoNotOptimize(sqlite3_column_int64(rank, 0));
      sqlite3_reset(rank);
    } else {
      int64_t pct = rng() % 10001;
      // Turns the percentage into a row offset from 0 to count - 1. With 100,000 records 5000
      // gives 5000 * 99999 / 10000 = 49999 and 10000 gives 99999, the last row. The product is
      // taken in 64 bits, because with a million records it reaches about 10 thousand million.
      sqlite3_bind_int64(nth, 1, pct * (count - 1) / 10000);
      if (sqlite3_step(nth) != SQLITE_ROW) std::abort();
      std::memcpy(r.data(), sqlite3_column_blob(nth, 1), kRecordLength);
      sqlite3_reset(nth);
    }
  }
  sqlite3_finalize(rank);
  sqlite3_finalize(nth);
  sqlite3_close(db);
}

void BM_FindPercentage100k_Engine(benchmark::State& s) { PercentEngine(s, EngineFile(), kRecords, true); }
void BM_FindPercentage100k_Sqlite(benchmark::State& s) { PercentSqlite(s, SqliteFile(), kRecords, true); }
void BM_GetByPercentage100k_Engine(benchmark::State& s) { PercentEngine(s, EngineFile(), kRecords, false); }
void BM_GetByPercentage100k_Sqlite(benchmark::State& s) { PercentSqlite(s, SqliteFile(), kRecords, false); }
void BM_FindPercentage1M_Engine(benchmark::State& s) { PercentEngine(s, EngineBigFile(), kBigRecords, true); }
void BM_FindPercentage1M_Sqlite(benchmark::State& s) { PercentSqlite(s, SqliteBigFile(), kBigRecords, true); }
void BM_GetByPercentage1M_Engine(benchmark::State& s) { PercentEngine(s, EngineBigFile(), kBigRecords, false); }
void BM_GetByPercentage1M_Sqlite(benchmark::State& s) { PercentSqlite(s, SqliteBigFile(), kBigRecords, false); }
BENCHMARK(BM_FindPercentage100k_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPercentage100k_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetByPercentage100k_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetByPercentage100k_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPercentage1M_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindPercentage1M_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetByPercentage1M_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetByPercentage1M_Sqlite)->Unit(benchmark::kMicrosecond);

// ---- opening and closing the 41 files of a year ----

std::vector<std::string> YearFiles(bool engine) {
  std::vector<std::string> names;
  for (int i = 0; i < kYearFiles; ++i) {
    std::string p = Dir() + (engine ? "/Year" : "/year") + std::to_string(i) + (engine ? ".Btr" : ".sqlite");
    if (engine) {
      CreateEngineFile(p);
    } else {
      sqlite3* db = OpenSqlite(p);
      // The library may call a benchmark function several times while it settles the number of
      // iterations, so the table and the index may already exist. The files stay empty, which
      // leaves the opening and closing as the work measured.
      Exec(db, "CREATE TABLE IF NOT EXISTS r(id INTEGER PRIMARY KEY, code INTEGER NOT NULL, name BLOB NOT NULL,"
               " amount REAL NOT NULL, data BLOB NOT NULL); CREATE UNIQUE INDEX IF NOT EXISTS r_code ON r(code);");
      sqlite3_close(db);
    }
    names.push_back(p);
  }
  return names;
}

// Open, read the file's statistics (as every open of the record library
// does), close.
void BM_OpenClose41_Engine(benchmark::State& state) {
  auto names = YearFiles(true);
  std::vector<BtFile> files;
  // All the objects are in place before the first open, so none is copied while its position block
  // is in use.
  for (const auto& n : names) files.emplace_back(n);
  std::vector<uint8_t> area(2064);
  for (auto _ : state) {
    // The files are all opened before any is closed, so 41 are open together, as with a year in
    // use.
    for (auto& f : files) {
      uint8_t owner[1024];
      uint32_t len = sizeof owner;
      if (f.Call(B_OPEN, owner, &len, f.name, 0) != B_NO_ERROR) std::abort();
      // The statistics answer needs a buffer much larger than a length left by B_OPEN might allow,
      // so the size is given again.
      len = 2064;
      if (f.Call(B_STAT, area.data(), &len, f.key, 0) != B_NO_ERROR) std::abort();
    }
    for (auto& f : files) f.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
  }
}
BENCHMARK(BM_OpenClose41_Engine)->Unit(benchmark::kMillisecond);

// Open, one read of the file, close.
void BM_OpenClose41_Sqlite(benchmark::State& state) {
  auto names = YearFiles(false);
  std::vector<sqlite3*> dbs(names.size());
  for (auto _ : state) {
    for (size_t i = 0; i < names.size(); ++i) {
      dbs[i] = OpenSqlite(names[i]);
      // SQLite puts off reading a file until a statement needs it, so without this query the open
      // would hardly touch the disk.
      sqlite3_stmt* st = Prepare(dbs[i], "SELECT count(*) FROM r");
      if (sqlite3_step(st) != SQLITE_ROW) std::abort();
      sqlite3_finalize(st);
    }
    for (auto* db : dbs) sqlite3_close(db);
  }
}
BENCHMARK(BM_OpenClose41_Sqlite)->Unit(benchmark::kMillisecond);

// ---- a durable transaction over two files ----

// Each transaction inserts one record into each of two files of 1,000 and
// commits; the engine's commit and SQLite's own over an attached database
// (synchronous FULL, journal DELETE) take turns, so both see the same load
// on the machine. Reports both rates and the engine's rate as a multiple of
// SQLite's.
void BM_DurableCommit2_EngineVsSqliteAttach(benchmark::State& state) {
  const std::string a = Dir() + "/TxA.Btr", b = Dir() + "/TxB.Btr";
  // Both pairs of files are made anew at each call of the function, so the indexes inserted below
  // are always free even when the library calls it again.
  FillEngineFile(a, 1000);
  FillEngineFile(b, 1000);
  std::vector<BtFile> files{BtFile(a), BtFile(b)};
  for (auto& f : files) {
    uint8_t owner[1024];
    uint32_t len = sizeof owner;
    if (f.Call(B_OPEN, owner, &len, f.name, 0) != B_NO_ERROR) std::abort();
  }
  const std::string sa = Dir() + "/txa.sqlite", sb = Dir() + "/txb.sqlite";
  FillSqliteFile(sa, 1000);
  FillSqliteFile(sb, 1000);
  sqlite3* db = OpenSqlite(sa);
  // The second file joins the first connection under the name b, so one COMMIT covers both files.
  Exec(db, ("ATTACH DATABASE '" + sb + "' AS b").c_str());
  Exec(db, "PRAGMA main.synchronous=FULL; PRAGMA b.synchronous=FULL;"
           " PRAGMA main.journal_mode=DELETE; PRAGMA b.journal_mode=DELETE");
  sqlite3_stmt* ins[2] = {Prepare(db, "INSERT INTO main.r(code, name, amount, data) VALUES(?1, ?2, ?3, ?4)"),
                          Prepare(db, "INSERT INTO b.r(code, name, amount, data) VALUES(?1, ?2, ?3, ?4)")};
  std::vector<uint8_t> r(kRecordLength);
  double engineSeconds = 0, sqliteSeconds = 0;
  // The files hold the indexes 0 to 999 and the counter is raised before use, so the first record
  // added is 1001 and no key repeats.
  int i = 1000;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    ++i;
    MakeRecord(i, r.data());
    // The record is built before the clock starts, and t1 both ends the engine's share and begins
    // SQLite's.
    auto t0 = Clock::now();
    if (BTRCALL(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, nullptr, nullptr, 255, 0) != B_NO_ERROR) std::abort();
    for (auto& f : files) {
      uint32_t len = kRecordLength;
      if (f.Call(B_INSERT, r.data(), &len, nullptr, -1) != B_NO_ERROR) std::abort();
    }
    if (BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0) != B_NO_ERROR) std::abort();
    auto t1 = Clock::now();
    int32_t code = CodeOf(i);
    std::string name = NameOf(code);
    name.resize(30, '\0');
    Exec(db, "BEGIN");
    for (auto* st : ins) {
      sqlite3_bind_int(st, 1, code);
      sqlite3_bind_blob(st, 2, name.data(), 30, SQLITE_STATIC);
      sqlite3_bind_double(st, 3, AmountOf(code));
      sqlite3_bind_blob(st, 4, r.data(), kRecordLength, SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) std::abort();
      sqlite3_reset(st);
    }
    Exec(db, "COMMIT");
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    sqliteSeconds += std::chrono::duration<double>(t2 - t1).count();
    // The time of an iteration is that of both transactions together; the separate shares are only
    // in the two sums.
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  for (auto* st : ins) sqlite3_finalize(st);
  sqlite3_close(db);
  for (auto& f : files) f.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
  const double n = double(state.iterations());
  // With 600 iterations, 2 seconds for the engine and 3 for SQLite, the rates are 300 and 200 a
  // second and the multiple is 3 / 2 = 1.5. Above 1 the engine is the faster one.
  state.counters["engine_tx_per_s"] = n / engineSeconds;
  state.counters["sqlite_tx_per_s"] = n / sqliteSeconds;
  state.counters["engine_vs_sqlite"] = sqliteSeconds / engineSeconds;
  std::printf("durable two-file commit: engine %.1f/s, SQLite ATTACH %.1f/s, ratio %.2fx\n", n / engineSeconds,
              n / sqliteSeconds, sqliteSeconds / engineSeconds);
}
// UseManualTime makes the library count the time set in the loop, which leaves out the building of
// the record. The minimum of 5 seconds is therefore shared by the two sides.
BENCHMARK(BM_DurableCommit2_EngineVsSqliteAttach)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
