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
// ratio of Ask to Trust (target at most 1.3x).
// Run: bench_lock_reads [--benchmark_filter=...]; ORV_BENCH_DIR chooses
// the local folder, ORV_BENCH_PG a data-root address of the server,
// otherwise a private server is started (tools/pg-test-server.sh).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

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
};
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
void Posta(benchmark::State& state, bool mese, AfterLock mode) {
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
    btr::SetAfterLock(mode);
    btr::CountWrites();
    const long long prima = btr::ServerStatements();
    const auto t0 = Clock::now();
    const auto e = orv::accounting::ContabilizzaFatture(c, r, 0, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    const long long statements = btr::ServerStatements() - prima;
    const int writes = btr::WritesCounted();
    btr::SetAfterLock(AfterLock::Ask);
    if (e.status != 9 || e.contabilizzate != (mese ? kDelMese : kFatture)) Fail("posting");
    gConti[std::string(mese ? "month" : "year") + " " + Nome(mode)] = {statements, writes};
    state.counters["statements"] = double(statements);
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

#define ORV_POSTA(f) BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
ORV_POSTA(BM_Mese_Ask);
ORV_POSTA(BM_Mese_Drop);
ORV_POSTA(BM_Mese_Trust);
ORV_POSTA(BM_Anno_Ask);
ORV_POSTA(BM_Anno_Drop);
ORV_POSTA(BM_Anno_Trust);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const char* op : {"month", "year"}) {
    const std::string o = op;
    for (const char* mode : {"ask", "drop", "trust"})
      if (auto it = gConti.find(o + " " + mode); it != gConti.end())
        std::printf("statements %s %s = %lld (direct %d: %d writes, BEGIN and COMMIT)\n", op, mode,
                    it->second.statements, it->second.writes + 2, it->second.writes);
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
