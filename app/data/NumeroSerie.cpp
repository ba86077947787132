#include "NumeroSerie.h"

#include <cstdio>
#include <cstring>

int DecodificaNumeroSerie(int32_t codificato, int32_t* numero, char* serie) {
  char s[2] = {' ', ' '};
  int conSerie = 0;
  int32_t v = codificato;
  if (v > 9999999) {
    s[0] = static_cast<char>(64 + v / 10000000);
    v %= 10000000;
    conSerie = 1;
  }
  if (v > 99999) {
    s[1] = static_cast<char>(64 + v / 100000);
    v %= 100000;
    conSerie = 1;
  }
  if (numero) *numero = v;
  if (serie) std::memcpy(serie, s, 2);
  return conSerie;
}

std::string TestoNumeroSerie(int32_t codificato) {
  char testo[32] = "";
  if (codificato >= 0 && codificato < 100000) {
    if (codificato != 0) std::snprintf(testo, sizeof testo, "%ld", static_cast<long>(codificato));
    return testo;
  }
  int32_t numero = 0;
  char serie[2];
  DecodificaNumeroSerie(codificato, &numero, serie);
  std::snprintf(testo, sizeof testo, "%2.2s %ld", serie, static_cast<long>(numero));
  return testo;
}
