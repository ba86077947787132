// What a due date, and a whole invoice, asks the debtor to pay: taxable +
// VAT + collection fees, less the VAT the debtor does not pay to the
// creditor (the VAT of a split-payment customer or of a public-
// administration invoice, which the body pays to the Treasury; the VAT the
// firm self-assesses on a reverse-charge or intra-EU purchase).
//
// A due date holds in its VAT share only the VAT the debtor pays, and its
// invoice fields (taxable, VAT, fees, total) are those of what the invoice
// asks: the due-date generation and the due-date import store them so
// (CCommonFDV::ComponiScadenze, CCommonFDV::ScadenzeDaImporti), and what
// one due date asks is the plain sum of what it holds. Every view of what
// a due date or an invoice asks reads these functions: the due-date
// records, the bank-receipt list and its CBI flow, the receipt movements of
// the posting, the paid amount of an invoice, the printed invoice, the
// due-date list and editor, the schedules, the payment summary and the
// residuals by zone.
//
// What an invoice still asks once paid (AncoraDovuto) is read by every
// window and list that shows or proposes it: the payment edit's proposal
// and its question on a payment above it, the invoice list's "Da Pagare"
// column, the invoice's history page, the payment summary (its scan and
// the row refreshed after an edit) and the residuals by zone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"

namespace orv::scadenze {

// What one customer or supplier due date asks as stored: its taxable, VAT
// and collection fees, rounded. Every writer of due dates (the generation,
// the import, the due-date edit and the database upgrade) keeps a split-
// payment invoice's customer due dates without a VAT share, so the sum is
// what the debtor owes.
double DaPagareScadenza(const tag_SCL& s);
// What a customer due date of the invoice asks, whatever VAT share it
// holds: under split payment the customer pays no VAT, so none is asked.
double DaPagareScadenza(const tag_SCL& s, const tag_FDV& f, int32_t flagsCliente);
// The customer due date of the invoice as the generation stores it: under
// split payment without a VAT share, its invoice VAT and total those of
// what the invoice asks. True when it changed.
bool ScadenzaSecondoRegola(tag_SCL* s, const tag_FDV& f, int32_t flagsCliente);

// The invoice of a customer due date as stored, and its customer's flags:
// *trovata false (and true returned) when no such invoice is stored; false,
// the engine having said why, when either cannot be read.
bool LeggiFatturaScadenza(const tag_SCL& s, tag_FDV* f, int32_t* flagsCliente, bool* trovata);
// Why a customer due date of the invoice may not be stored so (a VAT share
// or an invoice VAT on a due date of a split-payment invoice, whose VAT
// the customer does not pay); empty when it may.
std::string ScadenzaNonAmmessa(const tag_SCL& s, const tag_FDV& f, int32_t flagsCliente);

// The sales invoice goes to a public administration: marked so, or its
// customer flagged P.A. The e-invoice is then of the P.A. format, with the
// office's six-character code.
bool PubblicaAmministrazione(const tag_FDV& f, int32_t flagsCliente);
// The sales invoice's VAT is not paid to the firm: an invoice to a public
// administration, or a customer flagged split payment (the posting moves
// that VAT to the P.A. VAT account; the e-invoice marks it "S").
bool ScissionePagamenti(const tag_FDV& f, int32_t flagsCliente);
// The VAT of the invoice that the customer does not pay to the firm: all
// of it under split payment, else none.
double IvaNonDovuta(const tag_FDV& f, int32_t flagsCliente);
// The flags of the invoice's customer as stored (none when the customer is
// missing, or cannot be read: callers that decide on it read them with
// LeggiFlagsCliente).
int32_t FlagsCliente(const tag_FDV& f);
// The flags of the invoice's customer as stored into *flags (0 when the
// invoice has no customer or it is missing); false, the engine having said
// why, when the customer cannot be read.
bool LeggiFlagsCliente(const tag_FDV& f, int32_t* flags);
// The same, with the flags of the invoice's customer as stored.
double IvaNonDovuta(const tag_FDV& f);
// What the whole sales invoice asks the customer: its total with the fees,
// less the VAT it does not pay to the firm. The due dates of the invoice
// add up to it; a bank receipt is paid when this much is collected.
double DaPagareFattura(const tag_FDV& f, int32_t flagsCliente);
// The same, with the flags of the invoice's customer as stored.
double DaPagareFattura(const tag_FDV& f);

// What the sales invoice still asks once pagato is paid: what it asks less
// pagato, rounded; negative when overpaid, and for a credit note the
// credit not yet settled.
double AncoraDovuto(const tag_FDV& f, int32_t flagsCliente, double pagato);
// The same with the invoice's paid amount.
double AncoraDovuto(const tag_FDV& f, int32_t flagsCliente);
// The same with the flags of the invoice's customer as stored.
double AncoraDovuto(const tag_FDV& f);

// A bank receipt collects only what is owed: a credit note, or an
// invoice or due date asking nothing (daPagare), is settled otherwise and
// counts as paid only by its payments.
bool RicevutaBancariaPossibile(const tag_FDV& f, double daPagare);

// The VAT the firm self-assesses on a purchase: that of the VAT elements
// entered in the sales register too (intra-EU goods and services, reverse
// charge, scrapping).
double IvaAutoliquidata(const std::vector<tag_TipIVA_T>& riepilogo);
// What a purchase invoice of that total and VAT summary asks the supplier's
// due dates to pay: the total less the self-assessed VAT.
double DaPagareAcquisto(double totale, const std::vector<tag_TipIVA_T>& riepilogo);

}  // namespace orv::scadenze
