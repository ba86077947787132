// Supplier orders: numbers, totals and fully-delivered flag, the movement
// that records each line's ordered quantity, and the delivered quantities
// of an (article, order) group spread over its lines.
#include "CommonOFO.h"

#include <algorithm>
#include <cmath>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "RigheOrdine.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace common_ofo {
namespace {

// Residuals summed with rounding; delivered in full at exactly 0.
struct Totali {
  using Testata = tag_OFO;
  using Riga = tag_DOF;
  static constexpr int kPb = PB_DOF;
  static constexpr bool kPulisci = true;
  static int Leggi(tag_OFO* h, const tag_OFO& chiave) {
    *h = chiave;
    // This read takes its key from the record it fills, hence the copy of the whole key header
    // first.
    return gCommonRecord.GetRecordOrdineFornitore(h);
  }
  static int AggiornaRiga(tag_DOF* r) { return gCommonRecord.UpdateRecordDettaglioOrdineFornitore(r); }
  static int Aggiorna(tag_OFO* h) { return gCommonRecord.UpdateRecordOrdineFornitore(h); }
  double residuo = 0;
  // Rounding at each step is what makes the exact comparison with 0 in Riepilogo dependable.
  void Somma(const tag_DOF& r) { residuo = gMath.AdjustDouble(residuo + r.Residuo()); }
  void Riepilogo(tag_OFO* h, const tag_RiepIVA& riep) const { RiepilogoOrdine(h, riep, residuo == 0); }
};

}  // namespace
}  // namespace common_ofo

int CCommonOFO::Get_Next_OFOR(int32_t* numero, tag_OFO* t) {
  return NumeroOrdineNellAnno(*this, PB_OFO, numero, t, "Get_Next_OFOR");
}

// Returns the next line number, or -1 on failure. The header must have its final date and number
// before the lines are numbered, because both form the key they are looked up by.
int CCommonOFO::GetNextRigaOFO(tag_OFO* t, int salva) {
  // An order the card already stored must still stand as that record; one
  // the card made new (no identity yet) is numbered and stored.
  if (salva == 1 && t->identita != 0 && !TestataDellaScheda(PB_OFO, *t, "Ordine Fornitore")) return -1;
  if (salva == 1 && t->identita == 0) {
    int32_t n = 0;
    if (!Get_Next_OFOR(&n, t)) return -1;
    t->SetNumero(n);
    if (!gCommonRecord.PutRecordOrdineFornitore(t)) return -1;
  }
  return NextRigaDocumento<tag_DOF>(*this, PB_DOF, t->Data(), t->Numero(), "GetNextRigaOFO");
}

int CCommonOFO::CheckPresenzaDettagliInRecOFO(const tag_OFO* t) {
  return PresenzaRigheDocumento<tag_DOF>(PB_DOF, t->Data(), t->Numero());
}

int CCommonOFO::AggImpRecOFO(tag_OFO* t) {
  common_ofo::Totali lato;
  return TotaliDocumento(*this, lato, t, "AggImpRecOFO");
}

// Recomputes the group from scratch: it sums the purchase-note lines, spreads the sum over the
// order lines and then refreshes the order's totals. Nothing is added to earlier delivered
// quantities, so a repeated call on unchanged lines starts from the same sum.
int CCommonOFO::SpargiConsegnatoOFO(int32_t articolo, double dataOrdine, int32_t numeroOrdine, double* ordinato) {
  if (ordinato) *ordinato = 0;
  // A line without an article or an order belongs to no group, which counts as success with an
  // ordered quantity of 0.
  if (articolo <= 0 || numeroOrdine == 0) return 1;
  double somma = 0;
  // Two note lines of 3.5 and 4.5 give 8 to spread; no lines at all give 0, which is spread as
  // well, so deleting the last note line is reflected in the order.
  if (!PerRigheGruppo<tag_DBA>(*this, PB_DBA, articolo, dataOrdine, numeroOrdine, "DBA(2)",
                               [&](const tag_DBA& r) { somma = gMath.AdjustDouble(somma + r.Quantita()); }))
    return 0;
  double totale = 0;
  if (!SpargiSuOrdine<tag_DOF>(
          *this, PB_DOF, articolo, dataOrdine, numeroOrdine, somma, "DOF(1)",
          [](tag_DOF* d) { return gCommonRecord.UpdateRecordDettaglioOrdineFornitore(d); }, &totale))
    return 0;
  tag_OFO h;
  h.SetData(dataOrdine);
  h.SetNumero(numeroOrdine);
  // The totals come after the spread because they are built from the residuals it has just stored.
  // A missing header is not an error; its totals are simply skipped.
  if (gCommonRecord.CheckRecordOrdineFornitore(&h) && !AggImpRecOFO(&h)) return 0;
  // Set only at the end, so after a failure the caller finds the 0 written at the start.
  if (ordinato) *ordinato = totale;
  return 1;
}

// Increases are applied before discounts. The header's percentages enter too, so changing them
// alters the value of every line, and a stored movement has to be compared using the header it was
// written with.
double CCommonOFO::SetValoreMMADetOFO(const tag_OFO* t, const tag_DOF* r) {
  const double v = CalcAumenti(r->Prezzo(), t->Aumento(), r->Aumento(), 0, 0, 0, 0);
  return CalcSconti(v, r->Sconto1(), r->Sconto2(), t->Sconto1(), t->Sconto2(), t->Sconto3(), t->ScontoCassa());
}

// Writes a single row for the ordered article, without exploding its bill of materials. On success
// the line holds the number of the row written, or zeros when there is none.
int CCommonOFO::InsMMADetOFO(const tag_TabF1* f1, const tag_OFO* t, tag_DOF* riga, int modo) {
  if (riga->Articolo() <= 0) {
    riga->SetNumeroMMA(0);
    riga->SetRigaMMA(0);
    return 1;
  }
  tag_MMA mov;
  if (!CausaleDelMovimento(*this, f1->CausaleCaricoOrdineFornitore(), &mov)) return 0;
  mov.SetArticolo(riga->Articolo());
  // The movement's customer field holds the supplier here, and CheckMMADetOFO compares it as such.
  mov.SetCliente(t->Fornitore());
  mov.SetClienteCollegato(riga->ClienteCollegato());
  // Date and number are taken from the line, while CheckMMADetOFO compares them with the header.
  // The line must therefore already carry the header's key, or its movement will not be matched
  // later.
  mov.SetDataRegistrazione(riga->Data());
  mov.SetDataOrdine(riga->Data());
  mov.SetNumeroOrdine(riga->Numero());
  mov.SetRigaOrdine(riga->Riga());
  mov.SetQuantita(riga->Quantita());
  mov.SetPrezzo(riga->Prezzo());
  mov.SetValore(SetValoreMMADetOFO(t, riga));
  // A stored number is kept only while its row is free.
  int numerazione = 1;
  if (modo == 2 && riga->NumeroMMA() > 0 && riga->RigaMMA() > 0) {
    tag_MMA occupato;
    occupato.SetNumero(riga->NumeroMMA());
    occupato.SetRiga(riga->RigaMMA());
    // If the stored place is 120 row 1 and no movement is there, it is used again; if one is,
    // numerazione stays 1 and the line gets a new number.
    if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&occupato)) {
      mov.SetNumero(riga->NumeroMMA());
      mov.SetRiga(riga->RigaMMA());
      numerazione = 2;
    }
  }
  // Cleared only after the stored number was read above, and before the two exits below, so a zero
  // quantity or a failed insert leaves no reference to a movement that was not written.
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
  // The value is recomputed from the percentages, so it is allowed a wider margin than the
  // quantity: 12.345 against 12.35 still matches.
  return std::fabs(m->Valore() - SetValoreMMADetOFO(t, r)) <= 0.01;
}

int CCommonOFO::SrcMMADetOFO(const tag_OFO* t, const tag_DOF* r, tag_MMA* mov, int* trovato) {
  return CercaMovimentoRigaOrdine(
      *this, t, r, mov, trovato, "Src MMA from DetOFO",
      [this](const tag_OFO* tt, const tag_DOF* rr, const tag_MMA* m) { return CheckMMADetOFO(tt, rr, m); });
}

int CCommonOFO::DelMMADetOFO(const tag_OFO* t, tag_DOF* r) {
  // A line without an article or without a movement has nothing to delete.
  if (r->Articolo() > 0 && r->NumeroMMA() != 0) {
    tag_MMA mov;
    int trovato = 0;
    // When the user stops the search the line keeps its reference; when the user goes on without
    // the movement, nothing is deleted and the reference is cleared below.
    if (!SrcMMADetOFO(t, r, &mov, &trovato)) return 0;
    if (trovato && !DelMMA(&mov, 1)) return 0;
  }
  r->SetNumeroMMA(0);
  r->SetRigaMMA(0);
  return 1;
}

// Deletes the old movement and inserts a new one for the new line, keeping its number where
// possible. The insert writes the new numbers into nuova, so the caller must store the line after
// this call.
int CCommonOFO::UpdMMADetOFO(const tag_TabF1* f1, const tag_OFO* t, tag_DOF* vecchia, tag_DOF* nuova,
                             const tag_OFO* salvata) {
  // The old line is searched under the header it was stored with; with an edited supplier, key or
  // discount in its place, the movement would not match.
  const tag_OFO* prima = salvata ? salvata : t;
  if (vecchia->Articolo() <= 0 || nuova->Articolo() <= 0) {
    if (vecchia->Articolo() > 0 && !DelMMADetOFO(prima, vecchia)) return 0;
    // With an article on one side only, no number is carried over: a line that gains an article
    // starts with a new movement, one that loses it ends with none.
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
    // mov still holds the place of the row just deleted. The deletion has to come first, since
    // mode 2 takes the number again only if no movement occupies it.
    nuova->SetNumeroMMA(mov.Numero());
    nuova->SetRigaMMA(mov.Riga());
    return InsMMADetOFO(f1, t, nuova, 2);
  }
  // Without a movement found, any number nuova brought along is dropped, so that the line cannot
  // point to a movement that is not its own.
  nuova->SetNumeroMMA(0);
  nuova->SetRigaMMA(0);
  return InsMMADetOFO(f1, t, nuova, 1);
}
