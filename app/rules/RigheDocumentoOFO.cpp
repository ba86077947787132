// The runner of supplier orders: insert, change and delete a line, store
// the header (its key may change) and delete the order, each in one
// transaction that is rolled back on the first failure.
#include <vector>

#include "CommonBDA.h"
#include "CommonOFO.h"
#include "CommonRecord.h"
#include "RigheDocumento.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MagKey.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

// Changes supplier orders by line or as a whole while keeping stock movements, totals and
// deliveries in agreement. A line insert or change stores the line, has ConsegneRigheOFO spread
// the deliveries over the stored lines, then reads the line back and works out the totals. Header
// store and order deletion first collect the lines and then go through them inside one
// transaction. Deliveries act as a lock: they forbid deleting the line or the order, changing the
// line's article and changing the order's date or number. These refusals happen before a
// transaction is opened.
const char* const kTransazioneRigaRigheDocumentoOFO = "La riga dell'ordine non è stata registrata:\nè già aperta una transazione."_cp;
const char* const kTransazioneOrdine = "L'ordine non è stato registrato:\nè già aperta una transazione."_cp;

// The lines of an order, read before any of them is rewritten.
int LeggiRigheRigheDocumentoOFO(const tag_OFO* t, std::vector<tag_DOF>* righe, const char* where) {
  // INT16_MIN makes the first read land on the order's lowest line. The loop ends on another
  // order's record or at the end of the file, and both count as success, so an order without lines
  // gives an empty vector and 1.
  MagKey k;
  k.F64(t->Data()).I32(t->Numero()).I16(INT16_MIN);
  tag_DOF r;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_DOF), &r, k.b, 0, where, 1);
  for (; st == 0 && r.Data() == t->Data() && r.Numero() == t->Numero();
       st = gBtFile.GetGreaterRec(FileOf(PB_DOF), &r, k.b, 0, where, 1))
    righe->push_back(r);
  if (st == 0 || st == B_END_OF_FILE) return 1;
  gBtFile.BtError(B_GET_GREATER, st, where);
  return 0;
}

// Notes already delivered against the order's (article, order) group are
// spread again over its lines, and their excess follows.
int ConsegneRigheOFO(const tag_TabF1* f1, int32_t articolo, double data, int32_t numero) {
  // Goes by article and order key, so lines of the order that share the article are spread
  // together.
  CCommonBDA bda;
  return bda.ConsegnatoGruppo(articolo, data, numero, nullptr, f1);
}

std::string Consegnato(const tag_DOF* r) { return FormatNumberStr(r->Consegnato(), 12, 3, FN_SINISTRA); }

// 1 when no line of the order has been delivered, else the message.
int NienteConsegnatoRigheDocumentoOFO(const tag_OFO* t, const std::vector<tag_DOF>& righe, const char* azione) {
  // Stops at the first delivered line and names only that one, with azione as the closing sentence
  // of the message; an empty order passes.
  for (const tag_DOF& r : righe)
    if (r.Consegnato() != 0) {
      ShowError(FormatStr("Ordine N. %ld del %10.10s: la riga %d è già consegnata per %s.\n%s"_cp,
                          static_cast<long>(t->Numero()), gUtil.Format10D(t->Data()).c_str(), r.Riga(),
                          Consegnato(&r).c_str(), azione));
      return 0;
    }
  return 1;
}

}  // namespace

int CCommonOFO::InsRigaOFO(const tag_TabF1* f1, tag_OFO* t, tag_DOF* r) {
  if (!BeginOwnTransaction(kTransazioneRigaRigheDocumentoOFO)) return 0;
  const tag_OFO testataPrima = *t;
  const tag_DOF rigaPrima = *r;
  int ok = 0;
  do {
    const int n = GetNextRigaOFO(t, 1);
    if (n < 1) break;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    // Delivered and residue are reset whatever r brings, but its movement number is left alone,
    // because the movement step below chooses its mode by it.
    r->SetConsegnato(0);
    r->SetResiduo(r->Quantita());
    CalcImportoRigaOFO(t, r);
    if (!ControllaIVARiga(*r, "dell'ordine")) break;
    if (!gCommonRecord.PutRecordDettaglioOrdineFornitore(r)) break;
    if (!AggImpRecOFO(t)) break;
    // A movement number the line brings is kept while it is free.
    if (!InsMMADetOFO(f1, t, r, r->NumeroMMA() > 0 ? 2 : 1)) break;
    // The movement step ran after the first store, so the line is written again to save the link
    // it set.
    tag_DOF scritta = *r;
    if (!gCommonRecord.PutRecordDettaglioOrdineFornitore(r, &scritta)) break;
    // Notes may already have delivered the article against this order.
    if (!ConsegneRigheOFO(f1, r->Articolo(), r->Data(), r->Numero())) break;
    // The spread works on the file; reading r back gives the caller the delivered quantity and
    // residue it left there.
    if (!gCommonRecord.GetRecordDettaglioOrdineFornitore(r)) break;
    if (!AggImpRecOFO(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

int CCommonOFO::UpdRigaOFO(const tag_TabF1* f1, const tag_OFO* salvata, tag_OFO* t, const tag_DOF* rigaSalvata,
                           tag_DOF* nuova) {
  // The caller's old line stays as it was stored.
  tag_DOF copia = *rigaSalvata;
  tag_DOF* vecchia = &copia;
  // What was delivered of a line stays on it.
  if (gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()) < 0 ||
      (vecchia->Consegnato() != 0 && nuova->Articolo() != vecchia->Articolo())) {
    // For a line of 10 with 4 delivered, a new quantity of 3 gives -1 and is refused, 4 is the
    // lowest accepted, and a new article is refused at any quantity.
    ShowError(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può ridurre sotto il consegnato né "_cp
                        "cambiarne l'articolo.",
                        vecchia->Riga(), Consegnato(vecchia).c_str()));
    return 0;
  }
  if (!BeginOwnTransaction(kTransazioneRigaRigheDocumentoOFO)) return 0;
  const tag_OFO testataPrima = *t;
  const tag_DOF rigaPrima = *nuova;
  int ok = 0;
  do {
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetConsegnato(vecchia->Consegnato());
    // With 4 delivered, a quantity changed from 10 to 12 leaves a residue of 8.
    nuova->SetResiduo(gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()));
    CalcImportoRigaOFO(t, nuova);
    if (!ControllaIVARiga(*nuova, "dell'ordine")) break;
    // An old line with no movement number and quantity 0 has no movement to change, so one is
    // inserted; in other cases the existing one is updated. This comes before the store, so the
    // link reaches the file with it.
    if (vecchia->NumeroMMA() != 0 || vecchia->Quantita() != 0) {
      if (!UpdMMADetOFO(f1, t, vecchia, nuova, salvata)) break;
    } else if (!InsMMADetOFO(f1, t, nuova, 1)) {
      break;
    }
    tag_DOF scritta = *vecchia;
    if (!gCommonRecord.PutRecordDettaglioOrdineFornitore(nuova, &scritta)) break;
    // A changed quantity or article spreads the deliveries again.
    if (!ConsegneRigheOFO(f1, vecchia->Articolo(), vecchia->Data(), vecchia->Numero())) break;
    // An article change is possible only when nothing was delivered on this line, but other
    // deliveries may be waiting on the new article's group, so that group is spread as well.
    if (nuova->Articolo() != vecchia->Articolo() &&
        !ConsegneRigheOFO(f1, nuova->Articolo(), nuova->Data(), nuova->Numero()))
      break;
    if (!gCommonRecord.GetRecordDettaglioOrdineFornitore(nuova)) break;
    if (!AggImpRecOFO(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *nuova = rigaPrima;
  return 0;
}

int CCommonOFO::DelRigaOFO(const tag_TabF1*, tag_OFO* t, tag_DOF* r) {
  if (r->Consegnato() != 0) {
    ShowError(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può cancellare."_cp, r->Riga(),
                        Consegnato(r).c_str()));
    return 0;
  }
  if (!BeginOwnTransaction(kTransazioneRigaRigheDocumentoOFO)) return 0;
  const tag_OFO testataPrima = *t;
  const tag_DOF rigaPrima = *r;
  int ok = 0;
  do {
    // The movement is removed while r still carries its link; the record is then deleted through a
    // copy. No new spread follows, as a line that gets here has nothing delivered.
    if (!DelMMADetOFO(t, r)) break;
    tag_DOF cancella = *r;
    if (!gCommonRecord.DelRecordDettaglioOrdineFornitore(&cancella)) break;
    if (!AggImpRecOFO(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

int CCommonOFO::MemorizzaTestataOFO(const tag_TabF1* f1, tag_OFO* salvata, tag_OFO* t) {
  std::vector<tag_DOF> righe;
  // The lines are looked up under the old key in salvata, since t may already carry a new date or
  // number.
  if (!LeggiRigheRigheDocumentoOFO(salvata, &righe, "Agg.Det.OFO (DOF)")) return 0;
  // The notes that delivered the order refer to it by its key.
  if ((t->Data() != salvata->Data() || t->Numero() != salvata->Numero()) &&
      !NienteConsegnatoRigheDocumentoOFO(salvata, righe, "Non se ne possono cambiare la data e il numero."))
    return 0;
  if (!BeginOwnTransaction(kTransazioneOrdine)) return 0;
  const tag_OFO testataPrima = *t;
  int ok = 0;
  do {
    tag_OFO vecchia = *salvata;
    if (!gCommonRecord.PutRecordOrdineFornitore(t, &vecchia)) break;
    bool fallita = false;
    for (tag_DOF& prima : righe) {
      tag_DOF dopo = prima;
      dopo.SetData(t->Data());
      dopo.SetNumero(t->Numero());
      // Amounts are worked out again for each line because they are computed with the header,
      // which may have changed.
      CalcImportoRigaOFO(t, &dopo);
      // The movement step comes before the store here, so a single write saves both the new key
      // and whatever the step set in dopo. Delivered quantities pass through unchanged, as dopo
      // starts as a copy of prima.
      if (!UpdMMADetOFO(f1, t, &prima, &dopo, salvata)) {
        fallita = true;
        break;
      }
      tag_DOF scritta = prima;
      if (!gCommonRecord.PutRecordDettaglioOrdineFornitore(&dopo, &scritta)) {
        fallita = true;
        break;
      }
    }
    if (fallita) break;
    if (!AggImpRecOFO(t)) break;
    ok = 1;
  } while (false);
  // Once the transaction is closed, salvata takes the new header, so the next store looks for the
  // lines under the right key. After a rollback salvata still names the old one.
  if (EndOwnTransaction(ok)) {
    *salvata = *t;
    return 1;
  }
  *t = testataPrima;
  return 0;
}

int CCommonOFO::CancellaOrdineOFO(const tag_TabF1*, tag_OFO* t) {
  std::vector<tag_DOF> righe;
  if (!LeggiRigheRigheDocumentoOFO(t, &righe, "DOF (DelOrd)")) return 0;
  if (!NienteConsegnatoRigheDocumentoOFO(t, righe, "Non si può cancellare."_cp)) return 0;
  if (!BeginOwnTransaction(kTransazioneOrdine)) return 0;
  int ok = 0;
  do {
    tag_OFO h = *t;
    // The deletion works on a copy because t is still needed for removing the movements of each
    // line.
    if (!gCommonRecord.DelRecordOrdineFornitore(&h)) break;
    bool fallita = false;
    for (tag_DOF& r : righe) {
      tag_DOF cancella = r;
      if (!DelMMADetOFO(t, &r) || !gCommonRecord.DelRecordDettaglioOrdineFornitore(&cancella)) {
        fallita = true;
        break;
      }
    }
    // An order without lines skips the loop and still succeeds once its header is deleted.
    ok = !fallita;
  } while (false);
  return EndOwnTransaction(ok);
}
