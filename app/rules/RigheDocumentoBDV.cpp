// The line runner of sales delivery notes: insert, change and delete a
// line, each in one transaction that is rolled back on the first failure.
#include "CommonBDV.h"
#include "CommonRecord.h"
#include "RigheDocumento.h"
#include "CommonRoutines.h"
#include "MagKey.h"
#include "MessageBox.h"
#include "Cp1252.h"

namespace {

// Changes one line of a sales delivery note together with what depends on it: the delivered
// quantities of the customer order, the stock movements and the note's totals. Insert and change
// store the line first, let AggConsegnatoOCL spread the delivery, write the movements from the
// result and then store the line a second time. A break at any step leaves ok at 0, and the
// caller's header and line are put back from the copies taken at the start.
const char* const kTransazioneRigheBDV = "La riga della bolla non è stata registrata:\nè già aperta una transazione."_cp;

// Passes the line's own present state as the old record, so the key stays the same and only the
// other fields are refreshed.
int Riscrivi(tag_DBV* r) {
  tag_DBV vecchia = *r;
  return gCommonRecord.PutRecordDettaglioBollaDiVendita(r, &vecchia);
}

}  // namespace

int CCommonBDV::InsRigaBDV(const tag_TabF1* f1, tag_BDV* t, tag_DBV* r) {
  if (!BeginOwnTransaction(kTransazioneRigheBDV)) return 0;
  const tag_BDV testataPrima = *t;
  const tag_DBV rigaPrima = *r;
  int ok = 0;
  do {
    const int n = GetNextRigaBDV(t, 1);
    if (n < 0) break;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    // Links and excess are cleared because r may arrive filled from another line; the steps below
    // set them for this one.
    r->SetNumeroMMA(0);
    r->SetRigaMMA(0);
    r->SetNumeroMMA2(0);
    r->SetRigaMMA2(0);
    r->SetQuantitaExtra(0);
    CalcImportoRigaBDV(t, r);
    if (!ControllaIVARiga(*r, "della bolla")) break;
    if (!gCommonRecord.PutRecordDettaglioBollaDiVendita(r)) break;
    if (!AggConsegnatoOCL(nullptr, r, 0, f1)) break;
    if (!InsMMADetBDV(f1, t, r, 0)) break;
    if (!Riscrivi(r)) break;
    if (!AggImpRecBDV(t)) break;
    ok = 1;
  } while (false);
  // A transaction that fails to close counts as a failed insert too and falls through to the
  // restore.
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

int CCommonBDV::UpdRigaBDV(const tag_TabF1* f1, tag_BDV* t, const tag_DBV* salvata, tag_DBV* nuova) {
  // The caller's old line stays as it was stored.
  tag_DBV copia = *salvata;
  tag_DBV* vecchia = &copia;
  if (!BeginOwnTransaction(kTransazioneRigheBDV)) return 0;
  const tag_BDV testataPrima = *t;
  const tag_DBV rigaPrima = *nuova;
  int ok = 0;
  do {
    // Key and movement links come from the stored line, so whatever the caller put in these fields
    // of nuova is overwritten.
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetNumeroMMA(vecchia->NumeroMMA());
    nuova->SetRigaMMA(vecchia->RigaMMA());
    nuova->SetNumeroMMA2(vecchia->NumeroMMA2());
    nuova->SetRigaMMA2(vecchia->RigaMMA2());
    CalcImportoRigaBDV(t, nuova);
    if (!ControllaIVARiga(*nuova, "della bolla")) break;
    // The excess of the changed line is known only once the order has
    // been spread again, so the movements follow the delivered quantities.
    tag_DBV scritta = *vecchia;
    if (!gCommonRecord.PutRecordDettaglioBollaDiVendita(nuova, &scritta)) break;
    if (!AggConsegnatoOCL(vecchia, nuova, 1, f1)) break;
    int codice = 0;
    // Failure code 4 alone offers a way on: after a Yes the missing movement is inserted and the
    // change continues. Any other code, or a No, breaks out and undoes the line and order updates
    // already made.
    if (!UpdMMADetBDV(f1, t, vecchia, nuova, &codice)) {
      if (codice != 4 || AskYesNo("Provo a generare il movimento di magazzino mancante?") != win::IDYES) break;
      if (!InsMMADetBDV(f1, t, nuova, 1)) break;
    }
    if (!Riscrivi(nuova)) break;
    if (!AggImpRecBDV(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *nuova = rigaPrima;
  return 0;
}

int CCommonBDV::DelRigaBDV(const tag_TabF1* f1, tag_BDV* t, tag_DBV* r) {
  if (!BeginOwnTransaction(kTransazioneRigheBDV)) return 0;
  const tag_BDV testataPrima = *t;
  const tag_DBV rigaPrima = *r;
  int ok = 0;
  do {
    if (!DelMMADetBDV(r)) break;
    // The deletion gets its own copy, since the order step below still works from r.
    tag_DBV cancella = *r;
    if (!gCommonRecord.DelRecordDettaglioBollaDiVendita(&cancella)) break;
    if (!AggConsegnatoOCL(nullptr, r, 2, f1)) break;
    if (!AggImpRecBDV(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}
