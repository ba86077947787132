// The child puts a seccomp filter on its own calls that hands every one
// of them to the tracer (threads and processes it starts inherit it, and
// the trace: PTRACE_O_TRACECLONE, _FORK, _VFORK), then stops itself; from
// that stop on, each call's entry, of whichever of them, is counted in the
// order they reach the tracer. One stop a call, at its entry: its exit
// does not stop. The tracer is a process of its own (TracerProcess.h)
// that waits on any child.
#include "KillAtSyscall.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "TracerProcess.h"

namespace killtest {
namespace {

// Every call of this thread, and of those it starts, stops for the tracer.
bool TraceEveryCall() {
  sock_filter f[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE)};
  sock_fprog prog{1, f};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) == 0;
}

constexpr int kNoFilter = 122;

// The round, run in the tracer process on the work's process pid, taken
// and about to stop itself: answers its figures.
std::string Trace(pid_t pid, const std::string& args) {
  KillRound round;
  int n = 0;
  if (!tracetest::FromBytes(args, &n)) return {};
  // The calls on the way to the stop are not the work's.
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, __WALL) != pid) return tracetest::Bytes(round);
    if (WIFEXITED(status)) {
      round.exitCode = WEXITSTATUS(status);
      return tracetest::Bytes(round);
    }
    if (WIFSIGNALED(status)) return tracetest::Bytes(round);
    if (WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP && (status >> 16) == 0) break;
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  }
  round.started = true;
  // Every thread and process under trace: true while its first stop (a
  // new tracee's PTRACE_EVENT_STOP) is still to come.
  std::map<pid_t, bool> tracees{{pid, false}};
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
        if (WIFEXITED(status)) round.exitCode = WEXITSTATUS(status);
        ended = true;
        // What the work started and left running goes with it.
        for (const auto& [other, fresh] : tracees) kill(other, SIGKILL);
      }
      continue;
    }
    if (!WIFSTOPPED(status)) continue;
    const int signal = WSTOPSIG(status);
    const auto it = tracees.find(t);
    if (it == tracees.end() || it->second) {
      tracees[t] = false;
      if (signal == SIGSTOP) {
        resume(t, 0);
        continue;
      }
    }
    const int event = status >> 16;
    if (signal == SIGTRAP && event != 0 && event != PTRACE_EVENT_SECCOMP) {
      // A thread or process started: it stops first, then runs traced.
      unsigned long started = 0;
      if ((event == PTRACE_EVENT_CLONE || event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK) &&
          ptrace(PTRACE_GETEVENTMSG, t, nullptr, &started) == 0 && !tracees.count(pid_t(started)))
        tracees[pid_t(started)] = true;
      resume(t, 0);
      continue;
    }
    if (signal != SIGTRAP || event != PTRACE_EVENT_SECCOMP) {
      resume(t, signal);  // the work's own signal, passed on
      continue;
    }
    if (++round.calls == n) {
      // Killed on entering the call: it never runs, nor does anything
      // after it on any thread or process of the work.
      for (const auto& [other, fresh] : tracees) kill(other, SIGKILL);
      round.killed = true;
      break;
    }
    resume(t, 0);
  }
  if (!ended || round.killed) {
    kill(pid, SIGKILL);
    while (waitpid(-1, &status, __WALL) > 0) {
    }
  }
  return tracetest::Bytes(round);
}

}  // namespace

KillRound KillAtSyscall(int n, const std::function<int()>& setup, const std::function<void()>& work) {
  KillRound round;
  const tracetest::Traced t = tracetest::RunTraced(
      Trace, tracetest::Bytes(n),
      PTRACE_O_EXITKILL | PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
          PTRACE_O_TRACEEXEC,
      setup,
      [] {
        if (!TraceEveryCall()) _exit(kNoFilter);
      },
      [&] {
        work();
        return std::string();
      });
  if (t.taken)
    tracetest::FromBytes(t.answer, &round);
  else
    round.exitCode = t.setupExit;
  return round;
}

}  // namespace killtest
