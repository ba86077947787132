// The child is traced with PTRACE_SYSCALL from the start of the work. At
// the entry of a changing call whose file lies below the folder the call
// is counted; from the n-th on its number is replaced by -1 (the kernel
// skips it) and at its exit the answer becomes -EIO.
#include "FailFromCall.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThreadPool>
#include <cerrno>
#include <cstdint>

namespace faulttest {
namespace {

std::string Link(const std::string& path) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string FdPath(pid_t pid, uint64_t fd) {
  return Link("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(int(fd)));
}

// A text of the child's memory, page by page up to its end.
std::string Text(int mem, uint64_t addr) {
  std::string out;
  while (out.size() < PATH_MAX) {
    char buf[256];
    const size_t room = 4096 - (addr % 4096);
    const ssize_t n = ::pread(mem, buf, room < sizeof buf ? room : sizeof buf, off_t(addr));
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\0') return out;
      out += buf[i];
    }
    addr += uint64_t(n);
  }
  return out;
}

// The path a call names, relative ones resolved against their folder.
std::string PathAt(pid_t pid, int mem, uint64_t dirfd, uint64_t addr) {
  const std::string p = Text(mem, addr);
  if (p.empty() || p[0] == '/') return p;
  const std::string base = int(dirfd) == AT_FDCWD ? Link("/proc/" + std::to_string(pid) + "/cwd") : FdPath(pid, dirfd);
  return base + "/" + p;
}

bool Below(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

constexpr uint64_t kCwd = uint64_t(int64_t(AT_FDCWD));

// True for a call that changes something below folder.
bool Changes(pid_t pid, int mem, const __ptrace_syscall_info& info, const std::string& folder) {
  const auto& a = info.entry.args;
  auto fd = [&](int i) { return Below(FdPath(pid, a[i]), folder); };
  auto at = [&](int dir, int path) { return Below(PathAt(pid, mem, a[dir], a[path]), folder); };
  auto path = [&](int i) { return Below(PathAt(pid, mem, kCwd, a[i]), folder); };
  switch (info.entry.nr) {
    case SYS_write:
    case SYS_pwrite64:
    case SYS_writev:
    case SYS_pwritev:
    case SYS_pwritev2:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_ftruncate:
    case SYS_fallocate:
    case SYS_sync_file_range:
    case SYS_sendfile:
      return fd(0);
    case SYS_copy_file_range:
      return fd(2);
    case SYS_openat:
      return (a[2] & (O_CREAT | O_TRUNC)) && at(0, 1);
    case SYS_open:
      return (a[1] & (O_CREAT | O_TRUNC)) && path(0);
    case SYS_creat:
    case SYS_mkdir:
    case SYS_rmdir:
    case SYS_unlink:
    case SYS_truncate:
      return path(0);
    case SYS_mkdirat:
    case SYS_unlinkat:
      return at(0, 1);
    case SYS_rename:
    case SYS_link:
      return path(0) || path(1);
    case SYS_symlink:
      return path(1);
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_linkat:
      return at(0, 1) || at(2, 3);
    case SYS_symlinkat:
      return at(1, 2);
    default:
      return false;
  }
}

}  // namespace

FaultRound FailFromCall(int n, const std::string& below, const std::function<std::string()>& work) {
  FaultRound round;
#if defined(__x86_64__)
  char real[PATH_MAX];
  const std::string folder = ::realpath(below.c_str(), real) ? std::string(real) : below;
  // The child gets this thread only: the pooled threads Qt keeps idle
  // end first, else work handed to them would wait for ever.
  QThreadPool::globalInstance()->waitForDone();
  int answer[2];
  if (::pipe2(answer, O_CLOEXEC) != 0) return round;
  const pid_t pid = fork();
  if (pid < 0) return round;
  if (pid == 0) {
    ::close(answer[0]);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    raise(SIGSTOP);
    const std::string report = work();
    for (size_t done = 0; done < report.size();) {
      const ssize_t w = ::write(answer[1], report.data() + done, report.size() - done);
      if (w <= 0) _exit(121);
      done += size_t(w);
    }
    _exit(0);
  }
  ::close(answer[1]);
  int status = 0;
  auto ended = [&] {
    if (WIFEXITED(status)) round.exitCode = WEXITSTATUS(status);
    return WIFEXITED(status) || WIFSIGNALED(status);
  };
  // The answer is read as it comes, so a long one never blocks the child.
  auto drain = [&] {
    char buf[4096];
    ssize_t r;
    while ((r = ::read(answer[0], buf, sizeof buf)) > 0) round.report.append(buf, size_t(r));
  };
  ::fcntl(answer[0], F_SETFL, O_NONBLOCK);
  if (waitpid(pid, &status, 0) != pid || ended()) {
    ::close(answer[0]);
    return round;
  }
  round.started = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  bool skipped = false;
  long signal = 0;
  for (;;) {
    drain();
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal)) != 0) break;
    signal = 0;
    if (waitpid(pid, &status, 0) != pid || ended()) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signal, passed on
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
    user_regs_struct regs{};
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && Changes(pid, mem, info, folder) && ++round.calls >= n) {
      if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) break;
      regs.orig_rax = uint64_t(-1);
      if (ptrace(PTRACE_SETREGS, pid, nullptr, &regs) != 0) break;
      skipped = true;
      ++round.failed;
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && skipped) {
      skipped = false;
      if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) break;
      regs.rax = uint64_t(-int64_t(EIO));
      if (ptrace(PTRACE_SETREGS, pid, nullptr, &regs) != 0) break;
    }
  }
  if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) == pid && !ended()) {
    }
  }
  drain();
  if (mem >= 0) ::close(mem);
  ::close(answer[0]);
#else
  (void)n;
  (void)below;
  (void)work;
#endif
  return round;
}

}  // namespace faulttest
