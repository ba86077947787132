// Rules of the general tables: the e-invoice payment methods a payment
// type may name, and whether a stock category is still named by an
// article.
#pragma once

#include <string>
#include <vector>

// The e-invoice payment methods, index 0 first ("MP01 - contanti" ...), as
// the payment-method combos list them.
const std::vector<std::string>& ModalitaPagamento();

// Whether an article of the open year names the category.
bool CategoriaInUso(int numero);
