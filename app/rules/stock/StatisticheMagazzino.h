// The warehouse statistics of the reports: the rotation index (unloads
// against stock, per article and per customer link), sales by category
// from the sales-invoice lines, the quantities and values of chosen
// warehouse causals by article and customer, and the articles whose master
// data differ from the previous fiscal year's. Widget-free scans over the
// open data files; they write nothing. Each answers true when it reached
// its natural end with the running flag still set.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsMagazzino.h"

struct tag_SelArt;

// ---- Rotation index ----

struct tag_PrnIRot {
  int pagina = 0;
  int16_t categoria = 0;
  int32_t articolo = 0;
  std::string codice, barcode, descrizione, um;  // cp1252
  double esistenza = 0;
  double scarichi = 0;        // the article's unloads, on each of its rows
  double scarichiTotale = 0;  // what the row adds to the totals: the unloads on the article's first row only
  double totEsistenzaCategoria = 0, totScarichiCategoria = 0;  // on the row that ends a category
  bool fineGruppo = false;
  int32_t cliente = 0;
};

struct EsitoRotazione {
  bool completa = false;
  double esistenza = 0, scarichi = 0;  // grand totals
};

// Rows of the selection's articles as of the selection's date (stored
// figures when it equals oggi or is 0): an article row with its own stock
// when its whole stock is not 0, then a row per customer link holding
// stock. A failed recomputation ends the run (not complete).
EsitoRotazione IndiceDiRotazione(const tag_SelArt& sel, double oggi, std::vector<tag_PrnIRot>& righe,
                                 std::atomic<int>& running, const std::function<void(const tag_PrnIRot&)>& onRiga = {});

// ---- Sales by category ----

struct tag_VenCat {
  int32_t categoria = 0;
  std::string descrizione;  // cp1252; 20 '.' when the category record is missing
  double importo = 0;
};

struct EsitoVendite {
  bool completa = false;
  double totale = 0;  // articles of category 0 included
};

// The line amounts (after the line discounts) of the sales-invoice lines
// dated daData to aData (both included) of each category's articles, in
// category order; category 0 opens no row.
EsitoVendite VenditePerCategorie(double daData, double aData, std::vector<tag_VenCat>& righe, std::atomic<int>& running,
                                 const std::function<void(size_t riga, double totale)>& onRiga = {});

// ---- Articles by causal ----

struct ElementoCausale {
  std::string causale;  // 12 bytes, zero padded
  double quantita = 0, valore = 0;
  // value / quantity; nothing when the quantity is 0
  bool HaMedia() const { return quantita != 0; }
  double Media() const { return quantita != 0 ? valore / quantita : 0; }
};

struct RigaCausali {
  int32_t articolo = 0;
  int16_t categoria = 0;
  int32_t cliente = 0;                           // 0 = the movements without a customer
  std::string codice, descrizione, nomeCliente;  // cp1252
  std::vector<ElementoCausale> elementi;         // one per chosen causal, in order
};

struct FiltroMovimenti {
  int32_t daNumero = 0, aNumero = 0;  // 0 = no upper bound
  double daData = 0, aData = 0;       // 0 = no upper bound
};

// A row per article of the selection (customer 0) and one per customer
// linked to it, with the movements of the chosen causals.
bool ArticoliPerCausali(const tag_SelArt& sel, const FiltroMovimenti& mov, const std::vector<std::string>& causali,
                        std::vector<RigaCausali>& righe, std::atomic<int>& running);

// ---- Comparison with the previous year ----

struct tag_CnfArt {
  int pagina = 0;
  int32_t articolo = 0;
  RecArt_T attuale;     // all zero when missing
  RecArt_T precedente;  // all zero when missing
};

// True when the compared master data (code, description, additional
// description, barcode, unit, VAT causal, purchase and sales accounts,
// sale price) are equal.
bool ArticoliUguali(const RecArt_T& a, const RecArt_T& b);

// Opens the previous year's articles file (folder of the company, year
// minus one) read-only into the previous-year entry; 0 opened, the status
// otherwise (a missing file is not created; another failure is said to
// avvisi).
int ApriArticoliEsercizioPrecedente(DestinoAvvisi& avvisi);
void ChiudiArticoliEsercizioPrecedente();

// Walks both years' articles in number order and lists each article that
// differs or exists in one year only, 41 pairs to a page. A missing
// previous-year file reads as empty; it is closed at the end. A file that
// cannot be opened is said to avvisi.
bool ConfrontoEsercizioPrecedente(std::vector<tag_CnfArt>& righe, std::atomic<int>& running, DestinoAvvisi& avvisi);
