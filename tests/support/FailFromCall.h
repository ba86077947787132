// A disk that keeps failing, for tests: a child process runs a piece of
// work under trace (TracerProcess.h), and every system call of it that
// changes a file or folder below a given folder (writes, syncs,
// truncates, creations, renames, links, removals) fails with EIO from the
// n-th such call on (the call never runs). Every thread and process the
// work starts is traced too, wherever it goes (a process group or session
// of its own), so the calls of the engine's commit threads are counted and
// failed like the work's own (in the order they reach the tracer). Called
// with n = 1, 2, ... until the work makes fewer such calls than n, every
// point from which a disk can stop working has been tried (that round
// prints how many there were, and how many on other threads). x86-64 only
// (elsewhere the round does not start). The child is forked from this
// thread alone: call it while no thread of the test's own runs. The work's
// process times its own syncs: its first commit of several files already
// goes on the engine's threads.
#pragma once

#include <functional>
#include <string>

namespace faulttest {

struct FaultRound {
  bool started = false;               // the child got to the work (the trace began)
  int exitCode = -1;                  // the child's exit code (-1: killed by a signal)
  int calls = 0;                      // the changing calls below the folder the work asked for
  int failed = 0;                     // of which failed
  std::string report;                 // what the work answered
  int threads = 0;                    // threads and processes the work ran on, its own included
  int callsElsewhere = 0;             // of the calls, those of another thread or process
  int failedElsewhere = 0;            // of which failed
  long firstFailedCall = -1;          // the first failed: its system call number
  bool firstFailedElsewhere = false;  // and whether another thread or process made it
};

struct FaultDisk {
  // Each sync of the work (fsync, fdatasync of any file) that does not
  // fail is answered by the tracer after this wait, as on a disk, without
  // reaching one: the engine then commits several files at once on threads.
  int syncMicros = 200;
};

// True in the child of a round: the test programs' syncs (TestMain.cpp),
// which elsewhere only check their descriptor, are then system calls the
// tracer sees.
bool SyncsAreTraced();

// In the work of a round: the disk heals, no call fails from here on (a
// retry in the same program then meets a sound disk). below is the folder
// given to FailFromCall; false outside a round.
bool Heal(const std::string& below);

// Forks a child that runs work under trace and hands back its answer.
FaultRound FailFromCall(int n, const std::string& below, const std::function<std::string()>& work,
                        const FaultDisk& disk = {});

}  // namespace faulttest
