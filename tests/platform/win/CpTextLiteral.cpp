// Compiled by the tests only, never linked: an ASCII literal and a "..."_cp
// literal are cp1252 texts; an accented plain literal (UTF-8) is refused by
// the compiler when ACCENTED is defined.
#include "Cp1252.h"

int Lunghezza(win::CpText text) { return static_cast<int>(text.View().size()); }

int Usa() {
  const std::string runtime = "Citt\xE0";
  int n = Lunghezza("Citta") + Lunghezza("Città"_cp) + Lunghezza(runtime);
#ifdef ACCENTED
  n += Lunghezza("Città");
#endif
  return n;
}
