// The automatic postings to accounting of the sales side: the sales
// invoices of a range (each with its VAT, customer and split-payment rows
// and one bank-receipt movement per RiBa due date), the invoice payments
// of a date range, and the check of the posted payments against their
// movements with its repair. A posting run is one transaction, committed
// only when the scan reached its natural end: a run that fails or is
// stopped leaves every file as it was, and a run repeated posts nothing
// twice. The checks before a run name everything that is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "CommonContabilita.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "RigheContabilizzate.h"
#include "TotaliPDC.h"

namespace orv::accounting {

// ---- Sales invoices ----

struct IntervalloFatture {
  double daData = 0;
  double aData = 0;
  int32_t aNumero = 0;  // packed with its series
};

// The setting a run needs, read and checked before it starts.
struct ContestoFatture {
  tag_TabC1 parametri;
  tag_CCO causaleFatture;  // issued invoices: sales register
  tag_CCO causaleEffetti;  // bank receipts: no register
};

// Reads the parameters and the two causals and checks them: accounts set,
// existing and of their kind, causals existing with their register. The
// Italian texts of what is missing; empty when a run may start.
std::vector<std::string> PreparaFatture(ContestoFatture& ctx);
// The range's own checks: dates inside the open fiscal year, and no
// invoice to post for a P.A. or split-payment customer while the
// parameters have no "Conto IVA Vendite P.A.", nor one with collection
// fees while they have no "Conto Spese Incasso".
std::vector<std::string> ControllaIntervalloFatture(const ContestoFatture& ctx, const IntervalloFatture& r,
                                                    int forzato);

// The range the dialog proposes: from the earliest to the latest unposted
// invoice of the year of the last invoice. False on a read error (said to
// avvisi); an empty file gives true with nothing found (daData 0).
struct ProssimeFatture {
  double daData = 0, aData = 0;
  int32_t daNumero = 0, aNumero = 0;  // packed
};
bool CercaPrimaFattura(ProssimeFatture& out, DestinoAvvisi& avvisi);

// The status of a run whose commit had an outcome not known: the engine has
// said so, and the closing message is empty.
constexpr int kCommitIncerto = -4;

struct EsitoFatture {
  int status = 0;                // 9 = committed; kCommitIncerto; anything else = nothing stored
  int contabilizzate = 0;        // invoice movements written
  int senzaRighe = 0;            // marked posted without a movement
  int movimentiRiBa = 0;         // bank-receipt movements written
  int riBaSostituiti = 0;        // forced: bank-receipt movements replaced
  int riBaPresenti = 0;          // due dates that already had their movement
  int riBaCorretti = 0;          // movements that no longer agreed with their due date, taken away
  int riBaPresentateTenute = 0;  // forced: movements of due dates presented to the bank, kept
  int giaContabilizzate = 0;     // found posted by another workstation's run meanwhile
  // What stopped the run (an invoice it cannot post), for the run window to
  // show before its closing message.
  DestinoAvvisi avvisi;
};

// The run: normal (forzato 0) posts every unposted invoice of the range
// and writes the missing bank-receipt movements of each, replacing those
// that no longer agree with their due date; forced (1) writes again the
// bank-receipt movements of the posted invoices only, replacing those they
// have. A due date presented to the bank keeps its movement in both; one
// that disagrees with it stops the run, named.
EsitoFatture ContabilizzaFatture(const ContestoFatture& ctx, const IntervalloFatture& r, int forzato,
                                 IAvanzamentoTotali* avanzamento);
std::string MessaggioFinale(const EsitoFatture& e, int forzato);

// ---- Invoice payments ----

struct ContestoPagamenti {
  tag_TabC1 parametri;
  tag_CCO causalePagamenti;
  tag_CCO causaleInsoluti;
};
std::vector<std::string> PreparaPagamenti(ContestoPagamenti& ctx);

struct IntervalloPagamenti {
  double daData = 0;
  double aData = 0;
  double dataRegistrazione = 0;
  int usaDataPagamento = 0;
};
std::vector<std::string> ControllaIntervalloPagamenti(const IntervalloPagamenti& r);
// The date of the first unposted payment; 0 when none. False on a read error.
bool CercaPrimoPagamento(double* data);

struct EsitoPagamenti {
  int status = 0;  // 9 = committed; kCommitIncerto; anything else = nothing stored
  int contabilizzati = 0;
  int insoluti = 0;                   // of which returned receipts
  int senzaConto = 0;                 // no receiving sub-account
  std::vector<std::string> scartati;  // "invoice - reason", not marked
  DestinoAvvisi avvisi;               // what stopped the run (a year closed)
};
EsitoPagamenti ContabilizzaPagamenti(const ContestoPagamenti& ctx, const IntervalloPagamenti& r,
                                     IAvanzamentoTotali* avanzamento);
std::string MessaggioFinale(const EsitoPagamenti& e);

// ---- Check of posted payments ----

struct RigaControlloPagamento {
  double dataFattura = 0;
  int32_t numeroFattura = 0;
  int16_t progressivo = 0;
  double dataPagamento = 0;
  int32_t contabilizzato = 0;
  int32_t movimento = 0;
};
struct RigaControlloMovimento {
  double dataFattura = 0;
  int32_t numeroFattura = 0;
  double dataPagamento = 0;
  int16_t progressivo = 0;
  int32_t movimento = 0;
};
struct EsitoControllo {
  std::vector<RigaControlloPagamento> pagamenti;
  std::vector<RigaControlloMovimento> movimenti;
  bool completo = false;
};
// Payments of the range against the movements of the payments causal;
// what agrees is dropped. A stopped scan matches what it collected.
EsitoControllo ControllaPagamenti(const tag_TabC1& parametri, double daData, double aData,
                                  IAvanzamentoTotali* avanzamento);
const char* DescrizioneControllo(const RigaControlloPagamento& r);
constexpr const char* kMovimentoSenzaPagamento = "movimento senza pagamento in fattura";
// Sets the posted bit of the payments that have their movement; record by
// record. The number of payments marked.
int RiparaPagamenti(const std::vector<RigaControlloPagamento>& righe, IAvanzamentoTotali* avanzamento);
// The list as an XML spreadsheet. 1 on success; on a failure of the file,
// 0 with the writer's text said to avvisi as a warning (when it has one).
int EsportaControllo(const EsitoControllo& e, const std::string& path, DestinoAvvisi& avvisi);

}  // namespace orv::accounting
