// The rules of the accounting entry pages, free of widgets: the checks of
// an ordinary pair and of a movement header, the VAT of an invoice line
// and the split of a receipt, the rebuilding of the pairs from stored rows,
// the account kinds the parameters accept, and the saves: each builds the
// rows again from the header as it is at the save, and writes the movement
// (a modify deletes and re-inserts it under its number) in one transaction
// together with the supplier due dates of a purchase invoice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommonContabilita.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

namespace orv::accounting {

// Edit modes of the movement edit.
constexpr int kInserimento = 0;
constexpr int kModifica = 1;
constexpr int kCancellazione = 2;

// A parameter account of the wanted kind (ANA_MASTRO or ANA_CONTO); 0 is
// always accepted (the field left empty). 0 for a missing record or one
// of another kind.
int ContoDelTipo(int32_t numero, int16_t tipo);

// The registration date lies in the open fiscal year.
bool DataNellEsercizio(double data);

// Pairs: one is consistent when it has an account and each side's account
// goes with a non-zero amount of that side, an amount with its account.
bool CoppiaCoerente(const tag_MCon& p);
struct TotaliCoppie {
  double dare = 0, avere = 0, differenza = 0;
};
TotaliCoppie CalcTotaliCoppie(const CMConArray& coppie);

// The pairs of a stored ordinary movement: rows 2k-1 'D' and 2k 'A' with
// the same texts and amounts, each the other's contra. False (pairs left
// as far as they were read) when the rows are not such pairs: the page
// then shows the movement read-only.
bool CoppieDaRighe(const std::vector<tag_MCO>& righe, CMConArray& coppie);

// VAT of an invoice line, rounded to gArrotondamentoImporti.
double CalcolaIVA(double imponibile, double aliquota);
// Split of a gross receipt under a VAT causal: taxable rounded, VAT the
// rest; a causal without rate (exempt) gives taxable = gross, VAT 0.
void Scorpora(double lordo, double aliquota, double* imponibile, double* iva);

// Results of the saves.
enum class Esito {
  Ok,
  Sbilanciato,         // ordinary: Dare and Avere totals differ
  Vuoto,               // nothing to store (no line, or a zero total)
  ContoIVAMancante,    // a VAT row would post on account 0
  RiferimentoUsato,    // the register reference belongs to another movement
  DataFuoriEsercizio,  // registration date outside the open fiscal year
  AnnoChiuso,          // the year is closed: TestoAnnoChiuso() says by which movement
  Errore,              // a read or write failed: everything rolled back
};

// Ordinary movement: rows built from the header and the pairs, stored
// under the next number (insert) or in place of the stored movement
// (modify, header = its first stored row). righe receives the rows.
Esito SalvaMovimentoNormale(int modo, tag_MovCon* testata, const CMConArray& coppie, CMovConArray& righe);

// Invoice movement (tipo 1 sales, 2 purchases): summary and rows built
// again from the lines; purchases with "Genera scadenze fornitore" also
// get their supplier due dates from the supplier's payment type (a modify
// deletes those stored under `memorizzata`'s document date and reference
// and writes them under the saved ones). memorizzata: the movement's first
// stored row as loaded (modify only). avvisi receives what the writing has
// to tell the user (a new register reference, a full register).
Esito SalvaFattura(int modo, tag_MovCon* testata, int tipo, const tag_TabC1& parametri, const CCParArray& linee,
                   const tag_MovCon* memorizzata, CMovConArray& righe, tag_TotFat* totali, DestinoAvvisi& avvisi,
                   const CTipIVAArray* riepilogoCorretto = nullptr);

// Receipts movement: rows built from the header and the receipts rows.
Esito SalvaCorrispettivi(int modo, tag_MovCon* testata, const tag_TabC1& parametri, const CMCorArray& corrispettivi,
                         CMovConArray& righe);

// Deletes a whole movement with its ledger totals (and the supplier due
// dates of a purchase invoice), clearing the posted mark of the sales
// invoice or of the invoice payment it came from; one transaction. 1 on
// success. avvisi receives the warning of a missing sales invoice.
int CancellaMovimento(const tag_MovCon* testata, DestinoAvvisi& avvisi);

// Why a movement of the open year is refused once it is closed, naming
// the closing as stored (cp1252; empty when the year is open).
std::string TestoAnnoChiuso();

// The register reference of a movement header is used by another
// movement of the same register (sales for type 1, purchases for type 2).
bool RiferimentoUsatoAltrove(const tag_MovCon& testata);

// "Ripara IVA" of the movement list: in every sales-invoice movement the
// first row on account 7104 gives the whole movement the VAT causal "70",
// on 7105 the causal "63" (both on one row: "70", then "63"). Changed rows
// are rewritten and the VAT rows' counters moved with them; one
// transaction. 1 on success.
int RiparaIVAMovimenti();

// The text of "Dettagli Record": the stored fields of one movement row.
std::string DettagliRiga(const tag_MCO& riga);

// The accounting parameters, in a transaction of their own: only the
// fields record changed from letto are written, onto the record as stored
// (a field another workstation changed too is refused, the record layer
// says so). True when committed; record then holds the record as stored.
bool MemorizzaParametriContabilita(tag_TabC1* record, const tag_TabC1& letto);

}  // namespace orv::accounting
