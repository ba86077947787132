// One data file of the record engine on SQLite: schema, cached statements,
// the counts behind Stat and the rank buckets behind percentage positioning.
#include "BtrStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "BtrJournal.h"
#include "BtrTesting.h"
#include "Btrieve.h"

namespace btr {
namespace {

// With 2048, a bucket that reaches 2049 entries is cut into 1024 and 1025. RebuildMeta fills fresh
// buckets with half this many, so each has room to grow before its first split.
int64_t gBucketSplit = 2048;        // a bucket is halved above this many entries
constexpr int kAppId = 0x4F525642;  // "ORVB" in the SQLite header

// Names the column of key number k, counted from 0: k0, k1 and so on. The names are part of the
// schema text stored in each data file, which CheckSchema compares word for word, so another form
// would make existing files unreadable.
std::string Col(int k) { return "k" + std::to_string(k); }

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy: v must stay alive and unchanged
// until the statement has been stepped.
int BindBlob(sqlite3_stmt* st, int i, const std::string& v) {
  // An empty value must stay a blob (a null pointer would bind NULL).
  return sqlite3_bind_blob(st, i, v.empty() ? "" : v.data(), int(v.size()), SQLITE_STATIC);
}

// Resets a cached statement on leaving the scope, whichever return is taken, so that it does not
// stay open as a reader of the file. Column pointers die with the reset, so values needed later
// are copied out first.
struct Reset {
  sqlite3_stmt* st;
  ~Reset() {
    if (st) sqlite3_reset(st);
  }
};

// Eight bytes a count in the machine's own byte order, the records first and then each key's.
// SaveMeta writes the same layout straight from the vector and LoadMeta copies it back, so the
// three must change together.
std::string CountsBlob(const std::vector<int64_t>& c) {
  std::string b(c.size() * 8, '\0');
  std::memcpy(b.data(), c.data(), b.size());
  return b;
}

}  // namespace

// The floor of 2 keeps gBucketSplit / 2 at 1 or more: RebuildMeta takes a remainder by that half,
// and 0 would be a division by zero.
void SetBucketSplit(int64_t entries) { gBucketSplit = entries < 2 ? 2 : entries; }

// The low byte of an SQLite code is its primary code, so extended codes fall into the same cases:
// 2067 (a unique index violated) & 0xFF is 19, SQLITE_CONSTRAINT. That one is read as a duplicate
// key because the indexes on the key columns are unique.
int16_t StatusOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return B_NO_ERROR;
    case SQLITE_CONSTRAINT:
      return B_DUPLICATE_KEY_VALUE;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return B_NOT_A_DATA_FILE;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return B_ACCESS_DENIED;
    case SQLITE_FULL:
      return B_DISK_FULL;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return B_FILE_LOCKED;
    default:
      return B_IO_ERROR;
  }
}

// Narrows the plain status by asking why the system refused. The error number belongs to the
// connection's latest failure, so this has to run before anything else is done with db, and before
// it is closed.
int16_t StatusOf(int rc, sqlite3* db) {
  const int16_t status = StatusOf(rc);
  const int failed = rc & 0xFF;
  if (!db || (failed != SQLITE_IOERR && failed != SQLITE_CANTOPEN && failed != SQLITE_READONLY)) return status;
  if (failed != SQLITE_READONLY) {
    const int16_t refused = WriteRefusal(sqlite3_system_errno(db));
    if (refused != B_IO_ERROR) return refused;
  }
  // A journal the system would not open for writing SQLite tries again for
  // reading alone, and the error number is that try's (a journal not there):
  // the file's folder says whether the disk turned read-only or the folder
  // may not be written. A file opened for reading alone answers as such.
  const char* file = sqlite3_db_filename(db, "main");
  // Without a file name there is no folder to ask about, and a database opened read-only keeps the
  // plain status.
  if (!file || !*file || sqlite3_db_readonly(db, "main") == 1) return status;
  std::string folder = file;
  const size_t slash = folder.find_last_of('/');
  // The folder of "/data/a" is "/data", that of "/a" is "/", and a bare "a" lies in ".".
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  // AT_EACCESS checks with the effective user and group, as opening a file does; without it the
  // real ones would be asked, and a process running under changed ids could get the wrong answer.
  // An injected fault leaves its error in errno in the same way.
  const int err = InjectedOpenFault(OpenStep::Folder, folder)                    ? errno
                  : ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0 ? 0
                                                                                 : errno;
  if (err == EROFS) return B_ACCESS_DENIED;
  if (err == EACCES || err == EPERM) return B_FOLDER_WRITE_DENIED;
  return status;
}

// B_IO_ERROR also serves as "nothing particular known": StatusOf goes on to look at the folder
// when it gets that answer, so a new case here also cuts that search short.
int16_t WriteRefusal(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return B_DISK_FULL;
    case EROFS:
    case EACCES:
    case EPERM:
      return B_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return B_FILE_TABLE_FULL;
    default:
      return B_IO_ERROR;
  }
}

// With lower bounds "", "g" and "p", the value "k" gives 1, "g" itself gives 1 and "a" gives 0. lo
// must hold at least its empty first entry, since the search starts at the second. std::string
// compares bytes as unsigned, which is also how SQLite orders blobs, so both agree on the order.
int Buckets::Find(const std::string& e) const {
  // Largest i with lo[i] <= e; lo[0] is empty, below every value.
  auto it = std::upper_bound(lo.begin() + 1, lo.end(), e);
  return int(it - lo.begin()) - 1;
}

// sqlite3_close refuses a connection that still has statements, so these are finalized first. The
// scans borrow their statements from keyStmts_ and need no release of their own.
Store::~Store() {
  for (auto* s : keyStmts_) sqlite3_finalize(s);
  for (auto* s : fileStmts_) sqlite3_finalize(s);
  for (auto& u : updateStmts_) sqlite3_finalize(u.second);
  if (db) sqlite3_close(db);
}

namespace {

// The tables and indexes of a data file, as SQLite keeps their text.
std::vector<std::string> SchemaStatements(const Definition& def) {
  // CheckSchema compares these texts exactly with what the file holds, so even a changed space
  // makes existing files answer B_NOT_A_DATA_FILE. In orv_meta row 1 carries the definition,
  // counts and journal key; rows with a higher id are commit marks and commit records, which reuse
  // the same columns.
  std::vector<std::string> sql = {
      "CREATE TABLE orv_meta(id INTEGER PRIMARY KEY, def BLOB NOT NULL, counts BLOB NOT NULL, jkey BLOB NOT NULL)",
      "CREATE TABLE orv_bkt(id INTEGER PRIMARY KEY, keyno INTEGER NOT NULL, lo BLOB NOT NULL, n INTEGER NOT NULL)"};
  std::string rec = "CREATE TABLE rec(id INTEGER PRIMARY KEY, data BLOB NOT NULL";
  // Key columns may be NULL, which stands for a record that is not in that key. A unique index in
  // SQLite accepts many NULLs, so such records do not collide with one another.
  for (size_t k = 0; k < def.keys.size(); ++k) rec += ", " + Col(int(k)) + " BLOB";
  sql.push_back(rec + ")");
  for (size_t k = 0; k < def.keys.size(); ++k)
    sql.push_back("CREATE UNIQUE INDEX rec_" + Col(int(k)) + " ON rec(" + Col(int(k)) + ")");
  return sql;
}

// SQLite's allocation statistics take a global lock on every allocation;
// nothing here reads them. Settable only before SQLite starts: where
// something started it earlier, it stays on.
void ConfigureSqliteOnce() {
  // A function's static is initialized once even when several threads arrive together, so the
  // configuration cannot run twice or after the start it has to precede.
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return sqlite3_initialize() == SQLITE_OK;
  }();
  (void)done;
}

}  // namespace

// Fills a file that already exists. Schema and row 1 go in under one transaction, so a failure
// before COMMIT leaves neither behind: closing the connection rolls back what is open.
int16_t Store::Create(const std::string& path, const Definition& def) {
  ConfigureSqliteOnce();
  std::string key(kJournalKeySize, '\0');
  if (!RandomBytes(key.data(), key.size())) return B_IO_ERROR;
  sqlite3* db = nullptr;
  // The caller made the file exclusively; a link put in its place is refused.
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite normally hands back a connection even when opening failed; it holds the reason and must
  // still be closed, hence StatusOf first and the close after it.
  if (rc != SQLITE_OK) {
    const int16_t status = StatusOf(rc, db);
    sqlite3_close(db);
    return status == B_NO_ERROR ? B_IO_ERROR : status;
  }
  // The page size takes effect only before the database is first written, so it leads the list,
  // ahead of the application id.
  std::string sql = "PRAGMA page_size=4096; PRAGMA application_id=" + std::to_string(kAppId) + "; BEGIN;";
  for (const auto& st : SchemaStatements(def)) sql += st + ";";
  rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "INSERT INTO orv_meta(id, def, counts, jkey) VALUES(1, ?1, ?2, ?3)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      std::string d = DefinitionBytes(def);
      // One count for the records and one for each key: a file with two keys starts with three
      // zeros, 24 bytes. LoadMeta refuses a blob of another size.
      std::string c = CountsBlob(std::vector<int64_t>(def.keys.size() + 1, 0));
      BindBlob(st, 1, d);
      BindBlob(st, 2, c);
      BindBlob(st, 3, key);
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  // What the disk refused (no room, read-only) is said as such.
  int16_t status = rc == SQLITE_OK ? B_NO_ERROR : StatusOf(rc, db);
  // No record is being stored here, so a constraint failure cannot mean a duplicate key for the
  // caller, and a failed step must not come out as success.
  if (rc != SQLITE_OK && (status == B_NO_ERROR || status == B_DUPLICATE_KEY_VALUE)) status = B_IO_ERROR;
  sqlite3_close(db);
  return status;
}

// Opens the connection, loads and checks row 1, and then removes a journal that is left. The order
// matters: a hot journal has to be played back by the first read before the unlink, or the
// half-written pages it would repair would stay. After a failure db stays set and the destructor
// closes it.
int16_t Store::Open(const std::string& absPath, bool ro) {
  ConfigureSqliteOnce();
  path = absPath;
  readOnly = ro;
  int flags = (ro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    const int err = sqlite3_system_errno(db);
    return err == EMFILE || err == ENFILE ? B_FILE_TABLE_FULL : B_IO_ERROR;
  }
  // The first read rolls back a transaction a crash left behind, in the
  // normal locking mode, which deletes the journal afterwards.
  int16_t st = LoadMeta(true);
  if (st != B_NO_ERROR) return st;
  // A journal still there now is not hot: an emptied one that a killed
  // process kept open. Nobody else uses the file while we hold its lock.
  if (!ro) Unlink(path + "-journal");
  // Settle is put off until the first cached statement or write needs it. LoadMeta prepares its
  // statement directly and so runs under SQLite's defaults.
  settled_ = false;
  return B_NO_ERROR;
}

void Store::Settle() {
  if (settled_) return;
  settled_ = true;
  // The process holds its own lock on the file, so SQLite may keep its
  // lock and page cache between calls. Its journal is synced once before
  // the file is written: every record in it is checksummed, so a journal
  // cut short by a crash during that sync only ever puts back pages the
  // file still holds. Until then SQLite's defaults hold, safe but slower.
  sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

namespace {

// Files whose structure was found sound, by identity, size and change
// time (which any write moves, and no one can set back): while they stay
// so, the check is not repeated at the next open. A file changed within a
// moment of its check is not noted, since a change right after it might
// leave the same time (file systems keep coarse times).
struct SoundFile {
  dev_t dev;
  ino_t ino;
  off_t size;
  timespec ctime;
  // The definition bytes as stored in row 1. LoadMeta compares them with what it has just read, so
  // a matching size and time alone do not skip the check.
  std::string def;
};
// Guards gSound, which is shared by all stores of the process.
std::mutex gSoundMu;
std::vector<SoundFile> gSound;
constexpr size_t kSoundFiles = 512;

bool SameState(const SoundFile& s, const struct stat& st) {
  return s.dev == st.st_dev && s.ino == st.st_ino && s.size == st.st_size && s.ctime.tv_sec == st.st_ctim.tv_sec &&
         s.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// Whether the file is untouched since found sound, and its def then.
bool KnownSound(const struct stat& st, std::string& def) {
  std::lock_guard<std::mutex> lock(gSoundMu);
  for (const auto& s : gSound)
    if (SameState(s, st)) {
      def = s.def;
      return true;
    }
  return false;
}

// Matches by device and inode alone, whatever size and time were noted. LoadMeta relies on this
// before it starts over: with the note gone, the second pass asks for the schema text.
void ForgetSound(const struct stat& st) {
  std::lock_guard<std::mutex> lock(gSoundMu);
  gSound.erase(std::remove_if(gSound.begin(), gSound.end(),
                              [&](const SoundFile& s) { return s.dev == st.st_dev && s.ino == st.st_ino; }),
               gSound.end());
}

// Takes the state from before the check, so the age is measured from the file's last change until
// now. Changed at 10.95 s and checked at 11.02 s, a file is 70 ms old and is not noted; at 11.10 s
// it is 150 ms old and is. A clock set back gives a negative age, which is refused too.
void NoteSound(const struct stat& st, const std::string& def) {
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return;
  // Times kept in whole seconds (no nanoseconds): a wider margin.
  const int64_t margin = st.st_ctim.tv_nsec == 0 ? 3'000'000'000 : 100'000'000;
  const int64_t age = (int64_t(now.tv_sec) - st.st_ctim.tv_sec) * 1'000'000'000 + (now.tv_nsec - st.st_ctim.tv_nsec);
  if (age < margin) return;
  std::lock_guard<std::mutex> lock(gSoundMu);
  for (auto& s : gSound)
    if (s.dev == st.st_dev && s.ino == st.st_ino) {
      // A file has one note: a newer state replaces the older in its place.
      s = SoundFile{st.st_dev, st.st_ino, st.st_size, st.st_ctim, def};
      return;
    }
  // When the list is full the entry at the front, the one added earliest, makes room.
  if (gSound.size() >= kSoundFiles) gSound.erase(gSound.begin());
  gSound.push_back(SoundFile{st.st_dev, st.st_ino, st.st_size, st.st_ctim, def});
}

}  // namespace

// Expects the statement of LoadMeta standing on its row, with def already parsed, since the wanted
// schema is built from it. Column 2 is the journal key and column 3, if asked for, the schema
// text.
int16_t Store::CheckSchema(sqlite3_stmt* st) {
  // Exactly our tables and unique indexes, nothing more (no trigger, no
  // view), and the journal key.
  journalKey.clear();
  // The type is tested as well as the length, because a text value of the right length would
  // otherwise pass as a key.
  if (sqlite3_column_type(st, 2) != SQLITE_BLOB || size_t(sqlite3_column_bytes(st, 2)) != kJournalKeySize)
    return B_NOT_A_DATA_FILE;
  journalKey.assign(static_cast<const char*>(sqlite3_column_blob(st, 2)), kJournalKeySize);
  if (sqlite3_column_count(st) < 4) return B_NO_ERROR;  // structure known sound
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
  const std::string all = t ? t : "";
  std::vector<std::string> want = SchemaStatements(def), have;
  // Cuts the text at newlines: "A\nB" gives "A" and "B", and an empty text gives one empty piece,
  // which matches nothing. Our own statements contain no newline, so a stored one that does falls
  // into pieces that fail the comparison.
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    have.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  // The order in which the texts were joined is not guaranteed, so both lists are sorted.
  // Comparing whole vectors also refuses an extra, missing or repeated statement.
  std::sort(want.begin(), want.end());
  std::sort(have.begin(), have.end());
  if (have != want) {
    journalKey.clear();
    return B_NOT_A_DATA_FILE;
  }
  return B_NO_ERROR;
}

// Reads row 1 into def and counts and drops what memory held of scans and buckets. Besides
// opening, it serves after a rollback: Restore and CommitFailed call it so that the counts return
// to those in the file. metaStale stays set when the row could not be loaded.
int16_t Store::LoadMeta(bool opening) {
  // On opening, the same statement also brings the journal key and the
  // text of every table and index, for the check of the file's structure;
  // not the text when the file is untouched since its last check.
  struct stat before {};
  std::string knownDef;
  // The file's state is taken before the read and again after it; only if both agree does the
  // check speak for the state that is noted.
  const bool stated = opening && ::stat(path.c_str(), &before) == 0;
  const bool known = stated && KnownSound(before, knownDef);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              !opening ? "SELECT def, counts FROM orv_meta WHERE id=1"
                              : known  ? "SELECT def, counts, jkey FROM orv_meta WHERE id=1"
                                       : "SELECT def, counts, jkey, "
                                         "(SELECT group_concat(sql, char(10)) FROM sqlite_master) "
                                         "FROM orv_meta WHERE id=1",
                              -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    int e = sqlite3_errcode(db);
    // Counts left as a failed transaction counted must not outlive it.
    ResetScans();
    buckets.clear();
    bucketsLoaded = false;
    metaStale = true;
    // A prepare that fails with SQLITE_ERROR typically means the table or a column is not there,
    // so the file is not one of ours. Other failures keep their own status.
    return (e == SQLITE_ERROR || e == SQLITE_NOTADB || e == SQLITE_CORRUPT) ? B_NOT_A_DATA_FILE : StatusOf(e);
  }
  // Starts from refusal: no row 1, a definition that does not parse, a counts blob of the wrong
  // size or impossible counts all leave it so.
  int16_t status = B_NOT_A_DATA_FILE;
  const int stepped = sqlite3_step(st);
  // A read the disk refused says nothing of the file's structure.
  if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) status = StatusOf(stepped);
  if (stepped == SQLITE_ROW) {
    const auto* d = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
    int dn = sqlite3_column_bytes(st, 0);
    Definition parsed;
    if (d && ParseDefinition(d, uint32_t(dn), parsed) == B_NO_ERROR) {
      def = std::move(parsed);
      size_t nc = def.keys.size() + 1;
      counts.assign(nc, 0);
      const void* c = sqlite3_column_blob(st, 1);
      if (c && size_t(sqlite3_column_bytes(st, 1)) == nc * 8) {
        std::memcpy(counts.data(), c, nc * 8);
        // No count below zero, no key with more entries than records.
        bool sane = counts[0] >= 0;
        // A key holds at most one entry a record, and fewer when records are left out of it, so 10
        // records with 11 entries in a key reveal a damaged blob.
        for (size_t i = 1; i < nc; ++i) sane = sane && counts[i] >= 0 && counts[i] <= counts[0];
        if (sane) status = B_NO_ERROR;
      }
    }
    if (status == B_NO_ERROR && opening) status = CheckSchema(st);
    if (status == B_NO_ERROR && opening) {
      // A copy, because the column's memory goes when the statement is finalized, and the stored
      // bytes rather than the parsed form, because those are what a note compares.
      const std::string d(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                          size_t(sqlite3_column_bytes(st, 0)));
      struct stat after;
      const bool same = stated && ::stat(path.c_str(), &after) == 0 &&
                        SameState(SoundFile{before.st_dev, before.st_ino, before.st_size, before.st_ctim, {}}, after);
      // The short statement brought no schema text, so nothing is left to check against. The row
      // is given up and the load starts again without the note.
      if (known && (!same || d != knownDef)) {
        // Changed meanwhile: the whole check after all.
        sqlite3_finalize(st);
        ForgetSound(before);
        return LoadMeta(true);
      }
      if (!known && same) NoteSound(before, d);
    }
  }
  sqlite3_finalize(st);
  ResetScans();
  // Sized on the first successful load. Later loads keep the statements already prepared, which
  // remain usable across rollbacks.
  if (status == B_NO_ERROR && keyStmts_.empty()) {
    keyStmts_.assign(def.keys.size() * K_COUNT, nullptr);
    scans_.assign(def.keys.size() * 2, Scan{});
    enc.resize(def.keys.size());
    oldEnc.resize(def.keys.size());
  }
  // Buckets may carry changes of a transaction that was undone; EnsureBuckets reads them again
  // when they are next needed.
  buckets.clear();
  bucketsLoaded = false;
  metaStale = status != B_NO_ERROR;
  return status;
}

// Prepares a key's statement on first use and keeps it in slot k * K_COUNT + s. The caller binds,
// steps and resets it. NULL sorts below every blob, so the bound >=x'' keeps records outside the
// key from coming back as the first or last; the empty blob is itself the lowest blob, so no real
// entry is lost.
sqlite3_stmt* Store::Key(int k, KeyStmt s) {
  sqlite3_stmt*& st = keyStmts_[size_t(k) * K_COUNT + s];
  if (st) return st;
  Settle();
  std::string c = Col(k);
  std::string sql;
  switch (s) {
    case K_EQ:
      sql = "SELECT id, data FROM rec WHERE " + c + "=?1";
      break;
    case K_GT:
      sql = "SELECT id, data FROM rec WHERE " + c + ">?1 ORDER BY " + c + " LIMIT 1";
      break;
    case K_GE:
      sql = "SELECT id, data FROM rec WHERE " + c + ">=?1 ORDER BY " + c + " LIMIT 1";
      break;
    case K_LT:
      sql = "SELECT id, data FROM rec WHERE " + c + "<?1 AND " + c + ">=x'' ORDER BY " + c + " DESC LIMIT 1";
      break;
    case K_LE:
      sql = "SELECT id, data FROM rec WHERE " + c + "<=?1 AND " + c + ">=x'' ORDER BY " + c + " DESC LIMIT 1";
      break;
    case K_FIRST:
      sql = "SELECT id, data FROM rec WHERE " + c + ">=x'' ORDER BY " + c + " LIMIT 1";
      break;
    case K_LAST:
      sql = "SELECT id, data FROM rec WHERE " + c + ">=x'' ORDER BY " + c + " DESC LIMIT 1";
      break;
    // Starts at the bound ?1 and skips ?2 entries. Nth and SplitIfNeeded pass a bucket's lower
    // bound, so the skip stays within about one bucket instead of running from the start of the
    // key.
    case K_NTH:
      sql = "SELECT id, data FROM rec WHERE " + c + ">=?1 ORDER BY " + c + " LIMIT 1 OFFSET ?2";
      break;
    case K_NTHKEY:
      sql = "SELECT " + c + " FROM rec WHERE " + c + ">=?1 ORDER BY " + c + " LIMIT 1 OFFSET ?2";
      break;
    // Half open: the lower bound is counted and the upper is not, which is what makes Rank the
    // number of entries strictly below a value.
    case K_RANGE:
      sql = "SELECT count(*) FROM rec WHERE " + c + ">=?1 AND " + c + "<?2";
      break;
    case K_TAIL:
      sql = "SELECT " + c + " FROM rec WHERE " + c + ">=x'' ORDER BY " + c;
      break;
    case K_SCAN_GT:
      sql = "SELECT id, data, " + c + " FROM rec WHERE " + c + ">?1 ORDER BY " + c;
      break;
    case K_SCAN_LT:
      sql = "SELECT id, data, " + c + " FROM rec WHERE " + c + "<?1 AND " + c + ">=x'' ORDER BY " + c + " DESC";
      break;
    case K_BYID:
      sql = "SELECT " + c + " FROM rec WHERE id=?1";
      break;
    case K_SCAN_GE:
      sql = "SELECT id, data, " + c + " FROM rec WHERE " + c + ">=?1 ORDER BY " + c;
      break;
    default:
      return nullptr;
  }
  // The persistent flag tells SQLite the statement will be kept for long. After a failure the slot
  // is empty again, so the next call tries anew.
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  return st;
}

// The file-wide counterpart of Key. Record statements share one numbering: ?1 is the data, key k
// is ?(k+2) and the id, where used, is ?(nk+2). With two keys F_INSERT_ID reads INSERT INTO
// rec(data, k0, k1, id) VALUES(?1, ?2, ?3, ?4). Code that binds, such as Restore, depends on these
// positions.
sqlite3_stmt* Store::File(FileStmt s) {
  sqlite3_stmt*& st = fileStmts_[s];
  if (st) return st;
  Settle();
  std::string sql;
  size_t nk = def.keys.size();
  switch (s) {
    case F_INSERT:
    case F_INSERT_ID: {
      std::string cols = "data", vals = "?1";
      for (size_t k = 0; k < nk; ++k) {
        cols += ", " + Col(int(k));
        vals += ", ?" + std::to_string(k + 2);
      }
      if (s == F_INSERT_ID) {
        cols += ", id";
        vals += ", ?" + std::to_string(nk + 2);
      }
      sql = "INSERT INTO rec(" + cols + ") VALUES(" + vals + ")";
      break;
    }
    case F_UPDATE: {
      sql = "UPDATE rec SET data=?1";
      for (size_t k = 0; k < nk; ++k) sql += ", " + Col(int(k)) + "=?" + std::to_string(k + 2);
      sql += " WHERE id=?" + std::to_string(nk + 2);
      break;
    }
    case F_DELETE:
      sql = "DELETE FROM rec WHERE id=?1";
      break;
    case F_BYID:
      sql = "SELECT data FROM rec WHERE id=?1";
      break;
    case F_MAXID:
      sql = "SELECT max(id) FROM rec";
      break;
    case F_SAVEMETA:
      sql = "UPDATE orv_meta SET counts=?1 WHERE id=1";
      break;
    case F_BEGIN:
      // IMMEDIATE takes the write lock at BEGIN, so a file that cannot be locked is reported
      // before any record has been changed.
      sql = "BEGIN IMMEDIATE";
      break;
    case F_COMMIT:
      sql = "COMMIT";
      break;
    case F_ROLLBACK:
      sql = "ROLLBACK";
      break;
    case F_BKT_INS:
      sql = "INSERT INTO orv_bkt(keyno, lo, n) VALUES(?1, ?2, ?3)";
      break;
    case F_BKT_UPD:
      sql = "UPDATE orv_bkt SET n=?2 WHERE id=?1";
      break;
    // A transaction's changed pages stay in memory up to its commit rather
    // than spill to the file midway; the cache shrinks back after it.
    case F_CACHE_TX:
      // A negative cache size counts KiB: 65536 KiB is 64 MiB, against about 2 MB in normal use.
      sql = "PRAGMA cache_size=-65536";
      break;
    case F_CACHE_NORMAL:
      sql = "PRAGMA cache_size=-2000";
      break;
    // The commit mark: a commit record with no journals (those of
    // multi-file transactions always list some).
    case F_MARK_SET:
      sql = "UPDATE orv_meta SET def=?1 WHERE id>1 AND counts=x''";
      break;
    case F_MARK_ADD:
      // Row 1 exists in each data file, so max(id) + 1 is at least 2 and a mark cannot take the
      // place of the definition.
      sql = "INSERT INTO orv_meta(id, def, counts, jkey) VALUES((SELECT max(id) + 1 FROM orv_meta), ?1, x'', x'')";
      break;
    default:
      return nullptr;
  }
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    st = nullptr;
  }
  return st;
}

// Sets the data and just those key columns whose bit is set in changed, so the indexes of the
// other keys are not touched. With three keys, changed = 5 (bits 0 and 2) gives SET data=?1,
// k0=?2, k2=?4 WHERE id=?5: the numbers match F_UPDATE, so both are bound alike. One statement is
// kept for each mask met.
sqlite3_stmt* Store::Update(uint64_t changed) {
  const size_t nk = def.keys.size();
  // Past 64 keys every key column is set.
  if (nk > 64) return File(F_UPDATE);
  auto it = updateStmts_.find(changed);
  if (it != updateStmts_.end()) return it->second;
  std::string sql = "UPDATE rec SET data=?1";
  for (size_t k = 0; k < nk; ++k)
    if (changed >> k & 1) sql += ", " + Col(int(k)) + "=?" + std::to_string(k + 2);
  sql += " WHERE id=?" + std::to_string(nk + 2);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  updateStmts_.emplace(changed, st);
  return st;
}

// Finds the entry after e, or before it when backward, without a new search where possible. Each
// key has a forward and a backward scan left open on its last row. With entries a, b and c, asking
// after "a" searches and yields b; asking after "b" then matches sc.last and takes one step to c.
// An inclusive call searches afresh, and a forward scan it starts can be continued the same way.
sqlite3_stmt* Store::ScanStep(int k, bool backward, const std::string& e, int& rc, bool inclusive) {
  Scan& sc = scans_[size_t(k) * 2 + (backward ? 1 : 0)];
  if (inclusive || !sc.live || sc.last != e) {
    // The scan may change between the > and >= statements, so the old one is closed here or it
    // would stay open unnoticed.
    if (sc.live && sc.st) sqlite3_reset(sc.st);
    sc.live = false;
    sc.st = Key(k, backward ? K_SCAN_LT : inclusive ? K_SCAN_GE : K_SCAN_GT);
    if (!sc.st) {
      rc = SQLITE_ERROR;
      return nullptr;
    }
    sqlite3_reset(sc.st);
    // The scan outlives this call while e belongs to the caller, so SQLite must take its own copy.
    sqlite3_bind_blob(sc.st, 1, e.data(), int(e.size()), SQLITE_TRANSIENT);
  }
  sqlite3_stmt* st = sc.st;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const char* p = static_cast<const char*>(sqlite3_column_blob(st, 2));
    sc.last.assign(p ? p : "", size_t(sqlite3_column_bytes(st, 2)));
    sc.live = true;
    anyScan_ = true;
    // The statement stays open on its row: the caller reads the columns and leaves it unreset,
    // since that is what the next step continues from.
    return st;
  }
  // The end of the key and a failed read both return null; rc tells them apart.
  sqlite3_reset(st);
  sc.live = false;
  return nullptr;
}

// A live scan is a statement still reading rec, which must not be open while records change or a
// transaction ends. BeginWrite, Exec and LoadMeta therefore call this first. No position is lost:
// the next ScanStep finds sc.live false and searches from the key it is given.
void Store::ResetScans() {
  if (!anyScan_) return;
  for (Scan& sc : scans_) {
    if (!sc.live) continue;
    sc.live = false;
    if (sc.st) sqlite3_reset(sc.st);
  }
  anyScan_ = false;
}

// For statements without parameters. The transaction statements first close the scans and move
// changes on, even if they then fail, so anything remembered against the old number counts as
// outdated.
int16_t Store::Exec(FileStmt s) {
  if (s == F_BEGIN || s == F_COMMIT || s == F_ROLLBACK) {
    ResetScans();
    ++changes;
  }
  sqlite3_stmt* st = File(s);
  if (!st) return B_IO_ERROR;
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE ? B_NO_ERROR : StatusOf(rc, db);
}

// Outside a transaction each write opens its own SQLite transaction, which EndWrite finishes.
// Inside one, the first write to the file opens it and later ones join, as txWritten shows.
int16_t Store::BeginWrite(bool inTransaction) {
  if (readOnly) return B_ACCESS_DENIED;
  Settle();
  // The left journal must be gone, and its removal synced to the folder, before new writes start.
  // If either step fails the write is refused and the flag stays, so the next write tries again.
  if (journalLeft) {
    if (!Unlink(JournalPath(path)) || !SyncDirOf(path)) return B_IO_ERROR;
    journalLeft = false;
  }
  ResetScans();
  ++changes;
  if (inTransaction && txWritten) return TxLost() ? B_IO_ERROR : B_NO_ERROR;
  int16_t st = Exec(F_BEGIN);
  if (st != B_NO_ERROR) return st;
  if (inTransaction) {
    sqlite3_stmt* m = File(F_MAXID);
    if (!m || sqlite3_step(m) != SQLITE_ROW) {
      if (m) sqlite3_reset(m);
      // Without the highest id the transaction's new rows could not be told apart later, so the
      // BEGIN is taken back.
      Exec(F_ROLLBACK);
      return B_IO_ERROR;
    }
    // Rows with a higher id were added by this transaction. In an empty table max(id) is NULL,
    // which reads as 0, so each id from 1 on counts as new.
    txStartMax = sqlite3_column_int64(m, 0);
    sqlite3_reset(m);
    txWritten = true;
    txBefore.clear();
    Exec(F_CACHE_TX);
  }
  return B_NO_ERROR;
}

// Inside a transaction the work stays open for the transaction's end. Outside one, counts, buckets
// and mark are written before COMMIT in the same SQLite transaction as the record, so the mark is
// in the file exactly when the write is. After ok = false the write is rolled back, and the error
// remains the caller's to answer.
int16_t Store::EndWrite(bool inTransaction, bool ok, const Undo* undo) {
  if (inTransaction) return B_NO_ERROR;
  if (!ok) {
    Exec(F_ROLLBACK);
    return B_NO_ERROR;
  }
  const std::string mark = NewMark();
  int16_t st = mark.empty() ? B_IO_ERROR : SaveMeta();
  if (st == B_NO_ERROR) st = Mark(mark);
  if (st == B_NO_ERROR) st = Exec(F_COMMIT);
  if (st == B_NO_ERROR) return B_NO_ERROR;
  // A COMMIT that reported failure but did land is answered as success. If nothing landed, the
  // first failure, held in st, is the answer.
  switch (CommitFailed(undo ? undo->above : INT64_MAX, undo ? undo->rows : NoRows(), mark)) {
    case Outcome::Committed:
      return B_NO_ERROR;
    case Outcome::Unknown:
      return B_COMMIT_UNKNOWN;
    case Outcome::NotCommitted:
      break;
  }
  return st;
}

// Rewrites the existing mark row, and adds one only when the update changed no row, so repeated
// writes do not make orv_meta grow.
int16_t Store::Mark(const std::string& mark) {
  for (FileStmt s : {F_MARK_SET, F_MARK_ADD}) {
    sqlite3_stmt* st = File(s);
    if (!st) return B_IO_ERROR;
    BindBlob(st, 1, mark);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return StatusOf(rc, db);
    if (s == F_MARK_SET && sqlite3_changes(db) > 0) break;
  }
  return B_NO_ERROR;
}

// Yields the random prefix and a counter of 16 hex digits, starting at 0000000000000001. Without
// the process id test a forked child would go on with its parent's prefix and count and repeat its
// marks. The result is empty when no random prefix could be had, and EndWrite then does not
// commit.
std::string NewMark() {
  // Random per process (a forked child draws its own), then counted.
  static pid_t owner = 0;
  static std::string prefix;
  static uint64_t n = 0;
  if (owner != ::getpid() || prefix.empty()) {
    owner = ::getpid();
    prefix = RandomHex(8);
    n = 0;
  }
  if (prefix.empty()) return {};
  char count[17];
  std::snprintf(count, sizeof count, "%016llx", static_cast<unsigned long long>(++n));
  return prefix + count;
}

// Answers 1 when the mark is in the file, 0 when it is not and -1 when that cannot be found out.
// CommitFailed turns these into its three outcomes. The unix-none file layer ignores locks; with
// the usual one, the exclusive lock of this store's own connection would block the read.
int Store::Landed(const std::string& mark) {
  // A connection of its own, reading only and taking no lock (this
  // process holds the file's): it sees what a fresh program would.
  sqlite3* side = nullptr;
  int answer = -1;
  if (InjectedFault(IoOp::Check, path)) return -1;
  if (sqlite3_open_v2(path.c_str(), &side, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, "unix-none") == SQLITE_OK) {
    sqlite3_extended_result_codes(side, 1);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(side, "SELECT 1 FROM orv_meta WHERE id>1 AND def=?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      BindBlob(st, 1, mark);
      rc = sqlite3_step(st);
    }
    // rc is that of the step, or of the prepare when that failed; a hot journal can show up at
    // either.
    if (rc == SQLITE_ROW)
      answer = 1;
    else if (rc == SQLITE_DONE)
      answer = 0;
    else if (sqlite3_extended_errcode(side) == SQLITE_READONLY_ROLLBACK)
      answer = 0;  // a hot journal: the commit is undone before any read
    sqlite3_finalize(st);
  }
  sqlite3_close(side);
  return answer;
}

const std::vector<std::pair<int64_t, std::string>>& Store::NoRows() {
  static const std::vector<std::pair<int64_t, std::string>> none;
  return none;
}

// Settles what became of a write whose commit reported an error. Autocommit off means SQLite still
// has the transaction open, so a rollback is enough. Otherwise it is undone by a new transaction,
// and only if that fails too is the file searched for the mark.
Store::Outcome Store::CommitFailed(int64_t above, const std::vector<std::pair<int64_t, std::string>>& rows,
                                   const std::string& mark) {
  if (!sqlite3_get_autocommit(db)) {
    Exec(F_ROLLBACK);
    LoadMeta();
    return Outcome::NotCommitted;
  }
  // A COMMIT that failed after SQLite ended the transaction (the sync of
  // its emptied journal, say) may have reached the file: the rows go back,
  // and the mark with them.
  if (Restore(above, rows, mark) == B_NO_ERROR) return Outcome::NotCommitted;
  switch (Landed(mark)) {
    case 1:
      return Outcome::Committed;
    case 0:
      return Outcome::NotCommitted;
    default:
      return Outcome::Unknown;
  }
}

// Lists the rows of orv_meta above row 1, with the name from the def column and rel from the
// counts column. Commit marks come along, with an empty rel. False means the read broke off, and
// out may then hold part of the rows.
bool Store::CommitRecords(std::vector<CommitRecord>& out) {
  out.clear();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, def, counts FROM orv_meta WHERE id>1", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    CommitRecord r;
    r.id = sqlite3_column_int64(st, 0);
    const char* n = static_cast<const char*>(sqlite3_column_blob(st, 1));
    r.name.assign(n ? n : "", size_t(sqlite3_column_bytes(st, 1)));
    const char* p = static_cast<const char*>(sqlite3_column_blob(st, 2));
    r.rel.assign(p ? p : "", size_t(sqlite3_column_bytes(st, 2)));
    out.push_back(std::move(r));
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// Opens no transaction of its own: the deletions and the new record take effect together only if
// the caller has one open.
int16_t Store::RecordCommit(const std::string& name, const std::string& rel, const std::vector<int64_t>& drop) {
  for (int64_t id : drop) {
    // Row 1 is the definition; deleting it would make the file unreadable.
    if (id <= 1) continue;
    if (sqlite3_exec(db, ("DELETE FROM orv_meta WHERE id=" + std::to_string(id)).c_str(), nullptr, nullptr, nullptr) !=
        SQLITE_OK)
      return B_IO_ERROR;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(
          db, "INSERT INTO orv_meta(id, def, counts, jkey) VALUES((SELECT max(id) + 1 FROM orv_meta), ?1, ?2, x'')", -1,
          &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return B_IO_ERROR;
  }
  BindBlob(st, 1, name);
  BindBlob(st, 2, rel);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? B_NO_ERROR : StatusOf(rc);
}

// Answers 1, 0 or, on failure, -1, as Landed does, but over the store's own connection, so it also
// sees what its open transaction has written.
int Store::HasCommitRecord(const std::string& name) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM orv_meta WHERE id>1 AND def=?1", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return -1;
  }
  BindBlob(st, 1, name);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_ROW ? 1 : rc == SQLITE_DONE ? 0 : -1;
}

// Brings the records back to an earlier state in one transaction: rows with an id above startMax
// go, and the given rows return with their old id and data. The old versions are all deleted
// before the first insert. Had rows 5 and 7 swapped the keys A and B, putting 5 back to A while 7
// still held it would break the unique index.
int16_t Store::Restore(int64_t startMax, const std::vector<std::pair<int64_t, std::string>>& rows,
                       const std::string& dropRecord) {
  if (Exec(Store::F_BEGIN) != B_NO_ERROR) {
    LoadMeta();
    return B_IO_ERROR;
  }
  bool ok = sqlite3_exec(db, ("DELETE FROM rec WHERE id>" + std::to_string(startMax)).c_str(), nullptr, nullptr,
                         nullptr) == SQLITE_OK;
  if (ok && !dropRecord.empty()) {
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(db, "DELETE FROM orv_meta WHERE id>1 AND def=?1", -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
      BindBlob(st, 1, dropRecord);
      ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
  }
  sqlite3_stmt* del = File(Store::F_DELETE);
  for (const auto& r : rows) {
    if (!ok || !del) break;
    sqlite3_bind_int64(del, 1, r.first);
    // Deleting a row that is already gone also ends in SQLITE_DONE, so records the transaction had
    // deleted need no separate case.
    ok = sqlite3_step(del) == SQLITE_DONE;
    sqlite3_reset(del);
  }
  sqlite3_stmt* ins = File(Store::F_INSERT_ID);
  size_t nk = def.keys.size();
  for (const auto& r : rows) {
    if (!ok || !ins) break;
    recBuf.assign(r.second.begin(), r.second.end());
    // Key fields may reach past a short record, so the working copy is filled with zeros up to
    // minLength: 80 bytes with a minimum of 100 gain 20. The data stored is the unpadded original.
    if (recBuf.size() < size_t(def.minLength)) recBuf.resize(def.minLength, 0);
    sqlite3_bind_blob(ins, 1, r.second.data(), int(r.second.size()), SQLITE_STATIC);
    for (size_t k = 0; k < nk; ++k) {
      if (EncodeRecordKey(def, int(k), recBuf.data(), enc[k]))
        sqlite3_bind_blob(ins, int(k + 2), enc[k].data(), int(enc[k].size()), SQLITE_STATIC);
      else
        sqlite3_bind_null(ins, int(k + 2));
    }
    sqlite3_bind_int64(ins, int(nk + 2), r.first);
    ok = sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_reset(ins);
  }
  // A missing statement ends its loop with ok still true, so it is caught here before the commit.
  if (!del || !ins) ok = false;
  // The counts in memory may include the undone changes, so they are taken anew from the table.
  if (ok) ok = RebuildMeta() == B_NO_ERROR;
  if (ok) ok = Exec(Store::F_COMMIT) == B_NO_ERROR;
  if (!ok) {
    Exec(Store::F_ROLLBACK);
    // RebuildMeta may already have changed the counts in memory; loading puts back those of the
    // file.
    LoadMeta();
    return B_IO_ERROR;
  }
  return B_NO_ERROR;
}

// Writes the counts and the changed buckets within the caller's transaction. Dirty flags are
// cleared and new row ids noted before the commit, so after a rollback the buckets must be
// dropped, as LoadMeta does, or they would point at rows that are not there.
int16_t Store::SaveMeta() {
  sqlite3_stmt* st = File(F_SAVEMETA);
  if (!st) return B_IO_ERROR;
  const size_t bytes = counts.size() * 8;
  sqlite3_bind_blob(st, 1, counts.data(), int(bytes), SQLITE_STATIC);
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE) return StatusOf(rc, db);
  if (!bucketsLoaded) return B_NO_ERROR;
  for (size_t k = 0; k < buckets.size(); ++k) {
    Buckets& b = buckets[k];
    for (size_t i = 0; i < b.lo.size(); ++i) {
      if (!b.dirty[i]) continue;
      // Id 0 marks a bucket without a row yet, made by a split, a rebuild or a new file.
      if (b.id[i] == 0) {
        sqlite3_stmt* ins = File(F_BKT_INS);
        if (!ins) return B_IO_ERROR;
        sqlite3_bind_int(ins, 1, int(k));
        BindBlob(ins, 2, b.lo[i]);
        sqlite3_bind_int64(ins, 3, b.n[i]);
        rc = sqlite3_step(ins);
        sqlite3_reset(ins);
        if (rc != SQLITE_DONE) return StatusOf(rc, db);
        b.id[i] = sqlite3_last_insert_rowid(db);
      } else {
        sqlite3_stmt* upd = File(F_BKT_UPD);
        if (!upd) return B_IO_ERROR;
        sqlite3_bind_int64(upd, 1, b.id[i]);
        sqlite3_bind_int64(upd, 2, b.n[i]);
        rc = sqlite3_step(upd);
        sqlite3_reset(upd);
        if (rc != SQLITE_DONE) return StatusOf(rc, db);
      }
      b.dirty[i] = false;
    }
  }
  return B_NO_ERROR;
}

// Loads the buckets of each key on first need. lo, n, id and dirty are parallel lists, one place
// for each bucket, and the ORDER BY gives the ascending bounds that the binary search in Find
// requires.
int16_t Store::EnsureBuckets() {
  if (bucketsLoaded) return B_NO_ERROR;
  Settle();
  size_t nk = def.keys.size();
  buckets.assign(nk, Buckets{});
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, keyno, lo, n FROM orv_bkt ORDER BY keyno, lo", -1, &st, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(st);
    return B_IO_ERROR;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    int k = sqlite3_column_int(st, 1);
    if (k < 0 || size_t(k) >= nk) continue;
    Buckets& b = buckets[k];
    const char* lo = static_cast<const char*>(sqlite3_column_blob(st, 2));
    b.lo.emplace_back(lo ? lo : "", size_t(sqlite3_column_bytes(st, 2)));
    b.n.push_back(sqlite3_column_int64(st, 3));
    b.id.push_back(sqlite3_column_int64(st, 0));
    b.dirty.push_back(false);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return StatusOf(rc);
  for (size_t k = 0; k < nk; ++k) {
    Buckets& b = buckets[k];
    if (b.lo.empty() || !b.lo[0].empty()) {
      // No stored buckets (new file): one bucket covering the whole key.
      b = Buckets{};
      b.lo.emplace_back();
      // The key's stored count is the size of this one bucket. It is dirty with id 0, so the next
      // SaveMeta inserts it.
      b.n.push_back(counts[1 + k]);
      b.id.push_back(0);
      b.dirty.push_back(true);
    }
  }
  bucketsLoaded = true;
  return B_NO_ERROR;
}

// Halves a bucket that grew too large. At 2049 entries, half is 1024: the entry 1024 places after
// lo becomes the bound of a new bucket with 1025 entries, and the old one keeps 1024. The entry is
// read from the table, so the record just counted must already be written there. If the query
// fails the bucket stays large but correct, and a later insert tries again.
void Store::SplitIfNeeded(int k, int bi) {
  Buckets& b = buckets[k];
  if (b.n[bi] <= gBucketSplit) return;
  sqlite3_stmt* st = Key(k, K_NTHKEY);
  if (!st) return;
  Reset r{st};
  int64_t half = b.n[bi] / 2;
  BindBlob(st, 1, b.lo[bi]);
  sqlite3_bind_int64(st, 2, half);
  if (sqlite3_step(st) != SQLITE_ROW) return;
  const char* m = static_cast<const char*>(sqlite3_column_blob(st, 0));
  std::string mid(m ? m : "", size_t(sqlite3_column_bytes(st, 0)));
  b.lo.insert(b.lo.begin() + bi + 1, std::move(mid));
  b.n.insert(b.n.begin() + bi + 1, b.n[bi] - half);
  b.id.insert(b.id.begin() + bi + 1, 0);
  b.dirty.insert(b.dirty.begin() + bi + 1, true);
  b.n[bi] = half;
  b.dirty[bi] = true;
}

// Counts a changed record: no oldRec is an insert, no newRec a delete, both an update. The encoded
// keys stay in oldEnc and enc, where AccountEncoded reads them.
void Store::Account(const uint8_t* oldRec, const uint8_t* newRec) {
  const size_t nk = def.keys.size();
  oldKeyIn.assign(nk, 0);
  keyIn.assign(nk, 0);
  keySame.assign(nk, 0);
  for (size_t k = 0; k < nk; ++k) {
    oldKeyIn[k] = oldRec && EncodeRecordKey(def, int(k), oldRec, oldEnc[k]);
    keyIn[k] = newRec && EncodeRecordKey(def, int(k), newRec, enc[k]);
  }
  AccountEncoded(oldRec != nullptr, newRec != nullptr);
}

// Expects oldKeyIn, keyIn and keySame to be filled, and oldEnc and enc for the keys that are in.
// Moving a key from "b" to "x" across buckets "" and "m" with 3 and 4 entries leaves 2 and 5, and
// the key's count is unchanged.
void Store::AccountEncoded(bool hadOld, bool hasNew) {
  bool haveBuckets = EnsureBuckets() == B_NO_ERROR;
  counts[0] += (hasNew ? 1 : 0) - (hadOld ? 1 : 0);
  for (size_t k = 0; k < def.keys.size(); ++k) {
    // Set when the key is known not to have changed; its encodings are then not looked at.
    if (keySame[k]) continue;
    const bool oldIn = oldKeyIn[k], newIn = keyIn[k];
    if (oldIn && newIn && oldEnc[k] == enc[k]) continue;
    if (oldIn) {
      --counts[1 + k];
      if (haveBuckets) {
        int b = buckets[k].Find(oldEnc[k]);
        --buckets[k].n[b];
        buckets[k].dirty[b] = true;
      }
    }
    if (newIn) {
      ++counts[1 + k];
      if (haveBuckets) {
        int b = buckets[k].Find(enc[k]);
        ++buckets[k].n[b];
        buckets[k].dirty[b] = true;
        SplitIfNeeded(int(k), b);
      }
    }
  }
  if (!haveBuckets) bucketsLoaded = false;
}

// Counts everything anew from the table, inside the transaction of the caller. count(column)
// passes over NULL and so gives the entries of a key, not the records.
int16_t Store::RebuildMeta() {
  size_t nk = def.keys.size();
  sqlite3_stmt* st = nullptr;
  std::string sql = "SELECT count(*)";
  for (size_t k = 0; k < nk; ++k) sql += ", count(" + Col(int(k)) + ")";
  sql += " FROM rec";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
    sqlite3_finalize(st);
    return B_IO_ERROR;
  }
  for (size_t i = 0; i <= nk; ++i) counts[i] = sqlite3_column_int64(st, int(i));
  sqlite3_finalize(st);
  if (sqlite3_exec(db, "DELETE FROM orv_bkt", nullptr, nullptr, nullptr) != SQLITE_OK) return B_IO_ERROR;
  buckets.assign(nk, Buckets{});
  for (size_t k = 0; k < nk; ++k) {
    Buckets& b = buckets[k];
    // The first bucket starts at the empty bound even if the key has no entries, because Find
    // needs one bucket to answer with.
    b.lo.emplace_back();
    b.n.push_back(0);
    sqlite3_stmt* t = Key(int(k), K_TAIL);
    if (!t) return B_IO_ERROR;
    Reset r{t};
    int64_t i = 0;
    while (sqlite3_step(t) == SQLITE_ROW) {
      // Starts a new bucket at each multiple of half the split size. With 2048, a key of 2500
      // entries gets buckets of 1024, 1024 and 452.
      if (i > 0 && i % (gBucketSplit / 2) == 0) {
        const char* v = static_cast<const char*>(sqlite3_column_blob(t, 0));
        b.lo.emplace_back(v ? v : "", size_t(sqlite3_column_bytes(t, 0)));
        b.n.push_back(0);
      }
      ++b.n.back();
      ++i;
    }
    // The stored rows were deleted above, so each bucket is marked as new and SaveMeta inserts it.
    b.id.assign(b.lo.size(), 0);
    b.dirty.assign(b.lo.size(), true);
  }
  bucketsLoaded = true;
  return SaveMeta();
}

// The number of entries below e, which itself need not exist. With bounds "", "g" and "p" holding
// 10, 20 and 5, the rank of "k" is 10 plus the entries from "g" up to but not including "k". Only
// one bucket is counted in the table, which keeps the cost small in a large file.
int64_t Store::Rank(int k, const std::string& e, int16_t& status) {
  status = EnsureBuckets();
  if (status != B_NO_ERROR) return 0;
  const Buckets& b = buckets[k];
  int bi = b.Find(e);
  int64_t r = 0;
  for (int i = 0; i < bi; ++i) r += b.n[i];
  sqlite3_stmt* st = Key(k, K_RANGE);
  if (!st) {
    status = B_IO_ERROR;
    return 0;
  }
  Reset reset{st};
  BindBlob(st, 1, b.lo[bi]);
  BindBlob(st, 2, e);
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    status = StatusOf(rc);
    return 0;
  }
  return r + sqlite3_column_int64(st, 0);
}

// The reverse of Rank: finds the entry with r others before it. With buckets of 10, 20 and 5, r =
// 25 leaves 15 after the first, so the query starts at the second bound and skips 15. The loop
// stops at the last bucket, so an r past the end runs out of rows there and gives B_END_OF_FILE.
// On success the statement is open on its row, and the caller resets it after reading.
sqlite3_stmt* Store::Nth(int k, int64_t r, int16_t& status) {
  status = EnsureBuckets();
  if (status != B_NO_ERROR) return nullptr;
  const Buckets& b = buckets[k];
  size_t bi = 0;
  while (bi + 1 < b.lo.size() && r >= b.n[bi]) {
    r -= b.n[bi];
    ++bi;
  }
  sqlite3_stmt* st = Key(k, K_NTH);
  if (!st) {
    status = B_IO_ERROR;
    return nullptr;
  }
  BindBlob(st, 1, b.lo[bi]);
  sqlite3_bind_int64(st, 2, r);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) return st;
  sqlite3_reset(st);
  status = rc == SQLITE_DONE ? B_END_OF_FILE : StatusOf(rc);
  return nullptr;
}

}  // namespace btr
