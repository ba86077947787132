// The scan of the purchases per month without widgets: the quantities of
// the purchase delivery-note lines of a period of supplier's note dates,
// summed per article and calendar month, returns counted negative.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "Avvisi.h"

// One row of the report; article kRigaTotaleAcquisti is the total row.
struct tag_FatRAPM {
  int32_t Articolo = 0;
  char Codice[20] = {};
  char Descrizione[40] = {};
  double Mesi[12] = {};
  double Totale = 0;
};

inline constexpr int32_t kRigaTotaleAcquisti = 999999;

// Reads the notes whose supplier's date is in [da, a] while running is 1,
// calling pump after each line and each note; the rows are cleared first.
// A line whose article cannot be read ends the scan. True when the reading
// reached the end of the period or of the file with the flag still set:
// then the total row is added and the rows are sorted by code, the total
// last. A read of the notes that failed is said to avvisi.
bool ElaboraAcquistiPerMese(double da, double a, const std::atomic<int>& running, const std::function<void()>& pump,
                            std::vector<tag_FatRAPM>* righe, DestinoAvvisi& avvisi);
// By article code (stable).
void OrdinaAcquistiPerMese(std::vector<tag_FatRAPM>* righe);
