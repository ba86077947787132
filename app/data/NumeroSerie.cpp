/*
 * Packs a document number and up to two series letters into one integer, and unpacks it again. The
 * number keeps the five lowest decimal digits, and each letter is added above them as its place in
 * the alphabet. Printing goes through the decoder, while parsing rebuilds the integer from text.
 * "PA 1" becomes 16 * 10,000,000 + 1 * 100,000 + 1 = 160100001, and decoding that gives back P, A
 * and 1.
 */
#include "NumeroSerie.h"

#include <cstdio>
#include <cstring>

int DecodificaNumeroSerie(int32_t codificato, int32_t* numero, char* serie) {
  char s[2] = {' ', ' '};
  int conSerie = 0;
  int32_t v = codificato;
  // The first letter must be taken off before the second: only the remainder, below 10,000,000,
  // divides by 100,000 into the second letter's place.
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

namespace {
bool Lettera(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

int32_t NumeroSerieDaTesto(const std::string& testo) {
  std::string serie, cifre;
  // "%2.2s %ld": the two places of the series, then the number.
  const bool colonne = testo.size() > 3 && testo[2] == ' ' && Lettera(static_cast<unsigned char>(testo[0]));
  for (size_t i = 0; i < testo.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(testo[i]);
    // Blanks count only in the printed layout: "A  12" keeps A in first place and gives 10000012,
    // while a typed "A 12" has its letter moved to second place below and gives 100012.
    if (c == ' ') {
      if (colonne && i < 2) serie.push_back(' ');
      continue;
    }
    // Letters must come before the digits, and five digits at most keep the number from running
    // into the series.
    if (Lettera(c) && cifre.empty() && serie.size() < 2) {
      serie.push_back(static_cast<char>(c >= 'a' ? c - 32 : c));
    } else if (c >= '0' && c <= '9' && cifre.size() < 5) {
      cifre.push_back(static_cast<char>(c));
    } else {
      return -1;
    }
  }
  if (cifre.empty()) return serie.empty() ? 0 : -1;
  int32_t v = std::stoi(cifre);
  if (serie.size() == 1) serie.insert(serie.begin(), ' ');
  if (!serie.empty() && static_cast<unsigned char>(serie[0]) > 64) v += (serie[0] - 64) * 10000000;
  if (serie.size() > 1 && static_cast<unsigned char>(serie[1]) > 64) v += (serie[1] - 64) * 100000;
  return v;
}
