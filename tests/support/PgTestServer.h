// The private PostgreSQL server of the tests. Under CTest the fixture
// "pgserver" starts one for the whole run (tools/pg-test-server.sh) and
// names its state file in ORV_PG_TEST_STATE; a test program started by
// hand starts one of its own and stops it at exit. Each test takes a
// fresh folder of the test database as its data root.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "DataRoot.h"

namespace pgtest {

inline std::string ReadState(const std::string& state) {
  std::ifstream in(state);
  std::string line;
  std::getline(in, line);
  return line;
}

// Address of the test database; "" with the reason in why when there is none.
inline const std::string& Address(std::string* why = nullptr) {
  static std::string reason;
  static const std::string address = [] {
    const char* given = std::getenv("ORV_PG_TEST_STATE");
    std::string state = given ? given : "";
    std::string line = state.empty() ? "" : ReadState(state);
    if (line.empty()) {
      // Not under CTest: a server of this process.
      static std::string own = "/tmp/orvpg-state-" + std::to_string(getpid());
      const std::string cmd = std::string("bash '") + ORV_SOURCE_DIR + "/tools/pg-test-server.sh' start " + own;
      if (std::system(cmd.c_str()) != 0) {
        reason = "the private PostgreSQL server did not start (see the messages above)";
        return std::string();
      }
      std::atexit([] {
        std::system((std::string("bash '") + ORV_SOURCE_DIR + "/tools/pg-test-server.sh' stop " + own).c_str());
      });
      line = ReadState(own);
    }
    if (line == "absent") {
      reason = "PostgreSQL server programs not installed (package postgresql): server tests skipped";
      return std::string();
    }
    return line;
  }();
  if (why) *why = reason;
  return address;
}

// A fresh, empty folder of the test database ("" when there is no server).
inline std::string FreshRoot() {
  const std::string& base = Address();
  if (base.empty()) return "";
  static int n = 0;
  const std::string root = dataroot::Join(base, "t" + std::to_string(getpid()) + "_" + std::to_string(++n));
  return dataroot::MakeFolder(root) == dataroot::Result::Ok ? root : "";
}

}  // namespace pgtest
