// The tracer of the crash and fault tests runs in a process of its own,
// made once per test case (at its first round) and kept for its rounds:
// each round's work runs in a child of the test, which that process takes
// under trace (PTRACE_SEIZE). The tracer has no child, so it waits on any
// (waitpid(-1)) and meets every thread and process it traces, wherever
// they go (another process group, a session of their own), and never one
// of the test's own children. Made once, it never copies the test's pages
// again: a round forks the test once, for the work. The test program ends
// it (EndTracer) at the end of each case, so its time counts in the case.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace tracetest {

// What the tracer process runs for a round: the work's process, taken and
// about to stop itself (SIGSTOP) before the work, and the round's
// arguments; answers the round's figures. A plain function: the tracer is
// a fork of the test and runs the same code.
using TraceFn = std::string (*)(pid_t work, const std::string& args);

struct Traced {
  bool taken = false;  // the tracer took the work's process
  int setupExit = -1;  // when not: its setup's nonzero answer, 120 the trace refused, -1 not started
  std::string answer;  // what the trace answered
  std::string output;  // what the work's process wrote back (its work's answer)
};

namespace detail {

inline bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t w = ::write(fd, p + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

inline bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t r = ::read(fd, p + done, size - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += size_t(r);
  }
  return true;
}

// On the tracer's socket: a peer gone is an error, not a signal.
inline bool SendAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t w = ::send(fd, p + done, size - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += size_t(w);
  }
  return true;
}

inline std::string ReadToEnd(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    out.append(buf, size_t(r));
  }
  return out;
}

struct Request {
  TraceFn trace;
  pid_t work;
  unsigned long options;  // of PTRACE_SEIZE
  int cpu;                // where the round runs (-1: anywhere)
  uint32_t args;          // bytes of arguments that follow
};

// The tracer process of this process (pid 0: none yet).
struct Server {
  pid_t pid = 0;
  int socket = -1;
  pid_t owner = 0;  // the process that made it (a child of the test makes its own)
};
inline Server& TheServer() {
  static Server s;
  return s;
}

// Keeps this process on cpu. A round runs on one processor, its work and
// its tracer taking turns there: the work's memory is then in no other
// processor's cache of addresses, so its copies on write (a fork's pages
// written) clear no other's, and each stop wakes the tracer where it is.
// Those clearings are waited for, longer the busier the machine.
inline void OnCpu(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  ::sched_setaffinity(0, sizeof set, &set);
}

// Puts this process's heap on huge pages (2 MB), where the kernel allows
// them. A fork write-protects every page of the test process, and each
// page the test then writes faults once more (as does each page the
// round's work writes, copied): on huge pages the test's faults are one
// per 2 MB, and the fork copies one entry per 2 MB. Call it before each
// round's fork: the heap grows between rounds. It allocates nothing, so
// the heap the work finds is as it was; the work's changing calls stay
// the same, but not every one of its calls: a fault sweep may use it, a
// sweep over every system call may not (measured: its count moved by one).
inline void HeapOnHugePages() {
  constexpr int kCollapse = 25;  // MADV_COLLAPSE (Linux 6.1), unknown to older headers
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char buf[8192];
  size_t held = 0;
  for (;;) {
    const ssize_t r = ::read(maps, buf + held, sizeof buf - held);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    held += size_t(r);
    size_t from = 0;
    for (char* nl; (nl = static_cast<char*>(std::memchr(buf + from, '\n', held - from)));) {
      *nl = '\0';
      const char* line = buf + from;
      from = size_t(nl - buf) + 1;
      unsigned long lo = 0, hi = 0;
      if (!std::strstr(line, "[heap]") || std::sscanf(line, "%lx-%lx", &lo, &hi) != 2) continue;
      ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
      const uintptr_t a = (lo + kHuge - 1) & ~(kHuge - 1), b = hi & ~(kHuge - 1);
      if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, kCollapse);
    }
    std::memmove(buf, buf + from, held - from);
    held -= from;
    if (held == sizeof buf) held = 0;  // a line longer than the buffer: not the heap's
  }
  ::close(maps);
}

[[noreturn]] inline void Serve(int socket, pid_t owner) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != owner) _exit(0);
  // Nothing of the test's stays open here but the output.
  if (socket > 3) ::close_range(3, unsigned(socket) - 1, 0);
  ::close_range(unsigned(socket) + 1, ~0U, 0);
  for (;;) {
    Request r{};
    if (!ReadAll(socket, &r, sizeof r)) _exit(0);
    std::string args(r.args, '\0');
    if (!ReadAll(socket, args.data(), args.size())) _exit(0);
    OnCpu(r.cpu);
    const char taken = ::ptrace(PTRACE_SEIZE, r.work, nullptr, reinterpret_cast<void*>(r.options)) == 0 ? 't' : 'n';
    if (!SendAll(socket, &taken, 1)) _exit(0);
    std::string answer;
    if (taken == 't') answer = r.trace(r.work, args);
    const uint32_t size = uint32_t(answer.size());
    if (!SendAll(socket, &size, sizeof size) || !SendAll(socket, answer.data(), answer.size())) _exit(0);
  }
}

// The tracer process, made if there is none of this process.
inline Server& Tracer() {
  Server& s = TheServer();
  if (s.pid > 0 && s.owner == ::getpid()) return s;
  if (s.owner != ::getpid() && s.socket >= 0) ::close(s.socket);  // the parent's, inherited
  s = {};
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return s;
  const pid_t owner = ::getpid();
  std::fflush(nullptr);  // nothing buffered twice
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pair[0]);
    Serve(pair[1], owner);
  }
  ::close(pair[1]);
  if (pid < 0) {
    ::close(pair[0]);
    return s;
  }
  s = {pid, pair[0], owner};
  return s;
}

}  // namespace detail

// Ends this process's tracer process, if any, and waits for it.
inline void EndTracer() {
  detail::Server& s = detail::TheServer();
  if (s.pid > 0 && s.owner == ::getpid()) {
    ::close(s.socket);
    ::kill(s.pid, SIGKILL);
    int status = 0;
    while (::waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  s = {};
}

// A round: forks the work's process from this one; it runs setup
// (untraced; a nonzero answer is its exit code), is taken by the tracer
// process with options, runs beforeStop, stops itself (SIGSTOP), then runs
// work and exits with 0, its answer written back. The tracer process runs
// trace meanwhile. Call it while no thread of the test's own runs: the
// child gets this thread only.
inline Traced RunTraced(TraceFn trace, const std::string& args, unsigned long options,
                        const std::function<int()>& setup, const std::function<void()>& beforeStop,
                        const std::function<std::string()>& work) {
  Traced t;
  detail::Server& server = detail::Tracer();
  if (server.pid <= 0) return t;
  int ready[2], go[2], out[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return t;
  if (::pipe2(go, O_CLOEXEC) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return t;
  }
  if (::pipe2(out, O_CLOEXEC) != 0) {
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    return t;
  }
  // The work's process is born on the round's processor (set before the
  // fork: its memory never reaches another processor's cache).
  const int cpu = ::sched_getcpu();
  cpu_set_t anywhere;
  const bool pinned = ::sched_getaffinity(0, sizeof anywhere, &anywhere) == 0;
  if (pinned) detail::OnCpu(cpu);
  std::fflush(nullptr);  // nothing buffered twice
  const pid_t pid = ::fork();
  if (pinned && pid != 0) ::sched_setaffinity(0, sizeof anywhere, &anywhere);
  if (pid == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    ::close(out[0]);
    ::close(server.socket);
    ::prctl(PR_SET_PTRACER, server.pid);  // where a security module asks for it
    if (const int code = setup()) _exit(code);
    char c = 'r';
    if (!detail::WriteAll(ready[1], &c, 1)) _exit(120);
    ::close(ready[1]);
    if (!detail::ReadAll(go[0], &c, 1) || c != 'g') _exit(120);
    ::close(go[0]);
    beforeStop();
    ::raise(SIGSTOP);
    const std::string answer = work();
    if (!detail::WriteAll(out[1], answer.data(), answer.size())) _exit(121);
    _exit(0);
  }
  ::close(ready[1]);
  ::close(go[0]);
  ::close(out[1]);
  auto reap = [&] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  };
  char c = 0;
  const bool atGo = pid > 0 && detail::ReadAll(ready[0], &c, 1);  // the setup done
  ::close(ready[0]);
  bool answers = true;  // the tracer process
  if (atGo) {
    const detail::Request r{trace, pid, options, cpu, uint32_t(args.size())};
    answers = detail::SendAll(server.socket, &r, sizeof r) &&
              detail::SendAll(server.socket, args.data(), args.size()) && detail::ReadAll(server.socket, &c, 1);
    t.taken = answers && c == 't';
  }
  if (!t.taken) {
    ::close(go[1]);
    ::close(out[0]);
    if (pid > 0) {
      if (atGo) ::kill(pid, SIGKILL);
      const int status = reap();
      t.setupExit = atGo ? 120 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (!answers) EndTracer();  // made again at the next round
    return t;
  }
  c = 'g';
  detail::WriteAll(go[1], &c, 1);
  ::close(go[1]);
  // The work's answer as it comes, so a long one never blocks it; it ends
  // when the work's processes have all ended.
  t.output = detail::ReadToEnd(out[0]);
  ::close(out[0]);
  uint32_t size = 0;
  if (detail::ReadAll(server.socket, &size, sizeof size)) {
    t.answer.assign(size, '\0');
    if (!detail::ReadAll(server.socket, t.answer.data(), size)) t.answer.clear();
  } else {
    EndTracer();
  }
  reap();
  return t;
}

// A plain struct as bytes, and back from the front of bytes (false when
// too short); what follows it is left in rest.
template <class T>
std::string Bytes(const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool FromBytes(const std::string& bytes, T* v, std::string* rest = nullptr) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (bytes.size() < sizeof *v) return false;
  std::memcpy(v, bytes.data(), sizeof *v);
  if (rest) *rest = bytes.substr(sizeof *v);
  return true;
}

}  // namespace tracetest
