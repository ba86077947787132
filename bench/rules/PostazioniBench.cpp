// How long a clerk's document save waits for the others on a server data
// root: a company copied to the server, then kClerks processes saving at
// once, each a new sales invoice whose line delivers the same customer
// order (the invoice counter, the order and the article taken in their
// order and held to the end of the save). Printed: a lone save's time, the
// worst and 99th-percentile save times of the busy moment and the wait
// they hold over a lone save. Run: bench_postazioni; ORV_BENCH_PG names a
// data-root address of the server to use, otherwise a private server is
// started in a temporary folder (tools/pg-test-server.sh).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../BenchAzienda.h"
#include "../engine/BenchServerRoot.h"
#include "CommonFDV.h"
#include "CommonOCL.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "DataRoot.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

constexpr int kClerks = 3;
constexpr int kSaves = 30;  // each clerk's
constexpr int kArticoli = 3;

using bench::Fail;
using Clock = std::chrono::steady_clock;

struct Azienda {
  std::string server;
  tag_TabF1 f1;
  tag_OCL ordine;
};

void Causale(const char* codice, const char* segni) {
  tag_CMA c;
  c.SetCodice(codice);
  c.SetDescrizione(codice);
  for (int i = 0; i < 13; ++i) c.bytes[44 + i] = segni[i] == '.' ? ' ' : static_cast<unsigned char>(segni[i]);
  if (!gCommonRecord.PutRecordCausaleMagazzino(&c)) Fail("causal");
}

// The company with its articles and an order of each, copied to a folder
// of the server and opened there.
const Azienda& Prepared() {
  static const Azienda a = [] {
    Azienda x;
    const std::string dati = bench::CreaAzienda("orvpostazioni") + "/dati";
    bench::ApriAzienda(dati);
    Causale("OCL", ".....+.......");
    Causale("VEN", ".+..........S");
    Causale("EVA", ".+...-.......");
    x.f1.SetCausaleCaricoOrdineCliente("OCL");
    x.f1.SetCausaleScaricoVendita("VEN");
    x.f1.SetCausaleScaricoVenditaOrdine("EVA");
    CCommonOCL ocl;
    x.ordine.SetData(gUtil.SecondsFromYMD(2024, 3, 1));
    x.ordine.SetCliente(101);
    for (int32_t n = 1; n <= kArticoli; ++n) {
      RecArt_T art;
      art.SetNumero(n);
      art.SetCodice("ART" + std::to_string(n));
      art.SetDescrizione("Articolo di prova");
      if (!gCommonRecord.PutRecordArticolo(&art)) Fail("article");
      tag_DOC r;
      r.SetArticolo(n);
      r.SetQuantita(100000);
      r.SetPrezzo(2.5);
      r.SetAliquotaIVA(22);
      if (!ocl.InsRigaOCL(&x.f1, &x.ordine, &r)) Fail("order line");
    }
    const std::string server = BenchServerRoot("postazioni");
    if (server.empty()) return x;
    ChiudiTuttiIFile();
    std::string error;
    if (dataroot::CopyDataRoot(dati, server, error) != dataroot::Result::Ok) Fail(("copy: " + error).c_str());
    bench::ApriAzienda(server);
    x.server = server;
    return x;
  }();
  return a;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One clerk's save: a new invoice, its line delivering the order.
bool Save(const Azienda& a, int i) {
  CCommonFDV fdv;
  tag_FDV f;
  f.SetData(gUtil.SecondsFromYMD(2024, 3, 20));
  f.SetCliente(101);
  f.SetFlags(FDV_NO_SCADENZE);
  tag_DFV r;
  r.SetArticolo(1 + i % kArticoli);
  r.SetDescrizione("Articolo di prova");
  r.SetQuantita(1);
  r.SetPrezzo(3);
  r.SetAliquotaIVA(22);
  r.SetDataOrdine(a.ordine.Data());
  r.SetNumeroOrdine(a.ordine.Numero());
  return fdv.InsRigaFDV(&a.f1, &f, &r) == 1;
}

// Save times (ms) of kClerks processes started together; empty when a
// save failed.
std::vector<double> BusyMoment(const Azienda& a) {
  int via[2], back[2];
  if (pipe(via) != 0 || pipe(back) != 0) return {};
  ChiudiTuttiIFile();
  std::vector<pid_t> pids;
  for (int p = 0; p < kClerks; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(via[1]);
      close(back[0]);
      if (ApriTuttiIFile({"", a.server, "ALFA", "2024"}, 0) != 1) _exit(1);
      char c;
      (void)!read(via[0], &c, 1);
      std::vector<double> times;
      for (int i = 0; i < kSaves; ++i) {
        const auto t0 = Clock::now();
        if (!Save(a, p + i)) _exit(2);
        times.push_back(Ms(Clock::now() - t0));
      }
      (void)!write(back[1], times.data(), times.size() * sizeof(double));
      ChiudiTuttiIFile();
      _exit(0);
    }
    pids.push_back(pid);
  }
  close(via[0]);
  close(back[1]);
  close(via[1]);
  std::vector<double> times;
  double t;
  while (read(back[0], &t, sizeof t) == sizeof t) times.push_back(t);
  close(back[0]);
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bench::ApriAzienda(a.server);
  return ok ? times : std::vector<double>();
}

void BM_InvoiceLineSaveWaitOfThreeClerks(benchmark::State& state) {
  const Azienda& a = Prepared();
  if (a.server.empty()) {
    state.SkipWithError("no PostgreSQL server");
    return;
  }
  std::vector<double> lone;
  for (int i = 0; i < kSaves; ++i) {
    const auto t0 = Clock::now();
    if (!Save(a, i)) Fail("lone save");
    lone.push_back(Ms(Clock::now() - t0));
  }
  std::sort(lone.begin(), lone.end());
  std::vector<double> busy;
  for (auto _ : state) {
    busy = BusyMoment(a);
    if (busy.empty()) {
      state.SkipWithError("a save failed");
      return;
    }
  }
  std::sort(busy.begin(), busy.end());
  const double median = lone[lone.size() / 2];
  const double worst = busy.back(), p99 = busy[busy.size() * 99 / 100];
  state.counters["lone_ms"] = median;
  state.counters["worst_ms"] = worst;
  state.counters["p99_ms"] = p99;
  state.counters["worst_wait_ms"] = worst - median;
  std::printf("lone save %.1f ms; %d clerks at once: worst %.1f ms, 99th percentile %.1f ms (worst wait %.1f ms)\n",
              median, kClerks, worst, p99, worst - median);
}
BENCHMARK(BM_InvoiceLineSaveWaitOfThreeClerks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
