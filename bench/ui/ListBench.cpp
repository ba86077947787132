// The data-file list on a file of 1,000,000 records: loading a page from a
// key, paging one screen down, placing the scroll bar and moving the thumb.
// Each must stay well under one screen refresh (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "MessageBox.h"
#include "TestListDialog.h"

using namespace testdata;

namespace {
// Times a list control over one large data file. main builds the file and the dialog, binds the
// two, and the benchmarks then share them through gFile and gDlg. Most cases put a record number
// in the list's key buffer and ask the list to act on it; the thumb case passes a position
// instead. The list is left wherever the previous case stopped, so a case that needs a known start
// sets it itself.
constexpr int kRecords = 1000000;
std::unique_ptr<DataFile> gFile;
std::unique_ptr<CTestListDlg> gDlg;

// Clears the whole 256-byte buffer first, so no bytes of an earlier key stay behind the four of
// this number.
void SetKeyNumber(int32_t number) {
  std::memset(gDlg->m_List->m_KeyBuffer, 0, 256);
  std::memcpy(gDlg->m_List->m_KeyBuffer, &number, 4);
}

void BM_LoadPageFromKey(benchmark::State& state) {
  // The fixed seed gives the same series of keys on each run, so timings can be compared.
  std::mt19937 rng(1);
  for (auto _ : state) {
    // Keys are multiples of 10, from 10 to 10,000,000: a draw of 0 becomes (0 + 1) * 10.
    SetKeyNumber(static_cast<int32_t>((rng() % kRecords + 1) * 10));
    gDlg->m_List->OnInputSearch(1);
  }
  state.counters["rows"] = gDlg->m_List->GetItemCount();
}
BENCHMARK(BM_LoadPageFromKey)->Unit(benchmark::kMillisecond);

void BM_PageDownOneScreen(benchmark::State& state) {
  SetKeyNumber(10);
  gDlg->m_List->OnInputSearch(1);
  int steps = 0;
  for (auto _ : state) {
    gDlg->m_List->SelectRow(gDlg->m_List->GetItemCount() - 1);
    gDlg->m_List->ScrollRows(1, 1, 0);
    if (++steps % 50000 == 0) {
      // The jump back to the first key is done with the clock stopped, so its page load is not
      // counted as paging.
      state.PauseTiming();
      SetKeyNumber(10);
      gDlg->m_List->OnInputSearch(1);
      state.ResumeTiming();
    }
  }
  state.counters["rows"] = gDlg->m_List->GetItemCount();
}
BENCHMARK(BM_PageDownOneScreen)->Unit(benchmark::kMillisecond);

void BM_PlaceScrollBar(benchmark::State& state) {
  std::mt19937 rng(2);
  for (auto _ : state) {
    SetKeyNumber(static_cast<int32_t>((rng() % kRecords + 1) * 10));
    gDlg->m_List->UpdateScrollBar();
  }
  state.counters["position"] = gDlg->m_List->ScrollBar()->value();
}
BENCHMARK(BM_PlaceScrollBar)->Unit(benchmark::kMillisecond);

void BM_ThumbToPosition(benchmark::State& state) {
  std::mt19937 rng(3);
  for (auto _ : state) {
    gDlg->m_List->OnVScroll(CMyListCtrl::kThumbPosition, static_cast<int>(rng() % kRecords));
  }
}
BENCHMARK(BM_ThumbToPosition)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform already set in the environment. It must come before
  // QApplication, which picks its platform when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  win::ScopedScriptedMessageBox boxes;  // no prompt is expected
  const auto start = std::chrono::steady_clock::now();
  gFile = std::make_unique<DataFile>(kRecords);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (gFile->status != 0) {
    std::fprintf(stderr, "could not build the data file: status %d\n", gFile->status);
    return 1;
  }
  std::fprintf(stderr, "data file of %d records built in %.1f s\n", kRecords, seconds);
  gDlg = std::make_unique<CTestListDlg>(400);
  gDlg->show();
  QApplication::processEvents();
  gDlg->Bind(&gFile->prm, 0);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  // The dialog was bound to gFile->prm, so it goes before the file, and both go before app leaves
  // scope.
  gDlg.reset();
  gFile.reset();
  if (!boxes.shown.empty()) {
    std::fprintf(stderr, "unexpected prompt: %s\n", boxes.shown.front().text.c_str());
    return 1;
  }
  return 0;
}
