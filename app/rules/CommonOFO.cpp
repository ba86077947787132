// Supplier orders: numbers, totals and fully-delivered flag, the movement
// that records each line's ordered quantity, and the delivered quantities
// of an (article, order) group spread over its lines.
#include "CommonOFO.h"

#include <algorithm>
#include <cmath>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "MagKey.h"
#include "MessageBox.h"
#include "RigheDocumento.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

// Keeps a supplier order's header, its lines and their warehouse movements in agreement. The
// header is numbered after the last order of its year and totalled from its lines. A line with an
// article and a quantity has one movement, valued at the net price after increases and discounts,
// and that value also serves to recognise the movement later. Delivered quantities are summed per
// article and order, spread over the order's lines, and followed by a new calculation of the
// header.
int CCommonOFO::Get_Next_OFOR(int32_t* numero, tag_OFO* t) {
  const int anno = gUtil.YearFromDate(t->Data());
  MagKey k;
  // The search starts above the other orders of the year, so the record just below is the last one
  // by date, then by number.
  k.F64(gUtil.SecondsFromYMD(anno, 12, 31)).I32(INT32_MAX);
  tag_OFO ultimo;
  const int st = gBtFile.GetLessThanRec(FileOf(PB_OFO), &ultimo, k.b, 0, "Get_Next_OFOR", 1);
  if (st == B_END_OF_FILE) {
    *numero = 1;
    return 1;
  }
  if (st != 0) {
    gBtFile.BtError(B_GET_LESS_THAN, st, "Get_Next_OFOR");
    return 0;
  }
  // A last order from an earlier year means this is the first of its own year.
  if (gUtil.YearFromDate(ultimo.Data()) != anno) {
    *numero = 1;
    return 1;
  }
  *numero = ultimo.Numero() + 1;
  // An order can't be dated before the one numbered just ahead of it: after number 12 of 20 May,
  // an order dated 18 May becomes 13 of 20 May.
  if (ultimo.Data() > t->Data()) t->SetData(ultimo.Data());
  return 1;
}

// With salva 1 the header is put on file before its first line is numbered. The check works on a
// copy, so the caller's fields survive it, and -1 reports a failure to number or store.
int CCommonOFO::GetNextRigaOFO(tag_OFO* t, int salva) {
  if (salva == 1) {
    tag_OFO c = *t;
    if (!gCommonRecord.CheckRecordOrdineFornitore(&c)) {
      int32_t n = 0;
      if (!Get_Next_OFOR(&n, t)) return -1;
      t->SetNumero(n);
      if (!gCommonRecord.PutRecordOrdineFornitore(t)) return -1;
    }
  }
  // Date and number are read from t only now, since Get_Next_OFOR may have changed both.
  return NextRigaDocumento<tag_DOF>(PB_DOF, t->Data(), t->Numero(), "GetNextRigaOFO");
}

int CCommonOFO::CheckPresenzaDettagliInRecOFO(const tag_OFO* t) {
  return PresenzaRigheDocumento<tag_DOF>(PB_DOF, t->Data(), t->Numero());
}

// The record read takes its key from h, hence the copy of t. Other values in t are replaced by the
// stored ones, and t changes only if everything succeeds.
int CCommonOFO::AggImpRecOFO(tag_OFO* t) {
  tag_OFO h = *t;
  if (!gCommonRecord.GetRecordOrdineFornitore(&h)) return 0;
  h.SetImponibile(0);
  h.SetIVA(0);
  h.SetTotale(0);
  tag_RiepIVA riep;
  double residuo = 0;
  if (!RiepilogoRighe<tag_DOF>(
          *this, PB_DOF, h.Data(), h.Numero(), "AggImpRecOFO", true, &riep,
          [](tag_DOF* r) { return gCommonRecord.UpdateRecordDettaglioOrdineFornitore(r); },
          [&](const tag_DOF& r) {
            // Rounding at each line is what lets the delivered flag below compare the sum with
            // exactly 0.
            residuo = gMath.AdjustDouble(residuo + r.Residuo());
            return true;
          }))
    return 0;
  h.SetImponibile(riep.dImponibile);
  h.SetIVA(riep.dIVA);
  h.SetTotale(riep.dTotale);
  int esito = 1;
  const double spese =
      CalcSpeseIncasso(h.Imponibile(), h.IVA(), nullptr, h.PagamentoPtr(), h.FlagsAnaFat() & 1, &esito);
  if (!esito) return 0;
  h.SetSpeseIncasso(spese);
  h.SetTotale(gMath.AdjustDouble(h.Totale() + spese));
  int32_t flags = h.Flags();
  // The flag follows the residual both ways, so an order whose lines have quantity left again is
  // reopened.
  SetBitFlag(flags, ORD_EVASO, residuo == 0);
  h.SetFlags(flags);
  // Re-read to position the file: the lines' causals may have moved it.
  tag_OFO pos = h;
  if (!gCommonRecord.GetRecordOrdineFornitore(&pos)) return 0;
  if (!gCommonRecord.UpdateRecordOrdineFornitore(&h)) return 0;
  *t = h;
  return 1;
}

// Sums the delivered rows of the article and order afresh, then hands the sum to the order's
// lines. Without an article or an order number there is nothing to spread and it returns 1. The
// total reaches ordinato only after every step has succeeded; until then it holds 0.
int CCommonOFO::SpargiConsegnatoOFO(int32_t articolo, double dataOrdine, int32_t numeroOrdine, double* ordinato) {
  if (ordinato) *ordinato = 0;
  if (articolo <= 0 || numeroOrdine == 0) return 1;
  double somma = 0;
  if (!PerRigheGruppo<tag_DBA>(PB_DBA, articolo, dataOrdine, numeroOrdine, "DBA(2)",
                               [&](const tag_DBA& r) { somma = gMath.AdjustDouble(somma + r.Quantita()); }))
    return 0;
  double totale = 0;
  if (!SpargiSuOrdine<tag_DOF>(
          PB_DOF, articolo, dataOrdine, numeroOrdine, somma, "DOF(1)",
          [](tag_DOF* d) { return gCommonRecord.UpdateRecordDettaglioOrdineFornitore(d); }, &totale))
    return 0;
  tag_OFO h;
  h.SetData(dataOrdine);
  h.SetNumero(numeroOrdine);
  // The lines' residuals have changed, so totals and delivered flag are recalculated. A missing
  // header is no error.
  if (gCommonRecord.CheckRecordOrdineFornitore(&h) && !AggImpRecOFO(&h)) return 0;
  if (ordinato) *ordinato = totale;
  return 1;
}

// Net unit value of a line: the order's and line's increases first, then the line's discounts
// together with the order's. As header fields enter the result, a movement can be matched only
// with the header it was written under.
double CCommonOFO::SetValoreMMADetOFO(const tag_OFO* t, const tag_DOF* r) {
  const double v = CalcAumenti(r->Prezzo(), t->Aumento(), r->Aumento(), 0, 0, 0, 0);
  return CalcSconti(v, r->Sconto1(), r->Sconto2(), t->Sconto1(), t->Sconto2(), t->Sconto3(), t->ScontoCassa());
}

// Writes the single movement of a line, without exploding a bill. Modo 2 tries to keep the number
// held by the line; otherwise a new one is requested.
int CCommonOFO::InsMMADetOFO(const tag_TabF1* f1, const tag_OFO* t, tag_DOF* riga, int modo) {
  if (riga->Articolo() <= 0) {
    riga->SetNumeroMMA(0);
    riga->SetRigaMMA(0);
    return 1;
  }
  tag_CMA causale;
  causale.SetCodice(f1->CausaleCaricoOrdineFornitore());
  if (!gCommonRecord.GetRecordCausaleMagazzino(&causale)) return 0;
  tag_MMA mov;
  SetCausaleMMA(&causale, &mov);
  mov.SetArticolo(riga->Articolo());
  mov.SetCliente(t->Fornitore());
  mov.SetClienteCollegato(riga->ClienteCollegato());
  // Date and number come from the line, while CheckMMADetOFO compares them with the header, so
  // both must carry the same order key.
  mov.SetDataRegistrazione(riga->Data());
  mov.SetDataOrdine(riga->Data());
  mov.SetNumeroOrdine(riga->Numero());
  mov.SetRigaOrdine(riga->Riga());
  mov.SetQuantita(riga->Quantita());
  mov.SetPrezzo(riga->Prezzo());
  mov.SetValore(SetValoreMMADetOFO(t, riga));
  // A stored number is kept only while its row is free.
  int numerazione = 1;
  // A line holding 120/3 gets it back if that row is free; if another movement occupies it,
  // numerazione stays 1 and a new number is assigned.
  if (modo == 2 && riga->NumeroMMA() > 0 && riga->RigaMMA() > 0) {
    tag_MMA occupato;
    occupato.SetNumero(riga->NumeroMMA());
    occupato.SetRiga(riga->RigaMMA());
    if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&occupato)) {
      mov.SetNumero(riga->NumeroMMA());
      mov.SetRiga(riga->RigaMMA());
      numerazione = 2;
    }
  }
  // Cleared before the quantity test, so a line with quantity zero, or one whose insert fails,
  // points to no movement.
  riga->SetNumeroMMA(0);
  riga->SetRigaMMA(0);
  if (riga->Quantita() == 0) return 1;
  if (!InsMMA(&mov, numerazione)) return 0;
  riga->SetNumeroMMA(mov.Numero());
  riga->SetRigaMMA(mov.Riga());
  return 1;
}

int CCommonOFO::CheckMMADetOFO(const tag_OFO* t, const tag_DOF* r, const tag_MMA* m) {
  if (m->Cliente() != t->Fornitore() || m->NumeroOrdine() != t->Numero() || m->DataOrdine() != t->Data() ||
      m->RigaOrdine() != r->Riga() || m->Articolo() != r->Articolo())
    return 0;
  if (std::fabs(m->Quantita() - r->Quantita()) > 0.00001) return 0;
  // The value is recalculated and may differ by up to 0.01: 12.345 stored against 12.34 passes,
  // against 12.36 it does not.
  return std::fabs(m->Valore() - SetValoreMMADetOFO(t, r)) <= 0.01;
}

// Looks under the stored number first, then through all movements of the article. Callers must
// test trovato as well as the result: 1 with trovato 0 means the user agreed to go on and mov must
// not be used.
int CCommonOFO::SrcMMADetOFO(const tag_OFO* t, const tag_DOF* r, tag_MMA* mov, int* trovato) {
  *trovato = 1;
  mov->SetNumero(r->NumeroMMA());
  mov->SetRiga(r->RigaMMA());
  if (r->NumeroMMA() > 0 && gCommonRecord.CheckRecordMovimentoDiMagazzino(mov) && CheckMMADetOFO(t, r, mov)) return 1;
  MagKey k;
  k.I32(r->Articolo()).F64(-1e300).I32(INT32_MIN).I16(INT16_MIN);
  int st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, "Src MMA from DetOFO", 1);
  for (; st == 0 && mov->Articolo() == r->Articolo();
       st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, "Src MMA from DetOFO", 1))
    if (CheckMMADetOFO(t, r, mov)) return 1;
  // Reaching the end of the file just means no match; other statuses are read errors and stop the
  // operation.
  if (st != 0 && st != B_END_OF_FILE) {
    gBtFile.BtError(B_GET_GREATER, st, "Src MMA from DetOFO");
    return 0;
  }
  const std::string testo = FormatStr(
      "Ordine N. %ld del %10.10s dettaglio N. %d.\nMovimento di magazzino %ld/%d non trovato.\nProseguo comunque?",
      static_cast<long>(t->Numero()), gUtil.Format10D(t->Data()).c_str(), r->Riga(), static_cast<long>(r->NumeroMMA()),
      r->RigaMMA());
  if (AskYesNo(testo) != win::IDYES) return 0;
  *trovato = 0;
  return 1;
}

int CCommonOFO::DelMMADetOFO(const tag_OFO* t, tag_DOF* r) {
  // A line without an article or without a movement has nothing to delete.
  if (r->Articolo() > 0 && r->NumeroMMA() != 0) {
    tag_MMA mov;
    int trovato = 0;
    if (!SrcMMADetOFO(t, r, &mov, &trovato)) return 0;
    // When the user went on without the movement, the deletion is skipped but the line's numbers
    // are still cleared.
    if (trovato && !DelMMA(&mov, 1)) return 0;
  }
  r->SetNumeroMMA(0);
  r->SetRigaMMA(0);
  return 1;
}

int CCommonOFO::UpdMMADetOFO(const tag_TabF1* f1, const tag_OFO* t, tag_DOF* vecchia, tag_DOF* nuova,
                             const tag_OFO* salvata) {
  // Without salvata the header is taken as unchanged, and t serves for both the search and the
  // insert.
  const tag_OFO* prima = salvata ? salvata : t;
  // With an article on one side only, there is just a deletion or just an insert, and no number is
  // carried over.
  if (vecchia->Articolo() <= 0 || nuova->Articolo() <= 0) {
    if (vecchia->Articolo() > 0 && !DelMMADetOFO(prima, vecchia)) return 0;
    nuova->SetNumeroMMA(0);
    nuova->SetRigaMMA(0);
    return nuova->Articolo() > 0 ? InsMMADetOFO(f1, t, nuova, 1) : 1;
  }
  tag_MMA mov;
  int trovato = 0;
  if (vecchia->NumeroMMA() != 0) {
    if (!SrcMMADetOFO(prima, vecchia, &mov, &trovato)) return 0;
    if (trovato && !DelMMA(&mov, 1)) return 0;
  }
  // The line keeps the number of the movement it had.
  if (trovato && mov.Numero() > 0) {
    // The deletion above has freed this row, so modo 2 can normally take it again.
    nuova->SetNumeroMMA(mov.Numero());
    nuova->SetRigaMMA(mov.Riga());
    return InsMMADetOFO(f1, t, nuova, 2);
  }
  // The new line may have been copied from the old one, so any number it brought along is dropped.
  nuova->SetNumeroMMA(0);
  nuova->SetRigaMMA(0);
  return InsMMADetOFO(f1, t, nuova, 1);
}
