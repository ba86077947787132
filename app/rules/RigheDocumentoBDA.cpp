// The runner of purchase delivery notes: insert, change and delete a line,
// store the header (its key may change) and delete the note, each in one
// transaction that is rolled back on the first failure.
#include <vector>

#include "CommonBDA.h"
#include "CommonRecord.h"
#include "RigheDocumento.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MagKey.h"

namespace {

// Keeps a purchase delivery note, its stock movements and the delivered quantities of supplier
// orders in step when a line or the header changes. Each entry point runs its steps in a do-while
// block that a failure leaves by break, then hands ok to EndOwnTransaction. Insert and change
// store the line, spread the delivery over the order, write the movements and store the line
// again; the header totals come last. A function that has changed the caller's structures puts
// them back after a rollback.
const char* const kTransazioneRiga = "La riga della bolla non è stata registrata:\nè già aperta una transazione."_cp;
const char* const kTransazioneBolla = "La bolla non è stata registrata:\nè già aperta una transazione."_cp;

// Stores the line over itself, with a copy as the old record, so that values the order and
// movement steps set in memory after the first store reach the file.
int RiscriviRigheDocumentoBDA(tag_DBA* r) {
  tag_DBA vecchia = *r;
  return gCommonRecord.PutRecordDettaglioBollaDiAcquisto(r, &vecchia);
}

// The lines of a note, read before any of them is rewritten.
int LeggiRighe(const tag_BDA* t, std::vector<tag_DBA>* righe, const char* where) {
  // The key starts at the lowest 16-bit line number, so the first read lands on the note's first
  // line whatever its number. A note without lines gives an empty vector and 1. Reading ahead
  // matters because a rewritten key would move records under the walk.
  MagKey k;
  k.F64(t->Data()).I32(t->Numero()).I16(INT16_MIN);
  tag_DBA r;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_DBA), &r, k.b, 0, where, 1);
  for (; st == 0 && r.Data() == t->Data() && r.Numero() == t->Numero();
       st = gBtFile.GetGreaterRec(FileOf(PB_DBA), &r, k.b, 0, where, 1))
    righe->push_back(r);
  if (st == 0 || st == B_END_OF_FILE) return 1;
  gBtFile.BtError(B_GET_GREATER, st, where);
  return 0;
}

}  // namespace

int CCommonBDA::InsRigaBDA(const tag_TabF1* f1, tag_BDA* t, tag_DBA* r) {
  if (!BeginOwnTransaction(kTransazioneRiga)) return 0;
  // A rollback restores the files but not memory, so header and line are copied here for the
  // failure path.
  const tag_BDA testataPrima = *t;
  const tag_DBA rigaPrima = *r;
  int ok = 0;
  do {
    const int n = GetNextRigaBDA(t, 1);
    if (n < 1) break;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    // A line without an order takes the header's: with order 120 on the header, a line with 0 gets
    // 120 and its date, while a line with 95 keeps 95.
    if (r->NumeroOrdine() == 0 && t->NumeroOrdine() != 0) {
      r->SetDataOrdine(t->DataOrdine());
      r->SetNumeroOrdine(t->NumeroOrdine());
    }
    r->SetNumeroMMA(0);
    r->SetRigaMMA(0);
    r->SetNumeroMMA2(0);
    r->SetRigaMMA2(0);
    r->SetQuantitaExtra(0);
    CalcImportoRigaBDA(t, r);
    if (!ControllaIVARiga(*r, "della bolla")) break;
    if (!gCommonRecord.PutRecordDettaglioBollaDiAcquisto(r)) break;
    if (!AggConsegnatoOFO(nullptr, r, 0)) break;
    if (!InsMMADetBDA(f1, t, r)) break;
    if (!AggiornaCodificaFornitore(t, r)) break;
    if (!RiscriviRigheDocumentoBDA(r)) break;
    if (!AggImpRecBDA(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

int CCommonBDA::UpdRigaBDA(const tag_TabF1* f1, tag_BDA* t, const tag_DBA* salvata, tag_DBA* nuova) {
  // The caller's old line stays as it was stored.
  tag_DBA copia = *salvata;
  tag_DBA* vecchia = &copia;
  if (!BeginOwnTransaction(kTransazioneRiga)) return 0;
  const tag_BDA testataPrima = *t;
  const tag_DBA rigaPrima = *nuova;
  int ok = 0;
  do {
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetNumeroMMA(vecchia->NumeroMMA());
    nuova->SetRigaMMA(vecchia->RigaMMA());
    nuova->SetNumeroMMA2(vecchia->NumeroMMA2());
    nuova->SetRigaMMA2(vecchia->RigaMMA2());
    CalcImportoRigaBDA(t, nuova);
    if (!ControllaIVARiga(*nuova, "della bolla")) break;
    // The excess of the changed line is known only once the order has
    // been spread again, so the movements follow the delivered quantities.
    tag_DBA scritta = *vecchia;
    if (!gCommonRecord.PutRecordDettaglioBollaDiAcquisto(nuova, &scritta)) break;
    if (!AggConsegnatoOFO(vecchia, nuova, 1)) break;
    if (!UpdMMADetBDA(f1, t, vecchia, nuova)) break;
    if (!AggiornaCodificaFornitore(t, nuova)) break;
    if (!RiscriviRigheDocumentoBDA(nuova)) break;
    if (!AggImpRecBDA(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *nuova = rigaPrima;
  return 0;
}

int CCommonBDA::DelRigaBDA(const tag_TabF1*, tag_BDA* t, tag_DBA* r) {
  if (!BeginOwnTransaction(kTransazioneRiga)) return 0;
  const tag_BDA testataPrima = *t;
  const tag_DBA rigaPrima = *r;
  int ok = 0;
  do {
    // The movements go first, while the line that links to them is still stored; r outlives the
    // deletion because the order step needs it.
    if (!DelMMADetBDA(t, r)) break;
    tag_DBA cancella = *r;
    if (!gCommonRecord.DelRecordDettaglioBollaDiAcquisto(&cancella)) break;
    if (!AggConsegnatoOFO(nullptr, r, 2)) break;
    if (!AggImpRecBDA(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

int CCommonBDA::MemorizzaTestataBDA(const tag_TabF1* f1, tag_BDA* salvata, tag_BDA* t) {
  std::vector<tag_DBA> righe;
  if (!LeggiRighe(salvata, &righe, "DBA (Riallinea)")) return 0;
  if (!BeginOwnTransaction(kTransazioneBolla)) return 0;
  const tag_BDA testataPrima = *t;
  int ok = 0;
  do {
    tag_BDA vecchia = *salvata;
    if (!gCommonRecord.PutRecordBollaDiAcquisto(t, &vecchia)) break;
    bool fallita = false;
    for (tag_DBA& prima : righe) {
      tag_DBA dopo = prima;
      dopo.SetData(t->Data());
      dopo.SetNumero(t->Numero());
      // Here the header wins: an order on it replaces the one on each line, while a header without
      // an order leaves the lines their own.
      if (t->DataOrdine() != 0 || t->NumeroOrdine() != 0) {
        dopo.SetDataOrdine(t->DataOrdine());
        dopo.SetNumeroOrdine(t->NumeroOrdine());
      }
      CalcImportoRigaBDA(t, &dopo);
      tag_DBA scritta = prima;
      // The || chain keeps the sequence store, spread, movements, store again, and stops at the
      // first failure. The movement step also gets salvata, which still holds the header's old
      // key.
      if (!gCommonRecord.PutRecordDettaglioBollaDiAcquisto(&dopo, &scritta) || !AggConsegnatoOFO(&prima, &dopo, 1) ||
          !UpdMMADetBDA(f1, t, &prima, &dopo, salvata) || !RiscriviRigheDocumentoBDA(&dopo)) {
        fallita = true;
        break;
      }
    }
    if (fallita) break;
    if (!AggImpRecBDA(t)) break;
    ok = 1;
  } while (false);
  if (EndOwnTransaction(ok)) {
    *salvata = *t;
    return 1;
  }
  *t = testataPrima;
  return 0;
}

int CCommonBDA::CancellaBollaBDA(const tag_TabF1*, tag_BDA* t) {
  if (!BeginOwnTransaction(kTransazioneBolla)) return 0;
  int ok = 0;
  do {
    // The header is read again into a local copy, so the caller's t stays as it was, and it is
    // deleted only after its last line.
    tag_BDA h = *t;
    if (!gCommonRecord.GetRecordBollaDiAcquisto(&h)) break;
    std::vector<tag_DBA> righe;
    if (!LeggiRighe(&h, &righe, "DBA(Del BolBDA_T)")) break;
    bool fallita = false;
    for (tag_DBA& r : righe) {
      tag_DBA cancella = r;
      if (!DelMMADetBDA(&h, &r) || !gCommonRecord.DelRecordDettaglioBollaDiAcquisto(&cancella) ||
          !AggConsegnatoOFO(nullptr, &r, 2)) {
        fallita = true;
        break;
      }
    }
    if (fallita) break;
    if (!gCommonRecord.DelRecordBollaDiAcquisto(&h)) break;
    ok = 1;
  } while (false);
  return EndOwnTransaction(ok);
}
