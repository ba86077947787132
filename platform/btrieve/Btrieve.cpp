// The record engine behind BTRCALL: position blocks, record operations,
// Stat, percentages and the process-wide transaction with its crash-safe
// multi-file commit. Each data file is a Store (BtrStore.h); a process
// holds an exclusive lock on every file it has open.
#include "Btrieve.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "BtrJournal.h"
#include "BtrKeys.h"
#include "BtrPg.h"
#include "BtrStore.h"
#include "DataRoot.h"
#include "BtrTesting.h"

namespace btr {
namespace btrieve {
namespace {
CommitHook gCommitHook = nullptr;
void Hook(int stage) {
  if (gCommitHook) gCommitHook(stage);
}

int gFailWriteAt = 0;
int16_t gFailWriteStatus = 0;
int gWrites = 0;
// Counts a write; answers the planned failure when this is its turn.
int16_t PlannedFailure() {
  ++gWrites;
  if (gFailWriteAt == 0 || gWrites != gFailWriteAt) return B_NO_ERROR;
  gFailWriteAt = 0;
  return gFailWriteStatus;
}

namespace fs = std::filesystem;

constexpr uint32_t kPosMagic = 0x42565250;  // marks a position block we filled

struct Handle {
  Store* f = nullptr;
  int64_t cur = 0;  // current record, 0 = none
  uint32_t serial = 0;
  // The row last handed out or written here, as stored while the file's
  // change count stays `changes`: an update or delete of it reads nothing,
  // and a Get Equal asking key `key` for `enc` again gets it back.
  struct Held {
    uint64_t changes = 0;  // 0 = nothing held
    int64_t id = 0;
    int key = -1;  // the key of the Get Equal that found it, or -1
    std::string enc;
    std::vector<uint8_t> rec;
  } held;
  bool Holds(int64_t id) const { return held.changes == f->changes && held.id == id && id != 0; }
};

struct Engine {
  std::mutex mu;
  std::vector<std::unique_ptr<Handle>> handles;
  std::vector<std::unique_ptr<Store>> files;
  uint32_t nextSerial = 1;
  bool tx = false;
  std::vector<Store*> txFiles;  // files written in the transaction
};

// Set in a forked child, so its first call drops what the parent had open.
std::atomic<bool> gForked{false};

Engine& E() {
  static Engine* e = [] {
    pthread_atfork(nullptr, nullptr, [] { gForked.store(true, std::memory_order_relaxed); });
    return new Engine;
  }();
  return *e;
}

// Position block layout: magic, handle slot, serial (the slot's owner).
void PutPos(void* pb, uint32_t slot, uint32_t serial) {
  std::memset(pb, 0, POS_BLOCK_SIZE);
  auto* p = static_cast<uint8_t*>(pb);
  std::memcpy(p, &kPosMagic, 4);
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
  if (magic != kPosMagic || slot >= e.handles.size() || !e.handles[slot] || e.handles[slot]->serial != serial)
    return nullptr;
  if (slotOut) *slotOut = slot;
  return e.handles[slot].get();
}

std::string NameOf(const void* keyBuffer) {
  if (!keyBuffer) return {};
  const char* k = static_cast<const char*>(keyBuffer);
  size_t n = strnlen(k, KEY_BUFFER_SIZE);
  while (n > 0 && k[n - 1] == ' ') --n;
  return std::string(k, n);
}

std::string Absolute(const std::string& name) {
  std::error_code ec;
  auto p = std::filesystem::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}

// Drops the store (and its SQLite connection); the caller closes the lock.
void CloseStore(Store* f) {
  Engine& e = E();
  auto it = std::find_if(e.files.begin(), e.files.end(), [f](const auto& p) { return p.get() == f; });
  if (it != e.files.end()) e.files.erase(it);
}

// ---- recovery of an interrupted multi-file commit ----

// Removes a journal of ours and makes the removal durable.
bool Remove(const std::string& p) { return Unlink(p) && SyncDirOf(p); }

// Status of a journal that could not be read: descriptors or I/O (errno
// as the read left it).
int16_t UnreadableStatus() { return errno == EMFILE || errno == ENFILE ? B_FILE_TABLE_FULL : B_IO_ERROR; }

bool SameFile(const std::string& p, const Store& f) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino;
}

// A super-journal whose files no longer have a journal is done with: a
// recovery stopped before it removed it leaves it behind. Only complete
// super-journals of ours are touched: one still being written belongs to
// a commit in progress.
void SweepSuperJournals(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsSuperJournalName(name)) continue;
    const std::string super = it->path().string();
    std::vector<std::string> files;
    if (ReadSuperJournal(super, files) != JournalState::Ok) continue;
    bool pending = false;
    // A journal that cannot be checked may be pending.
    for (const auto& p : files) pending = pending || Probe(JournalPath(p)) != Presence::Absent;
    if (!pending) Remove(super);
  }
}

// Folders already swept by this process.
std::vector<std::string>& SweptFolders() {
  static std::vector<std::string> folders;
  return folders;
}

int16_t LockFile(const std::string& path, int& fd, bool& readOnly);
Store* FindOpen(dev_t dev, ino_t ino);

// A transaction's name: random bytes, as lower-case hex.
constexpr size_t kTxNameBytes = 16;

// Whether the file deciding a transaction holds its commit record: asked
// of the file if this process has it open, else of the file opened for the
// question alone (SQLite puts back a commit of it cut short first). A file
// that is not there holds none; one that cannot be asked is unknown, with
// the reason in status.
Presence Recorded(const std::string& path, const std::string& name, int16_t& status) {
  status = B_IO_ERROR;
  struct stat st;
  if (InjectedFault(IoOp::Check, path) || ::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Presence::Absent;
    if (errno == EMFILE || errno == ENFILE) status = B_FILE_TABLE_FULL;
    return Presence::Unknown;
  }
  if (!S_ISREG(st.st_mode)) {
    status = B_JOURNAL_REFUSED;
    return Presence::Unknown;
  }
  int answer = -1;
  if (Store* open = FindOpen(st.st_dev, st.st_ino)) {
    answer = open->HasCommitRecord(name);
  } else {
    int fd = -1;
    bool ro = false;
    status = LockFile(path, fd, ro);
    if (status != B_NO_ERROR) return Presence::Unknown;
    {
      Store d;
      status = d.Open(Absolute(path), ro);
      if (status == B_NO_ERROR) answer = d.HasCommitRecord(name);
    }
    ::close(fd);
    if (status == B_NOT_A_DATA_FILE) status = B_JOURNAL_REFUSED;  // a journal naming a file not ours
    if (status != B_NO_ERROR) return Presence::Unknown;
  }
  status = B_IO_ERROR;
  return answer < 0 ? Presence::Unknown : answer ? Presence::Present : Presence::Absent;
}

// Whether a journal's earlier images can be this file's rows: ids the
// file had when the transaction began, lengths the file stores.
bool ImagesFit(const Store& f, const Journal& j) {
  if (j.startMax < 0) return false;
  for (const auto& r : j.rows) {
    const size_t n = r.second.size();
    const bool fits = f.def.Variable() ? n >= size_t(f.def.minLength) && n <= std::max<size_t>(f.def.recordLength, 1)
                                       : n == f.def.recordLength;
    if (r.first <= 0 || r.first > j.startMax || !fits) return false;
  }
  return true;
}

// A journal naming its decider: the transaction committed when the decider
// holds its record, and the file stays as it is; otherwise the file gets
// its earlier rows back. Either way the journal then goes, synced.
int16_t RecoverDecided(Store& f, const Journal& j) {
  const fs::path rel(j.decider);
  bool named = j.txName.size() == 2 * kTxNameBytes;
  for (char c : j.txName) named = named && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  if (rel.empty() || rel.is_absolute() || !named || !ImagesFit(f, j)) return B_JOURNAL_REFUSED;
  const std::string decider = (fs::path(f.path).parent_path() / rel).lexically_normal().string();
  // The decider has no journal: this file cannot be it.
  if (SameFile(decider, f)) return B_JOURNAL_REFUSED;
  int16_t status;
  switch (Recorded(decider, j.txName, status)) {
    case Presence::Unknown:
      return status;
    case Presence::Present:
      break;
    case Presence::Absent:
      status = f.Restore(j.startMax, j.rows);
      if (status != B_NO_ERROR) return status;
      break;
  }
  return Remove(JournalPath(f.path)) ? B_NO_ERROR : B_IO_ERROR;
}

// A journal beside the file means a multi-file commit was interrupted: its
// decider says whether it committed. A journal of the earlier format names
// a super-journal instead: while that exists the transaction did not
// commit and the file gets its earlier rows back; otherwise it committed.
// Only journals of ours are acted on; any other leaves the file closed.
int16_t RecoverJournal(Store& f) {
  const std::string jp = JournalPath(f.path);
  Journal j;
  switch (ReadJournal(f.path, f.journalKey, j)) {
    case JournalState::Missing:
      return B_NO_ERROR;
    case JournalState::Unreadable:
      return UnreadableStatus();
    case JournalState::Foreign:
      return B_JOURNAL_REFUSED;
    case JournalState::Incomplete:
      // Cut short while written: no file of the transaction was committed.
      return Remove(jp) ? B_NO_ERROR : B_IO_ERROR;
    case JournalState::Ok:
      break;
  }
  if (j.superName.empty()) return RecoverDecided(f, j);
  // Its super-journal: named by our pattern, relative to the journal's
  // folder, in the folder of a file it lists, and listing this file.
  const fs::path rel(j.superName);
  if (rel.empty() || rel.is_absolute() || !IsSuperJournalName(rel.filename().string())) return B_JOURNAL_REFUSED;
  const std::string super = (fs::path(f.path).parent_path() / rel).lexically_normal().string();
  std::vector<std::string> files;
  bool complete = true;
  switch (ReadSuperJournal(super, files)) {
    case JournalState::Missing:
      // Committed, or stopped before the super-journal was written: in both
      // cases the file is right as it is.
      return Remove(jp) ? B_NO_ERROR : B_IO_ERROR;
    case JournalState::Unreadable:
      return UnreadableStatus();
    case JournalState::Foreign:
      return B_JOURNAL_REFUSED;
    case JournalState::Incomplete:
      // Stopped while it was written: no file was committed, so the earlier
      // rows are right either way; they are put back all the same.
      complete = false;
      break;
    case JournalState::Ok:
      break;
  }
  const std::string superDir = fs::path(super).parent_path().string();
  bool listed = !complete, inFolder = !complete;
  for (const auto& p : files) {
    listed = listed || SameFile(p, f);
    inFolder = inFolder || fs::path(p).parent_path().string() == superDir;
  }
  if (!listed || !inFolder || !ImagesFit(f, j)) return B_JOURNAL_REFUSED;
  int16_t st = f.Restore(j.startMax, j.rows);
  if (st != B_NO_ERROR) return st;
  // The super-journal goes before the last journal naming it, so a stop in
  // between leaves a journal that reads as committed on a restored file.
  // A journal of another file that cannot be checked may still be pending:
  // the super-journal stays, and so does this file's journal.
  bool others = false;
  for (const auto& p : files) {
    if (!complete || SameFile(p, f)) continue;
    const Presence other = Probe(JournalPath(p));
    if (other == Presence::Unknown) return B_IO_ERROR;
    if (other == Presence::Present) others = true;
  }
  if (!others && !Remove(super)) return B_IO_ERROR;
  return Remove(jp) ? B_NO_ERROR : B_IO_ERROR;
}

int16_t Recover(Store& f) {
  const std::string folder = fs::path(f.path).parent_path().string();
  const Presence presence = Probe(JournalPath(f.path));
  if (presence == Presence::Unknown) return B_IO_ERROR;
  const bool journal = presence == Presence::Present;
  int16_t st = journal ? RecoverJournal(f) : B_NO_ERROR;
  auto& swept = SweptFolders();
  if (st == B_NO_ERROR && (journal || std::find(swept.begin(), swept.end(), folder) == swept.end())) {
    if (!f.readOnly) SweepSuperJournals(folder);
    if (std::find(swept.begin(), swept.end(), folder) == swept.end()) swept.push_back(folder);
  }
  return st;
}

// ---- open, create, close ----

// The status of a data file the system would not look at (look) or open
// for reading, by its error number: a name only where the name is at
// fault. A look needs only the folders above the file to be searchable.
int16_t OpenStatus(int err, bool look) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return B_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return look ? B_FOLDER_DENIED : B_READ_DENIED;
    case EROFS:
      return B_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return B_FILE_TABLE_FULL;
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return B_INVALID_FILENAME;
    default:
      return B_IO_ERROR;
  }
}

int16_t LockFile(const std::string& path, int& fd, bool& readOnly) {
  readOnly = false;
  fd = InjectedOpenFault(OpenStep::ReadWrite, path) ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = InjectedOpenFault(OpenStep::Read, path) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readOnly = true;
  }
  if (fd < 0) return OpenStatus(errno, false);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
    return B_FILE_LOCKED;
  }
  return B_NO_ERROR;
}

Store* FindOpen(dev_t dev, ino_t ino) {
  for (auto& f : E().files)
    if (f->dev == dev && f->ino == ino) return f.get();
  return nullptr;
}

int16_t DoOpen(void* pb, const void* keyBuffer) {
  if (!pb) return B_INVALID_OPERATION;
  std::string name = NameOf(keyBuffer);
  if (name.empty()) return B_INVALID_FILENAME;
  if (dataroot::IsServerAddress(name)) return pg::Open(pb, name);
  struct stat st;
  if (InjectedOpenFault(OpenStep::Look, name) || ::stat(name.c_str(), &st) != 0) return OpenStatus(errno, true);
  if (!S_ISREG(st.st_mode)) return B_NOT_A_FILE;
  Engine& e = E();
  Store* f = FindOpen(st.st_dev, st.st_ino);
  if (!f) {
    auto s = std::make_unique<Store>();
    s->dev = st.st_dev;
    s->ino = st.st_ino;
    s->mode = st.st_mode & 0666;
    s->gid = st.st_gid;
    bool ro;
    int16_t status = LockFile(name, s->lockFd, ro);
    if (status != B_NO_ERROR) return status;
    int fd = s->lockFd;
    s->lockFd = -1;  // closed below, after the connection
    status = s->Open(Absolute(name), ro);
    if (status == B_NO_ERROR) status = Recover(*s);
    if (status != B_NO_ERROR) {
      s.reset();
      ::close(fd);
      return status;
    }
    s->lockFd = fd;
    f = s.get();
    e.files.push_back(std::move(s));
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

void ReleaseStore(Store* f) {
  if (--f->refs > 0) return;
  if (E().tx && f->txWritten) return;  // kept until End or Abort
  // Connection first, then the lock descriptor.
  int fd = f->lockFd;
  f->lockFd = -1;
  CloseStore(f);
  if (fd >= 0) ::close(fd);
}

int16_t DoClose(void* pb) {
  uint32_t slot;
  Handle* h = GetPos(pb, &slot);
  if (!h) return B_FILE_NOT_OPEN;
  Store* f = h->f;
  E().handles[slot].reset();
  std::memset(pb, 0, POS_BLOCK_SIZE);
  ReleaseStore(f);
  return B_NO_ERROR;
}

int16_t DoCreate(const void* data, const uint32_t* len, const void* keyBuffer, int8_t keyNumber) {
  if (!data || !len) return B_INVALID_OPERATION;
  Definition def;
  int16_t status = ParseDefinition(static_cast<const uint8_t*>(data), *len, def);
  if (status != B_NO_ERROR) return status;
  std::string name = NameOf(keyBuffer);
  if (name.empty()) return B_INVALID_FILENAME;
  if (dataroot::IsServerAddress(name)) return pg::Create(def, name, keyNumber);
  // Refusals of the system said as at the opening: a folder in the file's
  // place, a folder above it that may not be looked into.
  struct stat st;
  if (!InjectedOpenFault(OpenStep::Look, name) && ::stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return B_NOT_A_FILE;
    if (keyNumber == -1) return B_FILE_EXISTS;
    if (FindOpen(st.st_dev, st.st_ino)) return B_FILE_LOCKED;
    int fd;
    bool ro;
    status = LockFile(name, fd, ro);
    if (status != B_NO_ERROR) return status;
    ::close(fd);
  } else if (errno != ENOENT) {
    return OpenStatus(errno, true);
  }
  std::string parent = std::filesystem::path(name).parent_path().string();
  if (!parent.empty() && (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return B_FILE_NOT_FOUND;
  // Built aside under an unpredictable name made exclusively, and renamed
  // in place, so the name never shows half a file.
  const std::string hex = RandomHex(8);
  if (hex.empty()) return B_IO_ERROR;
  const std::string tmp = name + ".new-" + hex;
  int fd = InjectedOpenFault(OpenStep::Make, name)
               ? -1
               : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return WriteRefusal(errno);
  ::close(fd);
  status = Store::Create(tmp, def);
  if (status != B_NO_ERROR) {
    Unlink(tmp);
    return status;
  }
  // Left-overs of a former file of that name must not touch the new one.
  Unlink(name + "-journal");
  Unlink(JournalPath(name));
  if (!Rename(tmp, name)) {
    Unlink(tmp);
    return B_IO_ERROR;
  }
  return SyncDirOf(name) ? B_NO_ERROR : B_IO_ERROR;
}

// ---- record operations ----

// Length stored for an Insert/Update data length: a fixed record takes the
// definition's length; a variable one anything from the end of its last key
// to the definition's length. Bytes past the record length are not stored.
int16_t StoredLength(const Store& f, uint32_t given, int& n) { return StoredLengthOf(f.def, given, n); }

// Binds every key column from rec, leaving the encodings in f.enc and
// f.keyIn for the counts.
void BindKeys(Store& f, sqlite3_stmt* st, const uint8_t* rec) {
  f.keyIn.assign(f.def.keys.size(), 0);
  for (size_t k = 0; k < f.def.keys.size(); ++k) {
    f.keyIn[k] = EncodeRecordKey(f.def, int(k), rec, f.enc[k]);
    if (f.keyIn[k])
      sqlite3_bind_blob(st, int(k + 2), f.enc[k].data(), int(f.enc[k].size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(st, int(k + 2));
  }
}

// Reads the stored row of id into f.recBuf; false when it is gone.
bool ReadRow(Store& f, int64_t id, int16_t& status) {
  sqlite3_stmt* st = f.File(Store::F_BYID);
  if (!st) {
    status = B_IO_ERROR;
    return false;
  }
  sqlite3_bind_int64(st, 1, id);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 0));
    f.recBuf.assign(p, p + sqlite3_column_bytes(st, 0));
    sqlite3_reset(st);
    return true;
  }
  sqlite3_reset(st);
  status = rc == SQLITE_DONE ? B_INVALID_POSITIONING : StatusOf(rc);
  return false;
}

// Whether key k's segments hold the same bytes in both records (at least
// as long as the key's end).
bool SameKeyBytes(const Definition& d, int k, const uint8_t* a, const uint8_t* b) {
  const Key& key = d.keys[k];
  for (int i = 0; i < key.nSegs; ++i) {
    const Segment& s = d.segs[key.firstSeg + i];
    if (std::memcmp(a + s.pos, b + s.pos, s.len) != 0) return false;
  }
  return true;
}

// The stored row of the handle's current record into f.oldRec: the one
// it holds when the file has not changed since (held tells, asked before
// the write began), else read.
bool CurrentRow(Handle& h, bool held, int16_t& status) {
  Store& f = *h.f;
  if (held) {
    f.oldRec.swap(h.held.rec);
    return true;
  }
  if (!ReadRow(f, h.cur, status)) return false;
  f.oldRec.swap(f.recBuf);
  return true;
}

// The row in f.oldRec as bytes, copied whole (not char by char).
std::string OldRowBytes(const Store& f) {
  return std::string(reinterpret_cast<const char*>(f.oldRec.data()), f.oldRec.size());
}

void RememberBefore(Store& f, int64_t id) {
  if (!E().tx || id > f.txStartMax) return;
  auto [it, first] = f.txBefore.try_emplace(id);
  if (first) it->second = OldRowBytes(f);
}

// The handle holds rec, just written as row id.
void HoldWritten(Handle& h, int64_t id, const uint8_t* rec, int n) {
  h.held.changes = h.f->changes;
  h.held.id = id;
  h.held.key = -1;
  h.held.rec.assign(rec, rec + n);
}

// Of each local file (by device and inode), the highest row id this
// process deleted: SQLite gives a new row the highest id plus one, so a
// row deleted at the top would lend its id to the next one. A record's
// id (Get Position) tells it from one deleted and entered again under the
// same key while the process has the file (no other process opens it).
std::map<std::pair<dev_t, ino_t>, int64_t>& IdCancellati() {
  static auto* m = new std::map<std::pair<dev_t, ino_t>, int64_t>;
  return *m;
}

// The id a new row takes past every deleted one, or 0 for SQLite's own.
int64_t IdNuovo(Store& f, int16_t& status) {
  const auto it = IdCancellati().find({f.dev, f.ino});
  if (it == IdCancellati().end()) return 0;
  sqlite3_stmt* m = f.File(Store::F_MAXID);
  if (!m || sqlite3_step(m) != SQLITE_ROW) {
    if (m) sqlite3_reset(m);
    status = B_IO_ERROR;
    return 0;
  }
  const int64_t top = sqlite3_column_int64(m, 0);
  sqlite3_reset(m);
  return top < it->second ? it->second + 1 : 0;
}

int16_t DoInsert(Handle& h, const void* data, uint32_t* len) {
  if (!data || !len) return B_INVALID_OPERATION;
  Store& f = *h.f;
  int n;
  int16_t status = StoredLength(f, *len, n);
  if (status != B_NO_ERROR) return status;
  const auto* rec = static_cast<const uint8_t*>(data);
  Engine& e = E();
  status = f.BeginWrite(e.tx);
  if (status != B_NO_ERROR) return status;
  if (e.tx && std::find(e.txFiles.begin(), e.txFiles.end(), &f) == e.txFiles.end()) e.txFiles.push_back(&f);
  int16_t idStatus = B_NO_ERROR;
  const int64_t nuovo = IdNuovo(f, idStatus);
  sqlite3_stmt* st = idStatus == B_NO_ERROR ? f.File(nuovo ? Store::F_INSERT_ID : Store::F_INSERT) : nullptr;
  int rc = SQLITE_ERROR;
  if (st) {
    sqlite3_bind_blob(st, 1, rec, n, SQLITE_STATIC);
    BindKeys(f, st, rec);
    if (nuovo) sqlite3_bind_int64(st, int(f.def.keys.size() + 2), nuovo);
    rc = sqlite3_step(st);
    sqlite3_reset(st);
  }
  bool ok = rc == SQLITE_DONE;
  int64_t id = ok ? sqlite3_last_insert_rowid(f.db) : 0;
  if (ok) {
    f.oldKeyIn.assign(f.def.keys.size(), 0);
    f.keySame.assign(f.def.keys.size(), 0);
    f.AccountEncoded(false, true);
  }
  Store::Undo undo;
  undo.above = id - 1;  // a new row takes the highest id
  status = f.EndWrite(e.tx, ok, &undo);
  if (!ok) return StatusOf(rc, f.db);
  if (status != B_NO_ERROR) return status;
  h.cur = id;
  HoldWritten(h, id, rec, n);
  *len = uint32_t(n);
  return B_NO_ERROR;
}

int16_t DoUpdate(Handle& h, const void* data, uint32_t* len) {
  if (!data || !len) return B_INVALID_OPERATION;
  Store& f = *h.f;
  if (h.cur == 0) return B_INVALID_POSITIONING;
  int n;
  int16_t status = StoredLength(f, *len, n);
  if (status != B_NO_ERROR) return status;
  Engine& e = E();
  const bool held = h.Holds(h.cur);
  status = f.BeginWrite(e.tx);
  if (status != B_NO_ERROR) return status;
  if (e.tx && std::find(e.txFiles.begin(), e.txFiles.end(), &f) == e.txFiles.end()) e.txFiles.push_back(&f);
  // The old row lies apart from the caller's data buffer, in f.oldRec.
  if (!CurrentRow(h, held, status)) {
    f.EndWrite(e.tx, false);
    return status;
  }
  const auto* rec = static_cast<const uint8_t*>(data);
  // The stored bytes again: no statement and no before-image (SQLite would
  // leave every page as it is).
  const bool same = f.oldRec.size() == size_t(n) && std::memcmp(f.oldRec.data(), rec, size_t(n)) == 0;
  if (!same) RememberBefore(f, h.cur);
  Store::Undo undo;
  if (!e.tx) undo.rows.emplace_back(h.cur, OldRowBytes(f));
  if (same) {
    status = f.EndWrite(e.tx, true, &undo);
    if (status != B_NO_ERROR) return status;
    HoldWritten(h, h.cur, rec, n);
    *len = uint32_t(n);
    return B_NO_ERROR;
  }
  if (f.oldRec.size() < size_t(f.def.minLength)) f.oldRec.resize(f.def.minLength, 0);
  const uint8_t* old = f.oldRec.data();
  // Only the key columns whose value changes are set.
  const size_t nk = f.def.keys.size();
  uint64_t changed = 0;
  f.keyIn.assign(nk, 0);
  f.oldKeyIn.assign(nk, 0);
  f.keySame.assign(nk, 0);
  for (size_t k = 0; k < nk; ++k) {
    // Same bytes, same key: nothing to encode (past 64 keys every key is
    // set, so every key is encoded).
    if (nk <= 64 && SameKeyBytes(f.def, int(k), old, rec)) {
      f.keySame[k] = 1;
      continue;
    }
    const bool oldIn = EncodeRecordKey(f.def, int(k), old, f.oldEnc[k]);
    const bool newIn = EncodeRecordKey(f.def, int(k), rec, f.enc[k]);
    f.oldKeyIn[k] = oldIn;
    f.keyIn[k] = newIn;
    if ((oldIn != newIn || (newIn && f.oldEnc[k] != f.enc[k])) && k < 64) changed |= uint64_t(1) << k;
  }
  sqlite3_stmt* st = f.Update(changed);
  int rc = SQLITE_ERROR;
  if (st) {
    sqlite3_bind_blob(st, 1, rec, n, SQLITE_STATIC);
    for (size_t k = 0; k < nk; ++k) {
      if (nk <= 64 && !(changed >> k & 1)) continue;
      if (f.keyIn[k])
        sqlite3_bind_blob(st, int(k + 2), f.enc[k].data(), int(f.enc[k].size()), SQLITE_STATIC);
      else
        sqlite3_bind_null(st, int(k + 2));
    }
    sqlite3_bind_int64(st, int(nk + 2), h.cur);
    rc = sqlite3_step(st);
    sqlite3_reset(st);
  }
  bool ok = rc == SQLITE_DONE;
  if (ok) f.AccountEncoded(true, true);
  status = f.EndWrite(e.tx, ok, &undo);
  if (!ok) return StatusOf(rc, f.db);
  if (status != B_NO_ERROR) return status;
  HoldWritten(h, h.cur, rec, n);
  *len = uint32_t(n);
  return B_NO_ERROR;
}

int16_t DoDelete(Handle& h) {
  Store& f = *h.f;
  if (h.cur == 0) return B_INVALID_POSITIONING;
  Engine& e = E();
  const bool held = h.Holds(h.cur);
  int16_t status = f.BeginWrite(e.tx);
  if (status != B_NO_ERROR) return status;
  if (e.tx && std::find(e.txFiles.begin(), e.txFiles.end(), &f) == e.txFiles.end()) e.txFiles.push_back(&f);
  if (!CurrentRow(h, held, status)) {
    f.EndWrite(e.tx, false);
    h.cur = 0;
    return status;
  }
  RememberBefore(f, h.cur);
  Store::Undo undo;
  if (!e.tx) undo.rows.emplace_back(h.cur, OldRowBytes(f));
  if (f.oldRec.size() < size_t(f.def.minLength)) f.oldRec.resize(f.def.minLength, 0);
  sqlite3_stmt* st = f.File(Store::F_DELETE);
  int rc = SQLITE_ERROR;
  if (st) {
    sqlite3_bind_int64(st, 1, h.cur);
    rc = sqlite3_step(st);
    sqlite3_reset(st);
  }
  bool ok = rc == SQLITE_DONE;
  if (ok) f.Account(f.oldRec.data(), nullptr);
  status = f.EndWrite(e.tx, ok, &undo);
  if (!ok) return StatusOf(rc, f.db);
  if (status != B_NO_ERROR) return status;
  int64_t& cancellato = IdCancellati()[{f.dev, f.ino}];
  cancellato = std::max(cancellato, h.cur);
  h.cur = 0;
  // Other position blocks on this record lose it too.
  return B_NO_ERROR;
}

// Hands a row to the caller: record (unless key-only), key, position; the
// handle holds it.
int16_t DeliverRow(Handle& h, int k, int64_t id, const uint8_t* p, uint32_t n, bool keyOnly, void* data, uint32_t* len,
                   void* keyBuffer) {
  Store& f = *h.f;
  h.cur = id;
  int16_t status = B_NO_ERROR;
  if (keyBuffer) {
    if (n >= uint32_t(f.def.keys[k].end)) {
      ExtractKey(f.def, k, p, static_cast<uint8_t*>(keyBuffer));
    } else {
      f.recBuf.assign(p, p + n);
      f.recBuf.resize(f.def.minLength, 0);
      ExtractKey(f.def, k, f.recBuf.data(), static_cast<uint8_t*>(keyBuffer));
    }
  }
  if (!keyOnly) {
    uint32_t room = *len;
    uint32_t copy = std::min(room, n);
    std::memcpy(data, p, copy);
    *len = copy;
    if (n > room) status = B_DATA_BUFFER_TOO_SHORT;
  }
  return status;
}

// Hands a found row to the caller and holds it.
int16_t Deliver(Handle& h, int k, sqlite3_stmt* st, bool keyOnly, void* data, uint32_t* len, void* keyBuffer) {
  const int64_t id = sqlite3_column_int64(st, 0);
  const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
  const uint32_t n = uint32_t(sqlite3_column_bytes(st, 1));
  h.held.changes = h.f->changes;
  h.held.id = id;
  h.held.key = -1;
  h.held.rec.assign(p, p + n);
  return DeliverRow(h, k, id, h.held.rec.data(), n, keyOnly, data, len, keyBuffer);
}

// Steps a bound key statement once: delivers the record found, or loses
// the position and answers notFound (the engine's status of a database
// failure). The statement is reset either way.
int16_t StepAndDeliver(Handle& h, int k, sqlite3_stmt* st, bool keyOnly, void* data, uint32_t* len, void* keyBuffer,
                       int16_t notFound) {
  int rc = sqlite3_step(st);
  int16_t result;
  if (rc == SQLITE_ROW) {
    result = Deliver(h, k, st, keyOnly, data, len, keyBuffer);
  } else {
    h.cur = 0;
    result = rc == SQLITE_DONE ? notFound : StatusOf(rc);
  }
  sqlite3_reset(st);
  return result;
}

int16_t DoGet(Handle& h, int op, bool keyOnly, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber) {
  Store& f = *h.f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!keyOnly && (!data || !len)) return B_INVALID_OPERATION;
  int k = keyNumber;
  Store::KeyStmt which;
  bool needKey = true;
  switch (op) {
    case B_GET_EQUAL:
      which = Store::K_EQ;
      break;
    case B_GET_GREATER:
      which = Store::K_GT;
      break;
    case B_GET_GT_OR_EQ:
      which = Store::K_GE;
      break;
    case B_GET_LESS_THAN:
      which = Store::K_LT;
      break;
    case B_GET_LT_OR_EQ:
      which = Store::K_LE;
      break;
    case B_GET_FIRST:
      which = Store::K_FIRST;
      needKey = false;
      break;
    case B_GET_LAST:
      which = Store::K_LAST;
      needKey = false;
      break;
    case B_GET_NEXT:
    case B_GET_PREVIOUS: {
      // From the current record's stored key along key k, so every step
      // moves strictly on even if a record disagrees with its key.
      if (h.cur == 0) return B_INVALID_POSITIONING;
      sqlite3_stmt* byId = f.Key(k, Store::K_BYID);
      if (!byId) return B_IO_ERROR;
      sqlite3_bind_int64(byId, 1, h.cur);
      int rc = sqlite3_step(byId);
      if (rc != SQLITE_ROW) {
        sqlite3_reset(byId);
        return rc == SQLITE_DONE ? B_INVALID_POSITIONING : StatusOf(rc);
      }
      if (sqlite3_column_type(byId, 0) != SQLITE_NULL) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(byId, 0));
        f.scratch.assign(p ? p : "", size_t(sqlite3_column_bytes(byId, 0)));
        sqlite3_reset(byId);
      } else {
        // Not in this key: from the key its record would have.
        sqlite3_reset(byId);
        int16_t status;
        if (!ReadRow(f, h.cur, status)) return status;
        f.recBuf.resize(std::max(f.recBuf.size(), size_t(f.def.minLength)), 0);
        EncodeRecordKey(f.def, k, f.recBuf.data(), f.scratch);
      }
      which = op == B_GET_NEXT ? Store::K_GT : Store::K_LT;
      needKey = false;
      sqlite3_stmt* st = f.Key(k, which);
      if (!st) return B_IO_ERROR;
      sqlite3_bind_blob(st, 1, f.scratch.data(), int(f.scratch.size()), SQLITE_STATIC);
      return StepAndDeliver(h, k, st, keyOnly, data, len, keyBuffer, B_END_OF_FILE);
    }
    default:
      return B_INVALID_OPERATION;
  }
  if (needKey && !keyBuffer) return B_INVALID_OPERATION;
  if (which == Store::K_GT || which == Store::K_LT) {
    // Scans: continue the open statement when the key is where it stopped.
    EncodeBufferKey(f.def, k, static_cast<const uint8_t*>(keyBuffer), f.scratch);
    const bool backward = which == Store::K_LT;
    const Store::Scan& sc = f.ScanOf(k, backward);
    if (h.cur != 0 && !(sc.live && f.scratch == sc.last)) {
      // The key of the current record handed back, where the record
      // disagrees with its stored key, would start the walk over: go on
      // from the stored key.
      sqlite3_stmt* byId = f.Key(k, Store::K_BYID);
      std::string stored;
      bool have = false;
      if (byId) {
        sqlite3_bind_int64(byId, 1, h.cur);
        if (sqlite3_step(byId) == SQLITE_ROW && sqlite3_column_type(byId, 0) != SQLITE_NULL) {
          const char* p = static_cast<const char*>(sqlite3_column_blob(byId, 0));
          stored.assign(p ? p : "", size_t(sqlite3_column_bytes(byId, 0)));
          have = true;
        }
        sqlite3_reset(byId);
      }
      int16_t status;
      if (have && stored != f.scratch && ReadRow(f, h.cur, status)) {
        f.recBuf.resize(std::max(f.recBuf.size(), size_t(f.def.minLength)), 0);
        std::string own;
        EncodeRecordKey(f.def, k, f.recBuf.data(), own);
        if (own == f.scratch) f.scratch = stored;
      }
    }
    int rc;
    sqlite3_stmt* st = f.ScanStep(k, backward, f.scratch, rc);
    if (st) return Deliver(h, k, st, keyOnly, data, len, keyBuffer);
    h.cur = 0;
    return rc == SQLITE_DONE ? B_END_OF_FILE : StatusOf(rc);
  }
  if (which == Store::K_GE) {
    // Opens the forward scan, so the Get Greater that follows steps on.
    EncodeBufferKey(f.def, k, static_cast<const uint8_t*>(keyBuffer), f.scratch);
    int rc;
    sqlite3_stmt* st = f.ScanStep(k, false, f.scratch, rc, true);
    if (st) return Deliver(h, k, st, keyOnly, data, len, keyBuffer);
    h.cur = 0;
    return rc == SQLITE_DONE ? B_END_OF_FILE : StatusOf(rc);
  }
  if (which == Store::K_EQ) {
    // The same key asked again of a file unchanged since: the row held.
    EncodeBufferKey(f.def, k, static_cast<const uint8_t*>(keyBuffer), f.scratch);
    if (h.Holds(h.held.id) && h.held.key == k && h.held.enc == f.scratch)
      return DeliverRow(h, k, h.held.id, h.held.rec.data(), uint32_t(h.held.rec.size()), keyOnly, data, len, keyBuffer);
    sqlite3_stmt* st = f.Key(k, which);
    if (!st) return B_IO_ERROR;
    sqlite3_bind_blob(st, 1, f.scratch.data(), int(f.scratch.size()), SQLITE_STATIC);
    const int16_t status = StepAndDeliver(h, k, st, keyOnly, data, len, keyBuffer, B_KEY_VALUE_NOT_FOUND);
    if (h.cur != 0 && h.Holds(h.cur)) {
      h.held.key = k;
      h.held.enc = f.scratch;
    }
    return status;
  }
  sqlite3_stmt* st = f.Key(k, which);
  if (!st) return B_IO_ERROR;
  if (needKey) {
    EncodeBufferKey(f.def, k, static_cast<const uint8_t*>(keyBuffer), f.scratch);
    sqlite3_bind_blob(st, 1, f.scratch.data(), int(f.scratch.size()), SQLITE_STATIC);
  }
  return StepAndDeliver(h, k, st, keyOnly, data, len, keyBuffer, B_END_OF_FILE);
}

int16_t DoStat(Handle& h, void* data, uint32_t* len) { return StatArea(h.f->def, h.f->counts, data, len); }

// Percentages are hundredths of a percent of the key's entries: rank r of
// n entries is r * 10000 / (n - 1); 10000 is the last entry.
int16_t DoFindPercentage(Handle& h, void* data, uint32_t* len, const void* keyBuffer, int8_t keyNumber) {
  Store& f = *h.f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!data || !len || !keyBuffer) return B_INVALID_OPERATION;
  if (*len < 4) return B_DATA_BUFFER_TOO_SHORT;
  int64_t n = f.counts[1 + keyNumber];
  if (n <= 0) return B_END_OF_FILE;
  EncodeBufferKey(f.def, keyNumber, static_cast<const uint8_t*>(keyBuffer), f.scratch);
  std::string key = f.scratch;
  int16_t status;
  int64_t r = f.Rank(keyNumber, key, status);
  if (status != B_NO_ERROR) return status;
  int32_t pct = n == 1 ? 0 : int32_t(std::min<int64_t>(10000, r * 10000 / (n - 1)));
  std::memcpy(data, &pct, 4);
  *len = 4;
  return B_NO_ERROR;
}

int16_t DoGetByPercentage(Handle& h, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber) {
  Store& f = *h.f;
  if (keyNumber < 0 || size_t(keyNumber) >= f.def.keys.size()) return B_INVALID_KEY_NUMBER;
  if (!data || !len || *len < 2) return B_INVALID_OPERATION;
  uint16_t pct;
  std::memcpy(&pct, data, 2);
  if (pct > 10000) return B_INVALID_OPERATION;
  int64_t n = f.counts[1 + keyNumber];
  if (n <= 0) {
    h.cur = 0;
    return B_END_OF_FILE;
  }
  int64_t r = int64_t(pct) * (n - 1) / 10000;
  int16_t status;
  sqlite3_stmt* st = f.Nth(keyNumber, r, status);
  if (!st) {
    h.cur = 0;
    return status;
  }
  status = Deliver(h, keyNumber, st, false, data, len, keyBuffer);
  sqlite3_reset(st);
  return status;
}

// ---- transactions ----

void FinishTransaction() {
  Engine& e = E();
  std::vector<Store*> files = e.txFiles;
  e.tx = false;
  e.txFiles.clear();
  for (Store* f : files) {
    f->txWritten = false;
    f->txBefore.clear();
    f->Exec(Store::F_CACHE_NORMAL);
    if (f->refs == 0) {
      ++f->refs;
      ReleaseStore(f);
    }
  }
}

int16_t DoAbort() {
  Engine& e = E();
  if (!e.tx) return B_NO_TRANSACTION;
  int16_t status = B_NO_ERROR;
  for (Store* f : e.txFiles) {
    // An I/O error may have had SQLite roll it back already.
    if (!sqlite3_get_autocommit(f->db) && f->Exec(Store::F_ROLLBACK) != B_NO_ERROR) status = B_IO_ERROR;
    if (f->LoadMeta() != B_NO_ERROR) status = B_IO_ERROR;
  }
  FinishTransaction();
  return status;
}

// Puts the files the commit reached back as they were when the
// transaction began and rolls back the rest; true when every reached file
// was restored. The last file, the decider, goes first and loses its
// commit record of that name in the same step: while the record stays, a
// recovery keeps the other files committed, so none of them is put back
// unless the decider was.
bool UndoCommit(std::vector<Store*>& files, const std::vector<char>& reached, const std::string& record) {
  for (size_t i = 0; i < files.size(); ++i) {
    if (reached[i]) continue;
    files[i]->Exec(Store::F_ROLLBACK);
    files[i]->LoadMeta();
  }
  auto restore = [&](size_t i, const std::string& drop) {
    std::vector<std::pair<int64_t, std::string>> rows(files[i]->txBefore.begin(), files[i]->txBefore.end());
    return files[i]->Restore(files[i]->txStartMax, rows, drop) == B_NO_ERROR;
  };
  const size_t last = files.size() - 1;
  if (reached[last] && !restore(last, record)) return false;
  bool undone = true;
  for (size_t i = 0; i < last; ++i)
    if (reached[i] && !restore(i, {})) undone = false;
  return undone;
}

// What the last file journals' writes and syncs took, in microseconds (0
// = no sample yet). Threads pay only when a sync waits on a disk; on a file
// system in memory, or a disk whose syncs return at once, starting them
// costs more than the waits they overlap. A busy machine only makes a
// sample longer, so the shortest of the last few decides.
struct JournalTimes {
  double us[8] = {};
  size_t next = 0;
};
JournalTimes& RecentJournalTimes() {
  // A forked process times its own syncs: the parent's stay behind.
  static JournalTimes t = [] {
    pthread_atfork(nullptr, nullptr, [] { RecentJournalTimes() = {}; });
    return JournalTimes{};
  }();
  return t;
}
constexpr double kThreadsPayFromMicros = 100;
bool SyncsWorthThreads() {
  const JournalTimes& t = RecentJournalTimes();
  double least = 0;
  for (double us : t.us)
    if (us > 0 && (least == 0 || us < least)) least = us;
  return least == 0 || least >= kThreadsPayFromMicros;
}
void NoteJournalMicros(double us) {
  JournalTimes& t = RecentJournalTimes();
  t.us[t.next] = std::max(us, 0.001);
  t.next = (t.next + 1) % std::size(t.us);
}

// Runs step(i) for every i below n, the first on this thread; with
// parallel set the others at once on threads of their own, so the syncs of
// different files wait on the disk together. Each step touches its own
// file only.
template <class Step>
void AllAtOnce(size_t n, const Step& step, bool parallel = true) {
  if (!parallel) {
    for (size_t i = 0; i < n; ++i) step(i);
    return;
  }
  std::vector<std::thread> others;
  others.reserve(n > 0 ? n - 1 : 0);
  for (size_t i = 1; i < n; ++i) {
    try {
      others.emplace_back([&step, i] { step(i); });
    } catch (...) {
      step(i);  // no thread to be had: here, in turn
    }
  }
  if (n > 0) step(0);
  for (auto& t : others) t.join();
}

// The status of a commit that failed and left nothing: what the system
// refused (no room, read-only), else a disk error.
int16_t Cause(int16_t status) { return status == B_DISK_FULL || status == B_ACCESS_DENIED ? status : B_IO_ERROR; }
int16_t Cause(const std::vector<int16_t>& refused) {
  for (const int16_t st : {B_DISK_FULL, B_ACCESS_DENIED})
    if (std::find(refused.begin(), refused.end(), st) != refused.end()) return st;
  return B_IO_ERROR;
}

int16_t DoEnd() {
  Engine& e = E();
  if (!e.tx) return B_NO_TRANSACTION;
  std::vector<Store*>& files = e.txFiles;
  for (Store* f : files) {
    // Not on a transaction SQLite ended: the counts would commit alone.
    int16_t saved = B_IO_ERROR;
    if (f->TxLost() || (saved = f->SaveMeta()) != B_NO_ERROR) {
      DoAbort();
      return Cause(saved);
    }
  }
  if (files.size() <= 1) {
    // One file: SQLite's own commit is atomic, with the file's mark in it.
    // A failed one may still have reached the file: its rows go back as
    // they were, or else the mark read back says whether it landed.
    if (files.empty()) {
      FinishTransaction();
      return B_NO_ERROR;
    }
    Store& f = *files[0];
    const std::string mark = NewMark();
    int16_t status = mark.empty() ? B_IO_ERROR : f.Mark(mark);
    if (status == B_NO_ERROR) status = f.Exec(Store::F_COMMIT);
    if (status != B_NO_ERROR) {
      const Store::Outcome outcome = f.CommitFailed(
          f.txStartMax, std::vector<std::pair<int64_t, std::string>>(f.txBefore.begin(), f.txBefore.end()), mark);
      FinishTransaction();
      return outcome == Store::Outcome::Committed ? B_NO_ERROR
             : outcome == Store::Outcome::Unknown ? B_COMMIT_UNKNOWN
                                                  : Cause(status);
    }
    FinishTransaction();
    return B_NO_ERROR;
  }
  // Several files: the last one written decides. Each other file's journal
  // of earlier images, naming the decider and the transaction, synced, and
  // one sync of each of their folders for the new names; then those files
  // commit; then the decider commits with a record of the transaction
  // inside its own SQLite transaction: the commit point. The journals then
  // go unsynced: found again, they read as committed while the record
  // stays. The journals, then the folders, then the commits each go at
  // once, so their syncs wait on the disk together, unless syncs lately
  // returned too fast for threads to pay.
  const size_t n = files.size();
  Store& decider = *files[n - 1];
  const std::string deciderDir = fs::path(decider.path).parent_path().string();
  const std::string txName = RandomHex(kTxNameBytes);
  std::vector<std::string> dirs;
  auto addDir = [&dirs](const std::string& d) {
    if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
  };
  // The record lists the journals, from the decider's folder.
  std::string journalsRel;
  for (size_t i = 0; i + 1 < n; ++i) {
    addDir(fs::path(files[i]->path).parent_path().string());
    if (i > 0) journalsRel += '\0';
    journalsRel += fs::path(JournalPath(files[i]->path)).lexically_relative(deciderDir).string();
  }
  // Records of earlier transactions whose journals are all gone: with
  // their folders synced here those cannot come back, so the records go
  // with this commit.
  std::vector<int64_t> drop;
  std::vector<Store::CommitRecord> records;
  if (!txName.empty() && decider.CommitRecords(records)) {
    for (const auto& r : records) {
      std::vector<std::string> folders;
      bool gone = !r.rel.empty();
      for (size_t at = 0; gone && at <= r.rel.size();) {
        size_t end = r.rel.find('\0', at);
        if (end == std::string::npos) end = r.rel.size();
        const fs::path p = (fs::path(deciderDir) / r.rel.substr(at, end - at)).lexically_normal();
        gone = end > at && Probe(p.string()) == Presence::Absent;
        folders.push_back(p.parent_path().string());
        at = end + 1;
      }
      if (!gone) continue;
      drop.push_back(r.id);
      for (const auto& d : folders) addDir(d);
    }
  }
  // Each journal is created exclusively: one already there (not ours)
  // fails the commit and is left alone.
  std::vector<char> written(n, 0), created(n, 0);
  // Why each file's step failed, as the system said it (no room, read-only).
  std::vector<int16_t> refused(n, B_IO_ERROR);
  const bool parallel = SyncsWorthThreads();
  if (!txName.empty()) {
    AllAtOnce(
        n - 1,
        [&](size_t i) {
          Store& f = *files[i];
          const auto t0 = std::chrono::steady_clock::now();
          bool made = false;
          written[i] = WriteJournal({JournalPath(f.path), f.journalKey, f.mode, f.gid}, f.path, decider.path, txName,
                                    f.txStartMax, f.txBefore, &made);
          if (!written[i]) refused[i] = WriteRefusal(errno);
          created[i] = made;
          if (i == 0 && written[i])
            NoteJournalMicros(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        },
        parallel);
  }
  bool ok = !txName.empty() && std::find(written.begin(), written.end() - 1, 0) == written.end() - 1;
  if (ok) {
    std::vector<char> synced(dirs.size(), 0);
    AllAtOnce(
        dirs.size(), [&](size_t i) { synced[i] = SyncDirOf(dirs[i] + "/x"); }, parallel);
    ok = std::find(synced.begin(), synced.end(), 0) == synced.end();
  }
  if (ok) Hook(0);
  // reached: the file committed, or its commit failed after SQLite ended
  // the transaction (its last sync), so the change may be on disk: such a
  // file is put back like the committed ones.
  std::vector<char> reached(n, 0), failed(n, 0);
  auto commit = [&](size_t i) {
    if (const int16_t st = files[i]->Exec(Store::F_COMMIT); st == B_NO_ERROR) {
      reached[i] = 1;
    } else {
      refused[i] = st;
      failed[i] = 1;
      reached[i] = sqlite3_get_autocommit(files[i]->db) != 0;
    }
  };
  if (ok && gCommitHook) {
    // Under a test hook one after another, so a stage falls between two.
    for (size_t i = 0; i + 1 < n && ok; ++i) {
      commit(i);
      ok = !failed[i];
      if (ok) Hook(int(i + 1));
    }
  } else if (ok) {
    AllAtOnce(n - 1, commit, parallel);
    ok = std::find(failed.begin(), failed.end(), 1) == failed.end();
  }
  if (ok) {
    // Every other file is committed for good: now the decider.
    if (const int16_t st = decider.RecordCommit(txName, journalsRel, drop); st == B_NO_ERROR) {
      commit(n - 1);
    } else {
      refused[n - 1] = st;
      failed[n - 1] = 1;
    }
    ok = !failed[n - 1];
  }
  if (ok) {
    Hook(int(n));
    Hook(-1);
    for (size_t i = 0; i + 1 < n; ++i) files[i]->journalLeft = !Unlink(JournalPath(files[i]->path));
    FinishTransaction();
    return B_NO_ERROR;
  }
  // Undo: roll back the rest, put the reached files back as they were (the
  // decider first, without its record); then the journals go, synced:
  // found again without the record they would put back rows over later
  // changes.
  // A journal cut short here (its file was not committed) goes before the
  // file's next write.
  for (size_t i = 0; i + 1 < n; ++i)
    if (created[i] && !written[i]) files[i]->journalLeft = !Unlink(JournalPath(files[i]->path));
  if (UndoCommit(files, reached, txName)) {
    for (size_t i = 0; i + 1 < n; ++i)
      if (written[i]) files[i]->journalLeft = !Unlink(JournalPath(files[i]->path));
    for (const auto& d : dirs) SyncDirOf(d + "/x");
    FinishTransaction();
    return Cause(refused);
  }
  // Not undone: where the decider committed and stays so, every file did.
  const int landed = reached[n - 1] ? decider.Landed(txName) : 0;
  if (landed == 1) {
    for (size_t i = 0; i + 1 < n; ++i) files[i]->journalLeft = !Unlink(JournalPath(files[i]->path));
    FinishTransaction();
    return B_NO_ERROR;
  }
  // Otherwise the journals left decide each file at its next call, as a
  // fresh open would.
  for (size_t i = 0; i + 1 < n; ++i)
    if (written[i]) files[i]->journalPending = true;
  FinishTransaction();
  return landed < 0 ? B_COMMIT_UNKNOWN : Cause(refused);
}

// Before a call on a file outside the transaction's writes: a journal a
// failed undo left is decided first (as a fresh open would), then the
// counts a failure left stale are read again.
int16_t Settled(Handle* h) {
  if (!h || h->f->txWritten) return B_NO_ERROR;
  Store& f = *h->f;
  if (f.journalPending) {
    if (int16_t st = Recover(f); st != B_NO_ERROR) return st;
    f.journalPending = false;
  }
  if (f.metaStale) return f.LoadMeta();
  return B_NO_ERROR;
}

int16_t DoReset() {
  Engine& e = E();
  if (e.tx) DoAbort();
  e.handles.clear();
  while (!e.files.empty()) {
    Store* f = e.files.back().get();
    f->refs = 1;
    ReleaseStore(f);
  }
  return B_NO_ERROR;
}

// A forked child must not use or close what its parent has open: the
// connections are abandoned and the child's copies of the lock descriptors
// closed (the parent keeps its lock).
void ForgetParentFiles() {
  Engine& e = E();
  for (auto& h : e.handles) h.release();
  for (auto& f : e.files) {
    if (f->lockFd >= 0) ::close(f->lockFd);
    f.release();
  }
  e.handles.clear();
  e.files.clear();
  e.tx = false;
  e.txFiles.clear();
  SweptFolders().clear();
  pg::ForgetParent();
}

}  // namespace
}  // namespace btrieve

// Length stored for an Insert/Update data length: a fixed record takes the
// definition's length; a variable one anything from the end of its last key
// to the definition's length. Bytes past the record length are not stored.
int16_t StoredLengthOf(const Definition& d, uint32_t given, int& n) {
  if (!d.Variable()) {
    if (given < d.recordLength) return B_DATA_BUFFER_TOO_SHORT;
    n = d.recordLength;
    return B_NO_ERROR;
  }
  if (given < uint32_t(d.minLength)) return B_DATA_BUFFER_TOO_SHORT;
  n = int(std::min<uint32_t>(given, std::max<uint32_t>(d.recordLength, 1)));
  n = std::min(n, 65535);
  return B_NO_ERROR;
}

int16_t StatArea(const Definition& d, const std::vector<int64_t>& counts, void* data, uint32_t* len) {
  if (!data || !len) return B_INVALID_OPERATION;
  uint32_t need = uint32_t(16 + 16 * d.segs.size());
  if (*len < need) return B_DATA_BUFFER_TOO_SHORT;
  // The length word may be the first bytes of the status area itself: it
  // is written first, so the area's own contents win.
  *len = need;
  uint8_t area[DEF_SIZE] = {};
  std::string def = DefinitionBytes(d);
  std::memcpy(area, def.data(), need);
  area[4] = uint8_t(d.keys.size());
  area[5] = 0;
  uint32_t records = uint32_t(std::clamp<int64_t>(counts[0], 0, 0xFFFFFFFF));
  std::memcpy(area + 6, &records, 4);
  std::memcpy(area + 10, &d.fileFlags, 2);
  for (size_t k = 0; k < d.keys.size(); ++k) {
    uint32_t distinct = uint32_t(std::clamp<int64_t>(counts[1 + k], 0, 0xFFFFFFFF));
    for (int s = 0; s < d.keys[k].nSegs; ++s) std::memcpy(area + 16 + 16 * (d.keys[k].firstSeg + s) + 6, &distinct, 4);
  }
  std::memcpy(data, area, need);
  return B_NO_ERROR;
}

void SetCommitHook(CommitHook hook) { btrieve::gCommitHook = hook; }

void FailWriteAt(int n, int16_t status) {
  std::lock_guard<std::mutex> lock(btrieve::E().mu);
  btrieve::gFailWriteAt = n;
  btrieve::gFailWriteStatus = status;
  btrieve::gWrites = 0;
}

int WritesCounted() {
  std::lock_guard<std::mutex> lock(btrieve::E().mu);
  return btrieve::gWrites;
}

int16_t CountedWrite() {
  std::lock_guard<std::mutex> lock(btrieve::E().mu);
  return btrieve::PlannedFailure();
}

}  // namespace btr

namespace btr {
namespace {

// Insert Extended: the records of the buffer up to the first failure, each
// a write the tests may make fail; the number stored written over the count.
int16_t InsertExtended(void* pb, void* data, uint32_t* len) {
  if (!data || !len || *len < 2) return B_INVALID_OPERATION;
  auto* buf = static_cast<uint8_t*>(data);
  uint16_t count;
  std::memcpy(&count, buf, 2);
  std::vector<std::string_view> recs;
  for (size_t at = 2; recs.size() < count;) {
    uint16_t n;
    if (at + 2 > *len) return B_DATA_BUFFER_TOO_SHORT;
    std::memcpy(&n, buf + at, 2);
    if (at + 2 + n > *len) return B_DATA_BUFFER_TOO_SHORT;
    recs.emplace_back(reinterpret_cast<const char*>(buf + at + 2), n);
    at += 2 + size_t(n);
  }
  const bool server = pg::Owns(pb);
  btrieve::Handle* h = server ? nullptr : btrieve::GetPos(pb);
  if (!server && !h) return B_FILE_NOT_OPEN;
  // A planned failure stops the run at its record.
  int16_t planned = B_NO_ERROR;
  size_t upTo = 0;
  while (upTo < recs.size() && (planned = btrieve::PlannedFailure()) == B_NO_ERROR) ++upTo;
  recs.resize(upTo);
  size_t stored = 0;
  int16_t status = B_NO_ERROR;
  if (server) {
    status = pg::InsertMany(pb, recs, stored);
  } else {
    std::string rec;
    for (const std::string_view r : recs) {
      rec.assign(r);
      uint32_t n = uint32_t(rec.size());
      if ((status = btrieve::DoInsert(*h, rec.data(), &n)) != B_NO_ERROR) break;
      ++stored;
    }
  }
  if (status == B_NO_ERROR && planned != B_NO_ERROR) status = server ? pg::FailPlanned(planned) : planned;
  const uint16_t done = uint16_t(stored);
  std::memcpy(buf, &done, 2);
  return status;
}

// One engine call, under the engine's lock. A record operation on a local
// file puts in *local the handle it acted on.
int16_t Call(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength, void* keyBuffer,
             int8_t keyNumber, btrieve::Handle** local = nullptr) {
  btrieve::Engine& e = btrieve::E();
  if (btrieve::gForked.load(std::memory_order_relaxed)) {
    btrieve::gForked.store(false, std::memory_order_relaxed);
    btrieve::ForgetParentFiles();
  }
  int op = operation;
  if (op >= 1000 && op % 1000 == B_BEGIN_TRAN) op = B_BEGIN_TRAN;
  switch (op) {
    case B_OPEN:
      return btrieve::DoOpen(positionBlock, keyBuffer);
    case B_CLOSE:
      return pg::Owns(positionBlock) ? pg::Close(positionBlock) : btrieve::DoClose(positionBlock);
    case B_CREATE:
      return btrieve::DoCreate(dataBuffer, dataLength, keyBuffer, keyNumber);
    case B_RESET:
      pg::Reset();
      return btrieve::DoReset();
    case B_BEGIN_TRAN:
      if (e.tx) return B_TRANSACTION_ACTIVE;
      e.tx = true;
      pg::Begin();
      return B_NO_ERROR;
    case B_END_TRAN: {
      // The server's part first: when it cannot commit, nothing does.
      if (!e.tx) return B_NO_TRANSACTION;
      int16_t status = pg::End();
      if (status != B_NO_ERROR) {
        btrieve::DoAbort();
        return status;
      }
      return btrieve::DoEnd();
    }
    case B_ABORT_TRAN: {
      if (!e.tx) return B_NO_TRANSACTION;
      int16_t server = pg::Abort();
      int16_t local = btrieve::DoAbort();
      return local != B_NO_ERROR ? local : server;
    }
    case B_FRESH_READS:
      return pg::Fresh();
    default:
      break;
  }
  // A locking Get Equal: only the server's records are shared.
  if (op == B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL) {
    if (pg::Owns(positionBlock)) return pg::GetEqualLocked(positionBlock, dataBuffer, dataLength, keyBuffer, keyNumber);
    op = B_GET_EQUAL;
  }
  if (op == B_FILE_TURN || op == B_FILE_TURN_NOWAIT) {
    if (pg::Owns(positionBlock)) return pg::FileTurn(positionBlock, op == B_FILE_TURN);
    return btrieve::GetPos(positionBlock) ? B_NO_ERROR : B_FILE_NOT_OPEN;
  }
  if (op == B_GET_POSITION) {
    if (pg::Owns(positionBlock)) return pg::Position(positionBlock, dataBuffer, dataLength);
    btrieve::Handle* h = btrieve::GetPos(positionBlock);
    if (!h) return B_FILE_NOT_OPEN;
    if (!dataBuffer || !dataLength || *dataLength < sizeof(int64_t)) return B_DATA_BUFFER_TOO_SHORT;
    if (h->cur == 0) return B_INVALID_POSITIONING;
    std::memcpy(dataBuffer, &h->cur, sizeof(int64_t));
    *dataLength = sizeof(int64_t);
    return B_NO_ERROR;
  }
  if (op == B_INSERT_EXTENDED) {
    if (int16_t st = btrieve::Settled(btrieve::GetPos(positionBlock)); st != B_NO_ERROR) return st;
    return InsertExtended(positionBlock, dataBuffer, dataLength);
  }
  bool keyOnly = op > B_GET_KEY && op < B_GET_KEY + 50;
  int base = keyOnly ? op - B_GET_KEY : op;
  // Only the Gets have a key-only form.
  if (keyOnly && base != B_GET_EQUAL && (base < B_GET_GREATER || base > B_GET_LAST)) return B_INVALID_OPERATION;
  if (pg::Owns(positionBlock)) {
    if (base == B_INSERT || base == B_UPDATE || base == B_DELETE)
      if (int16_t planned = btrieve::PlannedFailure(); planned != B_NO_ERROR) return pg::FailPlanned(planned);
    return pg::Record(base, keyOnly, positionBlock, dataBuffer, dataLength, keyBuffer, keyNumber);
  }
  btrieve::Handle* h = btrieve::GetPos(positionBlock);
  if (local) *local = h;
  if (int16_t st = btrieve::Settled(h); st != B_NO_ERROR) return st;
  switch (base) {
    case B_INSERT:
    case B_UPDATE:
    case B_DELETE:
      if (!h) return B_FILE_NOT_OPEN;
      if (int16_t planned = btrieve::PlannedFailure(); planned != B_NO_ERROR) return planned;
      if (base == B_INSERT) return btrieve::DoInsert(*h, dataBuffer, dataLength);
      return base == B_UPDATE ? btrieve::DoUpdate(*h, dataBuffer, dataLength) : btrieve::DoDelete(*h);
    case B_STAT:
      return h ? btrieve::DoStat(*h, dataBuffer, dataLength) : B_FILE_NOT_OPEN;
    case B_GET_BY_PERCENTAGE:
      return h ? btrieve::DoGetByPercentage(*h, dataBuffer, dataLength, keyBuffer, keyNumber) : B_FILE_NOT_OPEN;
    case B_FIND_PERCENTAGE:
      return h ? btrieve::DoFindPercentage(*h, dataBuffer, dataLength, keyBuffer, keyNumber) : B_FILE_NOT_OPEN;
    case B_GET_EQUAL:
    case B_GET_NEXT:
    case B_GET_PREVIOUS:
    case B_GET_GREATER:
    case B_GET_GT_OR_EQ:
    case B_GET_LESS_THAN:
    case B_GET_LT_OR_EQ:
    case B_GET_FIRST:
    case B_GET_LAST:
      return h ? btrieve::DoGet(*h, base, keyOnly, dataBuffer, dataLength, keyBuffer, keyNumber) : B_FILE_NOT_OPEN;
    default:
      return B_INVALID_OPERATION;
  }
}

// The identity of the position block's current record (Get Position), 0
// when it has none.
int64_t Current(void* positionBlock) {
  if (pg::Owns(positionBlock)) return pg::Current(positionBlock);
  const btrieve::Handle* h = btrieve::GetPos(positionBlock);
  return h ? h->cur : 0;
}

}  // namespace
}  // namespace btr

int16_t BTRCALL(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength, void* keyBuffer,
                uint8_t /*keyLength*/, int8_t keyNumber) {
  std::lock_guard<std::mutex> lock(btr::btrieve::E().mu);
  return btr::Call(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyNumber);
}

int16_t BtrCallIdentity(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength,
                        void* keyBuffer, uint8_t /*keyLength*/, int8_t keyNumber, int64_t* identity) {
  std::lock_guard<std::mutex> lock(btr::btrieve::E().mu);
  btr::btrieve::Handle* local = nullptr;
  const int16_t status = btr::Call(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyNumber, &local);
  if (identity) *identity = local ? local->cur : btr::Current(positionBlock);
  return status;
}

int16_t BtrCheckFile(void* positionBlock, char* fault, size_t faultSize) {
  using namespace btr;
  btrieve::Engine& e = btrieve::E();
  std::lock_guard<std::mutex> lock(e.mu);
  if (btrieve::gForked.load(std::memory_order_relaxed)) {
    btrieve::gForked.store(false, std::memory_order_relaxed);
    btrieve::ForgetParentFiles();
  }
  std::string found;
  int16_t status = B_NO_ERROR;
  if (pg::Owns(positionBlock)) {
    // The server keeps its tables whole.
  } else if (btrieve::Handle* h = btrieve::GetPos(positionBlock); !h) {
    status = B_FILE_NOT_OPEN;
  } else {
    Store& f = *h->f;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.db, "PRAGMA integrity_check(1)", -1, &st, nullptr) != SQLITE_OK) {
      found = sqlite3_errmsg(f.db);
    } else if (sqlite3_step(st) != SQLITE_ROW) {
      found = sqlite3_errmsg(f.db);
    } else if (const auto* t = sqlite3_column_text(st, 0); !t || std::strcmp(reinterpret_cast<const char*>(t), "ok")) {
      found = t ? reinterpret_cast<const char*>(t) : "?";
    }
    sqlite3_finalize(st);
    // The counts Stat answers, against the rows and the entries of each key.
    const bool counted = !f.metaStale && !f.txWritten;
    for (size_t k = 0; counted && found.empty() && k < f.counts.size(); ++k) {
      const std::string sql =
          k == 0 ? "SELECT count(*) FROM rec" : "SELECT count(k" + std::to_string(k - 1) + ") FROM rec";
      st = nullptr;
      if (sqlite3_prepare_v2(f.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
        found = sqlite3_errmsg(f.db);
      else if (sqlite3_column_int64(st, 0) != f.counts[k])
        found = (k == 0 ? std::string("record") : "chiave " + std::to_string(k - 1)) + ": " +
                std::to_string(sqlite3_column_int64(st, 0)) + " invece di " + std::to_string(f.counts[k]);
      sqlite3_finalize(st);
    }
    if (!found.empty()) status = B_NOT_A_DATA_FILE;
  }
  if (fault && faultSize) {
    std::strncpy(fault, found.c_str(), faultSize - 1);
    fault[faultSize - 1] = 0;
  }
  return status;
}

void BtrDeniedFolder(const char* path, char* folder, size_t folderSize) {
  if (!folder || !folderSize) return;
  const std::filesystem::path file(path ? path : "");
  std::string found = file.parent_path().string();
  // From the top down: the first folder refused is the one that refuses
  // every folder below it too.
  std::filesystem::path above;
  for (auto it = file.begin(); it != file.end() && std::next(it) != file.end(); ++it) {
    above /= *it;
    const std::string d = above.string();
    if (btr::InjectedOpenFault(btr::OpenStep::Look, d) || (::access(d.c_str(), X_OK) != 0 && errno == EACCES)) {
      found = d;
      break;
    }
  }
  std::strncpy(folder, found.c_str(), folderSize - 1);
  folder[folderSize - 1] = 0;
}

int16_t BtrReadOnly(void* positionBlock, bool* readOnly) {
  using namespace btr;
  btrieve::Engine& e = btrieve::E();
  std::lock_guard<std::mutex> lock(e.mu);
  if (readOnly) *readOnly = false;
  if (pg::Owns(positionBlock)) return pg::ReadOnly(positionBlock, readOnly);
  btrieve::Handle* h = btrieve::GetPos(positionBlock);
  if (!h) return B_FILE_NOT_OPEN;
  if (readOnly) *readOnly = h->f->readOnly;
  return B_NO_ERROR;
}
