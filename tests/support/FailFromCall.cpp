// The child stops itself once traced, then puts a seccomp filter on its
// own calls that hands the changing ones (and opens that create or
// truncate) to the tracer; threads and processes it starts inherit both
// the trace (PTRACE_O_TRACECLONE, _TRACEFORK, _TRACEVFORK) and the filter.
// At such a stop a call whose file lies below the folder is counted; from
// the n-th on its number becomes -1 (the kernel skips it) and its answer
// -EIO. The tracer is a process of its own (TracerProcess.h) with no
// child, so it waits on any: a process the work starts is followed
// wherever it goes (a process group or session of its own).
#include "FailFromCall.h"

#include "TracerProcess.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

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

// A text of the thread's memory, page by page up to its end.
std::string Text(pid_t pid, uint64_t addr) {
  std::string out;
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return out;
  while (out.size() < PATH_MAX) {
    char buf[256];
    const size_t room = 4096 - (addr % 4096);
    const ssize_t n = ::pread(mem, buf, room < sizeof buf ? room : sizeof buf, off_t(addr));
    if (n <= 0) break;
    size_t i = 0;
    while (i < size_t(n) && buf[i] != '\0') out += buf[i++];
    if (i < size_t(n)) break;
    addr += uint64_t(n);
  }
  ::close(mem);
  return out;
}

// The path a call names, relative ones resolved against their folder.
std::string PathAt(pid_t pid, uint64_t dirfd, uint64_t addr) {
  const std::string p = Text(pid, addr);
  if (p.empty() || p[0] == '/') return p;
  const std::string base = int(dirfd) == AT_FDCWD ? Link("/proc/" + std::to_string(pid) + "/cwd") : FdPath(pid, dirfd);
  return base + "/" + p;
}

bool Below(const std::string& path, const std::string& folder) {
  return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

constexpr uint64_t kCwd = uint64_t(int64_t(AT_FDCWD));
constexpr uint32_t kCreates = O_CREAT | O_TRUNC;

// The calls handed to the tracer, but for open and openat (only those that
// create or truncate).
constexpr long kChanging[] = {
    SYS_write,     SYS_pwrite64,  SYS_writev,          SYS_pwritev,  SYS_pwritev2,        SYS_fsync,  SYS_fdatasync,
    SYS_ftruncate, SYS_fallocate, SYS_sync_file_range, SYS_sendfile, SYS_copy_file_range, SYS_creat,  SYS_mkdir,
    SYS_rmdir,     SYS_unlink,    SYS_truncate,        SYS_mkdirat,  SYS_unlinkat,        SYS_rename, SYS_link,
    SYS_symlink,   SYS_renameat,  SYS_renameat2,       SYS_linkat,   SYS_symlinkat};

struct Call {
  uint64_t nr;
  uint64_t args[6];
};

// True for a call that changes something below folder.
bool Changes(pid_t pid, const Call& c, const std::string& folder) {
  const auto& a = c.args;
  auto fd = [&](int i) { return Below(FdPath(pid, a[i]), folder); };
  auto at = [&](int dir, int path) { return Below(PathAt(pid, a[dir], a[path]), folder); };
  auto path = [&](int i) { return Below(PathAt(pid, kCwd, a[i]), folder); };
  switch (c.nr) {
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
      return (a[2] & kCreates) && at(0, 1);
    case SYS_open:
      return (a[1] & kCreates) && path(0);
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

// The filter of the traced child: its x86-64 changing calls stop it for
// the tracer, every other call runs untraced.
bool FilterChangingCalls() {
  std::vector<sock_filter> f;
  std::vector<std::pair<size_t, bool>> toTrace;  // jumps to patch: (at, on true)
  std::vector<std::pair<size_t, bool>> toAllow;
  auto load = [&](uint32_t offset) { f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset)); };
  const uint32_t nr = offsetof(seccomp_data, nr);
  auto argLow = [](int i) { return uint32_t(offsetof(seccomp_data, args) + 8 * i); };  // little-endian
  load(offsetof(seccomp_data, arch));
  toAllow.push_back({f.size(), false});
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 0, 0));
  for (const auto& [call, arg] : {std::pair<long, int>{SYS_openat, 2}, {SYS_open, 1}}) {
    load(nr);
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(call), 0, 2));
    load(argLow(arg));
    toTrace.push_back({f.size(), true});
    toAllow.push_back({f.size(), false});
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kCreates, 0, 0));
  }
  load(nr);
  for (long call : kChanging) {
    toTrace.push_back({f.size(), true});
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(call), 0, 0));
  }
  const size_t allow = f.size();
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const size_t trace = f.size();
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
  for (const auto& [at, onTrue] : toTrace) (onTrue ? f[at].jt : f[at].jf) = uint8_t(trace - at - 1);
  for (const auto& [at, onTrue] : toAllow) (onTrue ? f[at].jt : f[at].jf) = uint8_t(allow - at - 1);
  sock_fprog prog{uint16_t(f.size()), f.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) == 0;
}

constexpr int kNoFilter = 122;

bool gSyncsAreTraced = false;

// The folder the work makes to tell the tracer that the disk heals: never
// made, and never counted.
constexpr const char* kHealed = "/.orv-disk-healed";

#if defined(__x86_64__)
// The round's figures, as the tracer process hands them back (the work's
// report comes from the work's process).
struct Figures {
  bool started;
  int exitCode, calls, failed, threads, callsElsewhere, failedElsewhere;
  long firstFailedCall;
  bool firstFailedElsewhere;
};

// The round's arguments, as the tracer process gets them (the folder
// follows them).
struct Arguments {
  int n;
  int syncMicros;
};

// The round, run in the tracer process on the work's process pid, taken
// and about to stop itself: answers its figures.
std::string Trace(pid_t pid, const std::string& args) {
  Arguments a{};
  std::string folder;
  if (!tracetest::FromBytes(args, &a, &folder)) return {};
  const int n = a.n;
  FaultRound round;
  auto figures = [&] {
    const Figures f{round.started,         round.exitCode,        round.calls,
                    round.failed,          round.threads,         round.callsElsewhere,
                    round.failedElsewhere, round.firstFailedCall, round.firstFailedElsewhere};
    return tracetest::Bytes(f);
  };
  int status = 0;
  if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) {
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, __WALL);
    }
    return figures();
  }
  round.started = true;
  // Every thread and process under trace: true while its first stop
  // (a new tracee's PTRACE_EVENT_STOP) is still to come.
  std::map<pid_t, bool> tracees{{pid, false}};
  // Every one ever traced, counted once: a short thread may stop and end
  // before the tracer takes its starter's event naming it.
  std::set<pid_t> seen{pid};
  bool healed = false;
  round.threads = 1;
  auto resume = [](pid_t t, int signal) { ptrace(PTRACE_CONT, t, nullptr, reinterpret_cast<void*>(long(signal))); };
  resume(pid, 0);
  bool ended = false;
  while (!tracees.empty()) {
    const pid_t t = waitpid(-1, &status, __WALL);
    if (t < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      tracees.erase(t);
      if (t == pid) {
        round.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ended = true;
        // What the work started and left running goes with it.
        for (const auto& [other, fresh] : tracees) kill(other, SIGKILL);
      }
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    const int signal = WSTOPSIG(status);
    const int event = status >> 16;
    const auto it = tracees.find(t);
    if (it == tracees.end() || it->second) {
      // A new thread or process, stopped before (or after) its starter's
      // event names it.
      if (seen.insert(t).second) ++round.threads;
      tracees[t] = false;
      if (signal == SIGSTOP) {
        resume(t, 0);
        continue;
      }
    }
    if (signal != SIGTRAP || event == 0) {
      resume(t, signal);  // the work's own signal, passed on
      continue;
    }
    if (event == PTRACE_EVENT_CLONE || event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK) {
      unsigned long started = 0;
      if (ptrace(PTRACE_GETEVENTMSG, t, nullptr, &started) == 0 && seen.insert(pid_t(started)).second) {
        tracees[pid_t(started)] = true;
        ++round.threads;
      }
    } else if (event == PTRACE_EVENT_SECCOMP) {
      user_regs_struct regs{};
      if (ptrace(PTRACE_GETREGS, t, nullptr, &regs) == 0) {
        const Call call{regs.orig_rax, {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9}};
        const bool heal = (call.nr == SYS_mkdir && PathAt(t, kCwd, call.args[0]) == folder + kHealed) ||
                          (call.nr == SYS_mkdirat && PathAt(t, call.args[0], call.args[1]) == folder + kHealed);
        if (heal) {
          healed = true;
          regs.orig_rax = uint64_t(-1);
          regs.rax = 0;
          ptrace(PTRACE_SETREGS, t, nullptr, &regs);
          resume(t, 0);
          continue;
        }
        const bool changes = Changes(t, call, folder);
        if (changes) {
          ++round.calls;
          if (t != pid) ++round.callsElsewhere;
        }
        if (changes && !healed && round.calls >= n) {
          regs.orig_rax = uint64_t(-1);
          regs.rax = uint64_t(-int64_t(EIO));
          if (ptrace(PTRACE_SETREGS, t, nullptr, &regs) == 0) {
            if (round.failed++ == 0) {
              round.firstFailedCall = long(call.nr);
              round.firstFailedElsewhere = t != pid;
            }
            if (t != pid) ++round.failedElsewhere;
          }
        } else if (call.nr == SYS_fsync || call.nr == SYS_fdatasync) {
          // The disk's wait, and the answer of a sync that reached it.
          if (a.syncMicros > 0) ::usleep(useconds_t(a.syncMicros));
          regs.orig_rax = uint64_t(-1);
          regs.rax = FdPath(t, call.args[0]).empty() ? uint64_t(-int64_t(EBADF)) : 0;
          ptrace(PTRACE_SETREGS, t, nullptr, &regs);
        }
      }
    }
    resume(t, 0);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    for (const auto& [other, fresh] : tracees) kill(other, SIGKILL);
    while (waitpid(-1, &status, __WALL) > 0) {
    }
  }
  if (round.exitCode == kNoFilter && round.calls == 0) round.started = false;
  return figures();
}
#endif

}  // namespace

bool SyncsAreTraced() { return gSyncsAreTraced; }

bool Heal(const std::string& below) {
  if (!gSyncsAreTraced) return false;
  char real[PATH_MAX];
  const std::string folder = ::realpath(below.c_str(), real) ? std::string(real) : below;
  return ::mkdir((folder + kHealed).c_str(), 0700) == 0;
}

FaultRound FailFromCall(int n, const std::string& below, const std::function<std::string()>& work,
                        const FaultDisk& disk) {
  FaultRound round;
#if defined(__x86_64__)
  char real[PATH_MAX];
  const std::string folder = ::realpath(below.c_str(), real) ? std::string(real) : below;
  // The child gets this thread only: the pooled threads Qt keeps idle
  // end first, else work handed to them would wait for ever.
  QThreadPool::globalInstance()->waitForDone();
  tracetest::detail::HeapOnHugePages();
  const tracetest::Traced t = tracetest::RunTraced(
      Trace, tracetest::Bytes(Arguments{n, disk.syncMicros}) + folder,
      PTRACE_O_EXITKILL | PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
          PTRACE_O_TRACEEXEC,
      [] { return 0; }, [] {},
      [&] {
        if (!FilterChangingCalls()) _exit(kNoFilter);
        gSyncsAreTraced = true;
        return work();
      });
  round.report = t.output;
  Figures f{};
  if (!t.taken || !tracetest::FromBytes(t.answer, &f)) return round;
  round.started = f.started;
  round.exitCode = f.exitCode;
  round.calls = f.calls;
  round.failed = f.failed;
  round.threads = f.threads;
  round.callsElsewhere = f.callsElsewhere;
  round.failedElsewhere = f.failedElsewhere;
  round.firstFailedCall = f.firstFailedCall;
  round.firstFailedElsewhere = f.firstFailedElsewhere;
  // The round after the last call of a sweep from 1: what the sweep tried.
  if (round.started && round.failed == 0 && n == round.calls + 1)
    std::printf("every point tried: %d changing calls below %s, %d of them on %d other threads and processes\n",
                round.calls, folder.c_str(), round.callsElsewhere, round.threads - 1);
#else
  (void)n;
  (void)below;
  (void)work;
  (void)disk;
#endif
  return round;
}

}  // namespace faulttest
