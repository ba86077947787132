// Several workstations at once on the server data root: the fixture's
// company copied to a fresh folder of the test server, and processes
// started together, each opening the company itself, as clerks would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DataFiles.h"
#include "DataRoot.h"
#include "MessageBox.h"
#include "PgTestServer.h"

namespace postazioni_test {

// Copies the data root locale to a fresh folder of the test server and
// opens the company there; "" with the reason in why when the test is to
// be skipped.
inline std::string SulServer(const std::string& locale, const std::string& anno, std::string& why) {
  const std::string server = pgtest::FreshRoot();
  pgtest::Address(&why);
  if (server.empty()) {
    if (why.empty()) why = "no folder on the test server";
    return "";
  }
  ChiudiTuttiIFile();
  std::string error;
  if (dataroot::CopyDataRoot(locale, server, error) != dataroot::Result::Ok) {
    why = "copy: " + error;
    return "";
  }
  if (ApriTuttiIFile({"", server, "ALFA", anno}, 1) != 1) {
    why = "the copied company does not open";
    return "";
  }
  return server;
}

// Runs lavora(p) in processes p = 0 .. postazioni - 1 started together,
// each with the company opened by itself. The exit status of each: what
// lavora answered (0 = all done), 100 when the files do not open, 200 when
// a message was shown, 300 when it did not end by itself.
template <typename Lavora>
std::vector<int> TuttiInsieme(const DataSource& source, win::ScopedScriptedMessageBox& box, int postazioni,
                              Lavora lavora) {
  int via[2];
  if (pipe(via) != 0) return {};
  std::vector<pid_t> figli;
  for (int p = 0; p < postazioni; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(via[1]);
      if (ApriTuttiIFile(source, 0) != 1) _exit(100);
      char c;
      (void)!read(via[0], &c, 1);  // all start when the pipe closes
      const int esito = lavora(p);
      if (esito != 0) _exit(esito);
      ChiudiTuttiIFile();
      _exit(box.shown.empty() ? 0 : 200);
    }
    figli.push_back(pid);
  }
  close(via[0]);
  close(via[1]);
  std::vector<int> esiti;
  for (pid_t pid : figli) {
    int status = 0;
    waitpid(pid, &status, 0);
    esiti.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 300);
  }
  return esiti;
}

}  // namespace postazioni_test
