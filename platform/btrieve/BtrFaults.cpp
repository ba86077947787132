// System failures injected below the engine for tests: a SQLite VFS that
// passes every call to the system's own and asks the hook first before each
// write, sync, truncate and delete; the engine's own file calls ask it too.
#include <fcntl.h>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "BtrJournal.h"
#include "BtrTesting.h"

namespace btr {
namespace {

// Puts two independent hooks in front of real file operations, where a hook's answer of zero lets
// the call go on and any other number is the error to report. SetIoFault registers a wrapping VFS
// as SQLite's default; FvOpen then pairs each file with the real one, and the wrappers either ask
// through Ask or forward straight away. InjectedFault puts the same question for the engine's own
// calls, so both routes share gIoFault and its mutex. Opens have their own atomic hook, asked by
// InjectedOpenFault and by a replacement for SQLite's open call that SetOpenFault puts in place
// once.
IoFault gIoFault = nullptr;
sqlite3_vfs* gRealVfs = nullptr;
sqlite3_vfs gFaultVfs;

// The real file follows this header in the same allocation.
struct FaultFile {
  // Must stay first: SQLite holds a sqlite3_file pointer, and the wrappers cast it back to
  // FaultFile.
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // valid until xClose (SQLite's promise)
};

sqlite3_file* RealOf(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

// A commit writes and syncs several files at once: one question at a time.
std::mutex gIoFaultMu;

// Returns the hook's error number, or 0 to go on. The hook runs with the mutex held, so it must
// not call SetIoFault or anything that asks again, or it would lock the same mutex twice. A null
// path, which SQLite passes for temporary files, is not put to the hook.
int Ask(IoOp op, const char* path) {
  if (!gIoFault || !path) return 0;
  std::lock_guard<std::mutex> lock(gIoFaultMu);
  // Tested again under the lock, because SetIoFault may have cleared the hook since the first
  // test.
  return gIoFault ? gIoFault(op, path) : 0;
}

bool Fails(IoOp op, const char* path) { return Ask(op, path) != 0; }

int FvClose(sqlite3_file* f) { return RealOf(f)->pMethods->xClose(RealOf(f)); }
int FvRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
  return RealOf(f)->pMethods->xRead(RealOf(f), p, n, off);
}
int FvWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
  // As the system's VFS answers: a full disk is SQLITE_FULL, and the error
  // number stays for the connection's system error.
  if (const int err = Ask(IoOp::Write, reinterpret_cast<FaultFile*>(f)->name)) {
    errno = err;
    return err == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  }
  return RealOf(f)->pMethods->xWrite(RealOf(f), p, n, off);
}
// Truncate and sync turn any nonzero answer into one fixed SQLite code; unlike FvWrite they do not
// pass the number on in errno.
int FvTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (Fails(IoOp::Truncate, reinterpret_cast<FaultFile*>(f)->name)) return SQLITE_IOERR_TRUNCATE;
  return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}
int FvSync(sqlite3_file* f, int flags) {
  if (Fails(IoOp::Sync, reinterpret_cast<FaultFile*>(f)->name)) return SQLITE_IOERR_FSYNC;
  return RealOf(f)->pMethods->xSync(RealOf(f), flags);
}
int FvFileSize(sqlite3_file* f, sqlite3_int64* size) { return RealOf(f)->pMethods->xFileSize(RealOf(f), size); }
int FvLock(sqlite3_file* f, int l) { return RealOf(f)->pMethods->xLock(RealOf(f), l); }
int FvUnlock(sqlite3_file* f, int l) { return RealOf(f)->pMethods->xUnlock(RealOf(f), l); }
int FvCheckReserved(sqlite3_file* f, int* out) { return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out); }
int FvFileControl(sqlite3_file* f, int op, void* arg) { return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg); }
int FvSectorSize(sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); }
int FvDevice(sqlite3_file* f) { return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f)); }
int FvShmMap(sqlite3_file* f, int i, int n, int e, void volatile** p) {
  return RealOf(f)->pMethods->xShmMap(RealOf(f), i, n, e, p);
}
int FvShmLock(sqlite3_file* f, int o, int n, int fl) { return RealOf(f)->pMethods->xShmLock(RealOf(f), o, n, fl); }
void FvShmBarrier(sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); }
int FvShmUnmap(sqlite3_file* f, int d) { return RealOf(f)->pMethods->xShmUnmap(RealOf(f), d); }
int FvFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
  return RealOf(f)->pMethods->xFetch(RealOf(f), off, n, p);
}
int FvUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return RealOf(f)->pMethods->xUnfetch(RealOf(f), off, p); }

// Version 3 tells SQLite that the shared-memory and fetch methods are present. The forwards call
// the real file's entries unchecked, so the real table must have them too.
const sqlite3_io_methods kFaultMethods = {3,          FvClose,  FvRead,    FvWrite,         FvTruncate,    FvSync,
                                          FvFileSize, FvLock,   FvUnlock,  FvCheckReserved, FvFileControl, FvSectorSize,
                                          FvDevice,   FvShmMap, FvShmLock, FvShmBarrier,    FvShmUnmap,    FvFetch,
                                          FvUnfetch};

int FvOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<FaultFile*>(f);
  ff->base.pMethods = nullptr;
  // The real file's space starts right behind the header, which works only because SetIoFault
  // enlarged szOsFile by the size of FaultFile.
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  ff->name = name;
  int rc = gRealVfs->xOpen(gRealVfs, name, ff->real, flags, outFlags);
  // SQLite calls xClose after a failed open too if pMethods is set. Copying the real file's state
  // keeps that rule: the wrapper gets methods only when there is a real file to close.
  if (ff->real->pMethods) ff->base.pMethods = &kFaultMethods;
  return rc;
}

int FvDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (Fails(IoOp::Unlink, name)) return SQLITE_IOERR_DELETE;
  return gRealVfs->xDelete(gRealVfs, name, syncDir);
}

}  // namespace

// Asks the I/O hook on behalf of engine code. When it returns true errno holds the hook's number,
// so callers can take the same path as for a failed system call.
bool InjectedFault(IoOp op, const std::string& path) {
  const int err = Ask(op, path.c_str());
  if (err == 0) return false;
  errno = err;
  return true;
}

namespace {
std::atomic<OpenFault> gOpenFault{nullptr};
}  // namespace

// Loads the hook once, so a change by another thread cannot come between the test and the call. No
// lock is held, so the hook may run on several threads at once.
bool InjectedOpenFault(OpenStep step, const std::string& path) {
  const OpenFault hook = gOpenFault.load();
  const int err = hook ? hook(step, path.c_str()) : 0;
  if (err == 0) return false;
  errno = err;
  return true;
}

namespace {
// SQLite's own open(), which the Write step stands in front of.
sqlite3_syscall_ptr gSqliteOpen = nullptr;

int SqliteOpen(const char* path, int flags, int mode) {
  const OpenFault hook = gOpenFault.load();
  // Only opens that can change something are asked about: write access, or O_CREAT even with
  // read-only access. Plain read-only opens go straight through.
  if (hook && path && ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)))
    if (const int err = hook(OpenStep::Write, path)) {
      errno = err;
      return -1;
    }
  return reinterpret_cast<int (*)(const char*, int, int)>(gSqliteOpen)(path, flags, mode);
}
}  // namespace

void SetOpenFault(OpenFault hook) {
  // Runs once per process, on the first call. Later calls, including one with a null hook, only
  // swap gOpenFault, and SqliteOpen stays in place as a pass-through.
  static const bool placed = [] {
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    // The system call members exist only from version 3 of the VFS structure, so the version is
    // tested before they are read.
    if (!unix || unix->iVersion < 3 || !unix->xGetSystemCall) return false;
    // The old pointer must be fetched before it is replaced; afterwards the lookup would return
    // SqliteOpen, which would then call itself.
    gSqliteOpen = unix->xGetSystemCall(unix, "open");
    return gSqliteOpen &&
           unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(SqliteOpen)) == SQLITE_OK;
  }();
  (void)placed;
  gOpenFault = hook;
}

void SetIoFault(IoFault hook) {
  if (!gRealVfs) {
    // Looked up before registering, while the default is still the system's VFS. Connections
    // opened before this point keep that one and are not asked about.
    gRealVfs = sqlite3_vfs_find(nullptr);
    gFaultVfs = *gRealVfs;
    // SQLite allocates this many bytes per open file. With 8-byte pointers the header takes 24, so
    // a real file of 120 bytes needs 144 and begins at offset 24.
    gFaultVfs.szOsFile = int(sizeof(FaultFile)) + gRealVfs->szOsFile;
    gFaultVfs.zName = "orv-faults";
    gFaultVfs.pNext = nullptr;
    gFaultVfs.xOpen = FvOpen;
    gFaultVfs.xDelete = FvDelete;
    sqlite3_vfs_register(&gFaultVfs, 1);
  }
  std::lock_guard<std::mutex> lock(gIoFaultMu);
  gIoFault = hook;
}

}  // namespace btr
