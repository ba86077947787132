// The VAT register of a year of 10,000 issued invoices (two VAT rows each,
// 100 customers, rows written directly as the posting writes them):
// collected month by month and each month's progressives updated. Run:
// bench_vat (ORV_BENCH_DIR chooses the folder).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "../BenchAzienda.h"
#include "MessageBox.h"
#include "RegistroIva.h"
#include "SmtpSecret.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

constexpr int kFatture = 10000;
constexpr int kClienti = 100;

using bench::Fail;

// The static flag makes a repeated call return at once, so the company is built a single time per
// process. Customers and VAT rows go in under one transaction and are committed together at the
// end.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::ApriAzienda(bench::CreaAzienda("orvvat") + "/dati");
  gArrotondamentoImporti = 0.01;

  if (gBtFile.InitTran() != 1) Fail("no transaction");
  for (int32_t n = 1; n <= kClienti; ++n) {
    tag_RecAna a;
    a.SetNumero(1000 + n);
    a.SetCodice("C" + std::to_string(n));
    a.SetRagioneSociale("Cliente di prova");
    if (!gCommonRecord.PutRecordAnagrafica(&a)) Fail("customer");
  }
  int32_t numero = 0;
  for (int i = 1; i <= kFatture; ++i) {
    ++numero;
    // Spreads the invoices over all twelve months; days stop at 28 so that every date exists in
    // February too. Invoice 1 falls on 2 February, invoice 12 on 13 January.
    const double data = gUtil.SecondsFromYMD(2024, 1 + i % 12, 1 + i % 28);
    for (int16_t riga = 1; riga <= 2; ++riga) {
      tag_MCO m;
      m.SetNumero(numero);
      m.SetRiga(riga);
      m.SetDareAvere('D');
      // Stays within the customers made above, 1001 to 1100: invoice 99 gives 1100, invoice 100
      // wraps to 1001.
      m.SetConto(1001 + i % kClienti);
      m.SetTipoMovimento(MCO_IVA_VENDITE);
      m.SetDataRegistrazione(data);
      m.SetDataDocumento(data);
      m.SetAttivita(1);
      // The modulo keeps both references within int16_t if kFatture is raised.
      m.SetRiferimento(static_cast<int16_t>(i % 30000));
      m.SetRiferimentoVendite(static_cast<int16_t>(i % 30000 + 1));
      // Differs on every row: invoice 1 adds 3 and 4, invoice 2 adds 5 and 6.
      m.SetDataRiferimento(1.0e9 + i * 2 + riga);
      m.SetCausaleIVA(riga == 1 ? "22" : "10");
      m.SetAliquotaIVA(riga == 1 ? 22 : 10);
      m.SetImponibile(100 + i % 50);
      m.SetImportoIVA((100 + i % 50) * (riga == 1 ? 0.22 : 0.10));
      if (gBtFile.InsertRec(&gPB[PB_MCO], &m, "bench") != 0) Fail("movement");
    }
  }
  if (gBtFile.EndTran() != 1) Fail("commit");
}

void BM_RegistroVenditeAnnoMesePerMese(benchmark::State& state) {
  Prepare();
  for (auto _ : state) {
    size_t righe = 0;
    for (int m = 1; m <= 12; ++m) {
      // A fresh register each month, so righe.size() below counts that month's rows alone.
      CRegistroIVA r;
      if (r.Raccogli(REGIVA_VENDITE, m, m, false) != CRegistroIVA::COMPLETO) Fail("collection");
      DestinoAvvisi avvisi;  // a failure stops the run
      if (AggiornaProgressiviIVA(r, avvisi) != 1) Fail("update");
      righe += r.righe.size();
    }
    // Two rows per invoice, all dated within the twelve months, make 20,000. Data is not restored
    // between iterations, so each pass must collect the same rows again after the updates.
    if (righe != 2u * kFatture) Fail("rows");
  }
}
BENCHMARK(BM_RegistroVenditeAnnoMesePerMese)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
