// The engine's layer over SQLite's file calls: the rollback journal's
// appends are gathered and written in one call. It wraps the VFS that is
// SQLite's default when a file is opened, so a test's fault VFS set with
// SetIoFault stays below it and sees every real write.
#include <sqlite3.h>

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

// ---- the VFS: journals wrapped, every other file the one below's ----

int LOpen(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  sqlite3_vfs* u = VfsBelow(v);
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
  v.szOsFile = int(sizeof(JournalFile)) + dflt->szOsFile;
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
