// The line runner customer and supplier orders share: insert, change and
// delete a line, each in one transaction rolled back on the first failure.
// The side (Lato) names the records and routines of its order kind and
// says where the two differ.
#pragma once

#include <string>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MagKey.h"
#include "RigheDocumento.h"
#include "ZEFMath.h"

// Holds the common course of inserting, changing and deleting an order line, while a Lato object
// supplies the record types and the steps that depend on the order kind. The templates fix the
// sequence: fields and amounts, VAT check, stock movement and store, spreading of deliveries,
// reading back, totals. A Lato step reports failure with a false value, which breaks out of the
// block and rolls the transaction back. After a failure the caller's header and line return to
// their state at the call, so the caller can correct them and try again.
inline const char* TransazioneRigaOrdine() {
  return "La riga dell'ordine non è stata registrata:\nè già aperta una transazione."_cp;
}

template <typename Riga>
std::string ConsegnatoRigaOrdine(const Riga& r) {
  return FormatNumberStr(r.Consegnato(), 12, 3, FN_SINISTRA);
}

// Stores the line twice: once so that it exists for the totals and the movement, and once more to
// save what the movement step set in it.
template <typename Lato>
int InsRigaOrdine(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, typename Lato::Riga* r) {
  using Riga = typename Lato::Riga;
  if (!BeginOwnTransaction(TransazioneRigaOrdine())) return 0;
  const typename Lato::Testata testataPrima = *t;
  const Riga rigaPrima = *r;
  int ok = 0;
  do {
    const int n = lato.NextRiga(t);
    if (n < 1) break;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    r->SetConsegnato(0);
    r->SetResiduo(r->Quantita());
    // The side's own preparation runs after the common fields are set, so it can override them,
    // and before the amount is computed from them.
    lato.PreparaNuova(r);
    lato.CalcImporto(t, r);
    if (!ControllaIVARiga(*r, "dell'ordine")) break;
    if (!lato.Put(r)) break;
    if (!lato.Totali(t)) break;
    if (!lato.InsMovimento(f1, t, r, true)) break;
    Riga scritta = *r;
    if (!lato.Put(r, &scritta)) break;
    // Notes may already have delivered the article against this order.
    if (!lato.Consegne(f1, r->Articolo(), r->Data(), r->Numero())) break;
    // Consegne changes the stored line, not r, so the line is read back before the final totals
    // and the return to the caller.
    if (!lato.Get(r)) break;
    if (!lato.Totali(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

template <typename Lato>
int UpdRigaOrdine(Lato& lato, const tag_TabF1* f1, const typename Lato::Testata* salvata, typename Lato::Testata* t,
                  const typename Lato::Riga* rigaSalvata, typename Lato::Riga* nuova) {
  using Riga = typename Lato::Riga;
  // The caller's old line stays as it was stored.
  Riga copia = *rigaSalvata;
  Riga* vecchia = &copia;
  // What was delivered of a line stays on it.
  if (gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()) < 0 ||
      (vecchia->Consegnato() != 0 && nuova->Articolo() != vecchia->Articolo())) {
    // Delivered 5 with a new quantity of 4 gives -1 and is refused; exactly 5 gives 0 and passes,
    // leaving the line with no residue.
    ShowError(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può ridurre sotto il consegnato né "_cp
                        "cambiarne l'articolo.",
                        vecchia->Riga(), ConsegnatoRigaOrdine(*vecchia).c_str()));
    return 0;
  }
  if (!BeginOwnTransaction(TransazioneRigaOrdine())) return 0;
  const typename Lato::Testata testataPrima = *t;
  const Riga rigaPrima = *nuova;
  int ok = 0;
  do {
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetConsegnato(vecchia->Consegnato());
    nuova->SetResiduo(gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()));
    lato.CalcImporto(t, nuova);
    if (!ControllaIVARiga(*nuova, "dell'ordine")) break;
    // Only an old line with no movement number and quantity 0 takes the insert road. The last
    // argument is false here and true for a new line, so the side can tell the two apart.
    if (vecchia->NumeroMMA() != 0 || vecchia->Quantita() != 0) {
      if (!lato.UpdMovimento(f1, salvata, t, vecchia, nuova)) break;
    } else if (!lato.InsMovimento(f1, t, nuova, false)) {
      break;
    }
    // The old record is handed over as a copy, because vecchia is still needed below to name the
    // group that the line leaves.
    Riga scritta = *vecchia;
    if (!lato.Put(nuova, &scritta)) break;
    // A changed quantity or article spreads the deliveries again.
    if (!lato.Consegne(f1, vecchia->Articolo(), vecchia->Data(), vecchia->Numero())) break;
    // When the article stays the same the call above has already covered the group, and the second
    // one is skipped.
    if (nuova->Articolo() != vecchia->Articolo() &&
        !lato.Consegne(f1, nuova->Articolo(), nuova->Data(), nuova->Numero()))
      break;
    if (!lato.Get(nuova)) break;
    if (!lato.Totali(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *nuova = rigaPrima;
  return 0;
}

template <typename Lato>
int DelRigaOrdine(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, typename Lato::Riga* r) {
  using Riga = typename Lato::Riga;
  // The test relies on the delivered quantity in the r passed in; the record is not read again
  // before it.
  if (r->Consegnato() != 0) {
    ShowError(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può cancellare."_cp, r->Riga(),
                        ConsegnatoRigaOrdine(*r).c_str()));
    return 0;
  }
  if (!BeginOwnTransaction(TransazioneRigaOrdine())) return 0;
  const typename Lato::Testata testataPrima = *t;
  const Riga rigaPrima = *r;
  int ok = 0;
  do {
    if (!lato.DelMovimento(t, r)) break;
    Riga cancella = *r;
    if (!lato.Del(&cancella)) break;
    // The side's constant decides whether the remaining lines are spread again; when it is false,
    // && skips the call and the deletion goes straight to the totals.
    if (Lato::kConsegneDopoCancella && !lato.Consegne(f1, r->Articolo(), r->Data(), r->Numero())) break;
    if (!lato.Totali(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}
