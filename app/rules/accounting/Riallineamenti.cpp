// Realignment of the paid amounts and of the VAT causals of the movements.
#include "Riallineamenti.h"

#include <cstring>
#include <vector>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "ElementoIva.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "LetturaMovimenti.h"
#include "RecordKey.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

int RiallineaPagamentiFDV(IAvanzamento& avanzamento, DestinoAvvisi& avvisi) {
  CCommonFDV fdv;
  fdv.InoltraA(avvisi);
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_FDV], 0));
  orv::RecordKey key;
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    tag_FDV t;
    status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &t, key.b, 0, "CRiallineaPagamentiFDV");
    if (status != 0) break;
    ++letti;
    avanzamento.Record(
        letti, win::Format("%10.10s %s", gUtil.Format10D(t.Data()).c_str(), TestoNumeroSerie(t.Numero()).c_str()));
    if (!fdv.AggPagatoFDV(&t)) status = 1;
    continua = avanzamento.Continua();
  }
  return status;
}

namespace {

// The sales-register reference of a received invoice's VAT row follows its
// own element: an intra-EU or reverse-charge element carries the
// movement's second reference (a new one when the movement has none: then
// *nuovo, the caller takes it), any other none. False when the movement
// cannot be read; *letto when it was read (the file no longer stands on r).
bool RiferimentoVenditeElemento(tag_MCO& r, bool* letto, bool* nuovo) {
  if (r.TipoMovimento() != MCO_IVA_ACQUISTI) return true;
  if (!orv::vat::Integrazione(r.MovCon())) {
    r.SetRiferimentoVendite(0);
    return true;
  }
  if (r.RiferimentoVendite() != 0) return true;
  std::vector<tag_MCO> righe;
  *letto = true;
  if (!LeggiMovimento(r.Numero(), righe, "CRiallineaCauIVAInMovCon (Rif.)")) return false;
  int16_t rif = 0;
  for (const tag_MCO& x : righe)
    if (rif == 0 && x.Riga() != r.Riga() && x.RiferimentoVendite() != 0) rif = x.RiferimentoVendite();
  if (rif == 0) {
    *nuovo = true;
    return true;
  }
  r.SetRiferimentoVendite(rif);
  r.SetDataRiferimento(gUtil.Now());
  return true;
}

}  // namespace

int RiallineaCausaliIVAMovCon(IAvanzamento& avanzamento, DestinoAvvisi& avvisi) {
  CCommonContabilita cc;
  cc.InoltraA(avvisi);
  avanzamento.Inizio(gBtFile.GetRecordCount(&gPB[PB_MCO], 0));
  orv::RecordKey key;
  long letti = 0;
  int status = 0;
  bool continua = true;
  while (status == 0 && continua) {
    tag_MCO r;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &r, key.b, 0, "CRiallineaCauIVAInMovCon (Azzera PDC)");
    if (status != 0) break;
    ++letti;
    avanzamento.Record(letti, win::Format("%ld", letti));
    if (!IsNullField(r.CausaleIVAPtr(), r.kCausaleIVAWidth)) {
      tag_CIV c;
      std::memcpy(c.CodicePtr(), r.CausaleIVAPtr(), r.kCausaleIVAWidth);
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
      bool letto = false, nuovo = false;
      if (!RiferimentoVenditeElemento(r, &letto, &nuovo)) {
        status = -1;
        break;
      }
      const auto scrivi = [&r, letto] {
        tag_MCO vecchio = r;
        return letto ? gCommonRecord.PutRecordMovimentoContabile(&r, &vecchio)
                     : gCommonRecord.UpdateRecordMovimentoContabile(&r);
      };
      // A new sales reference is read as a save reads it: under the
      // accounts' turn, in the transaction that writes it.
      const bool scritto = !nuovo ? scrivi() != 0 : InTransazione([&] {
        int16_t rif = 0;
        if (gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") != 0) return false;
        const int st = cc.GetNextRifRegistro(r.Attivita(), RegistroIva::Vendite, &rif);
        if (st != 0 && st != B_END_OF_FILE) return false;
        r.SetRiferimentoVendite(rif);
        r.SetDataRiferimento(gUtil.Now());
        return scrivi() != 0;
      });
      if (!scritto) {
        status = -1;
        break;
      }
    }
    continua = avanzamento.Continua();
  }
  return status;
}
