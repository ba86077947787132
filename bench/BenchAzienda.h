// The company of the benchmarks: made by the program's own creation code
// (ALFA, year 2024) in a temporary folder that ORV_BENCH_DIR chooses, its
// files closed and the folder removed at exit. Fail names what went wrong
// with the messages shown so far and ends the run.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DataFiles.h"
#include "MessageBox.h"
#include "SegnalazioniArchivi.h"
#include "SmtpSecret.h"

namespace bench {

inline win::ScriptedMessageBox gBox;

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  for (const auto& t : gBox.Texts()) std::fprintf(stderr, "  %s\n", t.c_str());
  std::exit(1);
}

// Makes the folder "<prefix>-XXXXXX" and the company under its "dati";
// answers the folder. beforeClose runs at exit before the files close.
inline std::string CreaAzienda(const char* prefix, void (*beforeClose)() = nullptr) {
  static std::string dir;
  static void (*prima)() = nullptr;
  win::SetMessageBoxService(&gBox);
  orv::ui::InstallaSegnalazioniArchivi();
  const char* env = std::getenv("ORV_BENCH_DIR");
  std::string base = env ? env : std::filesystem::temp_directory_path().string();
  std::string tmpl = base + "/" + prefix + "-XXXXXX";
  dir = mkdtemp(tmpl.data());
  prima = beforeClose;
  std::atexit([] {
    if (prima) prima();
    ChiudiTuttiIFile();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  SetSecretStoreFolder(dir + "/secrets");
  if (CreaAziendaEsercizio(dir + "/dati", "ALFA", "2024") != 1) Fail("company not created");
  return dir;
}

inline void ApriAzienda(const std::string& root) {
  if (ApriTuttiIFile({"", root, "ALFA", "2024"}, 0) != 1) Fail("files not opened");
}

}  // namespace bench
