// The stock rules on a company made by the program's own creation code in
// a temporary folder: RiagArticolo over an article with 100,000 movements
// (some through an article/customer link), and GetGiacenza over the 10,000
// articles of a file read in number order. Run: bench_rules
// [--benchmark_filter=...] (ORV_BENCH_DIR chooses the folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "../BenchAzienda.h"
#include "MessageBox.h"
#include "SmtpSecret.h"
#include "ZEFBtFile.h"

namespace {

constexpr int kMovimenti = 100000;
constexpr int kArticoli = 10000;
constexpr int32_t kArticoloRiag = 1;
constexpr int32_t kCliente = 100;

using bench::Fail;

// The company, made once, with its files open.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::ApriAzienda(bench::CreaAzienda("orvrules") + "/dati");

  if (gBtFile.InitTran() != 1) Fail("no transaction");
  for (int32_t n = 1; n <= kArticoli; ++n) {
    RecArt_T a;
    a.SetNumero(n);
    a.SetCodice("ART" + std::to_string(n));
    a.SetDescrizione("Articolo di prova");
    tag_QtaArt b;
    b.SetCarichi(n % 97);
    b.SetScarichi(n % 13);
    a.SetQta(b);
    if (!gCommonRecord.PutRecordArticolo(&a)) Fail("article");
  }
  tag_ARC link;
  link.SetArticolo(kArticoloRiag);
  link.SetCliente(kCliente);
  if (!gCommonRecord.PutRecordArticoloCliente(&link)) Fail("link");
  // Movements written directly: the rebuild reads them as they stand.
  for (int i = 1; i <= kMovimenti; ++i) {
    tag_MMA m;
    m.SetNumero(i);
    m.SetRiga(1);
    m.SetDataRegistrazione(1700000000.0 + 86400.0 * (i % 365));
    m.SetArticolo(kArticoloRiag);
    m.SetCausale(i % 3 == 0 ? "VEN" : "CAR");
    if (i % 3 == 0)
      m.SetSegnoScarichi('+');
    else
      m.SetSegnoCarichi('+');
    m.SetAggPrezzoAcquisto(i % 3 == 0 ? ' ' : 'S');
    m.SetClienteCollegato(i % 10 == 0 ? kCliente : 0);
    m.SetQuantita(1 + i % 7);
    m.SetPrezzo(2.5 + (i % 11) * 0.1);
    if (gBtFile.InsertRec(&gPB[PB_MMA], &m, "bench") != 0) Fail("movement");
  }
  if (gBtFile.EndTran() != 1) Fail("commit");
}

void BM_RiagArticolo100kMovimenti(benchmark::State& state) {
  Prepare();
  CCommonMagazzino mag;
  for (auto _ : state) {
    RecArt_T a;
    a.SetNumero(kArticoloRiag);
    if (!mag.RiagArticolo(&a)) Fail("RiagArticolo");
    benchmark::DoNotOptimize(a.Qta().Carichi());
  }
  state.counters["movements/s"] = benchmark::Counter(
      static_cast<double>(kMovimenti) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RiagArticolo100kMovimenti)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GetGiacenza10kArticoli(benchmark::State& state) {
  Prepare();
  CCommonMagazzino mag;
  for (auto _ : state) {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    RecArt_T a;
    double totale = 0;
    int n = 0;
    while (gBtFile.GetGreaterRec(&gPB[PB_MAG], &a, key, 0, "bench") == 0) {
      tag_QtaArt b = a.Qta();
      totale += mag.GetGiacenza(&b);
      ++n;
    }
    if (n != kArticoli) Fail("articles");
    benchmark::DoNotOptimize(totale);
  }
  state.counters["articles/s"] = benchmark::Counter(
      static_cast<double>(kArticoli) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetGiacenza10kArticoli)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
