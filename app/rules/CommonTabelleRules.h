// Rules of the general tables: the VAT causal's rate-or-exemption check,
// the e-invoice payment methods offered for a payment type, and whether a
// stock category is still named by an article.
#pragma once

#include <string>
#include <vector>

#include "RecordsContabilita.h"

class CCommonContabilita {
 public:
  // A VAT causal has a rate or an exemption, not both and not neither;
  // shows why not (error icon) and answers false.
  static bool CheckCausaleIVA(const tag_CIV& causale);
};

class CCommonDocumenti {
 public:
  // The e-invoice payment methods, index 0 first ("MP01 - contanti" ...).
  static const std::vector<std::string>& ModalitaPagamento();
};

// Whether an article of the open year names the category.
bool CategoriaInUso(int numero);
