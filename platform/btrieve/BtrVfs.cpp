// The engine's layer over SQLite's file calls: the rollback journal's
// appends are gathered and written in one call, and the database file's
// pages are read a window at a time. It wraps the VFS that is
// SQLite's default when a file is opened, so a test's fault VFS set with
// SetIoFault stays below it and sees every real write.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BtrStore.h"

namespace btr {
namespace {

// One layer per VFS below it; SQLite sees only the first member.
struct LayerVfs {
  sqlite3_vfs vfs;
  sqlite3_vfs* under;
  std::string name;
};

sqlite3_vfs* VfsBelow(sqlite3_vfs* v) { return reinterpret_cast<LayerVfs*>(v)->under; }

// ---- the journal: appends gathered ----
//
// SQLite writes each page it first changes in a transaction to the journal
// as three appends (page number, page, checksum). Here contiguous appends
// wait in a buffer and reach the file in one write: when the buffer is
// full, before a write elsewhere, and before any call that could observe
// the file (read, size, truncate, sync, file control, close). Held back
// this way, a write is one the system has accepted but not yet made
// durable, a state the file may be in anyway: SQLite relies on journal
// content only after a sync of it, and (synchronous NORMAL or FULL) writes
// the database file only after that sync, so a journal cut short before
// it, by a crash or a lost buffer, only ever holds images of pages the
// file still has. The writes reach the file in the order SQLite made them.
// A failed flush answers the error of the call that caused it, so a sync
// whose data cannot be written fails as the sync itself would.

// The most the system's own VFS writes in one call (128 KB - 1).
constexpr int kJournalBuffer = 0x1ffff;

struct JournalFile {
  sqlite3_file base;
  sqlite3_file* real;      // the file of the VFS below, right after this
  char* buf;               // kJournalBuffer bytes once written to
  int len;                 // bytes waiting
  sqlite3_int64 start;     // their offset in the file
};

JournalFile* AsJournal(sqlite3_file* f) { return reinterpret_cast<JournalFile*>(f); }
const sqlite3_io_methods* MethodsBelow(JournalFile* j) { return j->real->pMethods; }

int FlushJournal(JournalFile* j) {
  if (j->len == 0) return SQLITE_OK;
  const int n = j->len;
  j->len = 0;  // a failed write is not tried again: SQLite saw it fail
  return MethodsBelow(j)->xWrite(j->real, j->buf, n, j->start);
}

int JClose(sqlite3_file* f) {
  JournalFile* j = AsJournal(f);
  const int flushed = FlushJournal(j);
  const int rc = MethodsBelow(j)->xClose(j->real);
  std::free(j->buf);
  j->buf = nullptr;
  return flushed != SQLITE_OK ? flushed : rc;
}

int JRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
  JournalFile* j = AsJournal(f);
  if (int rc = FlushJournal(j)) return rc;
  return MethodsBelow(j)->xRead(j->real, p, n, off);
}

int JWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  JournalFile* j = AsJournal(f);
  if (j->len > 0 && (off != j->start + j->len || j->len + n > kJournalBuffer)) {
    if (int rc = FlushJournal(j)) return rc;
  }
  if (!j->buf && n < kJournalBuffer) j->buf = static_cast<char*>(std::malloc(kJournalBuffer));
  if (!j->buf || n >= kJournalBuffer) return MethodsBelow(j)->xWrite(j->real, p, n, off);
  if (j->len == 0) j->start = off;
  std::memcpy(j->buf + j->len, p, size_t(n));
  j->len += n;
  return SQLITE_OK;
}

int JTruncate(sqlite3_file* f, sqlite3_int64 size) {
  JournalFile* j = AsJournal(f);
  if (int rc = FlushJournal(j)) return rc;
  return MethodsBelow(j)->xTruncate(j->real, size);
}

int JSync(sqlite3_file* f, int flags) {
  JournalFile* j = AsJournal(f);
  if (int rc = FlushJournal(j)) return rc;
  return MethodsBelow(j)->xSync(j->real, flags);
}

int JFileSize(sqlite3_file* f, sqlite3_int64* size) {
  JournalFile* j = AsJournal(f);
  if (int rc = FlushJournal(j)) return rc;
  return MethodsBelow(j)->xFileSize(j->real, size);
}

int JFileControl(sqlite3_file* f, int op, void* arg) {
  JournalFile* j = AsJournal(f);
  if (int rc = FlushJournal(j)) return rc;
  return MethodsBelow(j)->xFileControl(j->real, op, arg);
}

int JLock(sqlite3_file* f, int l) { return MethodsBelow(AsJournal(f))->xLock(AsJournal(f)->real, l); }
int JUnlock(sqlite3_file* f, int l) { return MethodsBelow(AsJournal(f))->xUnlock(AsJournal(f)->real, l); }
int JCheckReserved(sqlite3_file* f, int* out) { return MethodsBelow(AsJournal(f))->xCheckReservedLock(AsJournal(f)->real, out); }
int JSectorSize(sqlite3_file* f) { return MethodsBelow(AsJournal(f))->xSectorSize(AsJournal(f)->real); }
int JDevice(sqlite3_file* f) { return MethodsBelow(AsJournal(f))->xDeviceCharacteristics(AsJournal(f)->real); }
// A journal has no shared memory and is never mapped: SQLite reads it.
int JShmMap(sqlite3_file*, int, int, int, void volatile** p) {
  *p = nullptr;
  return SQLITE_IOERR_SHMMAP;
}
int JShmLock(sqlite3_file*, int, int, int) { return SQLITE_IOERR_SHMLOCK; }
void JShmBarrier(sqlite3_file*) {}
int JShmUnmap(sqlite3_file*, int) { return SQLITE_OK; }
int JFetch(sqlite3_file*, sqlite3_int64, int, void** p) {
  *p = nullptr;
  return SQLITE_OK;
}
int JUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kJournalMethods = {3,          JClose,         JRead,        JWrite,      JTruncate,
                                            JSync,      JFileSize,      JLock,        JUnlock,     JCheckReserved,
                                            JFileControl, JSectorSize,  JDevice,      JShmMap,     JShmLock,
                                            JShmBarrier, JShmUnmap,     JFetch,       JUnfetch};

// ---- the database files: pages read a window at a time ----
//
// A page SQLite does not hold is read with the pages around it, one
// aligned window of the file in one read, kept in a small pool shared by
// every file (the least recently used window goes); the next pages SQLite
// asks for often come from there. A window only ever holds what the file
// holds: every write goes to the file and into the windows it overlaps,
// and a truncate, a file control that may change the file or giving up the
// lock drops the file's windows. While SQLite holds at least a shared lock
// on a file no other connection writes it (and the engine holds its own
// lock on every file it has open), so nothing changes a file behind its
// windows. Reads that are not one whole page within the file's known size
// go to the file as they are, so short reads answer exactly as below.

constexpr int kWindow = 64 * 1024;
constexpr int kWindows = 64;  // 4 MB in all

struct MainFile {
  sqlite3_file base;
  sqlite3_file* real;   // the file of the VFS below, right after this
  sqlite3_int64 size;   // the file's size, -1 = not known
};

struct Window {
  const MainFile* owner = nullptr;  // nullptr = free
  sqlite3_int64 start = 0;
  int len = 0;
  uint64_t used = 0;
  char* buf = nullptr;
};

// Reads of one file come from one thread at a time, but commits write
// several files at once.
std::mutex gWindowMu;
Window gWindowPool[kWindows];
uint64_t gWindowTick = 0;

MainFile* AsMain(sqlite3_file* f) { return reinterpret_cast<MainFile*>(f); }
const sqlite3_io_methods* MethodsBelow(MainFile* m) { return m->real->pMethods; }

void Forget(MainFile* m) {
  std::lock_guard<std::mutex> lock(gWindowMu);
  m->size = -1;
  for (Window& w : gWindowPool)
    if (w.owner == m) w.owner = nullptr;
}

int MClose(sqlite3_file* f) {
  MainFile* m = AsMain(f);
  Forget(m);
  return MethodsBelow(m)->xClose(m->real);
}

int MRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
  MainFile* m = AsMain(f);
  // A page: a power of two from 512 bytes, aligned, so within one window.
  const bool page = n >= 512 && n <= kWindow && (n & (n - 1)) == 0 && off % n == 0;
  if (!page) return MethodsBelow(m)->xRead(m->real, p, n, off);
  std::lock_guard<std::mutex> lock(gWindowMu);
  const sqlite3_int64 start = off - off % kWindow;
  Window* shorter = nullptr;  // the file's end was in it
  for (Window& w : gWindowPool) {
    if (w.owner != m || w.start != start) continue;
    if (off + n > start + w.len) {
      shorter = &w;
      break;
    }
    w.used = ++gWindowTick;
    std::memcpy(p, w.buf + (off - start), size_t(n));
    return SQLITE_OK;
  }
  if (m->size < 0 && MethodsBelow(m)->xFileSize(m->real, &m->size) != SQLITE_OK) m->size = -1;
  if (off + n > m->size) return MethodsBelow(m)->xRead(m->real, p, n, off);
  if (shorter) shorter->owner = nullptr;  // the file has grown since
  // A free window, else the one used longest ago.
  Window* slot = &gWindowPool[0];
  for (Window& w : gWindowPool)
    if ((w.owner ? w.used + 1 : 0) < (slot->owner ? slot->used + 1 : 0)) slot = &w;
  if (!slot->buf && !(slot->buf = static_cast<char*>(std::malloc(kWindow))))
    return MethodsBelow(m)->xRead(m->real, p, n, off);
  slot->owner = nullptr;
  const int len = int(std::min<sqlite3_int64>(kWindow, m->size - start));
  const int rc = MethodsBelow(m)->xRead(m->real, slot->buf, len, start);
  if (rc != SQLITE_OK) {
    // The size was not what it seemed: the page as it is.
    m->size = -1;
    return rc == SQLITE_IOERR_SHORT_READ ? MethodsBelow(m)->xRead(m->real, p, n, off) : rc;
  }
  slot->owner = m;
  slot->start = start;
  slot->len = len;
  slot->used = ++gWindowTick;
  std::memcpy(p, slot->buf + (off - start), size_t(n));
  return SQLITE_OK;
}

int MWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  MainFile* m = AsMain(f);
  const int rc = MethodsBelow(m)->xWrite(m->real, p, n, off);
  if (rc != SQLITE_OK) {
    Forget(m);
    return rc;
  }
  std::lock_guard<std::mutex> lock(gWindowMu);
  if (m->size >= 0) m->size = std::max(m->size, off + n);
  for (Window& w : gWindowPool) {
    if (w.owner != m) continue;
    const sqlite3_int64 from = std::max(off, w.start), to = std::min(off + n, w.start + w.len);
    if (from < to) std::memcpy(w.buf + (from - w.start), static_cast<const char*>(p) + (from - off), size_t(to - from));
  }
  return SQLITE_OK;
}

int MTruncate(sqlite3_file* f, sqlite3_int64 size) {
  MainFile* m = AsMain(f);
  Forget(m);
  return MethodsBelow(m)->xTruncate(m->real, size);
}

int MFileControl(sqlite3_file* f, int op, void* arg) {
  MainFile* m = AsMain(f);
  switch (op) {
    // Questions and notices that leave the file as it is.
    case SQLITE_FCNTL_PRAGMA:
    case SQLITE_FCNTL_SYNC:
    case SQLITE_FCNTL_COMMIT_PHASETWO:
    case SQLITE_FCNTL_HAS_MOVED:
    case SQLITE_FCNTL_LOCKSTATE:
    case SQLITE_FCNTL_BUSYHANDLER:
    case SQLITE_FCNTL_VFSNAME:
    case SQLITE_FCNTL_VFS_POINTER:
    case SQLITE_FCNTL_MMAP_SIZE:
    case SQLITE_FCNTL_PDB: break;
    // May make the file longer, never change what it holds.
    case SQLITE_FCNTL_SIZE_HINT:
    case SQLITE_FCNTL_CHUNK_SIZE: {
      std::lock_guard<std::mutex> lock(gWindowMu);
      m->size = -1;
      break;
    }
    default: Forget(m);
  }
  return MethodsBelow(m)->xFileControl(m->real, op, arg);
}

int MUnlock(sqlite3_file* f, int level) {
  MainFile* m = AsMain(f);
  if (level == SQLITE_LOCK_NONE) Forget(m);
  return MethodsBelow(m)->xUnlock(m->real, level);
}

int MSync(sqlite3_file* f, int flags) { return MethodsBelow(AsMain(f))->xSync(AsMain(f)->real, flags); }
int MFileSize(sqlite3_file* f, sqlite3_int64* size) { return MethodsBelow(AsMain(f))->xFileSize(AsMain(f)->real, size); }
int MLock(sqlite3_file* f, int l) { return MethodsBelow(AsMain(f))->xLock(AsMain(f)->real, l); }
int MCheckReserved(sqlite3_file* f, int* out) {
  return MethodsBelow(AsMain(f))->xCheckReservedLock(AsMain(f)->real, out);
}
int MSectorSize(sqlite3_file* f) { return MethodsBelow(AsMain(f))->xSectorSize(AsMain(f)->real); }
int MDevice(sqlite3_file* f) { return MethodsBelow(AsMain(f))->xDeviceCharacteristics(AsMain(f)->real); }
// Rollback journals only: no shared memory. Mapped reads are left to SQLite
// and the file (the window is only a copy of it).
int MShmMap(sqlite3_file*, int, int, int, void volatile** p) {
  *p = nullptr;
  return SQLITE_IOERR_SHMMAP;
}
int MShmLock(sqlite3_file*, int, int, int) { return SQLITE_IOERR_SHMLOCK; }
void MShmBarrier(sqlite3_file*) {}
int MShmUnmap(sqlite3_file*, int) { return SQLITE_OK; }
int MFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
  MainFile* m = AsMain(f);
  if (MethodsBelow(m)->iVersion < 3) {
    *p = nullptr;
    return SQLITE_OK;
  }
  return MethodsBelow(m)->xFetch(m->real, off, n, p);
}
int MUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
  MainFile* m = AsMain(f);
  return MethodsBelow(m)->iVersion < 3 ? SQLITE_OK : MethodsBelow(m)->xUnfetch(m->real, off, p);
}

const sqlite3_io_methods kMainMethods = {3,           MClose,       MRead,     MWrite,    MTruncate,
                                         MSync,       MFileSize,    MLock,     MUnlock,   MCheckReserved,
                                         MFileControl, MSectorSize, MDevice,   MShmMap,   MShmLock,
                                         MShmBarrier, MShmUnmap,    MFetch,    MUnfetch};

// ---- the VFS: journals and database files wrapped, every other file the one below's ----

int LOpen(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  sqlite3_vfs* u = VfsBelow(v);
  if (flags & SQLITE_OPEN_MAIN_DB) {
    MainFile* m = AsMain(f);
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    m->real = reinterpret_cast<sqlite3_file*>(m + 1);
    m->size = -1;
    const int rc = u->xOpen(u, name, m->real, flags, outFlags);
    if (m->real->pMethods) m->base.pMethods = &kMainMethods;
    return rc;
  }
  if (!(flags & SQLITE_OPEN_MAIN_JOURNAL)) return u->xOpen(u, name, f, flags, outFlags);
  JournalFile* j = AsJournal(f);
  std::memset(j, 0, sizeof *j);
  j->real = reinterpret_cast<sqlite3_file*>(j + 1);
  const int rc = u->xOpen(u, name, j->real, flags, outFlags);
  if (j->real->pMethods) j->base.pMethods = &kJournalMethods;
  return rc;
}

int LDelete(sqlite3_vfs* v, const char* name, int syncDir) { return VfsBelow(v)->xDelete(VfsBelow(v), name, syncDir); }
int LAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
  return VfsBelow(v)->xAccess(VfsBelow(v), name, flags, out);
}
int LFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
  return VfsBelow(v)->xFullPathname(VfsBelow(v), name, n, out);
}
void* LDlOpen(sqlite3_vfs* v, const char* name) { return VfsBelow(v)->xDlOpen(VfsBelow(v), name); }
void LDlError(sqlite3_vfs* v, int n, char* out) { VfsBelow(v)->xDlError(VfsBelow(v), n, out); }
void (*LDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return VfsBelow(v)->xDlSym(VfsBelow(v), h, sym); }
void LDlClose(sqlite3_vfs* v, void* h) { VfsBelow(v)->xDlClose(VfsBelow(v), h); }
int LRandomness(sqlite3_vfs* v, int n, char* out) { return VfsBelow(v)->xRandomness(VfsBelow(v), n, out); }
int LSleep(sqlite3_vfs* v, int us) { return VfsBelow(v)->xSleep(VfsBelow(v), us); }
int LCurrentTime(sqlite3_vfs* v, double* t) { return VfsBelow(v)->xCurrentTime(VfsBelow(v), t); }
int LGetLastError(sqlite3_vfs* v, int n, char* out) { return VfsBelow(v)->xGetLastError(VfsBelow(v), n, out); }
int LCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) { return VfsBelow(v)->xCurrentTimeInt64(VfsBelow(v), t); }

std::mutex gLayerMu;
std::vector<std::unique_ptr<LayerVfs>> gLayers;  // registered for good: connections name them

}  // namespace

const char* EngineVfs() {
  sqlite3_vfs* dflt = sqlite3_vfs_find(nullptr);
  if (!dflt) return nullptr;
  std::lock_guard<std::mutex> lock(gLayerMu);
  for (const auto& l : gLayers)
    if (l->under == dflt) return l->name.c_str();
  auto l = std::make_unique<LayerVfs>();
  l->under = dflt;
  l->name = "orv-layer-" + std::to_string(gLayers.size());
  sqlite3_vfs& v = l->vfs;
  std::memset(&v, 0, sizeof v);
  v.iVersion = dflt->iVersion >= 2 ? 2 : 1;
  v.szOsFile = int(std::max(sizeof(JournalFile), sizeof(MainFile))) + dflt->szOsFile;
  v.mxPathname = dflt->mxPathname;
  v.zName = l->name.c_str();
  v.xOpen = LOpen;
  v.xDelete = LDelete;
  v.xAccess = LAccess;
  v.xFullPathname = LFullPathname;
  v.xDlOpen = LDlOpen;
  v.xDlError = LDlError;
  v.xDlSym = LDlSym;
  v.xDlClose = LDlClose;
  v.xRandomness = LRandomness;
  v.xSleep = LSleep;
  v.xCurrentTime = LCurrentTime;
  v.xGetLastError = LGetLastError;
  if (v.iVersion >= 2) v.xCurrentTimeInt64 = LCurrentTimeInt64;
  if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) return nullptr;
  gLayers.push_back(std::move(l));
  return gLayers.back()->name.c_str();
}

}  // namespace btr
