// The two realignments run record by record, without a spanning
// transaction: the paid amount of every sales invoice recomputed from its
// payments, and the VAT-causal data of every movement row copied again
// from its VAT causal. A stopped or failed run leaves the records before
// the stop realigned; running again completes the work.
#pragma once

#include <string>

#include "Avanzamento.h"
#include "Avvisi.h"
#include "CommonContabilita.h"

// Every sales-invoice header, in date and number order, gets its paid
// amount recomputed (CCommonFDV::AggPagatoFDV). The line of an invoice is
// "%10.10s %ld" (date, number). 9 when the end of the file was reached,
// 0 when stopped, otherwise the status of the failure. What the invoice
// rules have to say goes to avvisi.
int RiallineaPagamentiFDV(IAvanzamento& avanzamento, DestinoAvvisi& avvisi);

// Every movement row naming a VAT causal gets the causal's rate, exemption,
// group, flags and percentages; its other bytes (the split-payment and
// out-of-scope flags, the amounts) stay; a received invoice's VAT row
// enters or leaves the sales register with its element's intra-EU and
// reverse-charge flags (a new sales reference taken as a save takes it:
// under the accounts' turn, in the transaction that rewrites the row). The
// line is the count. 9 at the end of the file, 0 when stopped, -1 when a
// causal is missing or a row cannot be rewritten; avvisi receives the
// warning of a full register.
int RiallineaCausaliIVAMovCon(IAvanzamento& avanzamento, DestinoAvvisi& avvisi);

// What the rules of earlier versions stored, stored as today's read it,
// for a database recorded at versione, inside the caller's transaction:
// the paid amount of every sales invoice (a bank receipt is paid with what
// the invoice asks), the collection fees of the movements posted before
// moved on each account from the exempt counters to those outside the VAT
// scope, and the customer due dates of split-payment invoices without the
// VAT the customer does not pay. Each pass changes only what differs, so a
// second run changes nothing. 0 when done, *esito what changed in words
// for the clerk; otherwise the failure, the engine or avvisi having said
// why. The step of the database upgrade (ImpostaRiallineamentoDati).
int RiallineaDatiVersione(int versione, std::string* esito, DestinoAvvisi& avvisi);
