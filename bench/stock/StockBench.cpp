// The articles archive on a company of 100,000 articles made by the
// program's own creation code in a temporary folder: loading a page from a
// key and paging one screen down, each row formatted from its article (its
// category and colours, its sale price) and the current row's quantities
// shown under the list. Each must stay under one screen refresh (16 ms).
// Run: bench_stock [--benchmark_filter=...] (ORV_BENCH_DIR chooses the folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "ArchivioArticoli.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "../BenchAzienda.h"
#include "MessageBox.h"
#include "MyListCtrl.h"
#include "SmtpSecret.h"
#include "ZEFBtFile.h"

namespace {

constexpr int kArticoli = 100000;
std::unique_ptr<CTableListDlg> gDlg;

using bench::Fail;
using bench::gBox;

void Prepare() {
  bench::ApriAzienda(bench::CreaAzienda("orvstock", [] { gDlg.reset(); }) + "/dati");
  if (gBtFile.InitTran() != 1) Fail("no transaction");
  for (int16_t c = 1; c <= 20; ++c) {
    tag_CTG ctg;
    ctg.SetNumero(c);
    ctg.SetDescrizione("Categoria " + std::to_string(c));
    if (c % 2) ctg.SetI32(35, 0x0000FF);
    if (!gCommonRecord.PutRecordCategoria(&ctg, nullptr)) Fail("category not written");
  }
  for (int32_t n = 1; n <= kArticoli; ++n) {
    RecArt_T a;
    a.SetNumero(n);
    a.SetCodice("ART" + std::to_string(n));
    a.SetDescrizione("Articolo numero " + std::to_string(n));
    a.SetCategoria(static_cast<int16_t>(n % 20 + 1));
    tag_QtaArt q = a.Qta();
    q.SetCarichi(n % 97);
    q.SetScarichi(n % 13);
    q.SetPrezzoVendita(n * 0.01);
    a.SetQta(q);
    if (gBtFile.InsertRec(&gPB[PB_MAG], a.bytes, "bench", BtSilenzio::Segnala) != 0) Fail("article not written");
    if (n % 10000 == 0) {
      if (!gBtFile.EndTran() || gBtFile.InitTran() != 1) Fail("commit failed");
    }
  }
  if (!gBtFile.EndTran()) Fail("commit failed");
  gDlg = orv::stock::MakeArchivioArticoli();
  gDlg->resize(1000, 600);
  gDlg->show();
  QApplication::processEvents();
}

void SetKeyNumber(int32_t number) {
  std::memset(gDlg->m_pList->m_KeyBuffer, 0, 256);
  std::memcpy(gDlg->m_pList->m_KeyBuffer, &number, 4);
}

void BM_ArchivioPaginaDaChiave(benchmark::State& state) {
  std::mt19937 rng(1);
  for (auto _ : state) {
    SetKeyNumber(static_cast<int32_t>(rng() % kArticoli + 1));
    gDlg->m_pList->OnInputSearch(1);
  }
  state.counters["rows"] = gDlg->m_pList->GetItemCount();
}
BENCHMARK(BM_ArchivioPaginaDaChiave)->Unit(benchmark::kMillisecond);

void BM_ArchivioPaginaGiu(benchmark::State& state) {
  SetKeyNumber(1);
  gDlg->m_pList->OnInputSearch(1);
  int steps = 0;
  for (auto _ : state) {
    gDlg->m_pList->SelectRow(gDlg->m_pList->GetItemCount() - 1);
    gDlg->m_pList->ScrollRows(1, 1, 0);
    if (++steps % 2000 == 0) {
      state.PauseTiming();
      SetKeyNumber(1);
      gDlg->m_pList->OnInputSearch(1);
      state.ResumeTiming();
    }
  }
  state.counters["rows"] = gDlg->m_pList->GetItemCount();
}
BENCHMARK(BM_ArchivioPaginaGiu)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Prepare();
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  // The dialog goes before the application object it was made under.
  gDlg.reset();
  if (!gBox.shown.empty()) {
    std::fprintf(stderr, "unexpected prompt: %s\n", gBox.shown.front().text.c_str());
    return 1;
  }
  return 0;
}
