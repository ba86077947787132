// Reset and rebuild of the account totals.
#include "TotaliPDC.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonAnagrafica.h"
#include "CommonContabilita.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

// Clears the account totals and builds them again from the movement rows. Both passes walk key 0
// by asking for the next greater key, and leave the loop on a non-zero status or when the progress
// listener says stop. End of file is therefore the full success, while 0 means stopped early.
int AzzeraTotaliPDC(IAvanzamentoTotali& avanzamento, const char* where) {
  CCommonAnagrafica anagrafica;
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_PDC], 0));
  orv::RecordKey key;
  tag_RecAna rec;
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &rec, key.b, 0, where);
    if (status != 0) break;
    ++letti;
    avanzamento.Record(letti,
                       win::Format("%5ld - %-.40s", static_cast<long>(rec.Numero()), rec.RagioneSociale().c_str()));
    anagrafica.AzzeraProgressiviAnagrafica(&rec);
    if (!gCommonRecord.UpdateRecordAnagrafica(&rec)) status = 1;
    continua = avanzamento.Continua();
  }
  return status;
}

int RiaggiornaImportiPDC(IAvanzamentoTotali& avanzamento) {
  int status = AzzeraTotaliPDC(avanzamento, "CRiaggiornaImportiPDC (Azzera PDC)");
  // The rebuild adds to what the totals hold, so it starts only after a complete reset; totals
  // left uncleared would count their rows twice.
  if (status != B_END_OF_FILE) return status;

  CCommonContabilita contabilita;
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_MCO], 0));
  orv::RecordKey key;
  tag_MCO rec;
  long letti = 0;
  status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &rec, key.b, 0, "CRiaggiornaImportiPDC (Read MCO)");
    if (status != 0) break;
    // Kept as read, so that rows whose amounts were already clean are not written back.
    const tag_MCO copia = rec;
    ++letti;
    avanzamento.Record(letti, win::Format("%5ld/%-d", static_cast<long>(rec.Numero()), rec.Riga()));
    rec.SetImportoDare(gMath.AdjustDouble(rec.ImportoDare()));
    rec.SetImportoAvere(gMath.AdjustDouble(rec.ImportoAvere()));
    rec.SetImponibile(gMath.AdjustDouble(rec.Imponibile()));
    rec.SetImportoIVA(gMath.AdjustDouble(rec.ImportoIVA()));
    if (std::memcmp(rec.data(), copia.data(), sizeof rec.bytes) != 0 &&
        !gCommonRecord.UpdateRecordMovimentoContabile(&rec))
      status = 1;
    // A row whose update failed is not applied. The others are applied with the cleaned amounts,
    // so the totals sum the figures stored in the file.
    if (status == 0) {
      const tag_MovCon riga = rec.MovCon();
      if (!contabilita.AggProgressiviMovimento(&riga, Transazione::Propria, VersoProgressivi::Aggiungi)) status = 1;
    }
    // Stopping here leaves totals that cover only the rows applied so far; a new run starts again
    // from the reset.
    continua = avanzamento.Continua();
  }
  return status;
}
