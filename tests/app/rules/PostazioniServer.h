// Several workstations at once on the server data root: the fixture's
// company copied to a fresh folder of the test server, and processes
// started together, each opening the company itself, as clerks would.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BtrTesting.h"
#include "DataFiles.h"
#include "DataRoot.h"
#include "MessageBox.h"
#include "PgServer.h"
#include "PgTestServer.h"
#include "ZEFBtFile.h"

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
  // What they committed is read, not what this process read before.
  gBtFile.LettureFresche();
  return esiti;
}

// A change another workstation committed whose notice has not reached
// this process yet: the record of the server file prm whose identity
// (IdentitaCorrente) is id written as rec (as many of its bytes as the
// stored record holds) and counted as a commit, by a session of its own
// that sends no notice. False when it did not land.
inline bool CommitNonAvvisato(const tag_BTRVFilePrm& prm, int64_t id, const void* rec, size_t size) {
  std::string root, rel;
  if (!dataroot::pg::Split(prm.FileName, root, rel)) return false;
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(root, why);
  if (!c) return false;
  dataroot::pg::Res e = dataroot::pg::Exec(c.get(), "SELECT id FROM orv_entry WHERE path = $1", {rel}, true);
  if (!dataroot::pg::Ok(e.get()) || PQntuples(e.get()) != 1) return false;
  const std::string file = PQgetvalue(e.get(), 0, 0);
  const std::string table = dataroot::pg::TableName(std::stoll(file));
  // orv.counts set: the server neither counts nor tells this write itself.
  const std::string sql = "WITH s AS (SELECT set_config('orv.counts', '1', true)), w AS (UPDATE " + table +
                          " SET rec = substr($1::bytea, 1, length(rec)) || substr(rec, length($1::bytea) + 1),"
                          " ver = ver + 1 WHERE id = $2 AND (SELECT true FROM s) RETURNING id)"
                          " INSERT INTO orv_change (id, n) SELECT " +
                          file + ", 1 FROM w ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1";
  dataroot::pg::Res w = dataroot::pg::Exec(
      c.get(), sql.c_str(), {std::string(static_cast<const char*>(rec), size), dataroot::pg::Int64Param(id)});
  return dataroot::pg::Ok(w.get()) && std::string(PQcmdTuples(w.get())) == "1";
}

// A folder of its own for the marks of a round of clerks (their names:
// Prefisso() and the mark's), removed with the object by the process that
// made it. Marks named after the test process's pid alone outlived it: a
// later run given the same pid found its clerks' marks made before they
// were, and its clerks did not wait for each other.
class Segni {
 public:
  explicit Segni(const std::string& nome) {
    std::string t = ::testing::TempDir() + nome + "_XXXXXX";
    if (mkdtemp(t.data()))
      dir_ = t;
    else
      ADD_FAILURE() << "no folder for the marks: " << t;
  }
  ~Segni() {
    std::error_code ec;
    if (!dir_.empty() && getpid() == owner_) std::filesystem::remove_all(dir_, ec);
  }
  Segni(const Segni&) = delete;
  Segni& operator=(const Segni&) = delete;
  std::string Prefisso() const { return dir_ + "/"; }

 private:
  std::string dir_;
  const pid_t owner_ = getpid();
};

// Marks the clerks' processes leave for each other: a file made when a step
// is done (with a text, when given), and a wait for one (bounded: false
// after a minute).
inline bool Esiste(const std::string& file) { return access(file.c_str(), F_OK) == 0; }
inline void Segna(const std::string& file, const std::string& testo = "") { std::ofstream(file) << testo; }
inline bool Aspetta(const std::string& file) {
  for (int i = 0; i < 60000 && !Esiste(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Esiste(file);
}

// Two clerks on one record, as separate processes: clerk 1's window reads
// (leggi), clerk 0 then changes or deletes the record (altro) and the
// window acts on what it read (agisci: 1 done, 0 refused). The exit
// statuses: {0, 50} for a window refused once in the words attesi, {0, 0}
// for one done; 21 done where a refusal was due, 20 refused in other
// words, 22 an act that answered neither (a card whose number changed), 30
// the other clerk failed or was told something, 11 and 12 a clerk waited
// in vain.
template <typename Leggi, typename Altro, typename Agisci>
std::vector<int> LettoPoiCambiato(const DataSource& source, win::ScopedScriptedMessageBox& box, const char* nome,
                                  bool rifiuto, const std::vector<std::string>& attesi, Leggi leggi, Altro altro,
                                  Agisci agisci) {
  const Segni cartella(nome);
  const std::string segni = cartella.Prefisso();
  return TuttiInsieme(source, box, 2, [&](int p) -> int {
    if (p == 0) {
      if (!Aspetta(segni + "letto")) return 11;
      const bool ok = altro();
      Segna(segni + "fatto");
      return ok && box.shown.empty() ? 0 : 30;
    }
    leggi();
    Segna(segni + "letto");
    if (!Aspetta(segni + "fatto")) return 12;
    box.Answer(win::IDOK);
    const int esito = agisci();
    if (esito == 1) return rifiuto ? 21 : 0;
    if (esito != 0) return 22;
    const bool detto = box.Texts() == attesi;
    box.Clear();
    return rifiuto && detto ? 50 : 20;
  });
}

// Locks the server sessions pids (a list "1,2,...") wait for, seen from a
// session of its own; -1 when the server cannot tell.
inline int InAttesa(const std::string& pids) {
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  if (!c) return -1;
  const std::string sql = "SELECT count(*) FROM pg_locks WHERE NOT granted AND pid IN (" + pids + ")";
  dataroot::pg::Res r(PQexec(c.get(), sql.c_str()));
  return dataroot::pg::Ok(r.get()) ? std::atoi(PQgetvalue(r.get(), 0, 0)) : -1;
}

// Sends this process's server sessions down fd as the line "0,1,2..."
// InAttesa takes.
inline void MandaSessioni(int fd) {
  std::string pids = "0";
  for (int s : btr::ServerSessionPids()) pids += "," + std::to_string(s);
  pids += "\n";
  (void)!write(fd, pids.data(), pids.size());
}

// The line of sessions MandaSessioni sent down fd.
inline std::string RiceviSessioni(int fd) {
  std::string pids;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') pids += c;
  return pids;
}

// Waits until a session of pids waits for a lock or the child pid ends
// (finito, its status in status); the locks waited for.
inline int AttendiBlocco(pid_t pid, const std::string& pids, int& status, bool& finito) {
  int attesa = 0;
  finito = false;
  while (attesa == 0 && !finito) {
    attesa = InAttesa(pids);
    finito = waitpid(pid, &status, WNOHANG) == pid;
    if (attesa == 0 && !finito) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return attesa;
}

// Where the test server's log stood when a test began ("" file: no log
// this process can read).
struct RegistroServer {
  std::string file;
  std::streamoff inizio = 0;
};

inline RegistroServer InizioRegistroServer() {
  RegistroServer r;
  const std::string dir = pgtest::ReadState(pgtest::StateFile() + ".dir");
  if (dir.empty()) return r;
  std::ifstream in(dir + "/server.log", std::ios::ate);
  if (!in) return r;
  r.file = dir + "/server.log";
  r.inizio = in.tellg();
  return r;
}

// The server's messages holding testo since the log stood at r, about the
// tables (their statements, and the files' turns) of the folder root of
// the test server: each as the log tells it. Other test programs share the
// server; theirs are left out.
inline std::vector<std::string> MessaggiServer(const RegistroServer& r, const std::string& root,
                                               const std::string& testo) {
  std::vector<std::string> trovati;
  if (r.file.empty()) return trovati;
  // The folder's record tables: orv_r<id>, and <id> in an advisory lock.
  const std::string cartella = root.substr(root.find_last_of('/') + 1);
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  if (!c) return {"the test server cannot be reached"};
  const std::string sql = "SELECT id FROM orv_entry WHERE path LIKE '" + cartella + "/%'";
  dataroot::pg::Res ids(PQexec(c.get(), sql.c_str()));
  if (!dataroot::pg::Ok(ids.get())) return {"orv_entry cannot be read"};
  std::vector<std::string> segni;
  for (int i = 0; i < PQntuples(ids.get()); ++i) {
    const std::string id = PQgetvalue(ids.get(), i, 0);
    segni.push_back("orv_r" + id + "\"");
    segni.push_back("orv_r" + id + " ");
    segni.push_back("\"orv_r" + id + "_");  // a statement prepared for it
    segni.push_back("," + id + ",2]");
  }
  std::ifstream in(r.file);
  in.seekg(r.inizio);
  std::vector<std::string> righe;
  for (std::string riga; std::getline(in, riga);) righe.push_back(riga);
  for (size_t i = 0; i < righe.size(); ++i) {
    if (righe[i].find(testo) == std::string::npos) continue;
    // The message and what follows it (DETAIL, CONTEXT, STATEMENT).
    std::string testo;
    for (size_t j = i; j < righe.size() && j < i + 12; ++j) testo += righe[j] + "\n";
    for (const std::string& s : segni)
      if (testo.find(s) != std::string::npos) {
        trovati.push_back(testo);
        break;
      }
  }
  return trovati;
}

// The deadlocks the server broke (see MessaggiServer).
inline std::vector<std::string> BlocchiReciproci(const RegistroServer& r, const std::string& root) {
  return MessaggiServer(r, root, "deadlock detected");
}

// Statements prepared twice on a session, and anything else the server
// found already there (see MessaggiServer).
inline std::vector<std::string> GiaEsistenti(const RegistroServer& r, const std::string& root) {
  return MessaggiServer(r, root, "already exists");
}

}  // namespace postazioni_test
