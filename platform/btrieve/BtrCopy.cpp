// Copy of a whole data root into another of either kind: folders, plain
// files and record files, then compared record by record along every key.
// Into a server root everything goes in one transaction of the server,
// each file's records by the server's bulk path (COPY, binary) into a
// table whose indexes are made after it is filled: the copy is whole or
// absent there even when the program or the network stops half way. Into
// a folder the record files are created from their definitions and filled
// in transactions of many records each. A copy that fails takes away what
// it wrote; one cut off before it could (the program stopped) leaves a
// marker file, so that the next copy into that place knows the data there
// is an unfinished copy and may clear it.
#include <endian.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

int16_t Tran(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, KEY_BUFFER_SIZE, 0); }

struct Pos {
  uint8_t block[POS_BLOCK_SIZE] = {};
  uint8_t key[KEY_BUFFER_SIZE] = {};
  std::vector<uint8_t> rec = std::vector<uint8_t>(kRecordRoom);
  uint32_t len = 0;
  bool open = false;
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
  return std::string(what) + " (stato " + std::to_string(st) + "): " + path;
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
      char buf[40];
      std::snprintf(buf, sizeof buf, "%g", v);
      out += buf;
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

// The source's records along key k, in key order, each once.
bool SameAlongKey(Pos& a, Pos& b, int8_t k, std::string& error, const std::string& path) {
  int16_t sa = a.Get(B_GET_FIRST, k), sb = b.Get(B_GET_FIRST, k);
  for (;;) {
    if (sa != sb || (sa != B_NO_ERROR && sa != B_END_OF_FILE)) {
      error = Status("Copia diversa dall'originale", sa != B_NO_ERROR && sa != B_END_OF_FILE ? sa : sb, path);
      return false;
    }
    if (sa == B_END_OF_FILE) return true;
    if (a.len != b.len || std::memcmp(a.rec.data(), b.rec.data(), a.len) != 0) {
      error = "Copia diversa dall'originale: " + path;
      return false;
    }
    sa = a.Get(B_GET_NEXT, k);
    sb = b.Get(B_GET_NEXT, k);
  }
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

// Hands each record of the source to take(record), each once: along every
// key, a record left out of the keys before found through this one, up to
// a key that leaves none out. False
// when a read fails (error set) or take does.
template <class Take>
bool EachRecord(Pos& src, const btr::Definition& d, const std::string& from, std::string& error, Take take) {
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

// The same counts, the same records in the order of every key.
bool Verify(Pos& src, const std::string& to, int keys, std::string& error) {
  Pos dst;
  if (int16_t st = dst.Open(to); st != B_NO_ERROR) {
    error = Status("Apertura della copia non riuscita", st, to);
    return false;
  }
  std::vector<uint8_t> sa(2064), sb(2064);
  uint32_t la = 2064, lb = 2064;
  const int16_t a = src.Call(B_STAT, sa.data(), &la, src.key, 0), b = dst.Call(B_STAT, sb.data(), &lb, dst.key, 0);
  if (a != B_NO_ERROR || b != B_NO_ERROR) {
    error = Status("Copia diversa dall'originale", a != B_NO_ERROR ? a : b, to);
    return false;
  }
  if (la != lb || sa != sb) {
    error = "Copia diversa dall'originale: " + to;
    return false;
  }
  for (int8_t k = 0; k < keys; ++k)
    if (!SameAlongKey(src, dst, k, error, to)) return false;
  return true;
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
  const bool read = EachRecord(src, d, from, error, [&](std::string_view rec, const uint8_t*) {
    batch.emplace_back(rec);
    bytes += rec.size();
    return (int(batch.size()) < btr::gCopyBatch && bytes < kBatchBytes) || write();
  });
  if (!read || !write()) return Result::Failed;
  dst.open = false;
  dst.Call(B_CLOSE, nullptr, nullptr, nullptr, 0);
  return Verify(src, to, int(d.keys.size()), error) ? Result::Ok : Result::Failed;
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
    if (e.name == kUnfinished) continue;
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
    pg::Res t = pg::Query(c_, pg::CreateRecordTableSql(table, keys, false).c_str());
    if (!pg::Ok(t.get())) return Fail(t.get(), to, error);
    std::string copy = "COPY " + table + " (rec";
    for (size_t k = 0; k < keys; ++k) copy += ", k" + std::to_string(k);
    copy += ") FROM STDIN (FORMAT binary)";
    if (!PQsendQuery(c_, copy.c_str())) return Fail(nullptr, to, error);
    pg::Res in = pg::Next(c_, LoadAnswerMs());
    if (!in || PQresultStatus(in.get()) != PGRES_COPY_IN) return Fail(in.get(), to, error);
    // Binary COPY: a header, then per record its field count and each
    // field's length (-1: NULL) and bytes, then -1.
    std::string buf("PGCOPY\n\377\r\n\0", 11);
    Put32(buf, 0);
    Put32(buf, 0);
    std::string enc;
    int16_t planned = B_NO_ERROR;
    bool sent = true;
    const bool read = EachRecord(src, d, from, error, [&](std::string_view rec, const uint8_t* padded) {
      int n;
      if (int16_t st = btr::StoredLengthOf(d, uint32_t(rec.size()), n); st != B_NO_ERROR) {
        error = Status("Scrittura non riuscita", st, to);
        return false;
      }
      if ((planned = btr::CountedWrite()) != B_NO_ERROR) {
        error = Status("Scrittura non riuscita", planned, to);
        return false;
      }
      Put16(buf, uint16_t(1 + keys));
      Put32(buf, uint32_t(n));
      buf.append(rec.data(), size_t(n));
      for (size_t k = 0; k < keys; ++k) {
        if (!btr::EncodeRecordKey(d, int(k), padded, enc)) {
          Put32(buf, 0xFFFFFFFFu);
          continue;
        }
        Put32(buf, uint32_t(enc.size()));
        buf += enc;
      }
      if (buf.size() < kCopyChunk) return true;
      sent = Send(buf);
      buf.clear();
      if (!sent) error = Status("Scrittura non riuscita", B_SERVER_UNREACHABLE, to);
      return sent;
    });
    if (!read) {
      if (sent) PQputCopyEnd(c_, "copia interrotta");
      pg::Gather(c_, LoadAnswerMs());
      return Result::Failed;
    }
    Put16(buf, 0xFFFF);
    if (!Send(buf) || PQputCopyEnd(c_, nullptr) != 1) return Fail(nullptr, to, error);
    pg::Res done = pg::Gather(c_, LoadAnswerMs());
    if (!pg::Ok(done.get())) return Fail(done.get(), to, error);
    // The indexes, now that the table is full: a key value twice is told
    // by its file, key and value.
    pg::Res ix = pg::Query(
        c_, ("SAVEPOINT ix;" + pg::CreateRecordIndexSql(table, keys) + "RELEASE SAVEPOINT ix").c_str(), LoadAnswerMs());
    if (pg::Ok(ix.get())) return Result::Ok;
    if (pg::State(ix.get()) != "23505") return Fail(ix.get(), to, error);
    const char* index = PQresultErrorField(ix.get(), PG_DIAG_CONSTRAINT_NAME);
    const std::string name = index ? index : "";
    const size_t at = name.rfind("_k");
    const int k = at == std::string::npos ? -1 : std::atoi(name.c_str() + at + 2);
    pg::Res back = pg::Query(c_, "ROLLBACK TO SAVEPOINT ix");
    std::string value;
    if (k >= 0 && size_t(k) < keys && pg::Ok(back.get())) {
      const std::string col = "k" + std::to_string(k);
      pg::Res twice = pg::Exec(c_, ("SELECT rec FROM " + table + " WHERE " + col + " IN (SELECT " + col + " FROM " +
                                    table + " GROUP BY " + col + " HAVING count(*) > 1) LIMIT 1")
                                       .c_str());
      if (pg::Ok(twice.get()) && PQntuples(twice.get()) == 1) {
        std::string rec = pg::Bytes(twice.get(), 0, 0);
        rec.resize(std::max(rec.size(), size_t(d.minLength)), '\0');
        value = KeyText(d, k, reinterpret_cast<const uint8_t*>(rec.data()));
      }
    }
    error = k >= 0 ? Duplicate(to, k, value) : Status("Scrittura non riuscita", B_DUPLICATE_KEY_VALUE, to);
    return Result::Failed;
  }

  Result Commit(const std::string& to, std::string& error) {
    pg::Res r = pg::Query(c_, "COMMIT", LoadAnswerMs());
    return pg::Ok(r.get()) ? Result::Ok : Fail(r.get(), to, error);
  }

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
              : why == Result::Denied    ? Describe(why, path)
              : pg::State(r) == "23505"  ? Status("Scrittura non riuscita", B_DUPLICATE_KEY_VALUE, path)
                                         : Status("Scrittura non riuscita", B_IO_ERROR, path);
    return why == Result::Ok ? Result::Failed : why;
  }

  std::string root_, rel_;
  pg::Conn conn_;
  PGconn* c_ = nullptr;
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
    if (e.name == kUnfinished) continue;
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

// Every record file of the source against its copy.
Result VerifyTree(const std::string& from, const std::string& to, std::string& error) {
  std::vector<Entry> entries;
  Result r = List(from, entries);
  if (r != Result::Ok) {
    error = Describe(r, from);
    return r;
  }
  for (const auto& e : entries) {
    const std::string a = Join(from, e.name), b = Join(to, e.name);
    if (e.folder) {
      if ((r = VerifyTree(a, b, error)) != Result::Ok) return r;
      continue;
    }
    Pos src;
    if (e.name == kUnfinished || src.Open(a) != B_NO_ERROR) continue;
    std::vector<uint8_t> def;
    btr::Definition d;
    if (!ReadDefinition(src, a, def, d, error) || !Verify(src, b, int(d.keys.size()), error)) return Result::Failed;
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
  if (pg::Split(to, root, rel)) {
    // Whole or absent on the server, then checked.
    Loader load(root, rel);
    r = load.Begin(to, error);
    if (r == Result::Ok) r = LoadTree(load, from, "", to, error);
    if (r == Result::Ok) r = load.Commit(to, error);
    if (r == Result::Ok) r = VerifyTree(from, to, error);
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
  if (r == Result::Ok) return r;
  if (error.empty()) error = Describe(r, to);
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
    error += "\nLa copia incompleta \xE8 rimasta in " + to +
             ": la prossima copia in quella destinazione la potr\xE0 eliminare.";
  return r;
}

}  // namespace dataroot
