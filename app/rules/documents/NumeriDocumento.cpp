// Document numbers packed with a two-letter series, their text forms and
// the reference text of an invoice.
#include <cstdio>
#include <cstring>

#include "CommonDocumenti.h"
#include "NumeroSerie.h"

// Packs a two-letter series and a number into one integer and turns such integers back into text.
// The first letter counts for 10,000,000 and the second for 100,000 per place in the alphabet:
// number 12 of series "AC" is 10,000,000 + 300,000 + 12 = 10,300,012. Characters up to code 64,
// such as blanks and digits, add nothing.
int32_t CCommonDocumenti::CodificaNumSerie(int32_t numero, const char* serie) {
  char s[3] = {' ', ' ', 0};
  // The format pads on the left and cuts at two characters, so "A" becomes a blank followed by A.
  if (serie) std::snprintf(s, sizeof s, "%2.2s", serie);
  int32_t v = numero;
  const unsigned char c1 = static_cast<unsigned char>(s[0]), c2 = static_cast<unsigned char>(s[1]);
  if (c1 > 64) v += (c1 - 64) * 10000000;
  if (c2 > 64) v += (c2 - 64) * 100000;
  return v;
}

int CCommonDocumenti::DecodificaNumSerie(int32_t codificato, int32_t* numero, char* serie) {
  return DecodificaNumeroSerie(codificato, numero, serie);
}

char* CCommonDocumenti::FormatNumSerie(int32_t codificato, char* testo, size_t size) {
  if (!testo || size == 0) return testo;
  std::snprintf(testo, size, "%s", TestoNumeroSerie(codificato).c_str());
  return testo;
}

std::string CCommonDocumenti::GetNumSerie(int32_t codificato) { return TestoNumeroSerie(codificato); }

char* CCommonDocumenti::GetRifDocumento(int32_t codificato, char* testo, size_t size) {
  if (!testo || size == 0) return testo;
  int32_t numero = 0;
  char serie[2];
  DecodificaNumSerie(codificato, &numero, serie);
  // serie has no terminator: it is compared by character and printed with a precision of two.
  if (serie[0] == 'N' && serie[1] == 'C')
    std::snprintf(testo, size, "N.C. N. %ld", static_cast<long>(numero));
  else if (serie[0] == ' ' && serie[1] == ' ')
    std::snprintf(testo, size, "Fatt. %ld", static_cast<long>(numero));
  else
    std::snprintf(testo, size, "Ft. %2.2s %ld", serie, static_cast<long>(numero));
  return testo;
}
