// Reads of 100,000 banks on a company made by the program's own creation
// code, side by side in one run: the engine alone, the record-file library
// on a buffer of bytes, and the same on a typed record copy (which takes the
// identity of the record read with it). A Get Equal by number at random and
// a scan of the whole file in key order. Run: bench_letture
// [--benchmark_repetitions=N] (ORV_BENCH_DIR chooses the folder).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../BenchAzienda.h"
#include "../RatioReporter.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

namespace {

constexpr int32_t kBanche = 100000;

using bench::Fail;

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::ApriAzienda(bench::CreaAzienda("orvletture") + "/dati");
  if (gBtFile.InitTran() != 1) Fail("no transaction");
  char abi[8], cab[8];
  for (int32_t n = 1; n <= kBanche; ++n) {
    tag_BAN b;
    b.SetNumero(n);
    std::snprintf(abi, sizeof abi, "%05d", n / 1000);
    std::snprintf(cab, sizeof cab, "%05d", n % 1000);
    b.SetABI(abi);
    b.SetCAB(cab);
    b.SetDescrizione("Banca di prova " + std::to_string(n));
    if (gBtFile.InsertRec(&gPB[PB_BAN], b.bytes, "bench") != 0) Fail("bank");
  }
  if (gBtFile.EndTran() != 1) Fail("commit");
}

// The numbers read, the same sequence for each kind of read.
const std::vector<int32_t>& Numeri() {
  static const std::vector<int32_t> numeri = [] {
    std::mt19937 g(7);
    std::uniform_int_distribution<int32_t> d(1, kBanche);
    std::vector<int32_t> v(4096);
    for (int32_t& n : v) n = d(g);
    return v;
  }();
  return numeri;
}

// Get Equal of the numbers of Numeri() in turn, each through leggi(key, b).
template <typename Leggi>
void GetEqual(benchmark::State& state, Leggi leggi) {
  Prepare();
  tag_BAN b;
  size_t i = 0;
  for (auto _ : state) {
    orv::RecordKey k;
    k.I32(Numeri()[i++ % Numeri().size()]);
    leggi(k, b);
  }
}

void BM_GetEqual_Motore(benchmark::State& state) {
  GetEqual(state, [](orv::RecordKey& k, tag_BAN& b) {
    uint32_t len = tag_BAN::kSize;
    if (BTRCALL(B_GET_EQUAL, gPB[PB_BAN].PosBlock, b.bytes, &len, k.b, KEY_BUFFER_SIZE, 0) != 0) Fail("engine");
    benchmark::DoNotOptimize(b.bytes[0]);
  });
}
BENCHMARK(BM_GetEqual_Motore);

void BM_GetEqual_Archivio(benchmark::State& state) {
  GetEqual(state, [](orv::RecordKey& k, tag_BAN& b) {
    if (gBtFile.GetEqualRec(&gPB[PB_BAN], b.bytes, k.b, 0, "bench") != 0) Fail("record layer");
    benchmark::DoNotOptimize(b.bytes[0]);
  });
}
BENCHMARK(BM_GetEqual_Archivio);

void BM_GetEqual_ConIdentita(benchmark::State& state) {
  GetEqual(state, [](orv::RecordKey& k, tag_BAN& b) {
    if (gBtFile.GetEqualRec(&gPB[PB_BAN], &b, k.b, 0, "bench") != 0) Fail("typed");
    benchmark::DoNotOptimize(b.identita);
  });
}
BENCHMARK(BM_GetEqual_ConIdentita);

void BM_Scansione_Motore(benchmark::State& state) {
  Prepare();
  tag_BAN b;
  for (auto _ : state) {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    uint32_t len = tag_BAN::kSize;
    int n = 0;
    for (int st = BTRCALL(B_GET_FIRST, gPB[PB_BAN].PosBlock, b.bytes, &len, key, KEY_BUFFER_SIZE, 0); st == 0;
         len = tag_BAN::kSize, st = BTRCALL(B_GET_NEXT, gPB[PB_BAN].PosBlock, b.bytes, &len, key, KEY_BUFFER_SIZE, 0))
      ++n;
    if (n != kBanche) Fail("engine scan");
  }
}
BENCHMARK(BM_Scansione_Motore)->Unit(benchmark::kMillisecond);

template <typename Buffer>
void Scansione(benchmark::State& state, Buffer leggi) {
  Prepare();
  for (auto _ : state) {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    int n = 0;
    while (leggi(key) == 0) ++n;
    if (n != kBanche) Fail("scan");
  }
}

void BM_Scansione_Archivio(benchmark::State& state) {
  tag_BAN b;
  Scansione(state, [&](unsigned char* key) { return gBtFile.GetGreaterRec(&gPB[PB_BAN], b.bytes, key, 0, "bench"); });
}
BENCHMARK(BM_Scansione_Archivio)->Unit(benchmark::kMillisecond);

void BM_Scansione_ConIdentita(benchmark::State& state) {
  tag_BAN b;
  Scansione(state, [&](unsigned char* key) { return gBtFile.GetGreaterRec(&gPB[PB_BAN], &b, key, 0, "bench"); });
}
BENCHMARK(BM_Scansione_ConIdentita)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"BM_GetEqual_Archivio", "BM_GetEqual_Motore", 0},
                        {"BM_GetEqual_ConIdentita", "BM_GetEqual_Motore", 0},
                        {"BM_Scansione_Archivio", "BM_Scansione_Motore", 0},
                        {"BM_Scansione_ConIdentita", "BM_Scansione_Motore", 0}});
  benchmark::Shutdown();
  return 0;
}
