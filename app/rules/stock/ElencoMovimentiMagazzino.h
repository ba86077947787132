// The scan of the stock-movement list without widgets: the movements of a
// date range through the date key (jumping to one article's rows when an
// article is asked), filtered by movement numbers, causal, shift leader,
// counterpart and the article's customer; the quantity total and the
// total per warehouse causal.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"

// The total of one warehouse causal (52 bytes as the print keeps it).
struct tag_TabCMA {
  char Codice[12] = {};
  char Descrizione[32] = {};
  double Quantita = 0;
};

struct FiltroElencoMovimenti {
  double daData = 0, aData = 0;  // aData 0: no limit
  int32_t daMov = 0, aMov = 0;   // aMov 0: no limit
  int32_t articolo = 0;          // 0: every article
  int32_t cf = 0;                // counterpart, 0: any
  int32_t cliente = 0;           // the article's customer, 0: any
  char causale[12] = {};         // blank: any
  char capoturno[20] = {};       // blank: any
};

// One accepted movement with its causal and article as read (a missing
// one cleared, the article keeping its number), whether it repeats the
// movement read before it but for number, row and times, and the quantity
// total so far.
struct RigaElencoMovimenti {
  const tag_MMA& mov;
  const tag_CMA& causale;
  const RecArt_T& articolo;
  bool ripetuto;
  double totale;
};

struct EsitoElencoMovimenti {
  std::vector<tag_MMA> movimenti;
  std::vector<tag_TabCMA> causali;  // sorted by code after a complete run with rows
  double totale = 0;
  long letti = 0;  // records read
};

// Scans while running is 1; onRiga gets each accepted movement, pump runs
// after each record. True when the reading reached the end of the range or
// of the file with the flag still set.
bool ElencaMovimentiMagazzino(const FiltroElencoMovimenti& f, std::atomic<int>& running, EsitoElencoMovimenti& esito,
                              const std::function<void(const RigaElencoMovimenti&)>& onRiga = {},
                              const std::function<void()>& pump = {});
