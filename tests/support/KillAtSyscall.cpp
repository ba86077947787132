// The child is traced from the end of its setup with PTRACE_SYSCALL; each
// stop at a system call's entry is counted.
#include "KillAtSyscall.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace killtest {

KillRound KillAtSyscall(int n, const std::function<int()>& setup, const std::function<void()>& work) {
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
  auto ended = [&] {
    if (WIFEXITED(status)) round.exitCode = WEXITSTATUS(status);
    return WIFEXITED(status) || WIFSIGNALED(status);
  };
  if (waitpid(pid, &status, 0) != pid || ended()) return round;
  round.started = true;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  long signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(signal)) != 0) break;
    signal = 0;
    if (waitpid(pid, &status, 0) != pid || ended()) return round;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signal, passed on
      continue;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0 ||
        info.op != PTRACE_SYSCALL_INFO_ENTRY)
      continue;
    if (++round.calls == n) break;
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) == pid && !ended()) {
  }
  round.killed = true;
  return round;
}

}  // namespace killtest
