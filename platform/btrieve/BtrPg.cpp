// Record files on a PostgreSQL data root. Each file is a table of the
// server (listed in its entry table under the file's path) with the record
// bytes, a version raised by every change and one column per key holding
// the key encoded so that bytewise order is key order, each with a unique
// index. Reads run without waiting for writers; an Update or Delete names
// the version the record had when this process read it, so a change made
// elsewhere in between answers B_CONFLICT instead of being overwritten.
// The engine's transaction is one transaction of the server per data root
// (its BEGIN sent in one round trip with its first statement); a
// server-side failure inside it rolls it back whole at once.
//
// Reads along a key (equal, first, last, greater, less and so on, next,
// previous) read a page of consecutive records along the key in one
// statement: every record whose key lies between the page's bounds. A
// file keeps the latest pages of each key and serves from them every read
// they can answer (a Get Equal of a key inside the bounds, present or not, a
// Next past a record in it...) while the file has not changed since:
// every write of any workstation notifies the sessions listening on the
// file's table, which count it as a change as soon as the notice arrives,
// and a session opened again has missed notices: its pages are dropped.
// Inside a transaction too: its own writes are applied to the pages they
// fall in (they see what the transaction wrote), a write that fails or
// finds the record changed drops them, and a rollback drops the pages of
// every file (they may hold rolled-back writes). The server delivers no
// notice while a transaction is open, so what a page shows inside one is
// what the file held when the page was read; every write is still checked
// by the server (versions, unique keys, locks) as before; and a lock the
// transaction is granted keeps only the pages read before it of files no
// commit wrote since (see Granted): every read of a page tells the count of
// commits that wrote its file (orv_change, raised by each such commit in
// the transaction that commits; by the server itself, on every write
// statement, for a program that does not count, such as an earlier
// version), and the statement granting a lock asks those counts again.
// An update that keeps the keys of a record the transaction already wrote
// (locked by it, its version known) cannot fail: it is kept back, the last
// one only, shown in what is read of that record, and written before the
// record is deleted or changed otherwise, and at the latest before the
// commit.
#include "BtrPg.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string_view>
#include <unordered_set>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "PgServer.h"

namespace btr::pg {
namespace {

using dataroot::Result;
using dataroot::pg::Bytes;
using dataroot::pg::Int64;
using dataroot::pg::Int64Param;
using dataroot::pg::Res;

constexpr uint32_t kPgMagic = 0x42565251;  // marks a position block of a server file

int16_t StatusOf(Result r) {
  switch (r) {
    case Result::Ok:
      return B_NO_ERROR;
    case Result::NotFound:
      return B_FILE_NOT_FOUND;
    case Result::Denied:
      return B_LOGIN_REFUSED;
    case Result::Unreachable:
      return B_SERVER_UNREACHABLE;
    case Result::NoRights:
      return B_NO_RIGHTS;
    case Result::NotPrepared:
      return B_NOT_PREPARED;
    case Result::NoSchema:
      return B_NO_SCHEMA;
    case Result::OwnerOnly:
      return B_OWNER_ONLY;
    default:
      return B_IO_ERROR;
  }
}

// One connection per data root, with the statements prepared on it.
struct Conn {
  std::string root;
  dataroot::pg::Conn c;
  std::unordered_set<std::string> prepared;
  bool begun = false;                              // a server transaction is open on it
  bool unsent = false;                             // begun, its BEGIN kept back to go with the first statement
  bool relock = false;                             // a new session: the open files' shared locks are to be taken again
  std::string name;                                // scratch: the name of the statement being run
  std::chrono::steady_clock::time_point looked{};  // its socket last looked at for notices
  long long heard = -1;                            // statements sent when its notices were last counted
  uint64_t guarded = 0;     // the engine's grants when the open transaction was last granted a lock here (0: none)
  std::set<int64_t> wrote;  // files the open server transaction wrote (their ids), ascending
  int readOnly = -1;        // the session may only read (a standby, read-only transactions); -1: not asked
};

constexpr uint32_t kFirstPage = 20;   // records of a page read by a positioning Get
constexpr uint32_t kMorePage = 100;   // at least, of one read past the edge of a page
constexpr uint32_t kMostPage = 1000;  // at most
constexpr uint32_t kEqualPage = 1;    // of one read by a Get Equal
constexpr size_t kPagesKept = 256;    // pages kept along one key
constexpr size_t kRowsKept = 2000;    // records kept in the pages of one key, and read alone

struct Row {
  int64_t id = 0, ver = 0;
  std::string rec;           // its bytes, unless they are
  const char* at = nullptr;  // in the answer its page was read from (size bytes)
  uint32_t size = 0;
  mutable std::string key{};   // encoded along the page's key (KeyOf)
  mutable bool keyed = false;  // key holds it
  std::string_view Rec() const { return at ? std::string_view(at, size) : std::string_view(rec); }
};

// One end of a page: open (no bound), or a key, included or not.
struct Bound {
  bool open = true;
  bool incl = false;
  std::string key;
};

// Every record whose key lies between lo and hi, as a read found them
// while stamp equals the file's change count (with own writes applied).
struct Page {
  uint64_t stamp = UINT64_MAX;
  uint64_t serial = 0;              // tells it from every other page of the process
  const Definition* def = nullptr;  // of its file, and its key's number
  int k = 0;
  Bound lo, hi;
  uint64_t loPre = 0, hiPre = UINT64_MAX;  // Prefix of each bound's key (0 and all ones: open)
  std::vector<Row> rows;                   // ascending along the key
  Res read;                                // the answer they were read from
  uint64_t grants = 0;                     // locks granted in the process before it was read (or asked after)
  int64_t seen = -1;                       // commits that wrote the file when it was read
};

// The first 8 bytes of an encoded key as a number (zeros past its end):
// a key whose number is below another's is below it bytewise.
uint64_t Prefix(const std::string& key) {
  uint8_t b[8] = {};
  std::memcpy(b, key.data(), std::min<size_t>(8, key.size()));
  uint64_t v = 0;
  for (uint8_t c : b) v = (v << 8) | c;
  return v;
}

// False when the page cannot hold a key of prefix x (it lies beyond one
// of its bounds); true says nothing.
bool Near(const Page& pg, uint64_t x) { return pg.loPre <= x && x <= pg.hiPre; }

// The records Get Equal read alone along one key, found or not (id 0),
// by their encoded key, while stamp equals the file's change count (with
// own writes applied); looked up at once, however many.
struct Alone {
  uint64_t stamp = UINT64_MAX;
  uint64_t grants = 0;       // locks granted in the process before the first was read (or asked after)
  int64_t seen = INT64_MAX;  // commits that wrote the file when the first was read (the fewest)
  std::unordered_map<std::string, Row> byKey;
  std::unordered_map<int64_t, std::string> keyOf;  // of each record found
  std::deque<std::string> order;                   // the oldest first
};

struct File {
  Conn* conn = nullptr;
  std::string rel;
  int64_t id = 0;
  std::string table;
  Definition def;
  int refs = 0;
  std::vector<std::string> enc;         // scratch: encoded keys
  bool held = true;                     // its shared lock is held by the session
  uint64_t changes = 0;                 // writes seen since open: here, or notified
  bool listening = false;               // the session hears of other writes to it
  std::vector<std::deque<Page>> pages;  // of each key, the latest read first
  std::vector<size_t> pageRows;         // of each key, the rows of its pages
  std::vector<uint64_t> swept;          // of each key, the change count its pages were all current at
  std::vector<Alone> alone;             // of each key
  std::vector<bool> missed;             // of each key, the last Get Equal read found none
  // Inside a transaction: the records it wrote (locked by it until it
  // ends) with their version on the server, and of those the changes kept
  // back (record and version to write).
  std::map<int64_t, int64_t> locked;
  std::map<int64_t, std::pair<std::string, int64_t>> later;
  // Of those, the ones a locking Get Equal reached, by key number and key.
  std::map<std::pair<int, std::string>, int64_t> lockedKeys;
  bool turn = false;          // the transaction holds the file's turn (FileTurn)
  bool uncounted = false;     // the server does not count writes to it: a lock drops its pages
  int64_t asked = INT64_MAX;  // commits that wrote it as the last lock granted asked (INT64_MAX: not asked)
};

struct Handle {
  File* f = nullptr;
  uint32_t serial = 0;
  int64_t cur = 0;    // current record, 0 = none
  int64_t ver = 0;    // its version when read or written here
  bool gone = false;  // deleted through another position block of this process
  uint32_t run = 0;   // records reached by Next (Previous) since another Get
  std::string rec;    // its bytes, at least the key part
  // Where it was last read from a page: the page's serial (0: none) and
  // place along key k, the record's row in it.
  struct {
    uint64_t page = 0;
    size_t at = 0;
    size_t row = 0;
    int k = -1;
  } spot;
};

struct Engine {
  std::map<std::string, std::unique_ptr<Conn>> conns;
  std::vector<std::unique_ptr<File>> files;
  std::vector<std::unique_ptr<Handle>> handles;
  uint32_t nextSerial = 1;
  bool tx = false;
  int16_t doomed = B_NO_ERROR;  // the status that rolled the transaction back
  long long sent = 0;           // statements sent, for the benchmarks
  uint64_t pagesMade = 0;
  uint64_t grants = 0;  // locks granted so far
  btr::AfterLock afterLock = btr::AfterLock::Ask;
};

Engine& E() {
  static Engine* e = new Engine;
  return *e;
}

// ---- connections and statements ----

// What the server's own state refused, as a local disk would say it: its
// disk full, a server or transaction that may only read (a standby,
// default_transaction_read_only), an I/O error of its disk; else
// B_NO_ERROR.
int16_t Refusal(const std::string& st) {
  if (st == "53100") return B_DISK_FULL;
  if (st == "25006") return B_ACCESS_DENIED;
  if (st.rfind("58", 0) == 0) return B_IO_ERROR;
  return B_NO_ERROR;
}

// Status of a failed statement.
int16_t Failure(Conn& c, const PGresult* r) {
  const std::string st = dataroot::pg::State(r);
  if (st == "40P01") return B_DEADLOCK;
  if (st == "40001" || st == "23505") return B_CONFLICT;
  // Waited for a record or a file's turn beyond the lock limit.
  if (st == "55P03") return B_RECORD_IN_USE;
  if (const int16_t refused = Refusal(st); refused != B_NO_ERROR) return refused;
  if (PQstatus(c.c.get()) != CONNECTION_OK) return B_SERVER_UNREACHABLE;
  return StatusOf(dataroot::pg::Why(c.c.get(), r));
}

// A rollback: the pages of the connection's files may hold its writes.
void DropPages(const Conn& c) {
  for (auto& f : E().files)
    if (f->conn == &c) {
      ++f->changes;
      f->locked.clear();
      f->lockedKeys.clear();
      f->later.clear();
      f->turn = false;
    }
}

// The pages and records of f read before a lock, kept after it: each
// read while the file had seen commits, kept when it still has (none: kept
// unasked).
void Regrant(File& f, const int64_t* seen) {
  const uint64_t now = E().grants;
  for (size_t k = 0; k < f.pages.size(); ++k)
    for (Page& pg : f.pages[k]) {
      if (pg.stamp != f.changes) continue;
      if (!seen || pg.seen == *seen) {
        pg.grants = now;
      } else {
        pg.stamp = UINT64_MAX;
        f.swept[k] = UINT64_MAX;
      }
    }
  for (Alone& a : f.alone)
    if (a.stamp == f.changes) {
      if (!seen || a.seen == *seen)
        a.grants = now;
      else
        a.stamp = UINT64_MAX;
    }
}

// Whether f holds pages or records read alone that a read may still use.
bool Holds(const File& f) {
  for (size_t k = 0; k < f.pages.size(); ++k)
    for (const Page& pg : f.pages[k])
      if (pg.stamp == f.changes) return true;
  for (const Alone& a : f.alone)
    if (a.stamp == f.changes && !a.byKey.empty()) return true;
  return false;
}

// A lock just granted to the transaction (a file's turn, a locked record):
// a read made after it sees every commit made before it. Each statement of
// a transaction sees what was committed before the statement began (read
// committed, named in its BEGIN), but a page read before the grant may
// predate such a commit, and the server delivers no notice of it inside a
// transaction. What the lock guards may lie in any file (an invoice's
// lines under its header, a register's references under the accounts'
// turn): counts holds the commits that wrote each file asked of the
// connection (id, n; none: no commit yet), as a statement begun after the
// grant found them; a page read while its file had as many is kept, the
// others dropped. Served checks that none read before answers after it.
void Granted(Conn& c, const std::set<int64_t>& asked, const PGresult* counts) {
  Engine& e = E();
  c.guarded = ++e.grants;
  std::map<int64_t, int64_t> now;
  for (int i = 0; counts && i < PQntuples(counts); ++i) now[Int64(counts, i, 0)] = Int64(counts, i, 1);
  for (auto& f : e.files) {
    if (f->conn != &c) continue;
    f->asked = INT64_MAX;
    switch (e.afterLock) {
      case btr::AfterLock::Ask:
        if (asked.count(f->id) && !f->uncounted) {
          const auto it = now.find(f->id);
          f->asked = it == now.end() ? 0 : it->second;
          Regrant(*f, &f->asked);
        } else {
          ++f->changes;  // held nothing
        }
        break;
      case btr::AfterLock::Drop:
        ++f->changes;
        break;
      case btr::AfterLock::Trust:
        Regrant(*f, nullptr);
        break;
      case btr::AfterLock::Stale:
        break;
    }
  }
}

// A statement that asks the commits that wrote each of files ("{id,...}"):
// their answer as Granted takes it.
constexpr const char* kCounts = "SELECT id, n FROM orv_change WHERE id = ANY($1::bigint[])";
constexpr const char* kCountsName = "orv_counts";  // prepared once a session

int16_t Doom(Conn& c, int16_t status);

// Whether a read of c's files may be answered from what was read while
// grants locks had been granted: never, inside a transaction, from before
// the last lock it was granted there. Checked in every build.
bool Served(const Conn& c, uint64_t grants) { return !E().tx || grants >= c.guarded; }

// A read of f that Served refused: said on standard error, and the
// transaction rolled back whole (what it decided may rest on it).
int16_t Stale(File& f) {
  std::fprintf(stderr, "btrieve: %s: a page read before a lock would answer a read after it\n", f.rel.c_str());
  return Doom(*f.conn, B_IO_ERROR);
}

// Rolls the server transaction back after status; the engine's
// transaction stays open, doomed, until End or Abort.
int16_t Doom(Conn& c, int16_t status) {
  Engine& e = E();
  if (c.begun) {
    if (!c.unsent) {
      ++e.sent;
      Res r = dataroot::pg::Query(c.c.get(), "ROLLBACK");
    }
    c.begun = false;
    c.unsent = false;
    c.wrote.clear();
    DropPages(c);
  }
  if (e.tx && e.doomed == B_NO_ERROR) e.doomed = status;
  return status;
}

// Makes sure the session is up before a statement. One the server ended
// between two calls is opened again, with no statements prepared and the
// shared locks of the open files taken again; a server transaction open on
// it is lost, so the engine's transaction is rolled back whole with
// B_SERVER_UNREACHABLE. A session lost in the middle of a statement is not
// retried (the server may have done it): that call answers
// B_SERVER_UNREACHABLE and the next one opens a new session.
// Counts the notices of writes the session has received so far (read with
// any answer of the server, or by Alive), freeing them. Its own writes
// were counted when made.
void Heard(Conn& c) {
  c.heard = E().sent;
  PGnotify* n = PQnotifies(c.c.get());
  if (!n) return;
  const int self = PQbackendPID(c.c.get());
  for (; n; n = PQnotifies(c.c.get())) {
    for (auto& f : E().files)
      if (n->be_pid != self && f->conn == &c && f->table == n->relname) ++f->changes;
    PQfreemem(n);
  }
}

// probe false: a session known to be up is taken as up, without looking at
// its socket (for a read that is made again when it finds the session lost).
int16_t Ready(Conn& c, bool probe = true) {
  Heard(c);
  if (probe ? !dataroot::pg::Alive(c.c.get()) : PQstatus(c.c.get()) != CONNECTION_OK) {
    if (c.begun) return Doom(c, B_SERVER_UNREACHABLE);
    // A new session (at once unreachable while the root is kept quiet
    // after a wait that expired).
    Result why;
    dataroot::pg::Conn fresh = dataroot::pg::Connect(c.root, why);
    const bool up = fresh != nullptr;
    if (up) c.c = std::move(fresh);
    c.readOnly = -1;
    c.prepared.clear();
    // Notices sent meanwhile are lost: pages read before are stale.
    for (auto& f : E().files)
      if (f->conn == &c) {
        ++f->changes;
        f->listening = false;
      }
    if (!up) return StatusOf(why);
    c.relock = true;
    for (auto& f : E().files)
      if (f->conn == &c) f->held = false;
  }
  if (c.relock) {
    for (auto& f : E().files) {
      if (f->conn != &c || f->held) continue;
      ++E().sent;
      Res r = dataroot::pg::Exec(c.c.get(), "SELECT pg_try_advisory_lock_shared($1)", {Int64Param(f->id)});
      if (!dataroot::pg::Ok(r.get())) return Failure(c, r.get());
      // Being replaced right now by another workstation: try again later.
      if (PQgetvalue(r.get(), 0, 0)[0] != 1) return B_FILE_LOCKED;
      f->held = true;
    }
    c.relock = false;
  }
  return B_NO_ERROR;
}

int16_t ConnFor(const std::string& root, Conn*& out) {
  Engine& e = E();
  auto it = e.conns.find(root);
  if (it != e.conns.end()) {
    int16_t status = Ready(*it->second);
    if (status == B_NO_ERROR) out = it->second.get();
    return status;
  }
  Result why;
  auto conn = std::make_unique<Conn>();
  conn->root = root;
  conn->c = dataroot::pg::Connect(root, why);
  if (!conn->c) return StatusOf(why);
  out = conn.get();
  e.conns.emplace(root, std::move(conn));
  return B_NO_ERROR;
}

// Inside the engine's transaction every statement runs in the server's.
int16_t Enter(Conn& c, bool probe = true) {
  Engine& e = E();
  if (int16_t status = Ready(c, probe); status != B_NO_ERROR) return status;
  if (!e.tx || c.begun || e.doomed != B_NO_ERROR) return B_NO_ERROR;
  c.begun = true;
  c.unsent = true;
  return B_NO_ERROR;
}

// Every statement of the transaction sees what was committed before it
// began (Granted relies on it), whatever the server's default.
constexpr const char* kBegin = "BEGIN ISOLATION LEVEL READ COMMITTED";

// A statement on the connection: send sends it, its answer is waited for
// (within the answer limit). A BEGIN kept back goes in front of it, and
// with made the statement's prepare (send sends both; made gets its
// answer), all in one round trip; when the BEGIN fails its answer is the
// one returned, and so is the prepare's when it fails.
template <class Send>
Res Talk(Conn& c, Send send, Res* made = nullptr) {
  PGconn* pc = c.c.get();
  if (!c.unsent && !made) {
    if (!send(pc)) return Res(PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR));
    return dataroot::pg::Gather(pc);
  }
  const bool kept = c.unsent;
  c.unsent = false;
  auto next = [pc] {
    Res r = dataroot::pg::Next(pc);
    while (Res more = dataroot::pg::Next(pc)) {
    }
    return r;
  };
  Res begin, r;
  if (PQenterPipelineMode(pc)) {
    if ((!kept || PQsendQueryParams(pc, kBegin, 0, nullptr, nullptr, nullptr, nullptr, 0)) && send(pc) &&
        PQpipelineSync(pc)) {
      if (kept) begin = next();
      if (made) *made = next();
      r = next();
      Res sync = dataroot::pg::Next(pc);
    }
    PQexitPipelineMode(pc);
  }
  if (begin && !dataroot::pg::Ok(begin.get())) return begin;
  if (made && *made && !dataroot::pg::Ok(made->get())) return Res(PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR));
  if (!r) r.reset(PQmakeEmptyPGresult(pc, PGRES_FATAL_ERROR));
  return r;
}

// A prepared statement of a file, made on first use. params may hold
// nullptr for NULL.
// All in binary form; the first few held in place (no allocation for a
// read's one or two).
struct Params {
  static constexpr int kInline = 4;
  void Add(const std::string* s) {
    if (n == kInline) {
      moreV.assign(v0, v0 + n);
      moreLen.assign(len0, len0 + n);
    }
    const char* value = s ? s->data() : nullptr;
    const int size = s ? int(s->size()) : 0;
    if (n < kInline) {
      v0[n] = value;
      len0[n] = size;
    } else {
      moreV.push_back(value);
      moreLen.push_back(size);
    }
    ++n;
    if (n > int(fmt.size())) fmt.resize(size_t(n), 1);
  }
  int Count() const { return n; }
  const char* const* Values() const { return n <= kInline ? v0 : moreV.data(); }
  const int* Lengths() const { return n <= kInline ? len0 : moreLen.data(); }
  const int* Formats() const { return fmt.data(); }

 private:
  int n = 0;
  const char* v0[kInline] = {};
  int len0[kInline] = {};
  std::vector<const char*> moreV;
  std::vector<int> moreLen;
  static inline std::vector<int> fmt = std::vector<int>(kInline, 1);  // 1 each: binary
};

// A read outside a transaction (read set) goes without a look at the
// session first: one the server ended since is found by the read itself,
// opened again, and the read made once more (it changed nothing).
// sql makes the statement's text, asked for only when it is prepared.
template <class Sql>
Res RunMade(File& f, std::string_view name, Sql sql, const Params& p, int16_t& status, bool read = false) {
  Conn& c = *f.conn;
  const bool again = read && !E().tx;
  std::string& full = c.name;
  full.assign(f.table).append(1, '_').append(name);
  for (int attempt = 0;; ++attempt) {
    status = Enter(c, !again || attempt > 0);
    if (status != B_NO_ERROR) return nullptr;
    const bool lost = again && attempt == 0;  // a lost session may be tried once more
    // Prepared on first use, in the same round trip.
    const bool prepare = !c.prepared.count(full);
    const std::string text = prepare ? sql() : std::string();
    ++E().sent;
    const int np = p.Count();
    Res made;
    Res r = Talk(
        c,
        [&](PGconn* pc) {
          return (!prepare || PQsendPrepare(pc, full.c_str(), text.c_str(), np, nullptr)) &&
                 PQsendQueryPrepared(pc, full.c_str(), np, p.Values(), p.Lengths(), p.Formats(), 1);
        },
        prepare ? &made : nullptr);
    // A statement prepared stays so on the session whatever fails after it.
    if (prepare && made && dataroot::pg::Ok(made.get())) c.prepared.insert(full);
    if (prepare && made && !dataroot::pg::Ok(made.get())) r = std::move(made);
    if (!dataroot::pg::Ok(r.get())) {
      if (lost && PQstatus(c.c.get()) != CONNECTION_OK) continue;
      status = Failure(c, r.get());
      if (c.begun) Doom(c, status);
      return nullptr;
    }
    status = B_NO_ERROR;
    return r;
  }
}

Res Run(File& f, std::string_view name, const std::string& sql, const Params& p, int16_t& status, bool read = false) {
  return RunMade(
      f, name, [&sql] { return sql; }, p, status, read);
}

std::string K(int k) { return "k" + std::to_string(k); }

// ---- position blocks ----

void PutPos(void* pb, uint32_t slot, uint32_t serial) {
  std::memset(pb, 0, POS_BLOCK_SIZE);
  auto* p = static_cast<uint8_t*>(pb);
  std::memcpy(p, &kPgMagic, 4);
  std::memcpy(p + 4, &slot, 4);
  std::memcpy(p + 8, &serial, 4);
}

Handle* GetPos(void* pb, uint32_t* slotOut = nullptr) {
  if (!pb) return nullptr;
  auto* p = static_cast<uint8_t*>(pb);
  uint32_t magic, slot, serial;
  std::memcpy(&magic, p, 4);
  std::memcpy(&slot, p + 4, 4);
  std::memcpy(&serial, p + 8, 4);
  Engine& e = E();
  if (magic != kPgMagic || slot >= e.handles.size() || !e.handles[slot] || e.handles[slot]->serial != serial)
    return nullptr;
  if (slotOut) *slotOut = slot;
  return e.handles[slot].get();
}

Res Plain(Conn& c, const char* sql, const std::vector<std::string>& params, int16_t& status,
          const char* name = nullptr);

int16_t Flush(File& f, int64_t only = 0);

// Lets go of files no handle holds any more, all of one connection: their
// changes kept back written first. Session locks are not undone by a
// rollback: let go at once; and nothing more to hear of a file no longer
// open here. One round trip for each connection (the ids are numbers, the
// tables names made of them).
void ReleaseAll(const std::vector<File*>& gone) {
  Engine& e = E();
  for (File* f : gone) Flush(*f);
  std::map<Conn*, std::pair<std::string, std::string>> sqlOf;  // the unlocks and the unlistens
  for (File* f : gone) {
    auto& [unlock, unlisten] = sqlOf[f->conn];
    unlock += (unlock.empty() ? "SELECT " : ", ") + ("pg_advisory_unlock_shared(" + std::to_string(f->id) + ")");
    if (f->listening) unlisten += "; UNLISTEN " + f->table;
  }
  for (auto& [conn, parts] : sqlOf) {
    Conn& c = *conn;
    if (Enter(c) != B_NO_ERROR) continue;
    std::string sql = c.unsent ? std::string(kBegin) + "; " : "";
    c.unsent = false;
    sql += parts.first + parts.second;
    ++e.sent;
    Res r = dataroot::pg::Query(c.c.get(), sql.c_str());
    if (!dataroot::pg::Ok(r.get()) && c.begun) Doom(c, Failure(c, r.get()));
  }
  for (File* f : gone) {
    auto it = std::find_if(e.files.begin(), e.files.end(), [f](const auto& x) { return x.get() == f; });
    if (it != e.files.end()) e.files.erase(it);
  }
}

void Release(File* f) {
  if (--f->refs > 0) return;
  ReleaseAll({f});
}

// ---- records ----

// Fills the handle from a record and hands it to the caller.
int16_t Deliver(Handle& h, int k, const Row& row, bool keyOnly, void* data, uint32_t* len, void* keyBuffer) {
  File& f = *h.f;
  h.cur = row.id;
  h.ver = row.ver;
  h.gone = false;
  // Records of a file are mostly of one length: written over in place.
  if (const std::string_view bytes = row.Rec(); bytes.size() == h.rec.size())
    std::memcpy(h.rec.data(), bytes.data(), bytes.size());
  else
    h.rec.assign(bytes);
  const std::string& rec = h.rec;
  if (keyBuffer && rec.size() >= size_t(f.def.minLength)) {
    ExtractKey(f.def, k, reinterpret_cast<const uint8_t*>(rec.data()), static_cast<uint8_t*>(keyBuffer));
  } else if (keyBuffer) {
    std::string padded = rec;
    padded.resize(f.def.minLength, '\0');
    ExtractKey(f.def, k, reinterpret_cast<const uint8_t*>(padded.data()), static_cast<uint8_t*>(keyBuffer));
  }
  if (keyOnly) return B_NO_ERROR;
  uint32_t n = uint32_t(rec.size());
  uint32_t copy = std::min(*len, n);
  std::memcpy(data, rec.data(), copy);
  const bool shorter = n > *len;
  *len = copy;
  return shorter ? B_DATA_BUFFER_TOO_SHORT : B_NO_ERROR;
}

// Row i of a read, with the change kept back for it if any (its keys, so
// what the read found and in what order, are those on the server).
Row RowOf(const File& f, const PGresult* r, int i) {
  Row row{Int64(r, i, 0), Int64(r, i, 1), Bytes(r, i, 2), {}};
  if (auto it = f.later.find(row.id); it != f.later.end()) {
    row.rec = it->second.first;
    row.ver = it->second.second;
  }
  return row;
}

int16_t Deliver(Handle& h, int k, const PGresult* r, bool keyOnly, void* data, uint32_t* len, void* keyBuffer) {
  return Deliver(h, k, RowOf(*h.f, r, 0), keyOnly, data, len, keyBuffer);
}

// Counts the writes other sessions notified since the last look, without
// waiting; a session found ended counts as a change of all its files.
void Notices(Conn& c) {
  PGconn* pc = c.c.get();
  pollfd p{PQsocket(pc), POLLIN, 0};
  if (PQstatus(pc) == CONNECTION_OK && ::poll(&p, 1, 0) > 0) PQconsumeInput(pc);
  const bool up = PQstatus(pc) == CONNECTION_OK;
  Heard(c);
  if (!up)
    for (auto& f : E().files)
      if (f->conn == &c) ++f->changes;
}

// Notices before a read from a page: what the session holds already when
// a statement was sent since they were last counted (only an answer
// brings them), its socket at most once a millisecond (a look is a system
// call, dearer than the read itself).
void Look(Conn& c) {
  const auto now = std::chrono::steady_clock::now();
  if (now - c.looked < std::chrono::milliseconds(1)) {
    if (c.heard != E().sent) Heard(c);
    return;
  }
  c.looked = now;
  Notices(c);
}

// Pages of the file read before are stale (a write here failed, or found
// what they did not show).
void Changed(File& f) { ++f.changes; }
void Apply(File& f, int64_t gone, const Row* row);
bool RecordKey(const File& f, int k, std::string_view rec, std::string& out);
// Encodes every key of rec into f.enc; a null entry where it is left out.
std::vector<const std::string*> EncodeAll(File& f, const uint8_t* rec) {
  std::vector<const std::string*> out;
  f.enc.resize(f.def.keys.size());
  for (size_t k = 0; k < f.def.keys.size(); ++k)
    out.push_back(EncodeRecordKey(f.def, int(k), rec, f.enc[k]) ? &f.enc[k] : nullptr);
  return out;
}

std::string KeyColumns(const File& f, const char* sep, const char* each, int firstParam) {
  std::string s;
  for (size_t k = 0; k < f.def.keys.size(); ++k) {
    if (k) s += sep;
    s += K(int(k));
    if (each) s += std::string(each) + "$" + std::to_string(firstParam + int(k));
  }
  return s;
}

// The call in a write statement that tells the sessions listening on the
// file that it changed (when the write commits).
std::string Notify(const File& f) { return "pg_notify('" + f.table + "', '')"; }

// A write of f: inside a transaction its commit counts it (Finish);
// outside one, the write statement itself, when it wrote (CountSql after
// its CTE w, Count after its columns: the count it left).
void Wrote(File& f) {
  if (E().tx) f.conn->wrote.insert(f.id);
}
std::string CountSql(const File& f) {
  if (E().tx) return "";
  return ", b AS (INSERT INTO orv_change (id, n) SELECT " + std::to_string(f.id) +
         ", 1 FROM w ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1 RETURNING n)";
}
std::string Count() { return E().tx ? "" : ", (SELECT n FROM b)"; }

// A commit of this process that left n commits counted on f: the pages and
// records of f read while only it was missing from the count are as it
// left the file (its writes were applied to them).
void Counted(File& f, int64_t n) {
  for (auto& pages : f.pages)
    for (Page& pg : pages)
      if (pg.seen == n - 1) pg.seen = n;
  for (Alone& a : f.alone)
    if (a.seen == n - 1) a.seen = n;
}
// The same of a write outside a transaction, its answer r (the count last).
void Counted(File& f, const PGresult* r) {
  if (!E().tx && PQntuples(r) == 1) Counted(f, Int64(r, 0, PQnfields(r) - 1));
}
// The name of a write statement: its own outside a transaction.
std::string Named(const char* name) { return E().tx ? name : std::string(name) + "a"; }

// The write of a change kept back: record, new version, id, version held.
std::string UpdvSql(const File& f) {
  return "WITH w AS (UPDATE " + f.table +
         " SET rec = $1, ver = $2 WHERE id = $3 AND ver = $4 RETURNING ver) "
         "SELECT ver, " +
         Notify(f) + " FROM w";
}

// Another position block of this process follows a change it made.
void Propagate(const Handle& h, bool deleted) {
  for (auto& o : E().handles)
    if (o && o.get() != &h && o->f == h.f && o->cur == h.cur) {
      if (deleted) {
        o->gone = true;
      } else {
        o->ver = h.ver;
        o->rec = h.rec;
      }
    }
}

// Writes the changes kept back for the file (only: for that record); the
// first failure's status (the transaction is then rolled back).
int16_t Flush(File& f, int64_t only) {
  while (!f.later.empty()) {
    auto at = only ? f.later.find(only) : f.later.begin();
    if (at == f.later.end()) break;
    const auto node = f.later.extract(at);
    const int64_t id = node.key();
    const auto& [rec, ver] = node.mapped();
    const std::string idp = Int64Param(id), verp = Int64Param(ver), was = Int64Param(f.locked[id]);
    Params p;
    p.Add(&rec);
    p.Add(&verp);
    p.Add(&idp);
    p.Add(&was);
    int16_t status;
    Res r = Run(f, "updv", UpdvSql(f), p, status);
    if (r && PQntuples(r.get()) != 1) status = Doom(*f.conn, B_CONFLICT);  // not what it held: never so
    if (status != B_NO_ERROR) {
      Changed(f);
      return status;
    }
    f.locked[id] = ver;
  }
  return B_NO_ERROR;
}

// Before the commit: the changes kept back of every file of a connection
// whose transaction sent its BEGIN, all in one round trip (those of one
// file alone go through Flush). The first failure's status.
int16_t FlushKept(Conn& c) {
  std::vector<File*> files;
  size_t n = 0;
  for (auto& f : E().files)
    if (f->conn == &c && !f->later.empty()) {
      files.push_back(f.get());
      n += f->later.size();
    }
  if (files.empty()) return B_NO_ERROR;
  if (n == 1 || !c.begun || c.unsent || E().doomed != B_NO_ERROR) {
    for (File* f : files)
      if (int16_t st = Flush(*f); st != B_NO_ERROR) return st;
    return B_NO_ERROR;
  }
  if (int16_t st = Ready(c); st != B_NO_ERROR) return st;
  PGconn* pc = c.c.get();
  if (!PQenterPipelineMode(pc)) return Doom(c, B_SERVER_UNREACHABLE);
  ++E().sent;
  bool sent = true;
  std::vector<std::string> prepared;  // names prepared in this round trip, in order
  std::vector<int> answers;           // per statement: 0 prepare, 1 update
  for (File* f : files) {
    const std::string name = f->table + "_updv";
    if (!c.prepared.count(name)) {
      sent = sent && PQsendPrepare(pc, name.c_str(), UpdvSql(*f).c_str(), 4, nullptr);
      prepared.push_back(name);
      answers.push_back(0);
    }
    for (const auto& [id, kept] : f->later) {
      const std::string idp = Int64Param(id), verp = Int64Param(kept.second), was = Int64Param(f->locked[id]);
      Params p;
      p.Add(&kept.first);
      p.Add(&verp);
      p.Add(&idp);
      p.Add(&was);
      sent = sent && PQsendQueryPrepared(pc, name.c_str(), 4, p.Values(), p.Lengths(), p.Formats(), 1);
      answers.push_back(1);
    }
  }
  sent = sent && PQpipelineSync(pc);
  int16_t status = sent ? B_NO_ERROR : B_SERVER_UNREACHABLE;
  if (sent) {
    size_t made = 0;
    for (int kind : answers) {
      Res r = dataroot::pg::Next(pc);
      while (Res more = dataroot::pg::Next(pc)) {
      }
      // A statement prepared stays so on the session whatever fails after
      // it (a rollback does not undo it): made again, the server refuses.
      if (kind == 0 && made < prepared.size()) {
        if (dataroot::pg::Ok(r.get())) c.prepared.insert(prepared[made]);
        ++made;
      }
      if (status != B_NO_ERROR) continue;
      if (!dataroot::pg::Ok(r.get()))
        status = Failure(c, r.get());
      else if (kind == 1 && PQntuples(r.get()) != 1)
        status = B_CONFLICT;  // not what it held: never so
    }
    Res sync = dataroot::pg::Next(pc);
  }
  PQexitPipelineMode(pc);
  if (status != B_NO_ERROR) {
    for (File* f : files) Changed(*f);
    return Doom(c, status);
  }
  for (File* f : files) {
    for (const auto& [id, kept] : f->later) f->locked[id] = kept.second;
    f->later.clear();
  }
  return B_NO_ERROR;
}

// An insert: the record and its keys; a duplicate stores nothing and
// answers no row.
std::string InsSql(const File& f) {
  std::string values = "$1";
  for (size_t k = 0; k < f.def.keys.size(); ++k) values += ", $" + std::to_string(k + 2);
  return "WITH w AS (INSERT INTO " + f.table + " (rec" + (f.def.keys.empty() ? "" : ", ") +
         KeyColumns(f, ", ", nullptr, 0) + ") VALUES (" + values + ") ON CONFLICT DO NOTHING RETURNING id, ver)" +
         CountSql(f) + " SELECT id, ver, " + Notify(f) + Count() + " FROM w";
}

// The parameters of an insert of rec (its keys encoded into f.enc).
void InsParams(File& f, const std::string& rec, Params& p) {
  std::string padded = rec;
  if (padded.size() < size_t(f.def.minLength)) padded.resize(f.def.minLength, '\0');
  p.Add(&rec);
  for (const std::string* k : EncodeAll(f, reinterpret_cast<const uint8_t*>(padded.data()))) p.Add(k);
}

// The handle on a record just stored.
void Inserted(Handle& h, int64_t id, int64_t ver, const std::string& rec) {
  File& f = *h.f;
  h.cur = id;
  h.ver = ver;
  h.gone = false;
  h.rec = rec;
  const Row row{id, ver, rec, {}};
  Apply(f, 0, &row);
  if (E().tx) f.locked[id] = ver;
}

int16_t DoInsert(Handle& h, const void* data, uint32_t* len) {
  if (!data || !len) return B_INVALID_OPERATION;
  File& f = *h.f;
  int n;
  int16_t status = StoredLengthOf(f.def, *len, n);
  if (status != B_NO_ERROR) return status;
  if (E().doomed != B_NO_ERROR) return E().doomed;
  const std::string rec(static_cast<const char*>(data), size_t(n));
  Params p;
  InsParams(f, rec, p);
  Wrote(f);
  Res r = RunMade(
      f, Named("ins"), [&f] { return InsSql(f); }, p, status);
  if (!r || PQntuples(r.get()) != 1) {
    // The pages did not foresee it: read again.
    Changed(f);
    return r ? B_DUPLICATE_KEY_VALUE : status;
  }
  Inserted(h, Int64(r.get(), 0, 0), Int64(r.get(), 0, 1), rec);
  Counted(f, r.get());
  *len = uint32_t(n);
  return B_NO_ERROR;
}

// Records after the first inside a transaction: every insert in one
// round trip. Those stored after one that failed are deleted again, so
// what stays is what a call per record would have stored.
int16_t InsertRest(Handle& h, const std::vector<std::string>& recs, size_t& stored) {
  File& f = *h.f;
  Conn& c = *f.conn;
  if (int16_t st = Ready(c); st != B_NO_ERROR) return st;
  PGconn* pc = c.c.get();
  const std::string name = f.table + "_ins";
  Wrote(f);
  if (!PQenterPipelineMode(pc)) return Doom(c, B_SERVER_UNREACHABLE);
  ++E().sent;
  bool sent = true;
  for (const std::string& rec : recs) {
    Params p;
    InsParams(f, rec, p);
    sent = sent && PQsendQueryPrepared(pc, name.c_str(), p.Count(), p.Values(), p.Lengths(), p.Formats(), 1);
  }
  sent = sent && PQpipelineSync(pc);
  int16_t status = sent ? B_NO_ERROR : B_SERVER_UNREACHABLE;
  std::vector<int64_t> undo;
  if (sent) {
    for (const std::string& rec : recs) {
      Res r = dataroot::pg::Next(pc);
      while (Res more = dataroot::pg::Next(pc)) {
      }
      if (!dataroot::pg::Ok(r.get())) {
        if (status == B_NO_ERROR || status == B_DUPLICATE_KEY_VALUE) status = Failure(c, r.get());
      } else if (PQntuples(r.get()) != 1) {
        if (status == B_NO_ERROR) status = B_DUPLICATE_KEY_VALUE;
      } else if (status != B_NO_ERROR) {
        undo.push_back(Int64(r.get(), 0, 0));
      } else {
        Inserted(h, Int64(r.get(), 0, 0), Int64(r.get(), 0, 1), rec);
        ++stored;
      }
    }
    Res sync = dataroot::pg::Next(pc);
  }
  PQexitPipelineMode(pc);
  if (status == B_NO_ERROR) return B_NO_ERROR;
  Changed(f);
  if (status != B_DUPLICATE_KEY_VALUE) return Doom(c, status);
  for (const int64_t id : undo) {
    const std::string idp = Int64Param(id);
    Params p;
    p.Add(&idp);
    int16_t st;
    Wrote(f);
    Res r = Run(f, "undo", "DELETE FROM " + f.table + " WHERE id = $1", p, st);
    if (!r) return st;
    f.locked.erase(id);
  }
  return status;
}

// Why a versioned write touched no row: the record went through another
// position block here, or changed (or went) elsewhere.
int16_t Missed(Handle& h) {
  if (h.gone) return B_INVALID_POSITIONING;
  int16_t status = B_CONFLICT;
  if (E().tx) Doom(*h.f->conn, status);
  return status;
}

int16_t DoUpdate(Handle& h, const void* data, uint32_t* len) {
  if (!data || !len) return B_INVALID_OPERATION;
  File& f = *h.f;
  if (h.cur == 0 || h.gone) return B_INVALID_POSITIONING;
  int n;
  int16_t status = StoredLengthOf(f.def, *len, n);
  if (status != B_NO_ERROR) return status;
  if (E().doomed != B_NO_ERROR) return E().doomed;
  std::string rec(static_cast<const char*>(data), size_t(n));
  std::string padded = rec;
  if (padded.size() < size_t(f.def.minLength)) padded.resize(f.def.minLength, '\0');
  const auto keys = EncodeAll(f, reinterpret_cast<const uint8_t*>(padded.data()));
  const std::string id = Int64Param(h.cur), ver = Int64Param(h.ver);
  // Keys as the record had them when read here: the write names that
  // version, so unchanged keys cannot meet another record's.
  bool sameKeys = true;
  for (size_t k = 0; k < f.def.keys.size() && sameKeys; ++k) {
    std::string old;
    const bool in = RecordKey(f, int(k), h.rec, old);
    sameKeys = in == (keys[k] != nullptr) && (!in || old == *keys[k]);
  }
  // A record this transaction wrote is locked by it: the change of the
  // version read here, keys kept, cannot fail; it is written before the
  // file is read from the server again, and at the latest by the commit.
  if (auto it = f.locked.find(h.cur); E().tx && sameKeys && it != f.locked.end()) {
    auto kept = f.later.find(h.cur);
    if (h.ver == (kept != f.later.end() ? kept->second.second : it->second)) {
      Wrote(f);
      f.later[h.cur] = {rec, h.ver + 1};
      ++h.ver;
      h.rec = rec;
      const Row row{h.cur, h.ver, rec, {}};
      Apply(f, h.cur, &row);
      Propagate(h, false);
      *len = uint32_t(n);
      return B_NO_ERROR;
    }
  }
  if (int16_t st = Flush(f, h.cur); st != B_NO_ERROR) return st;
  if (!sameKeys) f.lockedKeys.clear();
  if (!f.def.keys.empty() && !sameKeys) {
    // A duplicate is answered before writing: inside a server transaction
    // a failed statement would end it.
    Params d;
    d.Add(&id);
    for (const std::string* k : keys) d.Add(k);
    std::string where;
    for (size_t k = 0; k < f.def.keys.size(); ++k)
      where += (k ? " OR " : "") + K(int(k)) + " = $" + std::to_string(k + 2);
    Res r = Run(f, "dup", "SELECT 1 FROM " + f.table + " WHERE id <> $1 AND (" + where + ") LIMIT 1", d, status);
    if (!r) {
      Changed(f);
      return status;
    }
    if (PQntuples(r.get()) > 0) {
      Changed(f);
      return B_DUPLICATE_KEY_VALUE;
    }
  }
  Params p;
  p.Add(&rec);
  for (const std::string* k : keys) p.Add(k);
  p.Add(&id);
  p.Add(&ver);
  const int nk = int(f.def.keys.size());
  Wrote(f);
  Res r = Run(f, Named("upd"),
              "WITH w AS (UPDATE " + f.table + " SET rec = $1, ver = ver + 1" + (nk ? ", " : "") +
                  KeyColumns(f, ", ", " = ", 2) + " WHERE id = $" + std::to_string(nk + 2) + " AND ver = $" +
                  std::to_string(nk + 3) + " RETURNING ver)" + CountSql(f) + " SELECT ver, " + Notify(f) + Count() +
                  " FROM w",
              p, status);
  if (!r || PQntuples(r.get()) != 1) Changed(f);
  if (!r) return status == B_CONFLICT && !E().tx ? B_DUPLICATE_KEY_VALUE : status;
  if (PQntuples(r.get()) != 1) return Missed(h);
  h.ver = Int64(r.get(), 0, 0);
  Counted(f, r.get());
  h.rec = rec;
  const Row row{h.cur, h.ver, rec, {}};
  Apply(f, h.cur, &row);
  if (E().tx) f.locked[h.cur] = h.ver;
  Propagate(h, false);
  *len = uint32_t(n);
  return B_NO_ERROR;
}

int16_t DoDelete(Handle& h) {
  File& f = *h.f;
  if (h.cur == 0 || h.gone) return B_INVALID_POSITIONING;
  if (E().doomed != B_NO_ERROR) return E().doomed;
  if (int16_t st = Flush(f, h.cur); st != B_NO_ERROR) return st;
  f.lockedKeys.clear();
  const std::string id = Int64Param(h.cur), ver = Int64Param(h.ver);
  Params p;
  p.Add(&id);
  p.Add(&ver);
  int16_t status;
  Wrote(f);
  Res r = Run(f, Named("del"),
              "WITH w AS (DELETE FROM " + f.table + " WHERE id = $1 AND ver = $2 RETURNING id)" + CountSql(f) +
                  " SELECT id, " + Notify(f) + Count() + " FROM w",
              p, status);
  if (!r || PQntuples(r.get()) != 1) Changed(f);
  if (!r) return status;
  if (PQntuples(r.get()) != 1) return Missed(h);
  Apply(f, h.cur, nullptr);
  Counted(f, r.get());
  Propagate(h, true);
  h.cur = 0;
  return B_NO_ERROR;
}

const char* kRow = "SELECT id, ver, rec FROM ";

bool RecordKey(const Definition& d, int k, std::string_view rec, std::string& out);

// Key of a row of the page along the page's key, encoded when first asked
// for (most rows of a list are handed over without it).
const std::string& KeyOf(const Page& pg, const Row& r) {
  if (!r.keyed) {
    RecordKey(*pg.def, pg.k, r.Rec(), r.key);
    r.keyed = true;
  }
  return r.key;
}

// Whether the page holds every record just above x (strict) or from x on.
bool LowCovers(const Page& pg, const std::string& x, bool strict) {
  if (pg.lo.open) return true;
  const int c = pg.lo.key.compare(x);
  return c < 0 || (c == 0 && (strict || pg.lo.incl));
}
// Whether it holds every record just below x (strict) or up to x.
bool HighCovers(const Page& pg, const std::string& x, bool strict) {
  if (pg.hi.open) return true;
  const int c = pg.hi.key.compare(x);
  return c > 0 || (c == 0 && (strict || pg.hi.incl));
}
bool Contains(const Page& pg, const std::string& x) { return LowCovers(pg, x, false) && HighCovers(pg, x, false); }

// The first row of the page with a key above x (strict) or from x on.
size_t FirstFrom(const Page& pg, const std::string& x, bool strict) {
  return size_t(std::partition_point(pg.rows.begin(), pg.rows.end(),
                                     [&](const Row& r) { return strict ? KeyOf(pg, r) <= x : KeyOf(pg, r) < x; }) -
                pg.rows.begin());
}

constexpr long kUnknown = -2;  // the page cannot tell
constexpr long kNone = -1;     // no such record

// The row a read finds in the page (op as the statement reads: Next is
// greater than x, Previous less than x), kNone, or kUnknown.
long Find(const Page& pg, int op, const std::string& x) {
  const long n = long(pg.rows.size());
  switch (op) {
    case B_GET_EQUAL: {
      if (!Contains(pg, x)) return kUnknown;
      const size_t i = FirstFrom(pg, x, false);
      return i < pg.rows.size() && KeyOf(pg, pg.rows[i]) == x ? long(i) : kNone;
    }
    case B_GET_GREATER:
    case B_GET_GT_OR_EQ: {
      const bool strict = op == B_GET_GREATER;
      // A page that ends below x holds nothing from it on.
      if (!LowCovers(pg, x, strict) || !HighCovers(pg, x, false)) return kUnknown;
      const long i = long(FirstFrom(pg, x, strict));
      return i < n ? i : pg.hi.open ? kNone : kUnknown;
    }
    case B_GET_LESS_THAN:
    case B_GET_LT_OR_EQ: {
      const bool strict = op == B_GET_LESS_THAN;
      // A page that starts above x holds nothing up to it.
      if (!HighCovers(pg, x, strict) || !LowCovers(pg, x, false)) return kUnknown;
      const long i = long(FirstFrom(pg, x, !strict)) - 1;
      return i >= 0 ? i : pg.lo.open ? kNone : kUnknown;
    }
    case B_GET_FIRST:
      if (!pg.lo.open) return kUnknown;
      return n ? 0 : pg.hi.open ? kNone : kUnknown;
    case B_GET_LAST:
      if (!pg.hi.open) return kUnknown;
      return n ? n - 1 : pg.lo.open ? kNone : kUnknown;
    default:
      return kUnknown;
  }
}

// Key k of a record; false when the record is left out of that key.
bool RecordKey(const Definition& d, int k, std::string_view rec, std::string& out) {
  if (rec.size() >= size_t(d.minLength))
    return EncodeRecordKey(d, k, reinterpret_cast<const uint8_t*>(rec.data()), out);
  std::string padded(rec);
  padded.resize(d.minLength, '\0');
  return EncodeRecordKey(d, k, reinterpret_cast<const uint8_t*>(padded.data()), out);
}
bool RecordKey(const File& f, int k, std::string_view rec, std::string& out) { return RecordKey(f.def, k, rec, out); }

// A write of this process applied to the file's pages still valid: the
// record `gone` (0: none) taken out, `row` (nullptr: none) put in each
// page its key falls in.
void Apply(File& f, int64_t gone, const Row* row) {
  std::string key;
  for (size_t k = 0; k < f.alone.size(); ++k) {
    Alone& a = f.alone[k];
    if (a.stamp != f.changes) continue;
    if (auto it = gone ? a.keyOf.find(gone) : a.keyOf.end(); it != a.keyOf.end()) {
      a.byKey[it->second] = Row{};  // no longer there
      a.keyOf.erase(it);
    }
    if (!row || !RecordKey(f, int(k), row->rec, key)) continue;
    auto at = a.byKey.find(key);
    if (at == a.byKey.end()) continue;
    if (at->second.id != 0 && at->second.id != row->id) {
      ++f.changes;  // not what the server holds: drop every page
      return;
    }
    at->second = *row;
    at->second.key = key;
    at->second.keyed = true;
    a.keyOf[row->id] = key;
  }
  for (size_t k = 0; k < f.pages.size(); ++k)
    for (Page& pg : f.pages[k]) {
      if (pg.stamp != f.changes) continue;
      if (gone) {
        const auto end = std::remove_if(pg.rows.begin(), pg.rows.end(), [gone](const Row& r) { return r.id == gone; });
        f.pageRows[k] -= size_t(pg.rows.end() - end);
        pg.rows.erase(end, pg.rows.end());
      }
      if (!row) continue;
      Row r = *row;
      if (!RecordKey(f, int(k), r.Rec(), r.key) || !Contains(pg, r.key)) continue;
      r.keyed = true;
      const size_t at = FirstFrom(pg, r.key, false);
      if (at < pg.rows.size() && KeyOf(pg, pg.rows[at]) == r.key) {
        ++f.changes;  // not what the server holds: drop every page
        return;
      }
      pg.rows.insert(pg.rows.begin() + long(at), std::move(r));
      ++f.pageRows[k];
      if (pg.rows.size() > kRowsKept) {
        pg.stamp = UINT64_MAX;  // grown too large: read again
        f.swept[k] = UINT64_MAX;
      }
    }
}

// A new page of key k, first of its pages: the stale ones dropped, and
// the oldest beyond what is kept. Its rows are those of a page dropped,
// if any, to be written over (their storage used again).
Page& NewPage(File& f, int k) {
  if (f.pages.size() != f.def.keys.size()) {
    f.pages.resize(f.def.keys.size());
    f.pageRows.resize(f.def.keys.size());
    f.swept.resize(f.def.keys.size(), UINT64_MAX);
  }
  std::deque<Page>& v = f.pages[size_t(k)];
  size_t& held = f.pageRows[size_t(k)];
  // Stale pages looked for only when some may be there.
  if (f.swept[size_t(k)] != f.changes) {
    for (auto it = v.begin(); it != v.end();)
      if (it->stamp != f.changes) {
        held -= it->rows.size();
        it = v.erase(it);
      } else {
        ++it;
      }
    f.swept[size_t(k)] = f.changes;
  }
  std::vector<Row> spare;
  while (!v.empty() && (held > kRowsKept || v.size() + 1 >= kPagesKept)) {
    held -= v.back().rows.size();
    spare = std::move(v.back().rows);
    v.pop_back();
  }
  v.emplace_front();
  v.front().serial = ++E().pagesMade;
  v.front().def = &f.def;
  v.front().k = k;
  v.front().rows = std::move(spare);
  return v.front();
}

// The records read alone along key k, those of an older count dropped.
Alone& AloneOf(File& f, int k) {
  if (f.alone.size() != f.def.keys.size()) f.alone.resize(f.def.keys.size());
  Alone& a = f.alone[size_t(k)];
  if (a.stamp != f.changes) {
    a.byKey.clear();
    a.keyOf.clear();
    a.order.clear();
    a.stamp = f.changes;
    a.grants = E().grants;
    a.seen = INT64_MAX;
  }
  return a;
}

// Keeps what a read of key `key` alone found (row id 0: none), read while
// the file's change count was stamp and seen commits had written it on the
// server; the oldest go beyond what is kept.
void KeepAlone(File& f, int k, uint64_t stamp, int64_t seen, const std::string& key, const Row& row) {
  if (stamp != f.changes) return;
  Alone& a = AloneOf(f, k);
  a.seen = std::min(a.seen, seen);
  while (a.byKey.size() >= kRowsKept && !a.order.empty()) {
    auto old = a.byKey.find(a.order.front());
    if (old->second.id != 0) a.keyOf.erase(old->second.id);
    a.byKey.erase(old);
    a.order.pop_front();
  }
  auto [at, made] = a.byKey.insert_or_assign(key, row);
  if (made) a.order.push_back(key);
  if (row.id != 0) a.keyOf[row.id] = key;
}

// A Next (Previous) along the key the current record was read by, answered
// by the row beside the current record's in the page it came from while
// its row is there (own writes keep the page's rows in key order); false
// when that page cannot tell.
bool Beside(Handle& h, bool next, bool keyOnly, void* data, uint32_t* len, void* keyBuffer, int16_t& status) {
  File& f = *h.f;
  const auto& spot = h.spot;
  const size_t k = size_t(spot.k);
  if (k >= f.pages.size()) return false;
  Look(*f.conn);
  const std::deque<Page>& v = f.pages[k];
  if (spot.at >= v.size()) return false;
  const Page& pg = v[spot.at];
  if (pg.serial != spot.page || pg.stamp != f.changes || spot.row >= pg.rows.size() || pg.rows[spot.row].id != h.cur)
    return false;
  if (!Served(*f.conn, pg.grants)) {
    h.cur = 0;
    status = Stale(f);
    return true;
  }
  ++h.run;
  if (next ? spot.row + 1 < pg.rows.size() : spot.row > 0) {
    const size_t i = next ? spot.row + 1 : spot.row - 1;
    status = Deliver(h, int(k), pg.rows[i], keyOnly, data, len, keyBuffer);
    h.spot.row = i;
    return true;
  }
  if (!(next ? pg.hi.open : pg.lo.open)) {
    --h.run;
    return false;
  }
  h.cur = 0;
  status = B_END_OF_FILE;
  return true;
}

// A read along a key as DoGet plans and answers it.
struct Read {
  int op = 0;
  int k = 0;
  bool keyOnly = false;
  void* data = nullptr;
  uint32_t* len = nullptr;
  void* keyBuffer = nullptr;
  const char* where = nullptr;  // after the key's column
  const char* name = nullptr;   // of the statement, with the limit's form and the key's number
  std::string key;              // from the key buffer, or the current record's (Next, Previous)
  bool needKey = true;          // the key buffer gives the key
  bool down = false;            // the statement reads downwards
  bool along = false;           // a Next or Previous
  bool keyed = false;           // the statement names a key
  int16_t notFound = B_END_OF_FILE;
  int find = 0;                 // the read as the page answers it
  uint32_t limit = kFirstPage;  // records of a page read for it
  Bound lo, hi;                 // what such a page covers at the key's end
};

// The statement and page bounds of a read, and its key.
int16_t PlanRead(Handle& h, Read& r) {
  File& f = *h.f;
  r.find = r.op;
  switch (r.op) {
    case B_GET_EQUAL:
      // Read as "from the key on": a record of another key answers too
      // (none there), and so does a page of other reads.
      r.name = "ge";
      r.where = " >= $1";
      r.notFound = B_KEY_VALUE_NOT_FOUND;
      r.limit = kEqualPage;
      r.lo = {false, true, {}};
      break;
    case B_GET_GREATER:
      r.name = "gt";
      r.where = " > $1";
      r.lo = {false, false, {}};
      break;
    case B_GET_GT_OR_EQ:
      r.name = "ge";
      r.where = " >= $1";
      r.lo = {false, true, {}};
      break;
    case B_GET_LESS_THAN:
      r.name = "lt";
      r.where = " < $1";
      r.down = true;
      r.hi = {false, false, {}};
      break;
    case B_GET_LT_OR_EQ:
      r.name = "le";
      r.where = " <= $1";
      r.down = true;
      r.hi = {false, true, {}};
      break;
    case B_GET_FIRST:
      r.name = "first";
      r.where = " IS NOT NULL";
      r.needKey = false;
      break;
    case B_GET_LAST:
      r.name = "last";
      r.where = " IS NOT NULL";
      r.needKey = false;
      r.down = true;
      break;
    case B_GET_NEXT:
    case B_GET_PREVIOUS: {
      // Along key k from the key the current record has.
      if (h.cur == 0 || h.gone) return B_INVALID_POSITIONING;
      const bool next = r.op == B_GET_NEXT;
      r.name = next ? "gt" : "lt";
      r.where = next ? " > $1" : " < $1";
      r.down = !next;
      r.needKey = false;
      r.find = next ? B_GET_GREATER : B_GET_LESS_THAN;
      (next ? r.lo : r.hi) = {false, false, {}};
      break;
    }
    default:
      return B_INVALID_OPERATION;
  }
  if (r.needKey) {
    if (!r.keyBuffer) return B_INVALID_OPERATION;
    EncodeBufferKey(f.def, r.k, static_cast<const uint8_t*>(r.keyBuffer), r.key);
  }
  r.along = r.op == B_GET_NEXT || r.op == B_GET_PREVIOUS;
  r.keyed = r.needKey || r.along;
  if (r.along) RecordKey(f, r.k, h.rec, r.key);
  return B_NO_ERROR;
}

// Hands over row i of page pg (kNone: none such), the page's place among
// those of its key at.
int16_t Answer(Handle& h, const Read& r, const Page& pg, long i, size_t at) {
  if (!Served(*h.f->conn, pg.grants)) {
    h.cur = 0;
    return Stale(*h.f);
  }
  if (i == kNone) {
    h.cur = 0;
    return r.notFound;
  }
  const int16_t st = Deliver(h, r.k, pg.rows[size_t(i)], r.keyOnly, r.data, r.len, r.keyBuffer);
  h.spot = {pg.serial, at, size_t(i), r.k};
  return st;
}

// A Get Equal of a key read alone before, found or not; false when it
// was not.
bool FromAlone(Handle& h, const Read& r, int16_t& status) {
  File& f = *h.f;
  const size_t k = size_t(r.k);
  if (r.op != B_GET_EQUAL || k >= f.alone.size() || f.alone[k].stamp != f.changes) return false;
  const Alone& a = f.alone[k];
  auto it = a.byKey.find(r.key);
  if (it == a.byKey.end()) return false;
  if (!Served(*f.conn, a.grants)) {
    h.cur = 0;
    status = Stale(f);
    return true;
  }
  if (it->second.id != 0) {
    status = Deliver(h, r.k, it->second, r.keyOnly, r.data, r.len, r.keyBuffer);
    return true;
  }
  h.cur = 0;
  status = r.notFound;
  return true;
}

// The read answered by the pages that can hold the key, looked at by the
// first bytes of their bounds; a Next (Previous) first in the page the
// current record came from. False when none can tell; within is then a
// page covering the key, if any (a read past its edge goes on along it,
// twice as far as that page).
bool FromPages(Handle& h, const Read& r, const Page*& within, int16_t& status) {
  File& f = *h.f;
  within = nullptr;
  if (size_t(r.k) >= f.pages.size()) return false;
  std::deque<Page>& v = f.pages[size_t(r.k)];
  const auto& spot = h.spot;
  const Page* last = spot.page && spot.at < v.size() && v[spot.at].serial == spot.page && v[spot.at].stamp == f.changes
                         ? &v[spot.at]
                         : nullptr;
  if (last)
    if (const long i = Find(*last, r.find, r.key); i != kUnknown) {
      status = Answer(h, r, *last, i, spot.at);
      return true;
    }
  const uint64_t x = r.keyed ? Prefix(r.key) : 0;
  for (auto it = v.begin(); it != v.end(); ++it) {
    const Page& pg = *it;
    if (pg.stamp != f.changes || (r.keyed && !Near(pg, x))) continue;
    const long i = Find(pg, r.find, r.key);
    if (i != kUnknown) {
      status = Answer(h, r, pg, i, size_t(it - v.begin()));
      return true;
    }
    if (!within && r.keyed && Contains(pg, r.key)) within = &pg;
  }
  return false;
}

// Outside a transaction the session listens on the file before a page is
// read, so that a write committed after the page was read is heard of
// (inside one a LISTEN would wait for the commit: the pages of a file not
// listened to are dropped when the transaction ends).
int16_t Listen(File& f) {
  if (f.listening || E().tx) return B_NO_ERROR;
  int16_t status;
  Res r = Plain(*f.conn, ("LISTEN " + f.table).c_str(), {}, status);
  if (!r) return status;
  f.listening = true;
  return B_NO_ERROR;
}

// Records of the page a read asks for: a run of Nexts (Previouses) reads
// ahead twice as far as it went, a read past the edge of a page covering
// the key twice as far as that page.
uint32_t PageLimit(const Handle& h, const Read& r, const Page* within) {
  if (r.along) return std::clamp(2 * h.run, kFirstPage, kMostPage);
  if (r.op != B_GET_EQUAL && within) return std::clamp(uint32_t(2 * within->rows.size()), kMorePage, kMostPage);
  return r.limit;
}

// The read's statement on the server: a Get Equal reads that record alone
// (the quickest read), or after one that found none, the first from its
// key on: misses come in runs (new codes), and such a read answers them
// all up to the record it finds. A single record's read and a first
// page have their limit written in (each planned as such); a longer
// page's is a parameter. Each row also holds the commits that wrote the
// file as the statement saw them, and one row comes with no record (id
// NULL) when none was found.
Res ReadFromServer(File& f, const Read& r, bool alone, int16_t& status) {
  Params p;
  if (r.keyed) p.Add(&r.key);
  const bool first = r.limit == kFirstPage;
  std::string count;
  if (r.limit > 1 && !first) {
    count = Int64Param(r.limit);
    p.Add(&count);
  }
  std::string stmt = alone ? "eq" : r.name;
  if (!alone) stmt += first ? 'f' : r.limit > 1 ? 'p' : '1';
  stmt += std::to_string(r.k);
  return RunMade(
      f, stmt,
      [&] {
        const std::string col = K(r.k), from = kRow + f.table;
        const std::string seen = "SELECT r.id, r.ver, r.rec, c.n FROM (SELECT coalesce(max(n), 0) AS n FROM orv_change"
                                 " WHERE id = " +
                                 std::to_string(f.id) + ") c LEFT JOIN ";
        if (alone) return seen + f.table + " r ON r." + col + " = $1";
        return seen + "LATERAL (" + from + " WHERE " + col + r.where + " ORDER BY " + col + (r.down ? " DESC" : "") +
               " LIMIT " +
               (first         ? std::to_string(kFirstPage)
                : r.limit > 1 ? "$" + std::to_string(r.keyed ? 2 : 1)
                              : std::string("1")) +
               ") r ON true";
      },
      p, status, true);
}

// The commits that wrote the file as a read of ReadFromServer saw them
// (-1: none told, so that no lock keeps what it read).
int64_t Seen(const PGresult* res) { return PQntuples(res) > 0 && !PQgetisnull(res, 0, 3) ? Int64(res, 0, 3) : -1; }

// Records a read of ReadFromServer found.
int Found(const PGresult* res) {
  const int n = PQntuples(res);
  return n == 1 && PQgetisnull(res, 0, 0) ? 0 : n;
}

// What a read of a record alone found, kept for the reads of that key
// while the file's change count is stamp, and handed over.
int16_t TakeAlone(Handle& h, const Read& r, const PGresult* res, uint64_t stamp) {
  File& f = *h.f;
  const int n = Found(res);
  Row row;  // id 0: none
  if (n == 1) {
    row = RowOf(f, res, 0);
    row.key = r.key;
    row.keyed = true;
  }
  f.missed[size_t(r.k)] = n != 1;
  Heard(*f.conn);  // a write heard of meanwhile: kept for no further read
  KeepAlone(f, r.k, stamp, Seen(res), r.key, row);
  if (n != 1) {
    h.cur = 0;
    return r.notFound;
  }
  return Deliver(h, r.k, row, r.keyOnly, r.data, r.len, r.keyBuffer);
}

// The records a page read found, made the newest page of the key (read
// while the file's change count was stamp), and the record asked for
// handed over: the first found (the page's last, read downwards); a Get
// Equal's only when it has that key.
int16_t TakePage(Handle& h, Read& r, Res res, uint64_t stamp) {
  File& f = *h.f;
  const int k = r.k;
  const int n = Found(res.get());
  Page& pg = NewPage(f, k);
  pg.stamp = stamp;
  pg.grants = E().grants;
  pg.seen = Seen(res.get());
  pg.rows.resize(size_t(n));
  f.pageRows[size_t(k)] += size_t(n);
  for (int i = 0; i < n; ++i) {
    Row& row = pg.rows[size_t(i)];
    const int at = r.down ? n - 1 - i : i;
    row.id = Int64(res.get(), at, 0);
    row.ver = Int64(res.get(), at, 1);
    if (auto kept = f.later.find(row.id); kept != f.later.end()) {
      row.rec = kept->second.first;
      row.ver = kept->second.second;
      row.at = nullptr;
    } else {
      row.at = PQgetvalue(res.get(), at, 2);
      row.size = uint32_t(PQgetlength(res.get(), at, 2));
    }
    row.keyed = false;
  }
  pg.read = std::move(res);  // kept while the rows are
  // Fewer records than asked: none further that way.
  Bound& far = r.down ? r.lo : r.hi;
  if (uint32_t(n) < r.limit)
    far = Bound{};
  else
    far = {false, true, KeyOf(pg, r.down ? pg.rows.front() : pg.rows.back())};
  pg.loPre = r.lo.open ? 0 : Prefix(r.lo.key);
  pg.hiPre = r.hi.open ? UINT64_MAX : Prefix(r.hi.key);
  pg.lo = std::move(r.lo);
  pg.hi = std::move(r.hi);
  long i = n == 0 ? kNone : r.down ? n - 1 : 0;
  if (r.op == B_GET_EQUAL && i >= 0 && KeyOf(pg, pg.rows[size_t(i)]) != r.key) i = kNone;
  if (r.op == B_GET_EQUAL) f.missed[size_t(k)] = i < 0;
  Heard(*f.conn);  // a write heard of meanwhile: the page serves no further read
  return Answer(h, r, pg, i, 0);
}

int16_t DoGet(Handle& h, int op, bool keyOnly, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber) {
  File& f = *h.f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!keyOnly && (!data || !len)) return B_INVALID_OPERATION;
  const int k = keyNumber;
  if ((op == B_GET_NEXT || op == B_GET_PREVIOUS) && h.cur != 0 && !h.gone && h.spot.page && h.spot.k == k)
    if (int16_t status; Beside(h, op == B_GET_NEXT, keyOnly, data, len, keyBuffer, status)) return status;
  Read r;
  r.op = op;
  r.k = k;
  r.keyOnly = keyOnly;
  r.data = data;
  r.len = len;
  r.keyBuffer = keyBuffer;
  if (int16_t status = PlanRead(h, r); status != B_NO_ERROR) return status;
  h.run = r.along ? h.run + 1 : 0;
  // From what was read before, while the file has not changed since.
  Look(*f.conn);
  int16_t status;
  if (FromAlone(h, r, status)) return status;
  const Page* within = nullptr;
  if (FromPages(h, r, within, status)) return status;
  // From the server.
  if (!r.lo.open) r.lo.key = r.key;
  if (!r.hi.open) r.hi.key = r.key;
  if ((status = Listen(f)) != B_NO_ERROR) {
    h.cur = 0;
    return status;
  }
  r.limit = PageLimit(h, r, within);
  // Notices the session holds, not looked for: one that comes later only
  // drops what the read found.
  Heard(*f.conn);
  const uint64_t stamp = f.changes;
  if (f.missed.size() != f.def.keys.size()) f.missed.resize(f.def.keys.size());
  const bool alone = op == B_GET_EQUAL && !f.missed[size_t(k)];
  Res res = ReadFromServer(f, r, alone, status);
  if (!res) {
    h.cur = 0;
    return status;
  }
  return alone ? TakeAlone(h, r, res.get(), stamp) : TakePage(h, r, std::move(res), stamp);
}

// Records, then the entries of each key.
int16_t Counts(File& f, std::vector<int64_t>& counts) {
  std::string sql = "SELECT count(*)";
  for (size_t k = 0; k < f.def.keys.size(); ++k) sql += ", count(" + K(int(k)) + ")";
  int16_t status;
  Res r = Run(f, "counts", sql + " FROM " + f.table, {}, status);
  if (!r) return status;
  counts.clear();
  for (int i = 0; i < PQnfields(r.get()); ++i) counts.push_back(Int64(r.get(), 0, i));
  return B_NO_ERROR;
}

int16_t DoStat(Handle& h, void* data, uint32_t* len) {
  if (!data || !len) return B_INVALID_OPERATION;
  std::vector<int64_t> counts;
  int16_t status = Counts(*h.f, counts);
  return status != B_NO_ERROR ? status : StatArea(h.f->def, counts, data, len);
}

int16_t DoFindPercentage(Handle& h, void* data, uint32_t* len, const void* keyBuffer, int8_t keyNumber) {
  File& f = *h.f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!data || !len || !keyBuffer) return B_INVALID_OPERATION;
  if (*len < 4) return B_DATA_BUFFER_TOO_SHORT;
  std::string key;
  EncodeBufferKey(f.def, keyNumber, static_cast<const uint8_t*>(keyBuffer), key);
  const std::string col = K(keyNumber);
  Params p;
  p.Add(&key);
  int16_t status;
  Res r = Run(f, "rank" + std::to_string(keyNumber),
              "SELECT count(" + col + "), count(*) FILTER (WHERE " + col + " < $1) FROM " + f.table, p, status);
  if (!r) return status;
  const int64_t n = Int64(r.get(), 0, 0), rank = Int64(r.get(), 0, 1);
  if (n <= 0) return B_END_OF_FILE;
  int32_t pct = n == 1 ? 0 : int32_t(std::min<int64_t>(10000, rank * 10000 / (n - 1)));
  std::memcpy(data, &pct, 4);
  *len = 4;
  return B_NO_ERROR;
}

int16_t DoGetByPercentage(Handle& h, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber) {
  File& f = *h.f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!data || !len || *len < 2) return B_INVALID_OPERATION;
  uint16_t pct;
  std::memcpy(&pct, data, 2);
  if (pct > 10000) return B_INVALID_OPERATION;
  std::vector<int64_t> counts;
  int16_t status = Counts(f, counts);
  if (status != B_NO_ERROR) return status;
  const int64_t n = counts[1 + keyNumber];
  if (n <= 0) {
    h.cur = 0;
    return B_END_OF_FILE;
  }
  const std::string skip = Int64Param(int64_t(pct) * (n - 1) / 10000), col = K(keyNumber);
  Params p;
  p.Add(&skip);
  Res r = Run(f, "nth" + std::to_string(keyNumber),
              kRow + f.table + " WHERE " + col + " IS NOT NULL ORDER BY " + col + " OFFSET $1 LIMIT 1", p, status);
  if (!r || PQntuples(r.get()) != 1) {
    h.cur = 0;
    return r ? B_END_OF_FILE : status;
  }
  return Deliver(h, keyNumber, r.get(), false, data, len, keyBuffer);
}

// Names of a server path.
int16_t Locate(const std::string& name, Conn*& conn, std::string& rel) {
  std::string root;
  if (!dataroot::pg::Split(name, root, rel) || rel.empty()) return B_INVALID_FILENAME;
  return ConnFor(root, conn);
}

File* FindOpen(const Conn* c, const std::string& rel) {
  for (auto& f : E().files)
    if (f->conn == c && f->rel == rel) return f.get();
  return nullptr;
}

// A statement of the connection itself (not of a file's table); with a
// name, prepared under it on the session's first use, in the same round
// trip.
Res Plain(Conn& c, const char* sql, const std::vector<std::string>& params, int16_t& status, const char* name) {
  status = Enter(c);
  if (status != B_NO_ERROR) return nullptr;
  ++E().sent;
  std::vector<const char*> v;
  std::vector<int> len, fmt;
  for (const auto& x : params) {
    v.push_back(x.data());
    len.push_back(int(x.size()));
    fmt.push_back(1);
  }
  const int np = int(params.size());
  const bool prepare = name && !c.prepared.count(name);
  Res made;
  Res r = Talk(
      c,
      [&](PGconn* pc) {
        if (!name) return PQsendQueryParams(pc, sql, np, nullptr, v.data(), len.data(), fmt.data(), 1) == 1;
        return (!prepare || PQsendPrepare(pc, name, sql, np, nullptr)) &&
               PQsendQueryPrepared(pc, name, np, v.data(), len.data(), fmt.data(), 1);
      },
      prepare ? &made : nullptr);
  if (prepare && made && dataroot::pg::Ok(made.get())) c.prepared.insert(name);
  if (prepare && made && !dataroot::pg::Ok(made.get())) r = std::move(made);
  if (!dataroot::pg::Ok(r.get())) {
    status = Failure(c, r.get());
    if (c.begun) Doom(c, status);
    return nullptr;
  }
  status = B_NO_ERROR;
  return r;
}

// A statement of f that takes a lock (name and sql as Run's), and Granted
// once it is granted, in one round trip: with it, unless every page is
// dropped or kept unasked, the statement asking the commits that wrote f
// and each file of the connection with pages kept (kCounts), which begins
// after the lock is granted. The lock's answer; nullptr with status when
// it failed (the transaction rolled back). A statement that answers no
// row granted nothing.
Res RunLock(File& f, const std::string& name, const std::string& sql, const Params& p, int16_t& status) {
  Conn& c = *f.conn;
  status = Enter(c);
  if (status != B_NO_ERROR) return nullptr;
  std::string ids;
  std::set<int64_t> asked;
  if (E().afterLock == btr::AfterLock::Ask) {
    for (auto& o : E().files)
      if (o->conn == &c && (o.get() == &f || Holds(*o))) {
        ids += (ids.empty() ? "{" : ",") + std::to_string(o->id);
        asked.insert(o->id);
      }
    ids += "}";
  }
  const std::string full = f.table + "_" + name;
  PGconn* pc = c.c.get();
  if (!PQenterPipelineMode(pc)) {
    status = Doom(c, B_SERVER_UNREACHABLE);
    return nullptr;
  }
  ++E().sent;
  const bool begin = c.unsent, prepare = !c.prepared.count(full);
  c.unsent = false;
  bool sent = !begin || PQsendQueryParams(pc, kBegin, 0, nullptr, nullptr, nullptr, nullptr, 0);
  sent = sent && (!prepare || PQsendPrepare(pc, full.c_str(), sql.c_str(), p.Count(), nullptr));
  sent = sent && PQsendQueryPrepared(pc, full.c_str(), p.Count(), p.Values(), p.Lengths(), p.Formats(), 1);
  const char* idv = ids.c_str();
  const bool ask = !ids.empty(), prepareCounts = ask && !c.prepared.count(kCountsName);
  sent = sent && (!prepareCounts || PQsendPrepare(pc, kCountsName, kCounts, 1, nullptr));
  sent = sent && (!ask || PQsendQueryPrepared(pc, kCountsName, 1, &idv, nullptr, nullptr, 1));
  sent = sent && PQpipelineSync(pc);
  Res first, made, lock, madeCounts, counts;
  if (sent) {
    auto next = [pc] {
      Res r = dataroot::pg::Next(pc);
      while (Res more = dataroot::pg::Next(pc)) {
      }
      return r;
    };
    if (begin) first = next();
    if (prepare) made = next();
    lock = next();
    if (prepareCounts) madeCounts = next();
    if (ask) counts = next();
    Res sync = dataroot::pg::Next(pc);
  }
  PQexitPipelineMode(pc);
  // A statement prepared stays so whatever fails after it.
  if (prepare && made && dataroot::pg::Ok(made.get())) c.prepared.insert(full);
  if (prepareCounts && madeCounts && dataroot::pg::Ok(madeCounts.get())) c.prepared.insert(kCountsName);
  const PGresult* failed = !sent                                                  ? nullptr
                           : begin && !dataroot::pg::Ok(first.get())              ? first.get()
                           : prepare && !dataroot::pg::Ok(made.get())             ? made.get()
                           : !dataroot::pg::Ok(lock.get())                        ? lock.get()
                           : prepareCounts && !dataroot::pg::Ok(madeCounts.get()) ? madeCounts.get()
                           : ask && !dataroot::pg::Ok(counts.get())               ? counts.get()
                                                                                  : nullptr;
  if (!sent || failed) {
    status = Doom(c, sent ? Failure(c, failed) : B_SERVER_UNREACHABLE);
    return nullptr;
  }
  if (PQntuples(lock.get()) > 0) Granted(c, asked, counts.get());
  status = B_NO_ERROR;
  return lock;
}

// What Fresh does on one connection: the commits that wrote each file
// with pages kept asked in one statement, the pages of those a commit
// wrote since dropped, as a lock's grant does. A file the server does
// not count drops its pages unasked; with none kept, nothing is sent.
// When the counts cannot be asked, every page of the connection is
// dropped (inside a transaction, rolled back whole).
int16_t Refresh(Conn& c) {
  Engine& e = E();
  if (int16_t status = Enter(c); status != B_NO_ERROR) {
    for (auto& f : e.files)
      if (f->conn == &c) ++f->changes;
    return status;
  }
  std::string ids;
  std::set<int64_t> asked;
  for (auto& f : e.files) {
    if (f->conn != &c || !Holds(*f)) continue;
    if (f->uncounted) {
      ++f->changes;
      continue;
    }
    ids += (ids.empty() ? "{" : ",") + std::to_string(f->id);
    asked.insert(f->id);
  }
  if (asked.empty()) return B_NO_ERROR;
  ids += "}";
  const char* idv = ids.c_str();
  const bool prepare = !c.prepared.count(kCountsName);
  ++e.sent;
  Res made;
  Res r = Talk(
      c,
      [&](PGconn* pc) {
        return (!prepare || PQsendPrepare(pc, kCountsName, kCounts, 1, nullptr)) &&
               PQsendQueryPrepared(pc, kCountsName, 1, &idv, nullptr, nullptr, 1);
      },
      prepare ? &made : nullptr);
  if (prepare && made && dataroot::pg::Ok(made.get())) c.prepared.insert(kCountsName);
  if (prepare && made && !dataroot::pg::Ok(made.get())) r = std::move(made);
  if (!dataroot::pg::Ok(r.get())) {
    const int16_t status = Failure(c, r.get());
    if (c.begun) Doom(c, status);
    for (auto& f : e.files)
      if (f->conn == &c) ++f->changes;
    return status;
  }
  Granted(c, asked, r.get());
  return B_NO_ERROR;
}

}  // namespace

bool Owns(const void* pb) {
  if (!pb) return false;
  uint32_t magic;
  std::memcpy(&magic, pb, 4);
  return magic == kPgMagic;
}

int16_t ReadOnly(void* pb, bool* readOnly) {
  Handle* h = GetPos(pb);
  if (!h) return B_FILE_NOT_OPEN;
  Conn& c = *h->f->conn;
  if (c.readOnly < 0) {
    int16_t status = B_NO_ERROR;
    Res r = Plain(c, "SELECT current_setting('transaction_read_only')", {}, status);
    if (!r) return status;
    if (PQntuples(r.get()) != 1) return B_IO_ERROR;
    c.readOnly = std::strcmp(PQgetvalue(r.get(), 0, 0), "on") == 0 ? 1 : 0;
  }
  if (readOnly) *readOnly = c.readOnly == 1;
  return B_NO_ERROR;
}

int16_t Open(void* pb, const std::string& name) {
  if (!pb) return B_INVALID_OPERATION;
  Conn* conn;
  std::string rel;
  int16_t status = Locate(name, conn, rel);
  if (status != B_NO_ERROR) return status;
  Engine& e = E();
  File* f = FindOpen(conn, rel);
  if (!f) {
    // The entry and, of a data file, its lock, held shared while open: a
    // Create replacing the file waits for none.
    // And whether the server counts the writes to its table (see Counted):
    // 'w' with the condition that spares this program's sessions the call,
    // 'o' as an earlier version made it, null without; and whether this
    // session's role owns the table (may make or replace its trigger).
    Res r = Plain(*conn,
                  "SELECT e.id, e.kind, e.def, CASE WHEN e.kind = 'r' THEN pg_try_advisory_lock_shared(e.id) END,"
                  " (SELECT CASE WHEN t.tgqual IS NULL THEN 'o' ELSE 'w' END FROM pg_trigger t"
                  " WHERE t.tgname = 'orv_count' AND t.tgrelid = c.oid),"
                  " c.oid IS NOT NULL AND pg_has_role(c.relowner, 'USAGE')"
                  " FROM orv_entry e LEFT JOIN pg_class c ON c.oid = to_regclass('orv_r' || e.id)"
                  " WHERE e.path = $1",
                  {rel}, status, "orv_open");
    if (!r) return status;
    if (PQntuples(r.get()) != 1) return B_FILE_NOT_FOUND;
    const char kind = PQgetvalue(r.get(), 0, 1)[0];
    if (kind == 'd') return B_NOT_A_FILE;
    if (kind != 'r') return B_NOT_A_DATA_FILE;
    if (PQgetvalue(r.get(), 0, 3)[0] != 1) return B_FILE_LOCKED;
    auto file = std::make_unique<File>();
    file->conn = conn;
    file->rel = rel;
    file->id = Int64(r.get(), 0, 0);
    file->table = dataroot::pg::TableName(file->id);
    const std::string def = Bytes(r.get(), 0, 2);
    if (ParseDefinition(reinterpret_cast<const uint8_t*>(def.data()), uint32_t(def.size()), file->def) != B_NO_ERROR) {
      Plain(*conn, "SELECT pg_advisory_unlock_shared($1)", {Int64Param(file->id)}, status);
      return B_NOT_A_DATA_FILE;
    }
    // A table an earlier version made gets the server's count now (or the
    // count's condition), outside a transaction (a rollback would take it
    // away), when this session's role owns it: a clerk's role is never
    // asked to. Without a count (no right, a writer holding the table), a
    // lock drops the file's pages.
    // The table's lock is waited for briefly: a session that
    // queues for it holds back the others' statements on the table.
    const bool owner = PQgetvalue(r.get(), 0, 5)[0] == 1;
    const bool counted = !PQgetisnull(r.get(), 0, 4);
    auto briefly = [](const std::string& sql) {
      return "DO $d$ BEGIN PERFORM set_config('lock_timeout', '200', true); " + sql + " END $d$";
    };
    if (counted && PQgetvalue(r.get(), 0, 4)[0] == 'o' && owner && !conn->begun) {
      int16_t replaced;
      Res t = Plain(*conn,
                    briefly("DROP TRIGGER IF EXISTS orv_count ON " + file->table + "; " +
                            dataroot::pg::CountWritesSql(file->table))
                        .c_str(),
                    {}, replaced);
    }
    if (!counted) {
      int16_t made = B_IO_ERROR;
      if (!conn->begun && owner) {
        Res t = Plain(*conn, briefly(dataroot::pg::CountWritesSql(file->table)).c_str(), {}, made);
        if (!t && dataroot::pg::Alive(conn->c.get())) {
          Res again = Plain(
              *conn,
              ("SELECT 1 FROM pg_trigger WHERE tgname = 'orv_count' AND tgrelid = '" + file->table + "'::regclass")
                  .c_str(),
              {}, made);
          if (again && PQntuples(again.get()) != 1) made = B_IO_ERROR;
        }
      }
      file->uncounted = made != B_NO_ERROR;
    }
    f = file.get();
    e.files.push_back(std::move(file));
  }
  ++f->refs;
  uint32_t slot = 0;
  while (slot < e.handles.size() && e.handles[slot]) ++slot;
  if (slot == e.handles.size()) e.handles.emplace_back();
  e.handles[slot] = std::make_unique<Handle>();
  e.handles[slot]->f = f;
  e.handles[slot]->serial = e.nextSerial++;
  PutPos(pb, slot, e.handles[slot]->serial);
  return B_NO_ERROR;
}

int16_t Create(const Definition& def, const std::string& name, int8_t keyNumber) {
  Conn* conn;
  std::string rel;
  int16_t status = Locate(name, conn, rel);
  if (status != B_NO_ERROR) return status;
  if (FindOpen(conn, rel)) return keyNumber == -1 ? B_FILE_EXISTS : B_FILE_LOCKED;
  // Its own server transaction on a connection of its own when the
  // engine's is open: Abort leaves the new file in place.
  dataroot::pg::Conn own;
  PGconn* c = conn->c.get();
  if (conn->begun) {
    Result why;
    own = dataroot::pg::Connect(conn->root, why);
    if (!own) return StatusOf(why);
    c = own.get();
  }
  auto exec = [c](const char* sql, const std::vector<std::string>& params) {
    return dataroot::pg::Exec(c, sql, params);
  };
  auto fail = [c](const PGresult* r) {
    const std::string st = dataroot::pg::State(r);
    int16_t s = st == "40P01"                    ? B_DEADLOCK
                : st == "40001" || st == "23505" ? B_CONFLICT
                : st == "55P03"                  ? B_FILE_LOCKED  // held elsewhere beyond the lock limit
                : Refusal(st) != B_NO_ERROR      ? Refusal(st)
                                                 : StatusOf(dataroot::pg::Why(c, r));
    Res rb = dataroot::pg::Query(c, "ROLLBACK");
    return s;
  };
  // A table the role may not make or drop: the owner's work.
  auto tables = [&fail](const PGresult* r) {
    const bool owner = dataroot::pg::State(r) == "42501";
    const int16_t s = fail(r);
    return owner ? B_OWNER_ONLY : s;
  };
  Res r = dataroot::pg::Query(c, "BEGIN");
  if (!dataroot::pg::Ok(r.get())) return StatusOf(dataroot::pg::Why(c, r.get()));
  const size_t slash = rel.rfind('/');
  if (slash != std::string::npos) {
    r = exec("SELECT 1 FROM orv_entry WHERE path = $1 AND kind = 'd'", {rel.substr(0, slash)});
    if (!dataroot::pg::Ok(r.get())) return fail(r.get());
    if (PQntuples(r.get()) != 1) {
      fail(nullptr);
      return B_FILE_NOT_FOUND;
    }
  }
  r = exec("SELECT id, kind FROM orv_entry WHERE path = $1 FOR UPDATE", {rel});
  if (!dataroot::pg::Ok(r.get())) return fail(r.get());
  if (PQntuples(r.get()) == 1) {
    const int64_t old = Int64(r.get(), 0, 0);
    const char kind = PQgetvalue(r.get(), 0, 1)[0];
    if (kind == 'd' || keyNumber == -1) {
      fail(nullptr);
      return kind == 'd' ? B_NOT_A_FILE : B_FILE_EXISTS;
    }
    Res lock = exec("SELECT pg_try_advisory_xact_lock($1)", {Int64Param(old)});
    if (!dataroot::pg::Ok(lock.get())) return fail(lock.get());
    if (PQgetvalue(lock.get(), 0, 0)[0] != 1) {
      fail(nullptr);
      return B_FILE_LOCKED;  // open in another process
    }
    if (kind == 'r') {
      Res d = dataroot::pg::Query(c, ("DROP TABLE IF EXISTS " + dataroot::pg::TableName(old)).c_str());
      if (!dataroot::pg::Ok(d.get())) return tables(d.get());
    }
    r = exec("DELETE FROM orv_entry WHERE id = $1", {Int64Param(old)});
    if (!dataroot::pg::Ok(r.get())) return fail(r.get());
    r = exec("DELETE FROM orv_change WHERE id = $1", {Int64Param(old)});
    if (!dataroot::pg::Ok(r.get())) return fail(r.get());
  }
  r = exec("INSERT INTO orv_entry (path, kind, def) VALUES ($1, 'r', $2) RETURNING id", {rel, DefinitionBytes(def)});
  if (!dataroot::pg::Ok(r.get())) return fail(r.get());
  const std::string table = dataroot::pg::TableName(Int64(r.get(), 0, 0));
  r = dataroot::pg::Query(c, dataroot::pg::CreateRecordTableSql(table, def.keys.size()).c_str());
  if (!dataroot::pg::Ok(r.get())) return tables(r.get());
  r = dataroot::pg::Query(c, "COMMIT");
  if (!dataroot::pg::Ok(r.get())) return StatusOf(dataroot::pg::Why(c, r.get()));
  return B_NO_ERROR;
}

int16_t Close(void* pb) {
  uint32_t slot;
  Handle* h = GetPos(pb, &slot);
  if (!h) return B_FILE_NOT_OPEN;
  File* f = h->f;
  E().handles[slot].reset();
  std::memset(pb, 0, POS_BLOCK_SIZE);
  Release(f);
  return B_NO_ERROR;
}

int16_t Record(int op, bool keyOnly, void* pb, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber) {
  Handle* h = GetPos(pb);
  if (!h) return B_FILE_NOT_OPEN;
  switch (op) {
    case B_INSERT:
      return DoInsert(*h, data, len);
    case B_UPDATE:
      return DoUpdate(*h, data, len);
    case B_DELETE:
      return DoDelete(*h);
    case B_STAT:
      return DoStat(*h, data, len);
    case B_GET_BY_PERCENTAGE:
      return DoGetByPercentage(*h, data, len, keyBuffer, keyNumber);
    case B_FIND_PERCENTAGE:
      return DoFindPercentage(*h, data, len, keyBuffer, keyNumber);
    case B_GET_EQUAL:
    case B_GET_NEXT:
    case B_GET_PREVIOUS:
    case B_GET_GREATER:
    case B_GET_GT_OR_EQ:
    case B_GET_LESS_THAN:
    case B_GET_LT_OR_EQ:
    case B_GET_FIRST:
    case B_GET_LAST:
      return DoGet(*h, op, keyOnly, data, len, keyBuffer, keyNumber);
    default:
      return B_INVALID_OPERATION;
  }
}

int16_t Position(void* pb, void* data, uint32_t* len) {
  Handle* h = GetPos(pb);
  if (!h) return B_FILE_NOT_OPEN;
  if (!data || !len || *len < sizeof(int64_t)) return B_DATA_BUFFER_TOO_SHORT;
  if (h->cur == 0 || h->gone) return B_INVALID_POSITIONING;
  std::memcpy(data, &h->cur, sizeof(int64_t));
  *len = sizeof(int64_t);
  return B_NO_ERROR;
}

int64_t Current(void* pb) {
  const Handle* h = GetPos(pb);
  return h && !h->gone ? h->cur : 0;
}

int16_t InsertMany(void* pb, const std::vector<std::string_view>& records, size_t& stored) {
  stored = 0;
  Handle* h = GetPos(pb);
  if (!h) return B_FILE_NOT_OPEN;
  std::vector<std::string> rest;
  for (const std::string_view rec : records) {
    // The first (and every one outside a transaction) alone: it sends a
    // BEGIN kept back and prepares the insert.
    if (stored == 0 || !E().tx) {
      std::string copy(rec);
      uint32_t len = uint32_t(copy.size());
      if (int16_t st = DoInsert(*h, copy.data(), &len); st != B_NO_ERROR) return st;
      ++stored;
      continue;
    }
    int n;
    if (int16_t st = StoredLengthOf(h->f->def, uint32_t(rec.size()), n); st != B_NO_ERROR) {
      if (int16_t sent = rest.empty() ? B_NO_ERROR : InsertRest(*h, rest, stored); sent != B_NO_ERROR) return sent;
      return st;
    }
    rest.emplace_back(rec.substr(0, size_t(n)));
  }
  if (rest.empty()) return B_NO_ERROR;
  if (E().doomed != B_NO_ERROR) return E().doomed;
  return InsertRest(*h, rest, stored);
}

int16_t GetEqualLocked(void* pb, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber) {
  Handle* h = GetPos(pb);
  if (!h) return B_FILE_NOT_OPEN;
  Engine& e = E();
  if (!e.tx) return DoGet(*h, B_GET_EQUAL, false, data, len, keyBuffer, keyNumber);
  File& f = *h->f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!data || !len || !keyBuffer) return B_INVALID_OPERATION;
  if (e.doomed != B_NO_ERROR) return e.doomed;
  std::string key;
  EncodeBufferKey(f.def, keyNumber, static_cast<const uint8_t*>(keyBuffer), key);
  // Held by this transaction already: nobody else can change it meanwhile,
  // so a plain read (from the pages when they have it) finds it as it is.
  if (auto held = f.lockedKeys.find({int(keyNumber), key}); held != f.lockedKeys.end() && f.locked.count(held->second))
    return DoGet(*h, B_GET_EQUAL, false, data, len, keyBuffer, keyNumber);
  Params p;
  p.Add(&key);
  int16_t status;
  // Past the pages: what the server holds now, once nobody else holds it.
  Res r = RunLock(f, "lock" + std::to_string(keyNumber), kRow + f.table + " WHERE " + K(keyNumber) + " = $1 FOR UPDATE",
                  p, status);
  if (!r || PQntuples(r.get()) != 1) {
    h->cur = 0;
    return r ? B_KEY_VALUE_NOT_FOUND : status;
  }
  Row row = RowOf(f, r.get(), 0);
  f.locked.emplace(row.id, Int64(r.get(), 0, 1));
  f.lockedKeys[{int(keyNumber), key}] = row.id;
  // Its key finds it again without a read: it is as stored now, whatever
  // the others read before (nobody changes it while it is held).
  row.key = key;
  row.keyed = true;
  KeepAlone(f, keyNumber, f.changes, f.asked, key, row);
  const int16_t delivered = Deliver(*h, keyNumber, row, false, data, len, keyBuffer);
  Propagate(*h, false);
  return delivered;
}

int16_t FileTurn(void* pb, bool wait) {
  Handle* h = GetPos(pb);
  if (!h) return B_FILE_NOT_OPEN;
  Engine& e = E();
  if (!e.tx) return B_NO_ERROR;
  if (e.doomed != B_NO_ERROR) return e.doomed;
  File& f = *h->f;
  if (f.turn) return B_NO_ERROR;
  // The pair form: apart from the file's own locks (one 64-bit key).
  const std::string id = Int64Param(f.id);
  Params p;
  p.Add(&id);
  int16_t status;
  // Without waiting: no row while another transaction holds it.
  Res r =
      wait
          ? RunLock(f, "turn", "SELECT pg_advisory_xact_lock(($1::bigint >> 31)::int, ($1::bigint & 2147483647)::int)",
                    p, status)
          : RunLock(f, "tryturn",
                    "SELECT 1 WHERE pg_try_advisory_xact_lock(($1::bigint >> 31)::int, ($1::bigint & 2147483647)::int)",
                    p, status);
  if (!r) return status;
  if (!wait && PQntuples(r.get()) == 0) return B_RECORD_IN_USE;
  f.turn = true;
  return B_NO_ERROR;
}

int16_t Fresh() {
  Engine& e = E();
  if (e.tx && e.doomed != B_NO_ERROR) return e.doomed;
  int16_t first = B_NO_ERROR;
  for (auto& [root, c] : e.conns)
    if (int16_t status = Refresh(*c); first == B_NO_ERROR) first = status;
  return first;
}

void Begin() {
  E().tx = true;
  E().doomed = B_NO_ERROR;
  for (auto& [root, c] : E().conns) c->guarded = 0;
}

namespace {
// The commit of c's server transaction, in one round trip with the count
// of it on every file it wrote (ascending, so that two commits never wait
// for each other); the pages of those files read while only this commit
// was missing from their count are as it leaves the file. B_NO_ERROR, or
// the failure's status (rolled back).
int16_t Commit(Conn& c) {
  PGconn* pc = c.c.get();
  if (c.wrote.empty()) {
    Res r = dataroot::pg::Query(pc, "COMMIT");
    return dataroot::pg::Ok(r.get()) ? B_NO_ERROR : Failure(c, r.get());
  }
  std::string sql = "INSERT INTO orv_change (id, n) VALUES ";
  for (const int64_t id : c.wrote) sql += (sql.back() == ' ' ? "(" : ", (") + std::to_string(id) + ", 1)";
  sql += " ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1 RETURNING id, n";
  Res counted, done;
  bool sent = PQenterPipelineMode(pc);
  if (sent) {
    sent = PQsendQueryParams(pc, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1) &&
           PQsendQueryParams(pc, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) && PQpipelineSync(pc);
    if (sent) {
      for (Res* r : {&counted, &done}) {
        *r = dataroot::pg::Next(pc);
        while (Res more = dataroot::pg::Next(pc)) {
        }
      }
      Res sync = dataroot::pg::Next(pc);
    }
    PQexitPipelineMode(pc);
  }
  if (!sent) return B_SERVER_UNREACHABLE;
  const PGresult* failed = !dataroot::pg::Ok(counted.get()) ? counted.get()
                           : !dataroot::pg::Ok(done.get())  ? done.get()
                                                            : nullptr;
  if (failed) {
    const int16_t status = Failure(c, failed);
    // The COMMIT skipped after the count failed: the transaction is still open.
    if (PQtransactionStatus(pc) == PQTRANS_INERROR || PQtransactionStatus(pc) == PQTRANS_INTRANS)
      Res rb = dataroot::pg::Query(pc, "ROLLBACK");
    return status;
  }
  for (int i = 0; i < PQntuples(counted.get()); ++i) {
    const int64_t id = Int64(counted.get(), i, 0), n = Int64(counted.get(), i, 1);
    for (auto& f : E().files)
      if (f->conn == &c && f->id == id) Counted(*f, n);
  }
  return B_NO_ERROR;
}

// Ends the server transaction of every connection with sql; the first
// failure's status.
int16_t Finish(const char* sql) {
  Engine& e = E();
  int16_t status = B_NO_ERROR;
  const bool commit = std::strcmp(sql, "COMMIT") == 0;
  for (auto& [root, c] : e.conns) {
    if (!c->begun) continue;
    bool ok = true;
    // Nothing sent since the BEGIN kept back: no server transaction to end.
    if (!c->unsent) {
      ++e.sent;
      int16_t st = B_NO_ERROR;
      if (commit) {
        st = Commit(*c);
      } else {
        Res r = dataroot::pg::Query(c->c.get(), sql);
        if (!dataroot::pg::Ok(r.get())) st = Failure(*c, r.get());
      }
      ok = st == B_NO_ERROR;
      if (!ok && status == B_NO_ERROR) status = st;
    }
    c->begun = false;
    c->unsent = false;
    c->wrote.clear();
    // Rolled back: every page may hold its writes. Committed: a file not
    // listened to hears of no later write.
    for (auto& f : e.files)
      if (f->conn == c.get()) {
        if (!ok || !commit || !f->listening) ++f->changes;
        f->locked.clear();
        f->lockedKeys.clear();
        f->later.clear();
        f->turn = false;
      }
  }
  e.tx = false;
  e.doomed = B_NO_ERROR;
  return status;
}
}  // namespace

int16_t End() {
  Engine& e = E();
  if (e.doomed != B_NO_ERROR) {
    int16_t status = e.doomed;
    Finish("ROLLBACK");
    return status;
  }
  // The changes kept back, then several roots in one transaction commit
  // one after the other.
  for (auto& [root, c] : e.conns)
    if (int16_t status = FlushKept(*c); status != B_NO_ERROR) {
      Finish("ROLLBACK");
      return status;
    }
  int16_t status = Finish("COMMIT");
  return status;
}

int16_t Abort() {
  Finish("ROLLBACK");
  return B_NO_ERROR;
}

void Reset() {
  Engine& e = E();
  if (e.tx) Abort();
  // Every file let go in one statement of each session.
  std::vector<File*> gone;
  for (auto& h : e.handles)
    if (h) {
      File* f = h->f;
      h.reset();
      if (--f->refs == 0) gone.push_back(f);
    }
  e.handles.clear();
  ReleaseAll(gone);
}

int16_t FailPlanned(int16_t status) {
  Engine& e = E();
  if (!e.tx) return status;
  for (auto& [root, c] : e.conns)
    if (c->begun) Doom(*c, status);
  if (e.doomed == B_NO_ERROR) e.doomed = status;
  return status;
}

void ForgetParent() {
  Engine& e = E();
  for (auto& h : e.handles) (void)h.release();
  for (auto& f : e.files) (void)f.release();
  for (auto& [root, c] : e.conns) {
    (void)c->c.release();  // closing would end the parent's session
    (void)c.release();
  }
  e.handles.clear();
  e.files.clear();
  e.conns.clear();
  e.tx = false;
  e.doomed = B_NO_ERROR;
}

}  // namespace btr::pg

namespace btr {
long long ServerStatements() { return pg::E().sent; }

void SetAfterLock(AfterLock mode) { pg::E().afterLock = mode; }

std::vector<int> ServerSessionPids() {
  std::vector<int> pids;
  for (auto& [root, c] : pg::E().conns)
    if (PQstatus(c->c.get()) == CONNECTION_OK) pids.push_back(PQbackendPID(c->c.get()));
  return pids;
}
}  // namespace btr
