// The one way to a data root. A data root is either a folder tree on this
// machine (or a share mounted on it) or a PostgreSQL database named by a
// connection address ("postgresql://server/firm"); every path below it is
// the root joined with '/' and the names below it ("<root>/ALFA/2024/X.BTR").
// Record files go through BTRCALL with such a path; everything else done on
// a data path (plain files such as the users file, pictures and layouts,
// folders: list, exists, create, copy, rename, remove) goes through the
// functions below, which pick the implementation from the path. No other
// code touches a data path with the file system.
//
// Texts are bytes: paths as the caller builds them (the local tree uses
// them as file names as they are), file contents as stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dataroot {

// True for a PostgreSQL connection address ("postgresql://", "postgres://").
bool IsServerAddress(const std::string& path);
// True when a server address carries a password in any form libpq reads
// one from (user:password@, a password parameter however written), or
// cannot be read at all: such an address is refused, passwords go in the
// standard password file of PostgreSQL (~/.pgpass) or the server's own
// authentication, never in settings or on a command line.
bool HasPassword(const std::string& address);
// base + '/' + name, keeping a server address intact (no path folding).
std::string Join(const std::string& base, const std::string& name);
// The folder holding path ("" for a root without a parent) and the last name.
std::string Parent(const std::string& path);
std::string FileName(const std::string& path);

// How an operation ended.
enum class Result {
  Ok,
  NotFound,     // no such file or folder (or its folder is missing)
  Exists,       // the target is already there
  Denied,       // permissions, or a server login refused
  Unreachable,  // the server cannot be reached
  NoTls,        // the server offers no encrypted connection
  Failed,       // any other failure (I/O, a damaged entry, a server error)
  NotPlain,     // ReadFile: a link, a folder or a device, never followed or read
  // A server root: the login's role may not read or write what it needs
  // (the administrator has not granted it).
  NoRights,
  // A server root whose database holds none of the program's tables yet,
  // and a role that may not make them.
  NotPrepared,
  // A server root whose schema the login's role may not use at all.
  NoSchema,
  // A server root: making or removing record files (a company, a year, a
  // copy of data) is the work of a login working as the data's owner, and
  // this login's role may only read and write the data.
  OwnerOnly,
};

struct Entry {
  std::string name;  // bare name, exact case
  bool folder = false;
};

// One kind of data root. The local tree is today's folders and files as
// they are; the server keeps folders and plain files as rows of its own
// tables and each record file as a table.
class DataRoot {
 public:
  virtual ~DataRoot() = default;
  virtual bool IsServer() const = 0;

  virtual bool Exists(const std::string& path) = 0;  // file or folder
  virtual bool IsFolder(const std::string& path) = 0;
  // Entries of a folder (record files among them), sorted by name.
  virtual Result List(const std::string& folder, std::vector<Entry>& out) = 0;
  // Creates a folder and the missing ones above it.
  virtual Result MakeFolder(const std::string& path) = 0;
  // A whole plain file (never through a link).
  virtual Result ReadFile(const std::string& path, std::string& bytes) = 0;
  // Replaces a plain file whole: readers see the old or the new content,
  // never a part; durable when it answers Ok. Locally the file gets mode
  // whatever the umask.
  virtual Result WriteFile(const std::string& path, const std::string& bytes, unsigned mode = 0644) = 0;
  // Renames a file (plain or record file) within the root; an existing
  // target is replaced only when replace is set.
  virtual Result Rename(const std::string& from, const std::string& to, bool replace = false) = 0;
  // Removes a file, or an empty folder.
  virtual Result Remove(const std::string& path) = 0;
  // Removes a folder with everything in it (or a file).
  virtual Result RemoveAll(const std::string& path) = 0;
  // Copies a file (plain or record file, closed) to a new name of the same
  // root; durable when it answers Ok (nothing under the new name otherwise).
  virtual Result CopyFile(const std::string& from, const std::string& to) = 0;
  // Copies a folder with everything in it to a new folder of the same root.
  virtual Result CopyFolder(const std::string& from, const std::string& to) = 0;
  // Copies the files named (plain or record files) of folder `from` to the
  // same names in folder `to` of the same root, all as one state of them:
  // on a server in one transaction that sees them as the commits before it
  // left them, whole or not at all; locally one after another, so the
  // caller holds them meanwhile (the names copied before a failure stay).
  virtual Result CopyFiles(const std::string& from, const std::vector<std::string>& names, const std::string& to) = 0;
  // Ok when this login may make and remove record files below path's root
  // (locally the file system answers each operation); on a server OwnerOnly
  // when its role may only read and write the data, or why it cannot tell.
  virtual Result MayCreate(const std::string& path) = 0;
};

// The implementation that holds path (created on first use, one per kind;
// the server one keeps a connection per address).
DataRoot& Of(const std::string& path);

// Shorthands on Of(path).
inline bool Exists(const std::string& p) { return Of(p).Exists(p); }
inline bool IsFolder(const std::string& p) { return Of(p).IsFolder(p); }
inline Result List(const std::string& p, std::vector<Entry>& out) { return Of(p).List(p, out); }
inline Result MakeFolder(const std::string& p) { return Of(p).MakeFolder(p); }
inline Result ReadFile(const std::string& p, std::string& bytes) { return Of(p).ReadFile(p, bytes); }
inline Result WriteFile(const std::string& p, const std::string& bytes, unsigned mode = 0644) {
  return Of(p).WriteFile(p, bytes, mode);
}
inline Result Rename(const std::string& from, const std::string& to, bool replace = false) {
  return Of(from).Rename(from, to, replace);
}
inline Result Remove(const std::string& p) { return Of(p).Remove(p); }
inline Result RemoveAll(const std::string& p) { return Of(p).RemoveAll(p); }
inline Result CopyFile(const std::string& from, const std::string& to) { return Of(from).CopyFile(from, to); }
inline Result CopyFolder(const std::string& from, const std::string& to) { return Of(from).CopyFolder(from, to); }
inline Result CopyFiles(const std::string& from, const std::vector<std::string>& names, const std::string& to) {
  return Of(from).CopyFiles(from, names, to);
}
inline Result MayCreate(const std::string& p) { return Of(p).MayCreate(p); }

// A mark that this process is building a folder (or working on one alone),
// for as long as the mark lives; let go however the process ends: locally
// the system's lock on the folder, on a server a lock of a session of its
// own that the server drops with the session.
class FolderHold {
 public:
  explicit FolderHold(const std::string& folder);
  ~FolderHold();
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;
  // Ok when this process holds the mark, Exists when another live process
  // does, Failed when that cannot be told (no such folder, a share without
  // locks, a server out of reach).
  Result Outcome() const { return outcome_; }

 private:
  int fd_ = -1;
  std::shared_ptr<void> session_;  // the server session holding the mark
  Result outcome_ = Result::Failed;
};
// Removes a folder with everything in it when no live process holds it
// (FolderHold): Ok when removed, Exists when a process holds it, Failed
// when that cannot be told (a share without locks, a server out of reach)
// or the removal failed.
Result RemoveUnheld(const std::string& folder);
// The program holding a folder's mark (FolderHold), as HeldBy names it
// locally; on a server "name su computer (processo pid)". Empty when none
// is known.
std::string FolderHolder(const std::string& folder);

// The program holding a local record file open (the record engine's lock)
// on this machine, as "name (processo pid)"; empty when none is known (a
// program on another machine of a shared folder) and on a server root.
std::string HeldBy(const std::string& path);
// Tests: the table of the system's locks HeldBy reads first (nullptr: the
// system's own).
void SetLockTable(const char* path);

// Copies a whole data root (every folder, plain file and record file, then
// compared record by record along every key) into another, possibly of the
// other kind: into a server root in one transaction of the server with its
// bulk path, into a folder in transactions of many records each. The
// target must be empty or absent, or hold what a copy cut off left there
// (UnfinishedCopy), which clearUnfinished removes first. Nobody may be
// working on either meanwhile; it ends with a Reset of the record engine
// (every record file of the process closed). Reports the first failure in
// `error` (Italian, for the user, never empty); a copy that fails removes
// what it wrote, or says in `error` that it could not. In the record
// engine's library.
Result CopyDataRoot(const std::string& from, const std::string& to, std::string& error, bool clearUnfinished = false);
// True when the folder `to` holds what a copy cut off left there (its
// marker file is there until the copy has been checked).
bool UnfinishedCopy(const std::string& to);

// Italian text of a result for the user, about path.
std::string Describe(Result r, const std::string& path);

}  // namespace dataroot
