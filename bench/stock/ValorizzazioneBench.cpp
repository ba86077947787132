// The stock valuation at a date on a company of 100,000 articles with
// 1,000,000 stock movements (ten per article, half of them after the date)
// and a customer link on every hundredth article, made in a temporary
// folder: every article and link is recomputed from its movements up to
// the date and valued. The whole valuation must stay under 10 s on one core.
// Run: bench_stock_valuation [--benchmark_filter=...]; ORV_BENCH_DIR chooses
// the folder, ORV_BENCH_ARTICOLI the number of articles (ten movements each).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "MessageBox.h"
#include "SegnalazioniArchivi.h"
#include "SmtpSecret.h"
#include "ValorizzazioniMagazzino.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

int gArticoli = 100000;
win::ScriptedMessageBox gBox;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  for (const auto& t : gBox.Texts()) std::fprintf(stderr, "  %s\n", t.c_str());
  std::exit(1);
}

void Prepare() {
  win::SetMessageBoxService(&gBox);
  orv::ui::InstallaSegnalazioniArchivi();
  if (const char* n = std::getenv("ORV_BENCH_ARTICOLI")) gArticoli = std::atoi(n);
  const char* env = std::getenv("ORV_BENCH_DIR");
  std::string base = env ? env : std::filesystem::temp_directory_path().string();
  std::string tmpl = base + "/orvvalo-XXXXXX";
  static std::string dir = mkdtemp(tmpl.data());
  std::atexit([] {
    ChiudiTuttiIFile();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  SetSecretStoreFolder(dir + "/secrets");
  std::string root = dir + "/dati";
  if (CreaAziendaEsercizio(root, "ALFA", "2024") != 1) Fail("company not created");
  if (ApriTuttiIFile({"", root, "ALFA", "2024"}, 0) != 1) Fail("files not opened");
  if (gBtFile.InitTran() != 1) Fail("no transaction");
  int32_t numero = 0;
  for (int32_t n = 1; n <= gArticoli; ++n) {
    RecArt_T a;
    a.SetNumero(n);
    a.SetCodice("ART" + std::to_string(n));
    a.SetDescrizione("Articolo numero " + std::to_string(n));
    a.SetCategoria(static_cast<int16_t>(n % 20 + 1));
    if (gBtFile.InsertRec(&gPB[PB_MAG], a.bytes, "bench", BtSilenzio::Segnala) != 0) Fail("article not written");
    const bool link = n % 100 == 0;
    if (link) {
      tag_ARC l;
      l.SetArticolo(n);
      l.SetCliente(7);
      if (gBtFile.InsertRec(&gPB[PB_ARC], l.bytes, "bench", BtSilenzio::Segnala) != 0) Fail("link not written");
    }
    // Ten movements across 2024 and 2025: loads and unloads.
    for (int m = 0; m < 10; ++m) {
      tag_MMA mov;
      mov.SetNumero(++numero);
      mov.SetRiga(1);
      mov.SetArticolo(n);
      mov.SetDataRegistrazione(gUtil.SecondsFromYMD(2024 + m / 5, 1 + m % 5 * 2, 10));
      mov.SetCausale(m % 3 == 2 ? "VEN" : "CAR");
      mov.SetChar(m % 3 == 2 ? 77 : 76, '+');
      mov.SetAggPrezzoAcquisto(m % 3 == 2 ? ' ' : 'S');
      mov.SetQuantita(1 + (n + m) % 9);
      mov.SetPrezzo(1.5 + m);
      if (link && m == 1) mov.SetClienteCollegato(7);
      if (gBtFile.InsertRec(&gPB[PB_MMA], mov.bytes, "bench", BtSilenzio::Segnala) != 0) Fail("movement not written");
    }
    if (n % 5000 == 0 && (!gBtFile.EndTran() || gBtFile.InitTran() != 1)) Fail("commit failed");
  }
  if (!gBtFile.EndTran()) Fail("commit failed");
}

void BM_ValorizzazioneAData(benchmark::State& state) {
  tag_SelArt sel;
  sel.SetData(gUtil.SecondsFromYMD(2024, 12, 31));
  sel.SetBaseValorizzazione(1);
  std::vector<tag_PrnValo> righe;
  for (auto _ : state) {
    std::atomic<int> running{1};
    if (!ValorizzaMagazzino(sel, 0, righe, running)) Fail("valuation not complete");
  }
  state.counters["articoli"] = gArticoli;
  state.counters["movimenti"] = gArticoli * 10.0;
  state.counters["righe"] = static_cast<double>(righe.size());
  state.counters["totale"] = TotaleValorizzazione(righe);
}
BENCHMARK(BM_ValorizzazioneAData)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  Prepare();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  if (!gBox.shown.empty()) {
    std::fprintf(stderr, "unexpected prompt: %s\n", gBox.shown.front().text.c_str());
    return 1;
  }
  return 0;
}
