// Realignment of the paid amounts and of the VAT causals of the movements.
#include "Riallineamenti.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

// Two batch passes walk a whole file record by record and rewrite derived data: the first lets
// AggPagatoFDV rework the paid amount of each document, the second copies the VAT fields of a
// causal into the movements that carry its code. Both start from a zeroed key, which each read
// moves on to the record just found, and both ask avanzamento.Continua() before the next read. The
// result is the last status, so a pass that runs to the end returns the engine's end-of-file code,
// while 0 means that Continua() stopped it.
int RiallineaPagamentiFDV(IAvanzamento& avanzamento) {
  CCommonFDV fdv;
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_FDV], 0));
  unsigned char key[KEY_BUFFER_SIZE] = {};
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    tag_FDV t;
    status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &t, key, 0, "CRiallineaPagamentiFDV");
    if (status != 0) break;
    ++letti;
    avanzamento.Record(letti, win::Format("%10.10s %ld", gUtil.Format10D(t.Data()).c_str(), static_cast<long>(t.Numero())));
    if (!fdv.AggPagatoFDV(&t)) status = 1;
    continua = avanzamento.Continua();
  }
  return status;
}

int RiallineaCausaliIVAMovCon(IAvanzamento& avanzamento) {
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_MCO], 0));
  unsigned char key[KEY_BUFFER_SIZE] = {};
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    tag_MCO r;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &r, key, 0, "CRiallineaCauIVAInMovCon (Azzera PDC)");
    if (status != 0) break;
    ++letti;
    avanzamento.Record(letti, win::Format("%ld", letti));
    // A movement whose causal is blank keeps its VAT fields and is not written.
    if (!IsNullField(r.CausaleIVAPtr(), 12)) {
      tag_CIV c;
      std::memcpy(c.CodicePtr(), r.CausaleIVAPtr(), 12);
      // The lookup goes by the 12 code bytes just copied; if it fails, the whole pass ends with -1
      // and the movements after this one are not reached.
      if (!gCommonRecord.GetRecordCausaleIVA(&c)) {
        status = -1;
        break;
      }
      // Only the fields of the causal; the split-payment byte is the
      // invoice's own and "Fuori campo IVA" is not carried.
      r.SetAliquotaCausale(c.Aliquota());
      r.SetEsenzione(c.Esenzione());
      r.SetGruppo(c.Gruppo());
      r.SetAllegati(c.Allegati());
      r.SetPlafond(c.Plafond());
      r.SetSospensione(c.Sospensione());
      r.SetIntracomunitari(c.Intracomunitari());
      r.SetVentilazione(c.Ventilazione());
      r.SetIndetraibile(c.Indetraibile());
      r.SetScorporo(c.Scorporo());
      r.SetRottamazione(c.Rottamazione());
      r.SetPrestazioniIntra(c.PrestazioniIntra());
      r.SetNonImponibile(c.NonImponibile());
      r.SetReverseCharge(c.ReverseCharge());
      if (!gCommonRecord.UpdateRecordMovimentoContabile(&r)) {
        status = -1;
        break;
      }
    }
    continua = avanzamento.Continua();
  }
  return status;
}
