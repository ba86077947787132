// The server folder a server benchmark works in: a folder of its own on the
// server ORV_BENCH_PG names, or on a private test server started for the
// run. Empty when neither can be had.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "DataRoot.h"
#include "PgTestServer.h"

inline std::string BenchServerRoot(const char* prefix) {
  const char* given = std::getenv("ORV_BENCH_PG");
  std::string base = given ? given : pgtest::Address();
  if (base.empty()) return std::string();
  std::string r = dataroot::Join(base, prefix + std::to_string(getpid()));
  return dataroot::MakeFolder(r) == dataroot::Result::Ok ? r : std::string();
}
