// The private PostgreSQL server of the tests, reached over TLS. Under CTest
// the fixture "pgserver" starts one for the whole run
// (tools/pg-test-server.sh) and names its state file in ORV_PG_TEST_STATE;
// a test program started by hand starts one of its own and stops it at exit. Each test takes a
// fresh folder of the test database as its data root. EndSessions has the
// server end sessions as a restart or a dropped network would.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DataRoot.h"
#include "PgServer.h"

namespace pgtest {

// Under CI (CI=true) the server tests must run: no server fails them.
inline bool Required() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}
// Skips the test for why, or fails it where the server is required
// (a GoogleTest macro: for test files only).
#define PGTEST_SKIP(why)                       \
  do {                                         \
    if (::pgtest::Required()) FAIL() << (why); \
    GTEST_SKIP() << (why);                     \
  } while (0)

inline std::string ReadState(const std::string& state) {
  std::ifstream in(state);
  std::string line;
  std::getline(in, line);
  return line;
}

// The state file of the server in use ("" before Address() or without one).
inline std::string& StateFile() {
  static std::string state;
  return state;
}

// The limits of the test programs' sessions: the program's own, with every
// wait for the server (connecting, an answer, a statement, a lock, a
// session idle in a transaction) long enough that a swamped machine
// (load average 20 and more) never fails a test for a slow answer. Set
// as soon as the test server is known; the tests of the limits set
// their own, short ones.
inline dataroot::pg::Limits SlowMachineLimits() {
  dataroot::pg::Limits l;
  l.connect = 60000;
  l.answer = 120000;
  l.lock = 60000;
  l.statement = 100000;
  l.idleInTransaction = 300000;
  return l;
}

// Address of the test database; "" with the reason in why when there is none.
inline const std::string& Address(std::string* why = nullptr) {
  static std::string reason;
  static const std::string address = [] {
    const char* given = std::getenv("ORV_PG_TEST_STATE");
    std::string state = given ? given : "";
    std::string line = state.empty() ? "" : ReadState(state);
    if (!line.empty()) StateFile() = state;
    if (line.empty()) {
      // Not under CTest: a server of this process.
      static std::string own = "/tmp/orvpg-state-" + std::to_string(getpid());
      StateFile() = own;
      // Composed with snprintf: g++ 12 sees string concatenation with the
      // source-folder literal as an out-of-bounds copy.
      static char stop[4096];
      char cmd[4096];
      std::snprintf(cmd, sizeof cmd, "bash '%s/tools/pg-test-server.sh' start %s", ORV_SOURCE_DIR, own.c_str());
      std::snprintf(stop, sizeof stop, "bash '%s/tools/pg-test-server.sh' stop %s", ORV_SOURCE_DIR, own.c_str());
      if (std::system(cmd) != 0) {
        reason = "the private PostgreSQL server did not start (see the messages above)";
        return std::string();
      }
      std::atexit([] { std::system(stop); });
      line = ReadState(own);
    }
    if (line == "absent") {
      reason = "PostgreSQL server programs not installed (package postgresql): server tests skipped";
      return std::string();
    }
    dataroot::pg::SetLimits(SlowMachineLimits());
    return line;
  }();
  if (why) *why = reason;
  return address;
}

// The self-signed certificate the test server presents ("" without one).
inline std::string ServerCertificate() {
  if (Address().empty()) return "";
  const std::string dir = ReadState(StateFile() + ".dir");
  return dir.empty() ? "" : dir + "/server.crt";
}

// A fresh, empty folder of the test database ("" when there is no server
// or it cannot be made, with the reason in why).
inline std::string FreshRoot(std::string* why = nullptr) {
  const std::string& base = Address(why);
  if (base.empty()) return "";
  static int n = 0;
  const std::string root = dataroot::Join(base, "t" + std::to_string(getpid()) + "_" + std::to_string(++n));
  const dataroot::Result made = dataroot::MakeFolder(root);
  if (made == dataroot::Result::Ok) return root;
  if (why) *why = dataroot::Describe(made, root);
  return "";
}

// Ends the server sessions with these process ids and waits until their
// processes are gone (the test server runs on this machine); false when
// it cannot be reached or one outlives 10 s.
inline bool EndSessions(const std::vector<int>& pids) {
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(Address(), why);
  if (!c) return false;
  for (int pid : pids) {
    const std::string sql = "SELECT pg_terminate_backend(" + std::to_string(pid) + ")";
    dataroot::pg::Res r(PQexec(c.get(), sql.c_str()));
    if (!dataroot::pg::Ok(r.get())) return false;
    for (int i = 0;; ++i) {
      const std::string alive = "SELECT 1 FROM pg_stat_activity WHERE pid = " + std::to_string(pid);
      dataroot::pg::Res a(PQexec(c.get(), alive.c_str()));
      if (!dataroot::pg::Ok(a.get())) return false;
      // Gone from the server's list, then the process ended (its socket closed).
      if (PQntuples(a.get()) == 0 && ::kill(pid, 0) != 0 && errno == ESRCH) break;
      if (i == 1000) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return true;
}

}  // namespace pgtest
