// The invoice generation on a company made by the program's own creation
// code in a temporary folder: 2,000 sales delivery notes of five lines
// each, with their stock movements, for 200 customers, every note invoiced
// on its own (grouping kind 0), so the generation writes 2,000 invoices.
// BM_Prospetto times the prospect, BM_GeneraFatture the generation, and
// BM_FattureDirette the same 2,000 invoices of five lines written through
// the invoice rules (numbers, header, lines, totals and due dates) in one
// transaction. Each iteration starts from a copy of the prepared data.
// After the run, the generation's ratio to the direct invoices (target at
// most 1.5x), and that of their CPU (the process's, commit threads
// included).
// Run: bench_invoicing [--benchmark_filter=...] (ORV_BENCH_DIR chooses
// the folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonTmpFile.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "GenerazioneFatture.h"
#include "../BenchAzienda.h"
#include "../RatioReporter.h"
#include "MessageBox.h"
#include "SmtpSecret.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBolle = 2000;
constexpr int kRighe = 5;
constexpr int kClienti = 200;

std::string gDir, gRoot, gCopia;

using bench::Fail;

double Giorno(int g, int m) { return gUtil.SecondsFromYMD(2024, m, g); }

void Apri() {
  bench::ApriAzienda(gRoot);
  gArrotondamentoImporti = 0.01;
}

// Puts the prepared data back and opens it.
void Ripristina() {
  ChiudiTuttiIFile();
  fs::remove_all(gRoot);
  fs::copy(gCopia, gRoot, fs::copy_options::recursive);
  Apri();
}

// The company with its customers, payment type, VAT causal, articles and
// the notes written directly with their lines and movements.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  gDir = bench::CreaAzienda("orvinvoicing");
  gRoot = gDir + "/dati";
  gCopia = gDir + "/copia";
  gDirTemp = gDir + "/";
  Apri();
  if (gBtFile.InitTran() != 1) Fail("no transaction");
  tag_PGM p;
  p.SetCodice("RD");
  p.SetTipo(PGM_RIMESSA_DIRETTA);
  p.SetPercImponibile(0, 100);
  p.SetPercIVA(0, 100);
  if (!gCommonRecord.PutRecordTipoPagamento(&p)) Fail("payment");
  tag_CIV civ;
  civ.SetCodice("22");
  civ.SetAliquota(22);
  if (!gCommonRecord.PutRecordCausaleIVA(&civ)) Fail("VAT causal");
  for (int32_t c = 1; c <= kClienti; ++c) {
    tag_RecAna a;
    a.SetNumero(1000 + c);
    a.SetTipo(ANA_CLIENTE);
    a.SetCodice("CLI" + std::to_string(c));
    a.SetRagioneSociale("Cliente di prova");
    if (!gCommonRecord.PutRecordAnagrafica(&a)) Fail("customer");
  }
  for (int32_t n = 1; n <= kRighe; ++n) {
    RecArt_T a;
    a.SetNumero(n);
    a.SetCodice("ART" + std::to_string(n));
    if (!gCommonRecord.PutRecordArticolo(&a)) Fail("article");
  }
  for (int32_t b = 1; b <= kBolle; ++b) {
    tag_BDV h;
    h.SetData(Giorno(1 + b % 28, 3));
    h.SetNumero(b);
    h.SetCliente(1000 + 1 + b % kClienti);
    h.SetFlagFatturazione('S');
    h.SetPagamento("RD");
    double imponibile = 0;
    for (int16_t r = 1; r <= kRighe; ++r) {
      tag_DBV l;
      l.SetData(h.Data());
      l.SetNumero(b);
      l.SetRiga(r);
      l.SetArticolo(r);
      l.SetDescrizione("Articolo di prova");
      l.SetQuantita(r);
      l.SetPrezzo(2.5);
      l.SetCausaleIVA("22");
      l.SetAliquotaIVA(22);
      l.SetImporto(2.5 * r);
      l.SetImportoScontato(2.5 * r);
      l.SetNumeroMMA(b);
      l.SetRigaMMA(r);
      imponibile += 2.5 * r;
      if (!gCommonRecord.PutRecordDettaglioBollaDiVendita(&l)) Fail("note line");
      tag_MMA m;
      m.SetNumero(b);
      m.SetRiga(r);
      m.SetDataRegistrazione(h.Data());
      m.SetDataBolla(h.Data());
      m.SetNumeroBolla(b);
      m.SetRigaBolla(r);
      m.SetArticolo(r);
      m.SetCausale("VEN");
      m.SetQuantita(r);
      if (!gCommonRecord.PutRecordMovimentoDiMagazzino(&m)) Fail("movement");
    }
    h.SetImponibile(imponibile);
    h.SetIVA(imponibile * 0.22);
    h.SetTotale(imponibile * 1.22);
    if (!gCommonRecord.PutRecordBollaDiVendita(&h)) Fail("note");
  }
  if (gBtFile.EndTran() != 1) Fail("commit");
  ChiudiTuttiIFile();
  fs::copy(gRoot, gCopia, fs::copy_options::recursive);
  Apri();
}

tag_SelGenFat Selezione() {
  tag_SelGenFat s;
  s.DataRiferimento = Giorno(31, 3);
  s.DataFatture = s.DataRiferimento;
  CCommonGenFat::CalcolaPeriodi(&s);
  return s;
}

void BM_Prospetto(benchmark::State& state) {
  Prepare();
  CCommonGenFat gen;
  for (auto _ : state) {
    TotaliGenFat t;
    if (!gen.GeneraProspetto(Selezione(), Giorno(1, 6), &t)) Fail("prospect");
    if (gen.NumeroRighe() != kBolle) Fail("rows");
  }
  state.counters["notes/s"] = benchmark::Counter(static_cast<double>(kBolle) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Prospetto)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_GeneraFatture(benchmark::State& state) {
  Prepare();
  CCommonGenFat gen;
  tag_TabF1 f1;
  for (auto _ : state) {
    state.PauseTiming();
    Ripristina();
    TotaliGenFat t;
    if (!gen.GeneraProspetto(Selezione(), Giorno(1, 6), &t)) Fail("prospect");
    state.ResumeTiming();
    int fatture = 0;
    if (!gen.GeneraFatture(&f1, &fatture) || fatture != kBolle) Fail("generation");
  }
  state.counters["invoices/s"] = benchmark::Counter(
      static_cast<double>(kBolle) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeneraFatture)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

void BM_FattureDirette(benchmark::State& state) {
  Prepare();
  CCommonFDV fdv;
  for (auto _ : state) {
    state.PauseTiming();
    Ripristina();
    state.ResumeTiming();
    if (gBtFile.InitTran() != 1) Fail("no transaction");
    for (int b = 1; b <= kBolle; ++b) {
      tag_FDV t;
      t.SetData(Giorno(31, 3));
      t.SetCliente(1000 + 1 + b % kClienti);
      t.SetPagamento("RD");
      int32_t n = 0;
      if (!fdv.GetNewNumFDV(&n) || !fdv.SetDataFDV(t.Data())) Fail("number");
      t.SetNumero(n);
      if (!gCommonRecord.PutRecordFatturaDiVendita(&t)) Fail("header");
      for (int16_t r = 1; r <= kRighe; ++r) {
        tag_DFV d;
        d.SetData(t.Data());
        d.SetNumero(n);
        d.SetRiga(r);
        d.SetArticolo(r);
        d.SetDescrizione("Articolo di prova");
        d.SetQuantita(r);
        d.SetPrezzo(2.5);
        d.SetCausaleIVA("22");
        d.SetAliquotaIVA(22);
        fdv.CalcImportoRigaFDV(&t, &d);
        if (!gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d)) Fail("line");
      }
      if (!fdv.AggImpRecFDV(&t, nullptr, 0)) Fail("totals");
    }
    if (gBtFile.EndTran() != 1) Fail("commit");
  }
  state.counters["invoices/s"] = benchmark::Counter(
      static_cast<double>(kBolle) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FattureDirette)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"BM_GeneraFatture", "BM_FattureDirette", 1.5}});
  benchmark::Shutdown();
  return 0;
}
