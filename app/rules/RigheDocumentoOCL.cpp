// The line runner of customer orders: insert, change and delete a line,
// each in one transaction that is rolled back on the first failure.
#include "CommonBDV.h"
#include "CommonOCL.h"
#include "CommonRecord.h"
#include "RigheDocumento.h"
#include "CommonRoutines.h"
#include "MagKey.h"
#include "ZEFMath.h"
#include "Cp1252.h"

namespace {

// Changes one line of a customer order together with its stock movement, the order's totals and
// the deliveries already made against it. Each function ends in Consegne, which works on the
// stored lines, so the line must be written or deleted before that call. The totals are worked out
// after it. Quantities already delivered limit what may be changed: a line with deliveries cannot
// be deleted, change article or drop below the delivered amount.
const char* const kTransazioneRigheDocumentoOCL = "La riga dell'ordine non è stata registrata:\nè già aperta una transazione."_cp;

// Notes and invoices already delivered against the order's (article, order)
// group are spread again over its lines, and their excess follows.
int Consegne(const tag_TabF1* f1, int32_t articolo, double data, int32_t numero) {
  // The group is named by article, order date and order number, not by line, so one call covers
  // all the lines of the order with that article.
  CCommonBDV bdv;
  return bdv.ConsegnatoGruppo(articolo, data, numero, nullptr, nullptr, f1);
}

}  // namespace

int CCommonOCL::InsRigaOCL(const tag_TabF1* f1, tag_OCL* t, tag_DOC* r) {
  if (!BeginOwnTransaction(kTransazioneRigheDocumentoOCL)) return 0;
  const tag_OCL testataPrima = *t;
  const tag_DOC rigaPrima = *r;
  int ok = 0;
  do {
    const int n = GetNextRigaOCL(t, 1);
    if (n < 0) break;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    r->SetConsegnato(0);
    // A new line starts as wholly open: quantity 10 gives delivered 0 and residue 10, until
    // Consegne finds deliveries for it.
    r->SetResiduo(r->Quantita());
    r->SetNumeroMMA(0);
    r->SetRigaMMA(0);
    CalcImportoRigaOCL(t, r);
    if (!ControllaIVARiga(*r, "dell'ordine")) break;
    if (!gCommonRecord.PutRecordDettaglioOrdineCliente(r)) break;
    if (!AggImpRecOCL(t)) break;
    if (!InsMMADetOCL(f1, t, r, 0)) break;
    // This second store saves what the movement step set in r; it must come before Consegne, which
    // reads the file and not r.
    tag_DOC scritta = *r;
    if (!gCommonRecord.PutRecordDettaglioOrdineCliente(r, &scritta)) break;
    if (!Consegne(f1, r->Articolo(), r->Data(), r->Numero())) break;
    // Consegne may have changed the stored line, so r is read back; without this the caller would
    // keep the delivered 0 set above.
    if (!gCommonRecord.GetRecordDettaglioOrdineCliente(r)) break;
    if (!AggImpRecOCL(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

int CCommonOCL::UpdRigaOCL(const tag_TabF1* f1, const tag_OCL* salvata, tag_OCL* t, const tag_DOC* rigaSalvata,
                           tag_DOC* nuova) {
  // The caller's old line stays as it was stored.
  tag_DOC copia = *rigaSalvata;
  tag_DOC* vecchia = &copia;
  // What was delivered of a line stays on it.
  if (gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()) < 0 ||
      (vecchia->Consegnato() != 0 && nuova->Articolo() != vecchia->Articolo())) {
    // With 6 delivered, a new quantity of 5 gives -1 and is refused, while 6 gives 0 and passes.
    // The refusal comes before the transaction opens, so there is nothing to undo.
    ShowError(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può ridurre sotto il consegnato né "_cp
                        "cambiarne l'articolo.",
                        vecchia->Riga(), FormatNumberStr(vecchia->Consegnato(), 12, 3, FN_SINISTRA).c_str()));
    return 0;
  }
  if (!BeginOwnTransaction(kTransazioneRigheDocumentoOCL)) return 0;
  const tag_OCL testataPrima = *t;
  const tag_DOC rigaPrima = *nuova;
  int ok = 0;
  do {
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetConsegnato(vecchia->Consegnato());
    nuova->SetResiduo(gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()));
    CalcImportoRigaOCL(t, nuova);
    if (!ControllaIVARiga(*nuova, "dell'ordine")) break;
    // Only an old line with neither a movement number nor a quantity is treated as having no
    // movement yet, and gets one inserted.
    if (vecchia->NumeroMMA() != 0 || vecchia->Quantita() != 0) {
      if (!UpdMMADetOCL(f1, salvata, t, vecchia, nuova)) break;
    } else if (!InsMMADetOCL(f1, t, nuova, 0)) {
      break;
    }
    tag_DOC scritta = *vecchia;
    if (!gCommonRecord.PutRecordDettaglioOrdineCliente(nuova, &scritta)) break;
    if (!Consegne(f1, vecchia->Articolo(), vecchia->Data(), vecchia->Numero())) break;
    // A new article belongs to another delivery group, so both groups are spread: first the one
    // the line left, then the one it joined.
    if (nuova->Articolo() != vecchia->Articolo() && !Consegne(f1, nuova->Articolo(), nuova->Data(), nuova->Numero()))
      break;
    if (!gCommonRecord.GetRecordDettaglioOrdineCliente(nuova)) break;
    if (!AggImpRecOCL(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *nuova = rigaPrima;
  return 0;
}

int CCommonOCL::DelRigaOCL(const tag_TabF1* f1, tag_OCL* t, tag_DOC* r) {
  if (r->Consegnato() != 0) {
    ShowError(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può cancellare."_cp, r->Riga(),
                        FormatNumberStr(r->Consegnato(), 12, 3, FN_SINISTRA).c_str()));
    return 0;
  }
  if (!BeginOwnTransaction(kTransazioneRigheDocumentoOCL)) return 0;
  const tag_OCL testataPrima = *t;
  const tag_DOC rigaPrima = *r;
  int ok = 0;
  do {
    if (!DelMMADetOCL(t, r)) break;
    tag_DOC cancella = *r;
    if (!gCommonRecord.DelRecordDettaglioOrdineCliente(&cancella)) break;
    // The line is gone from the file by now, so the spread runs over the lines that remain; r only
    // supplies the group's article and key.
    if (!Consegne(f1, r->Articolo(), r->Data(), r->Numero())) break;
    if (!AggImpRecOCL(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}
