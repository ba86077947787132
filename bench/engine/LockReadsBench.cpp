// The posting of sales invoices to accounting on a server data root,
// measured by the statements it sends: a month's 25 invoices and the
// year's 300, each on a fresh copy of the company. Each in three ways:
//   - Ask, as the engine works: a lock granted asks, in its own round trip,
//     which files a commit wrote since their pages were read, and only
//     those are read again;
//   - Drop: every page read before a lock is read again after it;
//   - Trust: every page kept unasked (a commit of another workstation may
//     go unseen): what the engine sent before a read after a lock had to
//     see every commit, the reference of the target.
// Beside them the direct statements of the posting's writes: one a record
// written, and a BEGIN and a COMMIT. After the run, each figure and the
// ratio of Ask to Trust (target at most 1.3x). Each posting also says the
// server's CPU its sessions spent on it ("server cpu", seconds: user and
// system time of their processes, read from /proc, the test server being
// on this machine), and the year's posting in Ask is measured a second
// time with the tables' count triggers taken away ("BM_Anno_Ask_Senza":
// the server as it was before it counted writes itself), for the ratio
// of the two, and once more with each trigger called on every statement
// ("BM_Anno_Ask_Ogni": the trigger as first made, without the condition
// that spares this program's sessions the call).
// Run: bench_lock_reads [--benchmark_filter=...]; ORV_BENCH_DIR chooses
// the local folder, ORV_BENCH_PG a data-root address of the server,
// otherwise a private server is started (tools/pg-test-server.sh).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BtrTesting.h"
#include "Contabilizzazioni.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "PgTestServer.h"
#include "ZEFUtil.h"
#include "../BenchAzienda.h"
#include "AziendaProva.h"

namespace {

using bench::Fail;
using btr::AfterLock;

constexpr int kFatture = 300;
constexpr int kDelMese = 25;  // of January

std::string gDir;      // the local folder of the run
std::string gFatture;  // the company with the 300 invoices to post

std::string Server() {
  static const std::string base = [] {
    const char* given = std::getenv("ORV_BENCH_PG");
    return std::string(given ? given : pgtest::Address());
  }();
  return base;
}

void Apri(const std::string& root) {
  bench::ApriAzienda(root);
  gArrotondamentoImporti = 0.01;
}

// The local company with its accounts and the 300 invoices imported.
void Prepara() {
  static bool done = false;
  if (done) return;
  done = true;
  gDir = bench::CreaAzienda("orvlock");
  gFatture = gDir + "/dati";
  Apri(gFatture);
  bench::Anagrafiche();
  bench::Scrivi(gDir + "/fatture.txt", bench::FileFatture(kFatture));
  auto imp = orv::exchange::ImportazioneFatture();
  if (bench::Importa(*imp, gDir + "/fatture.txt") != orv::exchange::CImportTxt::Esito::Completa) Fail("invoices");
  ChiudiTuttiIFile();
}

struct Conto {
  long long statements = 0;
  int writes = 0;
  double cpu = 0;     // the server's sessions', seconds
  double cpuAll = 0;  // the whole server's
};

// Fields 3.. of /proc/pid/stat (after the name), empty when it cannot be
// read.
std::vector<std::string> Stat(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const size_t close = line.rfind(')');
  std::vector<std::string> out;
  if (close == std::string::npos) return out;
  std::istringstream f(line.substr(close + 2));
  for (std::string field; f >> field;) out.push_back(field);
  return out;
}
double Secs(const std::vector<std::string>& st, int from, int to) {
  static const double hz = double(sysconf(_SC_CLK_TCK));
  double s = 0;
  for (int i = from; i <= to; ++i)
    if (size_t(i - 3) < st.size()) s += std::stod(st[size_t(i - 3)]);
  return s / hz;
}

// User and system CPU seconds of these server processes so far (0 for one
// that cannot be read: a server on another machine).
double CpuServer(const std::vector<int>& pids) {
  double s = 0;
  for (const int pid : pids) s += Secs(Stat(pid), 14, 15);  // utime, stime
  return s;
}

// The CPU seconds of the whole test server so far: the postmaster with its
// children ended (cutime, cstime) and those alive (the sessions, the WAL
// writer, the checkpointer, autovacuum); 0 without a test server here.
double CpuTuttoIlServer() {
  std::ifstream pidFile(pgtest::ReadState(pgtest::StateFile() + ".dir") + "/data/postmaster.pid");
  int postmaster = 0;
  if (!(pidFile >> postmaster)) return 0;
  double s = Secs(Stat(postmaster), 14, 17);
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> st = Stat(std::stoi(name));
    if (st.size() > 1 && st[1] == std::to_string(postmaster)) s += Secs(st, 14, 15);
  }
  return s;
}

enum class Conteggio { Trigger, Senza, Ogni };

// Takes away the count trigger of every record table below root (the
// tables of this copy, its files open: an open would make it again), or
// makes it again called on every statement.
void Conta(const std::string& root, Conteggio modo) {
  std::string base, rel;
  if (!dataroot::pg::Split(root, base, rel)) Fail("address");
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(base, why);
  if (!c) Fail("admin session");
  const std::string sql = "DO $d$ DECLARE t text; BEGIN FOR t IN SELECT 'orv_r' || id FROM orv_entry WHERE kind = 'r'"
                          " AND path LIKE '" +
                          rel + "/%' LOOP EXECUTE 'DROP TRIGGER IF EXISTS orv_count ON ' || t;" +
                          (modo == Conteggio::Ogni ? " EXECUTE 'CREATE TRIGGER orv_count AFTER INSERT OR UPDATE OR"
                                                     " DELETE OR TRUNCATE ON ' || t || ' FOR EACH STATEMENT EXECUTE"
                                                     " FUNCTION orv_count()';"
                                                   : "") +
                          " END LOOP; END $d$";
  dataroot::pg::Res r = dataroot::pg::Query(c.get(), sql.c_str());
  if (!dataroot::pg::Ok(r.get())) Fail(PQresultErrorMessage(r.get()));
}
std::map<std::string, Conto> gConti;  // by benchmark, of its last iteration

const char* Nome(AfterLock mode) {
  switch (mode) {
    case AfterLock::Ask:
      return "ask";
    case AfterLock::Drop:
      return "drop";
    case AfterLock::Trust:
      return "trust";
    default:
      return "stale";
  }
}

// Posts the invoices of January (a month) or of the year on a fresh copy
// of the company on the server, the engine working the way mode says.
void Posta(benchmark::State& state, bool mese, AfterLock mode, Conteggio conteggio = Conteggio::Trigger) {
  Prepara();
  if (Server().empty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    static int n = 0;
    const std::string root = dataroot::Join(Server(), "lock" + std::to_string(getpid()) + "_" + std::to_string(++n));
    std::string error;
    if (dataroot::CopyDataRoot(gFatture, root, error) != dataroot::Result::Ok) Fail(("copy: " + error).c_str());
    Apri(root);
    orv::accounting::ContestoFatture c;
    if (const auto errori = orv::accounting::PreparaFatture(c); !errori.empty()) Fail(errori.front().c_str());
    const orv::accounting::IntervalloFatture r{gUtil.SecondsFromYMD(2024, 1, 1),
                                               gUtil.SecondsFromYMD(2024, mese ? 1 : 12, 31), INT32_MAX};
    // Once its files are open (an open gives a table its trigger again).
    if (conteggio != Conteggio::Trigger) Conta(root, conteggio);
    btr::SetAfterLock(mode);
    btr::CountWrites();
    const long long prima = btr::ServerStatements();
    const std::vector<int> sessioni = btr::ServerSessionPids();
    const double cpuPrima = CpuServer(sessioni), tuttoPrima = CpuTuttoIlServer();
    const auto t0 = Clock::now();
    const auto e = orv::accounting::ContabilizzaFatture(c, r, 0, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (btr::ServerSessionPids() != sessioni) Fail("the posting's server session changed");
    const double cpu = CpuServer(sessioni) - cpuPrima, tutto = CpuTuttoIlServer() - tuttoPrima;
    const long long statements = btr::ServerStatements() - prima;
    const int writes = btr::WritesCounted();
    btr::SetAfterLock(AfterLock::Ask);
    if (e.status != 9 || e.contabilizzate != (mese ? kDelMese : kFatture)) Fail("posting");
    gConti[std::string(mese ? "month" : "year") + " " + Nome(mode) +
           (conteggio == Conteggio::Senza  ? " uncounted"
            : conteggio == Conteggio::Ogni ? " every statement"
                                           : "")] = {statements, writes, cpu, tutto};
    state.counters["statements"] = double(statements);
    state.counters["server_cpu_s"] = cpu;
    state.counters["server_all_cpu_s"] = tutto;
    state.counters["direct"] = double(writes + 2);
    ChiudiTuttiIFile();
    dataroot::RemoveAll(root);
  }
}

void BM_Mese_Ask(benchmark::State& s) { Posta(s, true, AfterLock::Ask); }
void BM_Mese_Drop(benchmark::State& s) { Posta(s, true, AfterLock::Drop); }
void BM_Mese_Trust(benchmark::State& s) { Posta(s, true, AfterLock::Trust); }
void BM_Anno_Ask(benchmark::State& s) { Posta(s, false, AfterLock::Ask); }
void BM_Anno_Drop(benchmark::State& s) { Posta(s, false, AfterLock::Drop); }
void BM_Anno_Trust(benchmark::State& s) { Posta(s, false, AfterLock::Trust); }
void BM_Anno_Ask_Senza(benchmark::State& s) { Posta(s, false, AfterLock::Ask, Conteggio::Senza); }
void BM_Anno_Ask_Ogni(benchmark::State& s) { Posta(s, false, AfterLock::Ask, Conteggio::Ogni); }

#define ORV_POSTA(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
ORV_POSTA(BM_Mese_Ask);
ORV_POSTA(BM_Mese_Drop);
ORV_POSTA(BM_Mese_Trust);
ORV_POSTA(BM_Anno_Ask);
ORV_POSTA(BM_Anno_Drop);
ORV_POSTA(BM_Anno_Trust);
ORV_POSTA(BM_Anno_Ask_Senza);
ORV_POSTA(BM_Anno_Ask_Ogni);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const char* op : {"month", "year"}) {
    const std::string o = op;
    for (const char* mode : {"ask", "drop", "trust", "ask uncounted", "ask every statement"})
      if (auto it = gConti.find(o + " " + mode); it != gConti.end())
        std::printf("statements %s %s = %lld (direct %d: %d writes, BEGIN and COMMIT), server cpu %.3f s"
                    " (the whole server %.3f s)\n",
                    op, mode, it->second.statements, it->second.writes + 2, it->second.writes, it->second.cpu,
                    it->second.cpuAll);
    auto uncounted = gConti.find(o + " ask uncounted");
    for (const char* with : {"ask", "ask every statement"})
      if (auto counted = gConti.find(o + " " + with);
          counted != gConti.end() && uncounted != gConti.end() && uncounted->second.cpu > 0)
        std::printf("ratio server cpu %s %s / without count triggers = %.2fx (target <= 1.2x: %s)\n", op, with,
                    counted->second.cpu / uncounted->second.cpu,
                    counted->second.cpu <= 1.2 * uncounted->second.cpu ? "met" : "NOT met");
    auto ask = gConti.find(o + " ask"), trust = gConti.find(o + " trust");
    if (ask != gConti.end() && trust != gConti.end() && trust->second.statements > 0) {
      const double ratio = double(ask->second.statements) / double(trust->second.statements);
      std::printf("ratio statements %s ask / trust = %.2fx (target <= 1.3x: %s)\n", op, ratio,
                  ratio <= 1.3 ? "met" : "NOT met");
    }
  }
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}
