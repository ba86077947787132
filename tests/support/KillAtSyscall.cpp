// The child is traced from the end of its setup with PTRACE_SYSCALL, and
// so is every thread and process it starts (PTRACE_O_TRACECLONE, _FORK,
// _VFORK); each stop at a system call's entry, of whichever of them, is
// counted in the order they reach the tracer. The tracer is a process of
// its own (TracerProcess.h) that waits on any child.
#include "KillAtSyscall.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "TracerProcess.h"

namespace killtest {
namespace {

// The round, run in the tracer process.
KillRound Trace(int n, const std::function<int()>& setup, const std::function<void()>& work) {
  KillRound round;
  const pid_t pid = fork();
  if (pid < 0) return round;
  if (pid == 0) {
    if (const int code = setup()) _exit(code);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    raise(SIGSTOP);
    work();
    _exit(0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    if (WIFEXITED(status)) round.exitCode = WEXITSTATUS(status);
    return round;
  }
  round.started = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
             PTRACE_O_TRACEEXEC);
  // Every thread and process under trace: true while its first stop (the
  // SIGSTOP of a new tracee) is still to come.
  std::map<pid_t, bool> tracees{{pid, false}};
  auto resume = [](pid_t t, int signal) { ptrace(PTRACE_SYSCALL, t, nullptr, reinterpret_cast<void*>(long(signal))); };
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
    if (signal == SIGTRAP && event != 0) {
      // A thread or process started: it stops first, then runs traced.
      unsigned long started = 0;
      if ((event == PTRACE_EVENT_CLONE || event == PTRACE_EVENT_FORK || event == PTRACE_EVENT_VFORK) &&
          ptrace(PTRACE_GETEVENTMSG, t, nullptr, &started) == 0 && !tracees.count(pid_t(started)))
        tracees[pid_t(started)] = true;
      resume(t, 0);
      continue;
    }
    if (signal != (SIGTRAP | 0x80)) {
      resume(t, signal);  // the work's own signal, passed on
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, t, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
        info.op == PTRACE_SYSCALL_INFO_ENTRY && ++round.calls == n) {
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
  return round;
}

}  // namespace

KillRound KillAtSyscall(int n, const std::function<int()>& setup, const std::function<void()>& work) {
  KillRound round;
  const std::string bytes = tracetest::InTracerProcess([&] { return tracetest::Bytes(Trace(n, setup, work)); });
  tracetest::FromBytes(bytes, &round);
  return round;
}

}  // namespace killtest
