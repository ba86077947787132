// The save of a payment of an issued invoice: the payment record and the
// invoice's paid amount, in a transaction of their own.
#pragma once

#include "RecordsDocumenti.h"

// Deletes the payment (cancella), or inserts it (vecchio nullptr) or
// changes it from vecchio; then the paid amount of testata (nullptr: no
// invoice to update) is computed again and takes the new value only when
// committed. True when committed.
bool RegistraPagamentoFattura(tag_PFV* pagamento, const tag_PFV* vecchio, bool cancella, tag_FDV* testata);
