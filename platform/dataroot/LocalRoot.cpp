// The local data root: folders and files on this machine or a mounted
// share, exactly as they are.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "DataRoot.h"

namespace dataroot {

DataRoot& LocalRoot();
// PgRoot.cpp: a folder's mark on a server (null with why unless Ok), and
// who holds it.
std::shared_ptr<void> HoldOnServer(const std::string& folder, Result& why);
std::string HolderOnServer(const std::string& folder);

namespace {

namespace fs = std::filesystem;

Result FromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return Result::NotFound;
    case EEXIST:
    case ENOTEMPTY:
      return Result::Exists;
    case EACCES:
    case EPERM:
    case EROFS:
      return Result::Denied;
    default:
      return Result::Failed;
  }
}

Result FromCode(const std::error_code& ec) { return ec ? FromErrno(ec.value()) : Result::Ok; }

// Makes a change of the names in path's folder durable.
bool SyncFolder(const std::string& path) {
  const std::string folder = Parent(path).empty() ? "." : Parent(path);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = ::fsync(dir) == 0;
  ::close(dir);
  return ok;
}

class Local final : public DataRoot {
 public:
  bool IsServer() const override { return false; }

  bool Exists(const std::string& path) override {
    std::error_code ec;
    return fs::exists(path, ec);
  }

  bool IsFolder(const std::string& path) override {
    std::error_code ec;
    return fs::is_directory(path, ec);
  }

  Result List(const std::string& folder, std::vector<Entry>& out) override {
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return FromCode(ec);
    for (; it != end; it.increment(ec)) {
      if (ec) return FromCode(ec);
      std::error_code ec2;
      out.push_back({it->path().filename().string(), it->is_directory(ec2)});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return Result::Ok;
  }

  Result MakeFolder(const std::string& path) override {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) return FromCode(ec);
    return fs::is_directory(path, ec) ? Result::Ok : Result::Exists;
  }

  Result ReadFile(const std::string& path, std::string& bytes) override {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? Result::NotPlain : FromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return Result::NotPlain;
    }
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int e = errno;
        ::close(fd);
        return FromErrno(e);
      }
      if (n == 0) break;
      bytes.append(buf, size_t(n));
    }
    ::close(fd);
    return Result::Ok;
  }

  // Written aside under a fresh name, synced, then renamed over the file.
  Result WriteFile(const std::string& path, const std::string& bytes, unsigned mode) override {
    std::random_device rd;
    const std::string tmp = path + ".tmp-" + std::to_string(rd()) + std::to_string(rd());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (fd < 0) return FromErrno(errno);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += size_t(n);
    }
    ok = ok && ::fchmod(fd, mode_t(mode)) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
      int e = errno;
      ::unlink(tmp.c_str());
      return ok ? FromErrno(e) : Result::Failed;
    }
    return SyncFolder(path) ? Result::Ok : Result::Failed;
  }

  Result Rename(const std::string& from, const std::string& to, bool replace) override {
    if (replace) {
      if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
    } else if (::link(from.c_str(), to.c_str()) == 0) {
      // A file: the new name fails at once when taken.
      if (::unlink(from.c_str()) != 0) {
        const int e = errno;
        ::unlink(to.c_str());
        return FromErrno(e);
      }
    } else if (errno == EPERM || errno == EXDEV) {
      // A folder (no hard links): checked, then renamed.
      struct stat st;
      if (::lstat(to.c_str(), &st) == 0) return Result::Exists;
      if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
    } else {
      return FromErrno(errno);
    }
    return SyncFolder(to) && SyncFolder(from) ? Result::Ok : Result::Failed;
  }

  Result Remove(const std::string& path) override {
    if (::remove(path.c_str()) != 0) return FromErrno(errno);
    return SyncFolder(path) ? Result::Ok : Result::Failed;
  }

  Result RemoveAll(const std::string& path) override {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return Result::NotFound;
    fs::remove_all(path, ec);
    return FromCode(ec);
  }

  Result CopyFile(const std::string& from, const std::string& to) override {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return Result::Exists;
    if (!fs::is_regular_file(from, ec)) return ec ? FromCode(ec) : Result::NotPlain;
    fs::copy_file(from, to, ec);
    if (ec) {
      std::error_code gone;
      if (ec.value() != EEXIST) fs::remove(to, gone);
      return FromCode(ec);
    }
    // Durable before it answers: the copy's bytes and its name.
    const int fd = ::open(to.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (!ok || !SyncFolder(to)) {
      ::unlink(to.c_str());
      return Result::Failed;
    }
    return Result::Ok;
  }

  Result CopyFiles(const std::string& from, const std::vector<std::string>& names, const std::string& to) override {
    for (const std::string& n : names)
      if (const Result r = CopyFile(Join(from, n), Join(to, n)); r != Result::Ok) return r;
    return Result::Ok;
  }

  Result CopyFolder(const std::string& from, const std::string& to) override {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return Result::NotFound;
    if (fs::exists(to, ec)) return Result::Exists;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    return FromCode(ec);
  }

  Result MayCreate(const std::string&) override { return Result::Ok; }
};

}  // namespace

FolderHold::FolderHold(const std::string& folder) {
  if (IsServerAddress(folder)) {
    session_ = HoldOnServer(folder, outcome_);
    return;
  }
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    outcome_ = errno == EWOULDBLOCK ? Result::Exists : Result::Failed;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  outcome_ = Result::Ok;
}

FolderHold::~FolderHold() {
  if (fd_ >= 0) ::close(fd_);
}

Result RemoveUnheld(const std::string& folder) {
  if (IsServerAddress(folder)) {
    Result held = Result::Failed;
    // Held here while it goes: a process starting on it now finds it held.
    const std::shared_ptr<void> session = HoldOnServer(folder, held);
    if (held != Result::Ok) return held == Result::Exists ? Result::Exists : Result::Failed;
    const Result r = Of(folder).RemoveAll(folder);
    return r == Result::Ok || r == Result::NotFound ? Result::Ok : Result::Failed;
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno) == Result::NotFound ? Result::Ok : Result::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? Result::Exists : Result::Failed;
  }
  // Held here while it goes: a process starting on it now finds it locked.
  const Result r = LocalRoot().RemoveAll(folder);
  ::close(fd);
  return r == Result::Ok || r == Result::NotFound ? Result::Ok : Result::Failed;
}

namespace {

std::string gLockTable = "/proc/locks";

// The owner of a lock line: "1: FLOCK  ADVISORY  WRITE 4242 08:01:131 0 EOF"
// (device numbers in hex; a waiting lock has "->" after the number) when
// it is a whole-file lock on the inode; 0 otherwise; the owner negated when
// the inode is of another device (some file systems show other numbers
// there).
long FlockOwner(const std::string& line, const struct stat& st) {
  std::istringstream in(line);
  std::string n, kind, advisory, mode, owner, id;
  if (!(in >> n >> kind >> advisory >> mode >> owner >> id) || kind != "FLOCK") return 0;
  unsigned maj = 0, min = 0;
  unsigned long long ino = 0;
  if (std::sscanf(id.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3 || ino != st.st_ino) return 0;
  return maj == major(st.st_dev) && min == minor(st.st_dev) ? std::atol(owner.c_str()) : -std::atol(owner.c_str());
}

// From the system's table of locks, which shows every user's programs.
// Read a page at a time, it skips a line when a lock before it goes in
// between, so a holder may be missing from it. soloInode: the first owner
// of a lock on the inode alone.
long OwnerInLockTable(const struct stat& st, long& soloInode) {
  std::ifstream locks(gLockTable);
  std::string line;
  while (std::getline(locks, line)) {
    const long o = FlockOwner(line, st);
    if (o > 0) return o;
    if (o < 0 && soloInode == 0) soloInode = -o;
  }
  return 0;
}

// From the open files of the programs this one may look into: a program
// that keeps the file locked is always met, whatever others do meanwhile.
long OwnerAmongOpenFiles(const struct stat& st) {
  std::error_code ec;
  for (fs::directory_iterator p("/proc", ec), end; !ec && p != end; p.increment(ec)) {
    const std::string pid = p->path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ecFd;
    for (fs::directory_iterator fd("/proc/" + pid + "/fd", ecFd); !ecFd && fd != end; fd.increment(ecFd)) {
      struct stat o;
      if (::stat(fd->path().c_str(), &o) != 0 || o.st_ino != st.st_ino || o.st_dev != st.st_dev) continue;
      std::ifstream info("/proc/" + pid + "/fdinfo/" + fd->path().filename().string());
      std::string line;
      while (std::getline(info, line))
        if (line.rfind("lock:", 0) == 0)
          if (const long owner = FlockOwner(line.substr(5), st); owner != 0) return std::labs(owner);
    }
  }
  return 0;
}

}  // namespace

void SetLockTable(const char* path) { gLockTable = path ? path : "/proc/locks"; }

std::string HeldBy(const std::string& path) {
  struct stat st;
  if (IsServerAddress(path) || ::stat(path.c_str(), &st) != 0) return {};
  long soloInode = 0;
  long pid = OwnerInLockTable(st, soloInode);
  if (pid == 0) pid = OwnerAmongOpenFiles(st);
  if (pid == 0) pid = soloInode;
  if (pid <= 0 || pid == long(::getpid())) return {};
  std::string nome;
  std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), nome);
  // Said to the user: printable ASCII only.
  nome.erase(std::remove_if(nome.begin(), nome.end(), [](char c) { return c < 0x20 || c > 0x7e; }), nome.end());
  return (nome.empty() ? std::string("un programma") : nome) + " (processo " + std::to_string(pid) + ")";
}

std::string FolderHolder(const std::string& folder) {
  return IsServerAddress(folder) ? HolderOnServer(folder) : HeldBy(folder);
}

DataRoot& LocalRoot() {
  static Local local;
  return local;
}

}  // namespace dataroot
