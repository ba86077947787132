// The notices a rule said, as a test reads them.
#pragma once

#include <string>

#include "Avvisi.h"

// The notices kept in avvisi, taken: their texts (cp1252) joined by "|",
// one of another kind than expected marked so that it shows; "" for none.
inline std::string TestoAvvisi(DestinoAvvisi& avvisi, Avviso::Tipo tipo = Avviso::Tipo::Errore) {
  std::string testi;
  for (const Avviso& a : avvisi.PrendiAvvisi()) {
    if (!testi.empty()) testi += '|';
    if (a.tipo != tipo) testi += "(other kind) ";
    testi += a.testo;
  }
  return testi;
}
