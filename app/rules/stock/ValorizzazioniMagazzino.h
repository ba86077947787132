// The stock valuations of the warehouse reports: by article at a date on a
// chosen price basis (each article's own stock and, on rows of their own,
// the stock at its customer links), by LIFO layers, and by category on the
// four prices at once. Widget-free scans over the open data files; they
// write nothing. Each answers true when it reached the end of the articles
// with the running flag still set.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct tag_SelArt;

// One row of the stock and LIFO valuations (texts in cp1252).
struct tag_PrnValo {
  int pagina = 0;
  int16_t categoria = 0;
  std::string desCategoria;
  int32_t articolo = 0;
  std::string codice, barcode, descrizione, um;
  double quantita = 0;
  double valoreUnitario = 0;
  double valoreTotale = 0;  // quantity x unit value, not rounded
  double scarti = 0;
  double totaleCategoria = 0;  // on the row that ends a category
  bool fineGruppo = false;
  int32_t cliente = 0;  // the link's customer on a link row
};

// Pages of an article listing: a new page after perPagina rows and, by
// category, at every change of category; the last row of each category
// (by category) and the last row of all end a group. Returns the pages
// (1 when there are no rows).
template <class Riga>
int Impagina(std::vector<Riga>& righe, bool perCategoria, int perPagina = 85) {
  int pagina = 1, suPagina = 0;
  for (size_t i = 0; i < righe.size(); ++i) {
    righe[i].fineGruppo = false;
    if (i > 0 && (suPagina >= perPagina || (perCategoria && righe[i].categoria != righe[i - 1].categoria))) {
      if (perCategoria && righe[i].categoria != righe[i - 1].categoria) righe[i - 1].fineGruppo = true;
      ++pagina;
      suPagina = 0;
    }
    righe[i].pagina = pagina;
    ++suPagina;
  }
  if (!righe.empty()) righe.back().fineGruppo = true;
  return pagina;
}

// Called after each row is appended (on the scan's thread).
using OnRigaValo = std::function<void(const tag_PrnValo&)>;

// Valuation by article. From the selection: ranges, masks, order, by
// category, the basis (0 annual purchase price, 1 last purchase price,
// 2 last sale price), include zero stock, and the date: when it differs
// from oggi the articles and links are recomputed as of it (0: quantities
// as stored, the annual purchase price re-derived). A failed recomputation ends the scan (not complete) before the
// article is valued. Rows are paged and the category totals set at the end.
bool ValorizzaMagazzino(const tag_SelArt& sel, double oggi, std::vector<tag_PrnValo>& righe, std::atomic<int>& running,
                        const OnRigaValo& onRiga = {});

// LIFO valuation of the selection's articles from their LIFO records (a
// missing record is empty layers). With the current year, a stock on hand
// that is not negative takes the first layer of the open fiscal year or
// empty, at the annual purchase price. A unit value above a non-zero
// annual purchase price is capped at it. Articles with a LIFO quantity of
// 0 get no row.
bool ValorizzaLifo(const tag_SelArt& sel, bool esercizioAttuale, std::vector<tag_PrnValo>& righe,
                   std::atomic<int>& running, const OnRigaValo& onRiga = {});

// Grand total of a valuation: the sum of each row's value cleaned.
double TotaleValorizzazione(const std::vector<tag_PrnValo>& righe);

// One row of the category valuation.
struct tag_ArrayValo {
  int32_t categoria = 0;
  std::string descrizione;                  // 20 '.' when the category record is missing
  double annuo = 0, medio = 0, ultimo = 0;  // own stock x purchase prices
  double vendita = 0;                       // own stock and links' stock at their sale prices
};

// Valuation of the whole articles file by category at a date (quantities
// as stored when it equals oggi or is 0): one row per category with articles, in
// category order. A failed recomputation ends the scan (not complete).
bool ValorizzaCategorie(double data, double oggi, std::vector<tag_ArrayValo>& righe, std::atomic<int>& running,
                        const std::function<void(size_t riga)>& onRiga = {});
tag_ArrayValo TotaleCategorie(const std::vector<tag_ArrayValo>& righe);
