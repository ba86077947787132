// Crash tests at every system call: a child process runs a piece of work
// under trace and is killed with SIGKILL, with every thread and process it
// started, on entering the n-th system call any of them makes (that call
// never runs; the calls counted in the order they reach the tracer).
// Called with n = 1, 2, ... until the work reaches its end first, the kill
// has hit every instant at which the work can touch a file or the server.
#pragma once

#include <functional>

namespace killtest {

struct KillRound {
  bool started = false;  // the child got to the work (the trace began)
  bool killed = false;   // killed at the n-th call; else the work ended
  int exitCode = -1;     // the child's exit code when it ended by itself (120: the trace refused)
  int calls = 0;         // the system calls the work made up to its end or the kill
};

// Forks a child that runs setup (untraced; a nonzero answer is its exit
// code), then work, then exits with 0; kills it at its n-th system call of
// work.
KillRound KillAtSyscall(int n, const std::function<int()>& setup, const std::function<void()>& work);

}  // namespace killtest
