// The one read of a sales invoice.
#include "LetturaFattura.h"

#include "Btrieve.h"
#include "DataFiles.h"
#include "LetturaDocumenti.h"
#include "ZEFUtil.h"

// Gathers a sales invoice from a header the caller already holds, adding its lines and then its
// due dates, both found by the header's date and number. A failed read of the lines returns at
// once with what was read so far, so statoScadenze then stays 0 without any due date having been
// looked for.
FatturaLetta LeggiFattura(const tag_FDV& testata, const LetturaFattura& come) {
  FatturaLetta f;
  f.testata = testata;
  f.statoRighe = LeggiRigheDocumento(PB_DFV, testata.Data(), testata.Numero(), &f.righe, come.doveRighe, come.silent);
  if (f.statoRighe != 0) {
    f.errore = Avviso::Archivio(B_GET_GREATER, f.statoRighe, come.doveRighe, "");
    return f;
  }
  f.statoScadenze = LeggiScadenzeFattura(testata.Data(), testata.Numero(), &f.scadenze, come.doveScadenze, come.silent);
  if (f.statoScadenze != 0) f.errore = Avviso::Archivio(B_GET_GREATER, f.statoScadenze, come.doveScadenze, "");
  return f;
}

std::vector<std::string> SpezzaTesto(std::string_view testo, int larghezza) {
  // The splitter works on a zero-terminated copy it may change.
  std::string copia(testo);
  std::vector<std::string> righe;
  gUtil.Sillaba(copia.data(), &righe, larghezza, 0, 0);
  return righe;
}
