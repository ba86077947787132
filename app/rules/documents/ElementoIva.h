// The VAT element: one VAT entry of a document or movement (rate,
// exemption, non-deductible share, reverse charge / intra-EU / split
// payment) and the rules every reader of it shares, so that the movement
// rows, the registers, the progressives, the settlement and the e-invoice
// summaries give the same figures. No widgets, no files.
#pragma once

#include <vector>

#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"

namespace orv::vat {

// The non-deductible part of an amount with a non-deductible percentage:
// nothing at 0 %, the whole at 100 %, otherwise the percentage rounded to
// the nearest amounts step. The only rounding of the non-deductible share:
// the posting and the register both take it.
double Indetraibile(double importo, double percentuale);
// The deductible rest: importo − Indetraibile(importo, percentuale).
double Detraibile(double importo, double percentuale);

// The VAT of a taxable at a rate, rounded to the amounts step: the VAT of
// a document's summary group, of a summary element with several lines and
// of an e-invoice summary.
double IvaDi(double imponibile, double aliquota);

// The received invoice's element is also entered in the sales register
// (intra-EU, scrapping, intra-EU services or reverse charge): its VAT is
// due in full, whatever its non-deductible percentage.
bool Integrazione(const tag_MovCon& r);
bool Integrazione(const tag_CPar& l);
bool Integrazione(const tag_TipIVA_T& e);

// The percentage a register applies to a row: the row's own in the
// purchases register (kind 1), none in the sales and receipts registers.
double PercentualeRegistro(int tipoRegistro, const tag_MovCon& r);

// Shares of an element's amount among the lines it came from: each line
// its own amount, the last line the rest, so that the shares add up to the
// element's amount exactly.
std::vector<double> Ripartisci(double totale, const std::vector<double>& importi);

// The collection fees of a sales invoice: what its total holds beyond its
// taxable and VAT (none when the invoice charges none).
double SpeseIncassoFattura(const tag_FDV& f);
// The fees' nature in the e-invoice: excluded from the VAT base.
constexpr const char* kNaturaSpeseIncasso = "N1";
// Their name where an exemption's name stands (register rows, summaries).
constexpr const char* kDescrizioneSpeseIncasso = "Escluse art. 15";
// The summary element of the fees: rate 0, no exemption, no VAT causal, no
// VAT. The posting writes its register row from it (the customer's row,
// whose partner row has no account: nothing is posted on the VAT account)
// and the e-invoice its fee line and summary.
tag_TipIVA_T ElementoSpeseIncasso(double spese);
// True for that element: rate 0, no VAT, no exemption, no VAT causal.
bool SpeseIncasso(const tag_TipIVA_T& e);
// True for a register row of that element: an issued invoice's VAT row at
// rate 0 without VAT, exemption or VAT causal.
bool RigaSpeseIncasso(const tag_MovCon& r);

// Where the taxable of a VAT row goes wherever amounts are split (the
// registers, the customers' and suppliers' counters, their lists and
// situation, the spesometro): taxable, exempt, not taxable, outside the
// VAT scope, or excluded from the base (the collection fees). An excluded
// amount is no exempt operation: it stays in every document total, the
// registers show it by its name, the customers' counters keep it with the
// amounts outside the VAT scope and the lists and the spesometro declare
// none of it.
enum class ClasseImporto { Imponibile, Esente, NonImponibile, FuoriCampo, Escluso };
ClasseImporto Classe(const tag_MovCon& r);

// A movement row's template without any VAT datum (causal, rate,
// exemption and every VAT flag cleared): the customer's or supplier's row
// and its balancing row of an invoice, a bank-receipt movement.
tag_MovCon SenzaDatiIVA(tag_MovCon t);

}  // namespace orv::vat
