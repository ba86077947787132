// Rules of the general tables: the e-invoice payment methods a payment
// type may name, and whether a code of a table is still named by a record
// (a read error counts as named, so nothing is deleted on a doubt).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The e-invoice payment methods, index 0 first ("MP01 - contanti" ...), as
// the payment-method combos list them.
const std::vector<std::string>& ModalitaPagamento();

// Whether an article of the open year names the category.
bool CategoriaInUso(int numero);

// The archive that still names the code ("Fatture di Vendita" ...), empty
// when none does.
std::string CausaleIVAInUso(const std::string& codice);
std::string TipoPagamentoInUso(const std::string& codice);
std::string CausaleMagazzinoInUso(const std::string& codice);
std::string BancaInUso(int32_t numero);
std::string ComuneInUso(const std::string& comune);
