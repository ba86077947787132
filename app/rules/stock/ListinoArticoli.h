// The article price list of the reports: one row per selected article with
// its sales price (or the chosen customer's code, description and price),
// the rate of its VAT causal and the price with VAT rounded to the
// sales-price step. A widget-free scan; it writes nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tag_SelArt;

// One price-list row (texts in cp1252).
struct tag_TmpLIAR {
  int pagina = 0;
  int16_t categoria = 0;
  std::string desAgg;  // additional description: the customer's (120) when not blank
  int32_t articolo = 0;
  std::string codice, barcode, descrizione, um;
  double prezzo = 0;
  double aliquota = 0;  // 0 when the VAT causal is missing
  double prezzoIva = 0;
  bool fineGruppo = false;
};

// The selection's articles in its order (by category first when asked);
// with soloCodificati only those coded for the selection's customer (none
// without a customer). Rows are paged 85 to a page, a new page at each
// category with "by category".
bool ListinoArticoli(const tag_SelArt& sel, bool soloCodificati, std::vector<tag_TmpLIAR>& righe,
                     std::atomic<int>& running, const std::function<void(const tag_TmpLIAR&)>& onRiga = {});

// The picture of an article: folder/number.jpg, else folder/0.jpg; the
// folder and the name are joined with one separator.
std::string ImmagineArticolo(const std::string& cartella, int32_t articolo);

// Price + rate %, rounded to the nearest multiple of step (0: unchanged).
double PrezzoIvato(double prezzo, double aliquota, double step);
