// The save of a payment of an issued invoice: the payment record and the
// invoice's paid amount, in a transaction of their own.
#pragma once

#include <optional>
#include <string>

#include "Avvisi.h"
#include "RecordsDocumenti.h"

// Deletes the payment (cancella: vecchio, else pagamento, as the window
// read it, only while it is stored so), or inserts it (vecchio nullptr) or
// changes it from vecchio; then the paid amount of testata (nullptr: no
// invoice to update) is computed again and takes the new value only when
// committed. True when committed. What the invoice rules have to say goes
// to avvisi.
bool RegistraPagamentoFattura(tag_PFV* pagamento, const tag_PFV* vecchio, bool cancella, tag_FDV* testata,
                              DestinoAvvisi& avvisi);

// What the invoice still asks once its payments are counted, the payment
// escluso (the one being changed) left out; false when the invoice, its
// customer or its payments cannot be read (why said to avvisi, or by the
// record layer).
bool ResiduoFattura(const tag_FDV& testata, const tag_PFV* escluso, double* residuo, DestinoAvvisi& avvisi);
// The question before a payment above what the invoice still asks
// (a customer may pay more: the clerk decides), naming both amounts; empty
// when the amount is within it, not above zero, or unchanged from vecchio;
// none when what the invoice still asks cannot be read.
std::optional<std::string> DomandaPagamentoOltreResiduo(const tag_PFV& pagamento, const tag_PFV* vecchio,
                                                        const tag_FDV& testata, DestinoAvvisi& avvisi);
// The refusal of a payment whose invoice's payments cannot be read.
inline constexpr const char* kPagamentiNonLeggibili =
    "Non \xE8 stato possibile leggere i pagamenti della fattura:\nquanto resta da pagare non \xE8 noto e "
    "il pagamento non viene registrato.";
