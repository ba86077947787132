// The routines customer and supplier orders share: the order number within
// the year, the totals and fully-delivered flag, the search for a line's
// movement, and the line runner (insert, change and delete a line, each in
// one transaction rolled back on the first failure). The side (Lato) names
// the records and routines of its order kind and says where the two differ.
#pragma once

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "DomandePrima.h"
#include "Avvisi.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RigheDocumento.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

// Orders are numbered within the year of their date: the next number into
// *numero; a header dated before the year's last order is moved up to its
// date. 0 after a read error (said to avvisi with where).
template <typename Testata>
int NumeroOrdineNellAnno(DestinoAvvisi& avvisi, int pb, int32_t* numero, Testata* t, const char* where) {
  const int anno = gUtil.YearFromDate(t->Data());
  orv::RecordKey k;
  k.F64(gUtil.SecondsFromYMD(anno, 12, 31)).I32(INT32_MAX);
  Testata ultimo;
  const int st = gBtFile.GetLessThanRec(FileOf(pb), &ultimo, k.b, 0, where, BtSilenzio::Tace);
  if (st == B_END_OF_FILE) {
    *numero = 1;
    return 1;
  }
  if (st != 0) {
    avvisi.Di(Avviso::Archivio(B_GET_LESS_THAN, st, where, ""));
    return 0;
  }
  if (gUtil.YearFromDate(ultimo.Data()) != anno) {
    *numero = 1;
    return 1;
  }
  *numero = ultimo.Numero() + 1;
  if (ultimo.Data() > t->Data()) t->SetData(ultimo.Data());
  return 1;
}

// The order's totals from the summary of its lines, and its
// fully-delivered flag.
template <typename Testata>
void RiepilogoOrdine(Testata* h, const tag_RiepIVA& riep, bool evaso) {
  h->SetImponibile(riep.dImponibile);
  h->SetIVA(riep.dIVA);
  h->SetTotale(riep.dTotale);
  int32_t flags = h->Flags();
  SetBitFlag(flags, ORD_EVASO, evaso);
  h->SetFlags(flags);
}

// The movement of an order line into mov: the one the line names when it
// still matches (check), else the first matching movement of the article.
// 1 found; 1 with *trovato 0 when the user, asked through avvisi, chose to
// go on without it; 0 when the user stopped or after a read error
// (said to avvisi with where).
template <typename Testata, typename Riga, typename Check>
int CercaMovimentoRigaOrdine(DestinoAvvisi& avvisi, const Testata* t, const Riga* r, tag_MMA* mov, int* trovato,
                             const char* where, Check check) {
  *trovato = 1;
  mov->SetNumero(r->NumeroMMA());
  mov->SetRiga(r->RigaMMA());
  if (r->NumeroMMA() > 0 && gCommonRecord.CheckRecordMovimentoDiMagazzino(mov) && check(t, r, mov)) return 1;
  orv::RecordKey k;
  k.I32(r->Articolo()).F64(-1e300).I32(INT32_MIN).I16(INT16_MIN);
  int st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, where, BtSilenzio::Tace);
  for (; st == 0 && mov->Articolo() == r->Articolo();
       st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, where, BtSilenzio::Tace))
    if (check(t, r, mov)) return 1;
  if (st != 0 && st != B_END_OF_FILE) {
    avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
    return 0;
  }
  const std::string testo = FormatStr(
      "Ordine N. %ld del %10.10s dettaglio N. %d.\nMovimento di magazzino %ld/%d non trovato.\nProseguo comunque?",
      static_cast<long>(t->Numero()), gUtil.Format10D(t->Data()).c_str(), r->Riga(), static_cast<long>(r->NumeroMMA()),
      r->RigaMMA());
  if (!avvisi.Domanda(testo)) return 0;
  *trovato = 0;
  return 1;
}

// The order's header, then the articles: a line edit changes the header
// as a delivery does (see BloccaOrdini).
template <typename Testata>
int BloccaOrdineEArticoli(DestinoAvvisi& avvisi, const Testata* t, std::vector<int32_t> articoli) {
  constexpr int pb = std::is_same_v<Testata, tag_OCL> ? PB_OCL : PB_OFO;
  return BloccaOrdini(pb, {{t->Data(), t->Numero()}}) && BloccaArticoli(avvisi, std::move(articoli));
}

inline const char* TransazioneRigaOrdine() {
  return "La riga dell'ordine non è stata registrata:\nè già aperta una transazione."_cp;
}

template <typename Riga>
std::string ConsegnatoRigaOrdine(const Riga& r) {
  return FormatNumberStr(r.Consegnato(), 12, 3, FN_SINISTRA);
}

template <typename Lato>
int InsRigaOrdine(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, typename Lato::Riga* r) {
  if (!DomandePrimaInCorso()) return DomandePrima(lato.doc, [&] { return InsRigaOrdine(lato, f1, t, r); });
  using Riga = typename Lato::Riga;
  CTransazione tran;
  if (!tran.Inizia(TransazioneRigaOrdine())) return 0;
  const typename Lato::Testata testataPrima = *t;
  const Riga rigaPrima = *r;
  int ok = 0;
  do {
    const int n = lato.NextRiga(t);
    if (n < 1) break;
    if (!BloccaOrdineEArticoli(lato.doc, t, {r->Articolo()})) break;
    r->SetData(t->Data());
    r->SetNumero(t->Numero());
    r->SetRiga(static_cast<int16_t>(n));
    r->SetConsegnato(0);
    r->SetResiduo(r->Quantita());
    lato.PreparaNuova(r);
    lato.CalcImporto(t, r);
    if (!ControllaIVARiga(lato.doc, *r, "dell'ordine")) break;
    if (!lato.Put(r)) break;
    // What the movement changes is written onto the line as inserted.
    Riga scritta = *r;
    if (!lato.Totali(t)) break;
    if (!lato.InsMovimento(f1, t, r, true)) break;
    if (!lato.Put(r, &scritta)) break;
    // Notes may already have delivered the article against this order.
    if (!lato.Consegne(f1, r->Articolo(), r->Data(), r->Numero())) break;
    if (!lato.Get(r)) break;
    if (!lato.Totali(t)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}

template <typename Lato>
int UpdRigaOrdine(Lato& lato, const tag_TabF1* f1, const typename Lato::Testata* salvata, typename Lato::Testata* t,
                  const typename Lato::Riga* rigaSalvata, typename Lato::Riga* nuova) {
  if (!DomandePrimaInCorso())
    return DomandePrima(lato.doc, [&] { return UpdRigaOrdine(lato, f1, salvata, t, rigaSalvata, nuova); });
  using Riga = typename Lato::Riga;
  // The caller's old line stays as it was stored.
  Riga copia = *rigaSalvata;
  Riga* vecchia = &copia;
  // What was delivered of a line stays on it.
  if (gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()) < 0 ||
      (vecchia->Consegnato() != 0 && nuova->Articolo() != vecchia->Articolo())) {
    lato.doc.Errore(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può ridurre sotto il consegnato "_cp
                              "né cambiarne l'articolo.",
                              vecchia->Riga(), ConsegnatoRigaOrdine(*vecchia).c_str()));
    return 0;
  }
  CTransazione tran;
  if (!tran.Inizia(TransazioneRigaOrdine())) return 0;
  const typename Lato::Testata testataPrima = *t;
  const Riga rigaPrima = *nuova;
  int ok = 0;
  do {
    if (!BloccaOrdineEArticoli(lato.doc, t, {vecchia->Articolo(), nuova->Articolo()})) break;
    if (!RigaMemorizzata(*vecchia)) break;
    nuova->SetData(vecchia->Data());
    nuova->SetNumero(vecchia->Numero());
    nuova->SetRiga(vecchia->Riga());
    nuova->SetConsegnato(vecchia->Consegnato());
    nuova->SetResiduo(gMath.AdjustDouble(nuova->Quantita() - vecchia->Consegnato()));
    lato.CalcImporto(t, nuova);
    if (!ControllaIVARiga(lato.doc, *nuova, "dell'ordine")) break;
    if (vecchia->NumeroMMA() != 0 || vecchia->Quantita() != 0) {
      if (!lato.UpdMovimento(f1, salvata, t, vecchia, nuova)) break;
    } else if (!lato.InsMovimento(f1, t, nuova, false)) {
      break;
    }
    Riga scritta = *vecchia;
    if (!lato.Put(nuova, &scritta)) break;
    // A changed quantity or article spreads the deliveries again.
    if (!lato.Consegne(f1, vecchia->Articolo(), vecchia->Data(), vecchia->Numero())) break;
    if (nuova->Articolo() != vecchia->Articolo() &&
        !lato.Consegne(f1, nuova->Articolo(), nuova->Data(), nuova->Numero()))
      break;
    if (!lato.Get(nuova)) break;
    if (!lato.Totali(t)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  *t = testataPrima;
  *nuova = rigaPrima;
  return 0;
}

template <typename Lato>
int DelRigaOrdine(Lato& lato, const tag_TabF1* f1, typename Lato::Testata* t, typename Lato::Riga* r) {
  if (!DomandePrimaInCorso()) return DomandePrima(lato.doc, [&] { return DelRigaOrdine(lato, f1, t, r); });
  using Riga = typename Lato::Riga;
  if (r->Consegnato() != 0) {
    lato.doc.Errore(FormatStr("Riga %d dell'ordine già consegnata per %s.\nNon si può cancellare."_cp, r->Riga(),
                              ConsegnatoRigaOrdine(*r).c_str()));
    return 0;
  }
  CTransazione tran;
  if (!tran.Inizia(TransazioneRigaOrdine())) return 0;
  const typename Lato::Testata testataPrima = *t;
  const Riga rigaPrima = *r;
  int ok = 0;
  do {
    if (!BloccaOrdineEArticoli(lato.doc, t, {r->Articolo()})) break;
    // The line as the card read it, while it is stored so, before its
    // movement is looked for (or asked about): then that is its own.
    Riga cancella = *r;
    if (!lato.Del(&cancella)) break;
    if (!lato.DelMovimento(t, r)) break;
    if (Lato::kConsegneDopoCancella && !lato.Consegne(f1, r->Articolo(), r->Data(), r->Numero())) break;
    if (!lato.Totali(t)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  *t = testataPrima;
  *r = rigaPrima;
  return 0;
}
