// Copy of a whole data root into another of either kind: folders, plain
// files and record files, each record file then checked against its
// original: the same status area (definition, records and entries of
// every key) and the same records, by the sum of a fingerprint of each
// record and its keys. Into a server root everything goes in one
// transaction of the server, each file's records by the server's bulk
// path (COPY, binary) into a table with its indexes, checked by the
// server's own count and fingerprints before the commit: the copy is whole
// or absent there even when the program or the network stops half way.
// Into a folder the record files are created from their definitions and
// filled in transactions of many records each. A copy that fails takes
// away what it wrote; one cut off before it could (the program stopped)
// leaves a marker file, so that the next copy into that place knows the
// data there is an unfinished copy and may clear it.
#include <endian.h>
#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "BtrJournal.h"
#include "BtrKeys.h"
#include "BtrPg.h"
#include "BtrTesting.h"
#include "Btrieve.h"
#include "DataRoot.h"
#include "PgServer.h"

namespace btr {
namespace {
int gCopyBatch = 10000;
}
void SetCopyBatch(int records) { gCopyBatch = records > 0 ? records : 10000; }
}  // namespace btr

namespace dataroot {
namespace {

constexpr uint32_t kRecordRoom = 65535;
constexpr size_t kBatchBytes = size_t(4) << 20;  // at most, of the records of one transaction
constexpr size_t kCopyChunk = size_t(1) << 20;   // bytes handed to the server at a time
// A bulk load's statements (a table filled, its indexes made) may run for
// a minute on a large firm: the server's statement limit is lifted for
// that session, and its answers are waited for ten times the usual limit
// (a dead network is found sooner by the keepalives).
int LoadAnswerMs() { return 10 * pg::CurrentLimits().answer; }
const char* const kUnfinished = "OrviaBtrv-copia-incompleta";

// A journal a stopped program left beside a record file: not data. The
// file's own open, when the copy reads it, takes back (or makes good)
// what the journal holds and removes it.
bool Journal(const std::string& name) {
  const auto ends = [&name](std::string_view end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  return ends("-journal") || ends(btr::JournalPath("")) || btr::IsSuperJournalName(name);
}

int16_t Tran(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0); }

struct Pos {
  uint8_t block[POS_BLOCK_SIZE] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  std::vector<uint8_t> rec = std::vector<uint8_t>(kRecordRoom);
  uint32_t len = 0;
  bool open = false;
  std::string path;
  int16_t Call(uint16_t op, void* data, uint32_t* dataLen, void* keyBuf, int8_t keyNo) {
    return BTRCALL(op, block, data, dataLen, keyBuf, KEY_BUFFER_SIZE, keyNo);
  }
  int16_t Open(const std::string& path) {
    char name[KEY_BUFFER_SIZE] = {};
    if (path.size() >= sizeof name) return B_INVALID_FILENAME;
    std::memcpy(name, path.data(), path.size());
    uint8_t owner[256] = {};
    uint32_t n = sizeof owner;
    int16_t st = Call(B_OPEN, owner, &n, name, 0);
    open = st == B_NO_ERROR;
    this->path = path;
    return st;
  }
  int16_t Get(uint16_t op, int8_t keyNo) {
    len = kRecordRoom;
    return Call(op, rec.data(), &len, key, keyNo);
  }
  ~Pos() {
    if (open) Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
  }
};

// What went wrong, for the user: a lost or refusing server in plain words.
std::string Status(const char* what, int16_t st, const std::string& path) {
  if (st == B_SERVER_UNREACHABLE) return "Il server dei dati non risponde: la copia si \xE8 interrotta (" + path + ").";
  if (st == B_LOGIN_REFUSED) return "Il server dei dati ha rifiutato l'accesso: " + path;
  if (st == B_NO_RIGHTS) return dataroot::Describe(dataroot::Result::NoRights, path);
  if (st == B_NOT_PREPARED) return dataroot::Describe(dataroot::Result::NotPrepared, path);
  if (st == B_NO_SCHEMA) return dataroot::Describe(dataroot::Result::NoSchema, path);
  if (st == B_OWNER_ONLY) return dataroot::Describe(dataroot::Result::OwnerOnly, path);
  return std::string(what) + " (stato " + std::to_string(st) + "): " + path;
}

// A number of a key as a clerk reads it: a date of the program's records
// (seconds at midnight of its day: day 0 is 1 January 1970, at 18000 s)
// as dd/mm/yyyy when it falls in a plausible year, a whole number without
// decimals, any other with a decimal comma.
std::string NumberText(double v) {
  char buf[64];
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  constexpr double kBase = 18000, kDay = 86400;
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    namespace ch = std::chrono;
    constexpr double kFirst = ch::sys_days(ch::year(1950) / ch::January / 1).time_since_epoch().count();
    constexpr double kLast = ch::sys_days(ch::year(2199) / ch::December / 31).time_since_epoch().count();
    const double days = (v - kBase) / kDay;
    if (days == std::floor(days) && days >= kFirst && days <= kLast) {
      const ch::year_month_day date{ch::sys_days(ch::days(int64_t(days)))};
      std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", unsigned(date.day()), unsigned(date.month()), int(date.year()));
      return buf;
    }
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  // Whatever the process locale: the comma is put in below.
  std::string out(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6).ptr);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  std::replace(out.begin(), out.end(), '.', ',');
  return out;
}

// Key k of a record as a person reads it: each segment's text or number,
// separated by " / ".
std::string KeyText(const btr::Definition& d, int k, const uint8_t* rec) {
  std::string out;
  const btr::Key& key = d.keys[size_t(k)];
  for (int s = 0; s < key.nSegs; ++s) {
    const btr::Segment& g = d.segs[size_t(key.firstSeg + s)];
    const uint8_t* p = rec + g.pos;
    if (s) out += " / ";
    if (g.type == btr::KT_INTEGER && (g.len == 1 || g.len == 2 || g.len == 4 || g.len == 8)) {
      int64_t v = 0;
      std::memcpy(&v, p, g.len);
      const int shift = 64 - 8 * g.len;
      v = int64_t(uint64_t(v) << shift) >> shift;  // signed little-endian of its length
      out += std::to_string(v);
    } else if (g.type == btr::KT_FLOAT && (g.len == 4 || g.len == 8)) {
      double v;
      if (g.len == 4) {
        float f;
        std::memcpy(&f, p, 4);
        v = f;
      } else {
        std::memcpy(&v, p, 8);
      }
      out += NumberText(v);
    } else {
      std::string t(reinterpret_cast<const char*>(p), g.len);
      while (!t.empty() && (t.back() == '\0' || t.back() == ' ')) t.pop_back();
      for (char& c : t)
        if (uint8_t(c) < 0x20) c = ' ';
      out += t;
    }
  }
  return out;
}

std::string Duplicate(const std::string& path, int k, const std::string& value) {
  return "Copia non riuscita: nel file\n" + path + "\nla chiave " + std::to_string(k) + " con il valore \"" + value +
         "\" \xE8 di pi\xF9 record.";
}

// The definition of an open file (the status area in the Create form).
bool ReadDefinition(Pos& src, const std::string& from, std::vector<uint8_t>& def, btr::Definition& d,
                    std::string& error) {
  def.assign(2064, 0);
  uint32_t n = uint32_t(def.size());
  int16_t st = src.Call(B_STAT, def.data(), &n, src.key, 0);
  if (st == B_NO_ERROR) st = btr::ParseDefinition(def.data(), uint32_t(def.size()), d);
  if (st != B_NO_ERROR) error = Status("Lettura della definizione non riuscita", st, from);
  return st == B_NO_ERROR;
}

// The session the records of server files are read on, straight from
// their tables (closed at the end of each copy).
struct Straight {
  std::string root;
  pg::Conn conn;
};
Straight& StraightSession() {
  static Straight s;
  return s;
}

// Hands each record of a server file, open in src, to take(record, record
// padded to the least length): straight from its table in one statement,
// handed over a row at a time as it comes (through the engine along a key,
// a page at a time, it costs several times as much; read in batches along
// its ids, a table just filled and not yet analysed is sorted for each).
// The session's statement limit is lifted, as for the load: a large
// firm's table streams for longer.
template <class Take>
bool EachStored(const Pos& src, const btr::Definition& d, std::string& error, Take take) {
  std::string root, rel;
  if (!pg::Split(src.path, root, rel)) {
    error = Status("Lettura non riuscita", B_INVALID_FILENAME, src.path);
    return false;
  }
  Straight& s = StraightSession();
  if (!s.conn || s.root != root || !pg::Alive(s.conn.get())) {
    Result why;
    s.root = root;
    s.conn = pg::Connect(root, why);
    if (!s.conn) {
      error = why == Result::Unreachable ? Status("", B_SERVER_UNREACHABLE, src.path) : Describe(why, src.path);
      return false;
    }
  }
  PGconn* c = s.conn.get();
  auto failed = [&](const PGresult* r) {
    error = pg::Why(c, r) == Result::Unreachable ? Status("", B_SERVER_UNREACHABLE, src.path)
                                                 : Status("Lettura non riuscita", B_IO_ERROR, src.path);
    StraightSession() = Straight{};
    return false;
  };
  pg::Res e = pg::Exec(c, "SELECT id FROM orv_entry WHERE path = $1 AND kind = 'r'", {rel});
  if (!pg::Ok(e.get()) || PQntuples(e.get()) != 1) return failed(e.get());
  pg::Res unlimited = pg::Query(c, "SET statement_timeout = 0");
  if (!pg::Ok(unlimited.get())) return failed(unlimited.get());
  const std::string sql = "SELECT rec FROM " + pg::TableName(pg::Int64(e.get(), 0, 0));
  if (!PQsendQueryParams(c, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1) || !PQsetSingleRowMode(c))
    return failed(nullptr);
  std::string padded;
  pg::Res end;  // the answer after the rows: all sent, or why not
  while (pg::Res r = pg::Next(c, LoadAnswerMs())) {
    if (PQresultStatus(r.get()) != PGRES_SINGLE_TUPLE) {
      if (!end || pg::Ok(end.get())) end = std::move(r);
      continue;
    }
    const std::string_view rec(PQgetvalue(r.get(), 0, 0), size_t(PQgetlength(r.get(), 0, 0)));
    padded.assign(rec);
    if (padded.size() < size_t(d.minLength)) padded.resize(size_t(d.minLength), '\0');
    if (!take(rec, reinterpret_cast<const uint8_t*>(padded.data()))) {
      // The rest of the rows are not waited for: the session goes.
      StraightSession() = Straight{};
      return false;
    }
  }
  return PQresultStatus(end.get()) == PGRES_TUPLES_OK || failed(end.get());
}

// Hands each record of the source to take(record, record padded to the
// least length), each once: a server file's straight from its table; a
// local one's along every key, a record left out of the keys before found
// through this one, up to a key that leaves none out. False when a read
// fails (error set) or take does.
template <class Take>
bool EachRecord(Pos& src, const btr::Definition& d, const std::string& from, std::string& error, Take take) {
  if (IsServerAddress(src.path)) return EachStored(src, d, error, take);
  std::string enc, padded;
  int16_t st = B_NO_ERROR;
  for (int8_t k = 0; k < int8_t(d.keys.size()); ++k) {
    for (st = src.Get(B_GET_FIRST, k); st == B_NO_ERROR; st = src.Get(B_GET_NEXT, k)) {
      padded.assign(reinterpret_cast<const char*>(src.rec.data()), src.len);
      if (padded.size() < size_t(d.minLength)) padded.resize(size_t(d.minLength), '\0');
      const auto* rec = reinterpret_cast<const uint8_t*>(padded.data());
      bool copied = false;
      for (int j = 0; j < k && !copied; ++j) copied = btr::EncodeRecordKey(d, j, rec, enc);
      if (copied) continue;
      if (!take(std::string_view(reinterpret_cast<const char*>(src.rec.data()), src.len), rec)) return false;
    }
    if (st != B_END_OF_FILE) {
      error = Status("Lettura non riuscita", st, from);
      return false;
    }
    // A key that leaves no record out has found them all.
    if (!d.keys[size_t(k)].nullAll && !d.keys[size_t(k)].nullAny) break;
  }
  return true;
}

// The records of a file as its copy is checked: how many, and the sum of
// each one's fingerprint, the first 8 bytes (a signed big-endian number)
// of the SHA-256 of its length and bytes, then of each key its length and
// encoded bytes (length -1 for a key that leaves the record out), lengths
// 4 bytes big-endian: what FingerprintSql has the server compute.
struct Digest {
  int64_t records = 0;
  __int128 sum = 0;
  std::string bytes;  // scratch

  void Begin(std::string_view rec) {
    bytes.clear();
    Put(uint32_t(rec.size()));
    bytes.append(rec);
  }
  void Key(const std::string* enc) {
    Put(enc ? uint32_t(enc->size()) : 0xFFFFFFFFu);
    if (enc) bytes += *enc;
  }
  void End() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    uint8_t h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | h[i];
    sum += int64_t(v);
    ++records;
  }
  // A record with its keys encoded from the record padded to the
  // definition's least length.
  void Add(const btr::Definition& d, std::string_view rec, const uint8_t* padded, std::string& enc) {
    Begin(rec);
    for (int k = 0; k < int(d.keys.size()); ++k) Key(btr::EncodeRecordKey(d, k, padded, enc) ? &enc : nullptr);
    End();
  }
  std::string SumText() const {
    if (sum == 0) return "0";
    unsigned __int128 v = sum < 0 ? -static_cast<unsigned __int128>(sum) : static_cast<unsigned __int128>(sum);
    std::string out;
    for (; v; v /= 10) out.insert(out.begin(), char('0' + int(v % 10)));
    return sum < 0 ? "-" + out : out;
  }

 private:
  void Put(uint32_t v) {
    v = htobe32(v);
    bytes.append(reinterpret_cast<const char*>(&v), 4);
  }
};

// The status area of a definition and its counts, as B_STAT fills it
// (the rest of the 2064 bytes zero).
std::vector<uint8_t> StatOf(const btr::Definition& d, const std::vector<int64_t>& counts) {
  std::vector<uint8_t> area(2064, 0);
  uint32_t n = uint32_t(area.size());
  btr::StatArea(d, counts, area.data(), &n);
  return area;
}

// The copy at to against the original's status area and digest.
bool Verify(const std::vector<uint8_t>& stat, const btr::Definition& d, const Digest& original, const std::string& to,
            std::string& error) {
  Pos dst;
  if (int16_t st = dst.Open(to); st != B_NO_ERROR) {
    error = Status("Apertura della copia non riuscita", st, to);
    return false;
  }
  std::vector<uint8_t> area(2064, 0);
  uint32_t n = uint32_t(area.size());
  if (int16_t st = dst.Call(B_STAT, area.data(), &n, dst.key, 0); st != B_NO_ERROR) {
    error = Status("Copia diversa dall'originale", st, to);
    return false;
  }
  Digest copy;
  std::string enc;
  if (!EachRecord(dst, d, to, error, [&](std::string_view rec, const uint8_t* padded) {
        copy.Add(d, rec, padded, enc);
        return true;
      }))
    return false;
  if (area != stat || copy.records != original.records || copy.sum != original.sum) {
    error = "Copia diversa dall'originale: " + to;
    return false;
  }
  return true;
}

// The value of key k two records of the source share, as a person reads
// it ("" when none do).
std::string TwiceAlong(Pos& src, const btr::Definition& d, const std::string& from, int k) {
  std::unordered_set<std::string> seen;
  std::string enc, value, error;
  EachRecord(src, d, from, error, [&](std::string_view, const uint8_t* rec) {
    if (!btr::EncodeRecordKey(d, k, rec, enc) || seen.insert(enc).second) return true;
    value = KeyText(d, k, rec);
    return false;
  });
  return value;
}

// ---- into a folder ----

Result CopyRecordFile(Pos& src, const std::string& from, const std::string& to, std::string& error) {
  std::vector<uint8_t> def;
  btr::Definition d;
  if (!ReadDefinition(src, from, def, d, error)) return Result::Failed;
  char name[KEY_BUFFER_SIZE] = {};
  if (to.size() >= sizeof name) {
    error = "Nome troppo lungo: " + to;
    return Result::Failed;
  }
  std::memcpy(name, to.data(), to.size());
  uint8_t scratch[POS_BLOCK_SIZE] = {};
  uint32_t n = uint32_t(def.size());
  int16_t st = BTRCALL(B_CREATE, scratch, def.data(), &n, name, KEY_BUFFER_SIZE, -1);
  if (st != B_NO_ERROR) {
    error = Status("Creazione non riuscita", st, to);
    return st == B_FILE_EXISTS ? Result::Exists : Result::Failed;
  }
  Pos dst;
  if ((st = dst.Open(to)) != B_NO_ERROR) {
    error = Status("Apertura non riuscita", st, to);
    return Result::Failed;
  }
  // Read a batch, then written in one transaction.
  std::vector<std::string> batch;
  size_t bytes = 0;
  auto write = [&]() -> bool {
    if (batch.empty()) return true;
    int16_t in = Tran(B_BEGIN_TRAN);
    size_t at = 0;
    for (; at < batch.size() && in == B_NO_ERROR; ++at) {
      uint32_t len = uint32_t(batch[at].size());
      in = dst.Call(B_INSERT, batch[at].data(), &len, dst.key, -1);
      if (in != B_NO_ERROR) break;
    }
    // A key already taken: which one, by its value, before the rollback.
    int dup = -1;
    std::string padded;
    if (in == B_DUPLICATE_KEY_VALUE) {
      padded = batch[at];
      if (padded.size() < size_t(d.minLength)) padded.resize(size_t(d.minLength), '\0');
      const auto* rec = reinterpret_cast<const uint8_t*>(padded.data());
      std::string enc;
      for (int k = 0; k < int(d.keys.size()) && dup < 0; ++k) {
        if (!btr::EncodeRecordKey(d, k, rec, enc)) continue;
        btr::ExtractKey(d, k, rec, dst.key);
        if (dst.Get(B_GET_EQUAL + B_GET_KEY, int8_t(k)) == B_NO_ERROR) dup = k;
      }
    }
    if (in == B_NO_ERROR)
      in = Tran(B_END_TRAN);
    else
      Tran(B_ABORT_TRAN);
    if (in == B_DUPLICATE_KEY_VALUE && dup >= 0)
      error = Duplicate(to, dup, KeyText(d, dup, reinterpret_cast<const uint8_t*>(padded.data())));
    else if (in != B_NO_ERROR)
      error = Status("Scrittura non riuscita", in, to);
    batch.clear();
    bytes = 0;
    return in == B_NO_ERROR;
  };
  Digest original;
  std::string enc;
  const bool read = EachRecord(src, d, from, error, [&](std::string_view rec, const uint8_t* padded) {
    original.Add(d, rec, padded, enc);
    batch.emplace_back(rec);
    bytes += rec.size();
    return (int(batch.size()) < btr::gCopyBatch && bytes < kBatchBytes) || write();
  });
  if (!read || !write()) return Result::Failed;
  dst.open = false;
  dst.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
  return Verify(def, d, original, to, error) ? Result::Ok : Result::Failed;
}

Result CopyTree(const std::string& from, const std::string& to, std::string& error) {
  std::vector<Entry> entries;
  Result r = List(from, entries);
  if (r != Result::Ok) {
    error = Describe(r, from);
    return r;
  }
  for (const auto& e : entries) {
    const std::string a = Join(from, e.name), b = Join(to, e.name);
    if (e.folder) {
      if ((r = MakeFolder(b)) != Result::Ok) {
        error = Describe(r, b);
        return r;
      }
      if ((r = CopyTree(a, b, error)) != Result::Ok) return r;
      continue;
    }
    if (e.name == kUnfinished || Journal(e.name)) continue;
    Pos src;
    const int16_t st = src.Open(a);
    if (st == B_NO_ERROR) {
      if ((r = CopyRecordFile(src, a, b, error)) != Result::Ok) return r;
      continue;
    }
    if (st != B_NOT_A_DATA_FILE) {
      error = Status("Apertura non riuscita", st, a);
      return Result::Failed;
    }
    std::string bytes;
    if ((r = ReadFile(a, bytes)) != Result::Ok || (r = WriteFile(b, bytes)) != Result::Ok) {
      error = Describe(r, r == Result::Ok ? b : a);
      return r;
    }
  }
  return Result::Ok;
}

// ---- into a server root ----

void Put16(std::string& out, uint16_t v) {
  v = htobe16(v);
  out.append(reinterpret_cast<const char*>(&v), 2);
}
void Put32(std::string& out, uint32_t v) {
  v = htobe32(v);
  out.append(reinterpret_cast<const char*>(&v), 4);
}

// The records of a table, then the entries of each key, then the sum of
// the records' fingerprints (see Digest), all as text.
std::string FingerprintSql(const std::string& table, size_t keys) {
  std::string sql = "SELECT count(*)", row = "int4send(length(rec)) || rec";
  for (size_t k = 0; k < keys; ++k) {
    const std::string col = "k" + std::to_string(k);
    sql += ", count(" + col + ")";
    row += " || coalesce(int4send(length(" + col + ")) || " + col + ", int4send(-1))";
  }
  return sql + ", coalesce(sum(('x' || encode(substr(sha256(" + row +
         "), 1, 8), 'hex'))::bit(64)::bigint), 0)::text FROM " + table;
}

// Everything of a copy into a server root, in one transaction of a session
// of its own.
class Loader {
 public:
  Loader(const std::string& root, const std::string& rel) : root_(root), rel_(rel) {}

  Result Begin(const std::string& to, std::string& error) {
    Result why;
    conn_ = pg::Connect(root_, why);
    if (!conn_) {
      error = Describe(why, to);
      return why;
    }
    c_ = conn_.get();
    pg::Res r = pg::Query(c_, "BEGIN; SET LOCAL statement_timeout = 0");
    if (!pg::Ok(r.get())) return Fail(r.get(), to, error);
    // The folder and those above it; a marker of the copy under way, taken
    // away once it has been checked.
    size_t from = 0;
    while (from <= rel_.size() && !rel_.empty()) {
      size_t end = rel_.find('/', from);
      if (end == std::string::npos) end = rel_.size();
      pg::Res f = pg::Exec(c_, "INSERT INTO orv_entry (path, kind) VALUES ($1, 'd') ON CONFLICT (path) DO NOTHING",
                           {rel_.substr(0, end)});
      if (!pg::Ok(f.get())) return Fail(f.get(), to, error);
      from = end + 1;
    }
    return Plain(kUnfinished, "", Join(to, kUnfinished), error);
  }

  Result Folder(const std::string& rel, const std::string& path, std::string& error) {
    pg::Res r = pg::Exec(c_, "INSERT INTO orv_entry (path, kind) VALUES ($1, 'd')", {Path(rel)});
    return pg::Ok(r.get()) ? Result::Ok : Fail(r.get(), path, error);
  }

  Result Plain(const std::string& rel, const std::string& bytes, const std::string& path, std::string& error) {
    pg::Res r = pg::Exec(c_, "INSERT INTO orv_entry (path, kind, data) VALUES ($1, 'f', $2)", {Path(rel), bytes});
    return pg::Ok(r.get()) ? Result::Ok : Fail(r.get(), path, error);
  }

  Result RecordFile(Pos& src, const std::string& from, const std::string& rel, const std::string& to,
                    std::string& error) {
    std::vector<uint8_t> def;
    btr::Definition d;
    if (!ReadDefinition(src, from, def, d, error)) return Result::Failed;
    pg::Res e = pg::Exec(c_, "INSERT INTO orv_entry (path, kind, def) VALUES ($1, 'r', $2) RETURNING id",
                         {Path(rel), btr::DefinitionBytes(d)});
    if (!pg::Ok(e.get())) return Fail(e.get(), to, error);
    const std::string table = pg::TableName(pg::Int64(e.get(), 0, 0));
    const size_t keys = d.keys.size();
    // The table with its indexes, then its records, in one round trip: a
    // few fsyncs of empty indexes and their upkeep while the records come
    // cost less than a scan of the whole table for each index afterwards.
    std::string copy = pg::CreateRecordTableSql(table, keys) + "COPY " + table + " (rec";
    for (size_t k = 0; k < keys; ++k) copy += ", k" + std::to_string(k);
    copy += ") FROM STDIN (FORMAT binary)";
    pg::Res in = pg::Query(c_, copy.c_str(), LoadAnswerMs());
    if (!in || PQresultStatus(in.get()) != PGRES_COPY_IN) return Fail(in.get(), to, error);
    // Binary COPY: a header, then per record its field count and each
    // field's length (-1: NULL) and bytes, then -1.
    std::string buf("PGCOPY\n\377\r\n\0", 11);
    Put32(buf, 0);
    Put32(buf, 0);
    std::string enc;
    Digest sent;
    bool up = true;  // the server takes what is sent
    const bool read = EachRecord(src, d, from, error, [&](std::string_view rec, const uint8_t* padded) {
      int n;
      if (int16_t st = btr::StoredLengthOf(d, uint32_t(rec.size()), n); st != B_NO_ERROR) {
        error = Status("Scrittura non riuscita", st, to);
        return false;
      }
      if (int16_t planned = btr::CountedWrite(); planned != B_NO_ERROR) {
        error = Status("Scrittura non riuscita", planned, to);
        return false;
      }
      const std::string_view stored = rec.substr(0, size_t(n));
      Put16(buf, uint16_t(1 + keys));
      Put32(buf, uint32_t(n));
      buf.append(stored);
      sent.Begin(stored);
      for (size_t k = 0; k < keys; ++k) {
        const bool in = btr::EncodeRecordKey(d, int(k), padded, enc);
        sent.Key(in ? &enc : nullptr);
        if (!in) {
          Put32(buf, 0xFFFFFFFFu);
          continue;
        }
        Put32(buf, uint32_t(enc.size()));
        buf += enc;
      }
      sent.End();
      if (buf.size() < kCopyChunk) return true;
      up = Send(buf);
      buf.clear();
      if (!up) error = Status("Scrittura non riuscita", B_SERVER_UNREACHABLE, to);
      return up;
    });
    if (!read) {
      if (up) PQputCopyEnd(c_, "copia interrotta");
      pg::Gather(c_, LoadAnswerMs());
      return Result::Failed;
    }
    Put16(buf, 0xFFFF);
    if (!Send(buf) || PQputCopyEnd(c_, nullptr) != 1) return Fail(nullptr, to, error);
    pg::Res done = pg::Gather(c_, LoadAnswerMs());
    if (pg::State(done.get()) == "23505") {
      // A key value twice: told by its file, key and value.
      const char* index = PQresultErrorField(done.get(), PG_DIAG_CONSTRAINT_NAME);
      const std::string name = index ? index : "";
      const size_t at = name.rfind("_k");
      const int k = at == std::string::npos ? -1 : std::atoi(name.c_str() + at + 2);
      if (k < 0 || size_t(k) >= keys) return Fail(done.get(), to, error);
      error = Duplicate(to, k, TwiceAlong(src, d, from, k));
      return Result::Failed;
    }
    if (!pg::Ok(done.get())) return Fail(done.get(), to, error);
    // What the server holds, before it is committed: the original's
    // counts and fingerprints.
    pg::Res held(PQexecParams(c_, FingerprintSql(table, keys).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
    if (!pg::Ok(held.get()) || PQntuples(held.get()) != 1) return Fail(held.get(), to, error);
    std::vector<int64_t> counts;
    for (size_t i = 0; i <= keys; ++i) counts.push_back(std::atoll(PQgetvalue(held.get(), 0, int(i))));
    if (StatOf(d, counts) != def || counts[0] != sent.records ||
        PQgetvalue(held.get(), 0, int(keys + 1)) != sent.SumText()) {
      error = "Copia diversa dall'originale: " + to;
      return Result::Failed;
    }
    return Result::Ok;
  }

  Result Commit(const std::string& to, std::string& error) {
    committing_ = true;
    pg::Res r = pg::Query(c_, "COMMIT", LoadAnswerMs());
    return pg::Ok(r.get()) ? Result::Ok : Fail(r.get(), to, error);
  }
  // The COMMIT was sent: before it, whatever failed, the server holds
  // nothing of the copy (its transaction is rolled back at the latest when
  // the session ends).
  bool Committing() const { return committing_; }

  // The path below the server root of a name below the copy's folder.
  std::string Path(const std::string& rel) const { return rel_.empty() ? rel : rel_ + "/" + rel; }

 private:
  // Hands what is gathered to the server, within the answer limit.
  bool Send(const std::string& bytes) {
    return PQputCopyData(c_, bytes.data(), int(bytes.size())) == 1 && pg::Await(c_, LoadAnswerMs()) &&
           PQstatus(c_) == CONNECTION_OK;
  }
  Result Fail(const PGresult* r, const std::string& path, std::string& error) {
    const Result why = pg::Why(c_, r);
    if (error.empty())
      error = why == Result::Unreachable ? Status("", B_SERVER_UNREACHABLE, path)
              : why == Result::Denied || why == Result::NoRights || why == Result::NotPrepared ||
                      why == Result::NoSchema || why == Result::OwnerOnly
                  ? Describe(why, path)
              : pg::State(r) == "23505" ? Status("Scrittura non riuscita", B_DUPLICATE_KEY_VALUE, path)
                                        : Status("Scrittura non riuscita", B_IO_ERROR, path);
    return why == Result::Ok ? Result::Failed : why;
  }

  std::string root_, rel_;
  pg::Conn conn_;
  PGconn* c_ = nullptr;
  bool committing_ = false;
};

Result LoadTree(Loader& load, const std::string& from, const std::string& rel, const std::string& to,
                std::string& error) {
  std::vector<Entry> entries;
  Result r = List(from, entries);
  if (r != Result::Ok) {
    error = Describe(r, from);
    return r;
  }
  for (const auto& e : entries) {
    const std::string a = Join(from, e.name), sub = rel.empty() ? e.name : rel + "/" + e.name, b = Join(to, e.name);
    if (e.folder) {
      if ((r = load.Folder(sub, b, error)) != Result::Ok || (r = LoadTree(load, a, sub, b, error)) != Result::Ok)
        return r;
      continue;
    }
    if (e.name == kUnfinished || Journal(e.name)) continue;
    Pos src;
    const int16_t st = src.Open(a);
    if (st == B_NO_ERROR) {
      if ((r = load.RecordFile(src, a, sub, b, error)) != Result::Ok) return r;
      continue;
    }
    if (st != B_NOT_A_DATA_FILE) {
      error = Status("Apertura non riuscita", st, a);
      return Result::Failed;
    }
    std::string bytes;
    if ((r = ReadFile(a, bytes)) != Result::Ok) {
      error = Describe(r, a);
      return r;
    }
    if ((r = load.Plain(sub, bytes, b, error)) != Result::Ok) return r;
  }
  return Result::Ok;
}

}  // namespace

bool UnfinishedCopy(const std::string& to) { return IsFolder(to) && Exists(Join(to, kUnfinished)); }

Result CopyDataRoot(const std::string& from, const std::string& to, std::string& error, bool clearUnfinished) {
  error.clear();
  if (!IsFolder(from)) {
    error = Describe(Result::NotFound, from);
    return Result::NotFound;
  }
  // Into a server, the copy makes tables: the owner's work, refused to a
  // login that may only read and write before anything is touched.
  if (IsServerAddress(to)) {
    if (const Result may = MayCreate(to); may != Result::Ok) {
      error = Describe(may, to);
      return may;
    }
  }
  std::vector<Entry> existing;
  if (IsFolder(to) && List(to, existing) == Result::Ok && !existing.empty()) {
    if (!UnfinishedCopy(to)) {
      error = "La destinazione deve essere vuota: " + to;
      return Result::Exists;
    }
    if (!clearUnfinished) {
      error = "La destinazione contiene una copia interrotta, da eliminare prima di copiare di nuovo: " + to;
      return Result::Exists;
    }
    for (const auto& e : existing)
      if (Result gone = RemoveAll(Join(to, e.name)); gone != Result::Ok) {
        error = "La copia interrotta non \xE8 stata eliminata: " + Describe(gone, Join(to, e.name));
        return gone;
      }
  }
  const bool made = !IsFolder(to);
  Result r = Result::Ok;
  std::string root, rel;
  // What a failed copy may have left: into a server root nothing before
  // its commit, and after a commit whose answer was lost perhaps all.
  bool sent = true, known = true;
  if (pg::Split(to, root, rel)) {
    // Checked, then committed: whole or absent on the server.
    Loader load(root, rel);
    r = load.Begin(to, error);
    if (r == Result::Ok) r = LoadTree(load, from, "", to, error);
    if (r == Result::Ok) r = load.Commit(to, error);
    sent = load.Committing();
    known = r == Result::Ok || !sent;
  } else {
    if ((r = MakeFolder(to)) != Result::Ok) {
      error = Describe(r, to);
      return r;
    }
    r = WriteFile(Join(to, kUnfinished), "");
    if (r != Result::Ok)
      error = Describe(r, to);
    else
      r = CopyTree(from, to, error);
  }
  if (r == Result::Ok && (r = Remove(Join(to, kUnfinished))) != Result::Ok) error = Describe(r, Join(to, kUnfinished));
  BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0);
  StraightSession() = Straight{};
  if (r == Result::Ok) return r;
  if (error.empty()) error = Describe(r, to);
  if (!sent) return r;
  // Nothing of a copy that failed stays: the target as it was found.
  bool cleared = true;
  if (made) {
    const Result gone = RemoveAll(to);
    cleared = gone == Result::Ok || gone == Result::NotFound;
  } else {
    std::vector<Entry> written;
    cleared = List(to, written) == Result::Ok;
    for (const auto& e : written) cleared = RemoveAll(Join(to, e.name)) == Result::Ok && cleared;
  }
  if (!cleared)
    error += !known ? "\nNon \xE8 noto se la copia sia rimasta in " + to +
                          ": se c'\xE8, la prossima copia in quella destinazione la potr\xE0 eliminare."
                    : "\nLa copia incompleta \xE8 rimasta in " + to +
                          ": la prossima copia in quella destinazione la potr\xE0 eliminare.";
  return r;
}

}  // namespace dataroot
