// The operations the invoice dialogs run on a document, each all or
// nothing: a line stored, changed or deleted; a header re-keyed with its
// lines, movements, payments, due dates and delivery-note links; a
// document deleted with everything that hangs on it and its series
// counter stepped back; and the repair of the VAT causals of the lines.
// The line and document steps are the sales-invoice runner's; the dialogs
// reach it only through here.
#pragma once

#include <cstdint>

#include "Avvisi.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

namespace orv::invoicing {

// 1 when committed; on a failure nothing is written and the header and
// line are as they were. What an operation has to say, and its questions,
// go to avvisi as they arise.
int InserisciRiga(const tag_TabF1* f1, tag_FDV* testata, tag_DFV* riga, DestinoAvvisi& avvisi);
int ModificaRiga(const tag_TabF1* f1, tag_FDV* testata, const tag_DFV* vecchia, tag_DFV* nuova, DestinoAvvisi& avvisi);
int CancellaRiga(const tag_TabF1* f1, tag_FDV* testata, tag_DFV* riga, DestinoAvvisi& avvisi);
// Stores a changed header under its (possibly new) key; causaleIVA 1
// carries the header's VAT causal into the lines.
int MemorizzaTestata(const tag_TabF1* f1, const tag_FDV* salvata, tag_FDV* testata, int causaleIVA,
                     DestinoAvvisi& avvisi);
// Deletes the document and steps its series counter back when it was the
// last number given.
int CancellaDocumento(const tag_TabF1* f1, const tag_FDV* testata, DestinoAvvisi& avvisi);

// A posted invoice ("Contabilizzata") is changed, renumbered or deleted
// only after the user agrees (asked with No as the default) to delete its
// accounting movement (and post it again); No writes nothing and answers 0.

// The lines of sales accounts 7104 and 7105 take the causals "70"
// (exemption 12) and "63" (exemption 5); every line or none. 1 when
// committed. A read that failed is said to avvisi.
int RiparaIVA(DestinoAvvisi& avvisi);

}  // namespace orv::invoicing
