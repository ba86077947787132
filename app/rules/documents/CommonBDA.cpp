// Purchase delivery notes: counters, line numbers, totals, the delivered
// quantities of the supplier orders and the stock movements of the lines.
#include "CommonBDA.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RigheBolla.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace common_bda {
namespace {

// Ties each purchase-note line to its stock movements and to the supplier order it delivers.
// InsMMADetBDA writes one movement for the part the order covers and a second for the excess, and
// leaves their number and row in the line; search, update and delete start from those links.
// ConsegnatoGruppo shares an order among the lines that refer to it and sends each other line
// whose excess changed through UpdMMADetBDA before storing it. The movement methods change only
// the line object they are given, so the caller has to store the line after them.
bool StessoCodice(const std::string& a, const std::string& b) {
  const std::string codice = win::TrimmedText(a);
  return !codice.empty() && codice == win::TrimmedText(b);
}

// Quantities are doubles, hence the tolerance instead of an exact comparison. A line with quantity
// 0 and excess 0 also counts as all excess.
bool TuttoExtra(const tag_DBA* r) { return std::fabs(r->Quantita() - r->QuantitaExtra()) < 0.000001; }

// Quantity of the line's first movement: all of it when it is all excess.
double QuantitaPrimo(const tag_DBA* r) {
  // Quantity 10 with excess 4 gives 6, the other 4 going to the second movement; quantity 10 with
  // excess 10 gives 10, and no second movement is made.
  return TuttoExtra(r) ? r->Quantita() : gMath.AdjustDouble(r->Quantita() - r->QuantitaExtra());
}

// Without an article or a causal a line has no stock effect: insert and delete then return 1
// without touching the movements.
bool Muove(const tag_DBA* r) {
  return r->Articolo() > 0 && !IsBlankField(r->CausaleMagazzinoPtr(), r->kCausaleMagazzinoWidth);
}

std::string MsgNonTrovato(const char* prefisso, int riga) {
  return FormatStr("[%s in bolla d'acquisto = %d]\n Dettaglio in magazzino non cancellato!\nControllare! ", prefisso,
                   riga);
}

// The totals rounded, and the quantity of the lines.
struct Totali {
  using Testata = tag_BDA;
  using Riga = tag_DBA;
  static constexpr int kPb = PB_DBA;
  static constexpr bool kPulisci = false;
  // The header doubles as the search key: h starts as a copy of chiave and the read looks it up by
  // what h holds.
  static int Leggi(tag_BDA* h, const tag_BDA& chiave) {
    *h = chiave;
    return gCommonRecord.GetRecordBollaDiAcquisto(h);
  }
  static int AggiornaRiga(tag_DBA* r) { return gCommonRecord.UpdateRecordDettaglioBollaDiAcquisto(r); }
  static int Aggiorna(tag_BDA* h) { return gCommonRecord.UpdateRecordBollaDiAcquisto(h); }
  double quantita = 0;
  void Somma(const tag_DBA& r) {
    // AdjustDouble runs on every partial sum, so the small errors of binary fractions do not pile
    // up over a long note.
    if (r.Quantita() != 0) quantita = gMath.AdjustDouble(quantita + r.Quantita());
  }
  void Riepilogo(tag_BDA* h, const tag_RiepIVA& riep) const {
    h->SetTotaleQuantita(quantita);
    h->SetImponibile(gMath.AdjustDouble(riep.dImponibile));
    h->SetIVA(gMath.AdjustDouble(riep.dIVA));
    h->SetTotale(gMath.AdjustDouble(riep.dTotale));
  }
};

const ContatoriBolla kContatori{
    "NBDA",      "DBDA",       "Num BDA(a)",
    "GetNumBDA", "Dat BDA(a)", "Numerazione delle bolle di acquisto esaurita: il numero non può superare 99999."_cp};

// The first supplier-order line of the note line's article and order.
int RigaOrdine(tag_DBA* riga) { return RigaOrdineDellaRiga<tag_DOF>(PB_DOF, riga, "DOF(1/f)"); }

}  // namespace
}  // namespace common_bda

// ---- Counters ----

int CCommonBDA::GetNewNumBDA(int32_t* numero) { return common_bda::kContatori.Nuovo(*this, numero); }

// A counter at 41 proposes 42. Nothing is reserved: two calls in a row give the same number until
// a note takes it. On a failed read *numero is left as it was.
int CCommonBDA::GetNextNumBDA(int32_t* numero) {
  tag_TabNum n;
  if (common_bda::kContatori.GetNum(&n) != 0) return 0;
  *numero = n.Numero() + 1;
  return 1;
}

int CCommonBDA::GetMaxNumUsatoBDA(int32_t* usato) {
  // The highest plain number already given to a note of the year.
  *usato = 0;
  orv::RecordKey k;
  // Key 0 runs by date and then number; starting below both makes the first read return the first
  // note in the file.
  k.F64(-1e300).I32(INT32_MIN);
  tag_BDA h;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_BDA), &h, k.b, 0, "Num BDA(b)", BtSilenzio::Tace);
  // Date comes before number in the key, so the highest number can sit on any date and the whole
  // file has to be walked. Each read leaves the key it found in k.b, which is where the next one
  // goes on from.
  for (; st == 0; st = gBtFile.GetGreaterRec(FileOf(PB_BDA), &h, k.b, 0, "Num BDA(b)", BtSilenzio::Tace))
    if (!DecodificaNumSerie(h.Numero())) *usato = std::max(*usato, h.Numero());
  // End of file is the normal way out, and an empty file gets here at once with *usato still 0.
  // Any other status returns 0, so that SetNumBDA does not judge a number against a partial
  // maximum.
  if (st == B_END_OF_FILE) return 1;
  Di(Avviso::Archivio(B_GET_GREATER, st, "Num BDA(b)", ""));
  return 0;
}

int CCommonBDA::SetNumBDA(int32_t numero) {
  int32_t usato = 0;
  if (!GetMaxNumUsatoBDA(&usato)) return 0;
  // The counter holds the last number taken, so a value equal to usato raises no warning: the next
  // proposal is usato + 1. With 150 in use, 130 is warned about and still written.
  if (numero < usato)
    Attenzione(FormatStr("Attenzione! Il numero %ld è inferiore all'ultimo già usato dalle bolle di acquisto (%ld).\n"
                         "Le prossime bolle potranno trovare il numero già occupato."_cp,
                         static_cast<long>(numero), static_cast<long>(usato)));
  tag_TabNum n;
  if (common_bda::kContatori.GetNum(&n) != 0) return 0;
  n.SetNumero(numero);
  return common_bda::kContatori.PutNum(&n) == 0;
}

// A negative result means that the counter could not be read; it is not a date.
double CCommonBDA::GetDataBDA() {
  tag_TabDat d;
  if (common_bda::kContatori.GetDat(&d) != 0) return -1.0;
  return d.Data();
}

int CCommonBDA::SetDataBDA(double data) {
  tag_TabDat d;
  if (common_bda::kContatori.GetDat(&d) != 0) return 0;
  d.SetData(data);
  return common_bda::kContatori.PutDat(&d) == 0;
}

// ---- Lines and totals ----

int CCommonBDA::GetNextRigaBDA(tag_BDA* t, int salva) {
  // The numbering steps are shared with the sales notes through this template; the lambdas supply
  // the purchase counter, the last date and the header write.
  return NextRigaBolla<tag_DBA>(
      *this, PB_DBA, PB_BDA, t, salva, "Bolla di Acquisto", true, [this](int32_t* n) { return GetNewNumBDA(n); },
      [this](double data) { return SetDataBDA(data); },
      [](tag_BDA* h) { return gCommonRecord.PutRecordBollaDiAcquisto(h); });
}

int CCommonBDA::CheckPresenzaDettagliInRecBDA(const tag_BDA* t) {
  return PresenzaRigheDocumento<tag_DBA>(PB_DBA, t->Data(), t->Numero());
}

int CCommonBDA::AggImpRecBDA(tag_BDA* t) {
  common_bda::Totali lato;
  return TotaliDocumento(*this, lato, t, "DBA (agimba");
}

// ---- Delivered quantities ----

int CCommonBDA::ConsegnatoGruppo(int32_t articolo, double dataOrdine, int32_t numeroOrdine, tag_DBA* riga,
                                 const tag_TabF1* f1) {
  double ordinato = 0;
  // Comes first because it yields ordinato, the quantity that both the excess of riga and the
  // reassignment below are measured against.
  if (!SpargiConsegnatoOFO(articolo, dataOrdine, numeroOrdine, &ordinato)) return 0;
  // Without an article or an order number there is no group to share, so the excess already in
  // riga stays as it is.
  if (articolo <= 0 || numeroOrdine == 0) return 1;
  // What the order already covers of the group's other lines.
  double coperto = 0;
  std::vector<tag_DBA> bolle;
  std::vector<RigaGruppo> righe;
  if (!PerRigheGruppo<tag_DBA>(*this, PB_DBA, articolo, dataOrdine, numeroOrdine, "DBA(2)", [&](const tag_DBA& r) {
        // riga is kept out of coperto, which counts only what the other lines take, and is marked
        // fissa so that its excess is held while theirs are reassigned. righe and bolle are filled
        // together: index i is the same line in both.
        const bool stessa = riga && StessaRiga(r, *riga);
        if (!stessa) coperto = gMath.AdjustDouble(coperto + CopertoDaOrdine(r));
        righe.push_back({r.Quantita(), r.QuantitaExtra(), stessa});
        bolle.push_back(r);
      }))
    return 0;
  // Needs the complete coperto, so it follows the scan; it comes before RiassegnaEccedenze, which
  // must see the new excess of riga.
  if (riga) riga->SetQuantitaExtra(EccedenzaRiga(riga->Quantita(), ordinato, coperto));
  // fissa is set only when riga was given, so riga is not null inside the condition.
  for (RigaGruppo& g : righe)
    if (g.fissa) g.extra = riga->QuantitaExtra();
  // The other lines take what the order leaves them, with their movements.
  RiassegnaEccedenze(righe, ordinato);
  tag_TabF1 letti;
  for (size_t i = 0; i < righe.size(); ++i) {
    // A line whose excess comes out unchanged keeps its record and its movements unwritten.
    if (righe[i].fissa || righe[i].extra == bolle[i].QuantitaExtra()) continue;
    // The stored parameters are read at most once per call, and only when some line really changes
    // and the caller passed none.
    if (!f1) {
      if (!gCommonRecord.GetParametriFatturazione(&letti)) return 0;
      f1 = &letti;
    }
    // Two copies are needed: vecchia, with the old excess and links, finds the existing movements,
    // while nuova carries the new excess and receives the new links.
    tag_DBA vecchia = bolle[i], nuova = bolle[i];
    nuova.SetQuantitaExtra(righe[i].extra);
    tag_BDA t;
    t.SetData(nuova.Data());
    t.SetNumero(nuova.Numero());
    if (!gCommonRecord.GetRecordBollaDiAcquisto(&t)) return 0;
    // Goes before the write of the line, because it may change the movement numbers held in nuova.
    if (!UpdMMADetBDA(f1, &t, &vecchia, &nuova)) return 0;
    // A fresh copy of the line as read is the old version for the write, since vecchia was handed
    // out through a non-const pointer.
    tag_DBA scritta = bolle[i];
    if (!gCommonRecord.PutRecordDettaglioBollaDiAcquisto(&nuova, &scritta)) return 0;
  }
  return 1;
}

int CCommonBDA::AggConsegnatoOFO(const tag_DBA* vecchia, tag_DBA* nuova, int modo, const tag_TabF1* f1) {
  return AggConsegnatoRiga(vecchia, nuova, modo, [&](int32_t articolo, double data, int32_t numero, tag_DBA* r) {
    return ConsegnatoGruppo(articolo, data, numero, r, f1);
  });
}

// ---- Movements ----

void CCommonBDA::SetValoreMMADetBDA(const tag_DBA* r, tag_MMA* m) {
  m->SetPrezzoListino(r->Prezzo());
  const double q = gMath.AdjustDouble(r->Quantita());
  // An Importo of 90 over a quantity of 4 gives 22.5 before rounding. The divisor is the whole
  // quantity of the line, so its first and excess movements carry the same unit value. Quantity 0
  // gives 0 instead of a division by zero.
  const double v = q == 0 ? 0 : gMath.ArrotondaEuro(r->Importo() / q, gArrotondamentoPrezziAcq, 0);
  m->SetValore(gMath.AdjustDouble(v));
}

namespace common_bda {
namespace {

// The movement of a line with the given causal and quantity.
int RiempiMMA(CCommonBDA& bda, const tag_BDA* t, const tag_DBA* r, const std::string& causale, double quantita,
              tag_MMA* m) {
  if (!RiempiMovimentoBolla(bda, r, causale, quantita, t->Fornitore(), r->ClienteCollegato(), m)) return 0;
  bda.SetValoreMMADetBDA(r, m);
  return 1;
}

}  // namespace
}  // namespace common_bda

// Decides whether a movement still belongs to the line. The supplier is held in the movement's
// Cliente field, and value and quantity are worked out again from the line; r must therefore be
// the line as it was when the movement was written, or an edited price or quantity makes its own
// movement look foreign.
int CCommonBDA::CheckMMADetBDA(const tag_BDA* t, const tag_DBA* r, const tag_MMA* m) {
  if (m->Cliente() != t->Fornitore() || m->NumeroBolla() != r->Numero() || m->DataBolla() != r->Data() ||
      m->RigaBolla() != r->Riga() || m->Articolo() != r->Articolo())
    return 0;
  tag_MMA calcolato;
  SetValoreMMADetBDA(r, &calcolato);
  return std::fabs(m->Valore() - calcolato.Valore()) <= 0.005 &&
         gMath.AdjustDouble(m->Quantita()) == gMath.AdjustDouble(common_bda::QuantitaPrimo(r));
}

// The same test for the second movement: its quantity must be the excess alone, and a line without
// excess matches nothing.
int CCommonBDA::CheckMMAEccedenzaBDA(const tag_BDA* t, const tag_DBA* r, const tag_MMA* m) {
  if (m->Cliente() != t->Fornitore() || m->NumeroBolla() != r->Numero() || m->DataBolla() != r->Data() ||
      m->RigaBolla() != r->Riga() || m->Articolo() != r->Articolo() || r->QuantitaExtra() == 0)
    return 0;
  tag_MMA calcolato;
  SetValoreMMADetBDA(r, &calcolato);
  return std::fabs(m->Valore() - calcolato.Valore()) <= 0.00001 &&
         gMath.AdjustDouble(m->Quantita()) == gMath.AdjustDouble(r->QuantitaExtra());
}

int CCommonBDA::SrcMMADetBDA(const tag_BDA* t, const tag_DBA* r, tag_MMA* mov, int secondo) {
  const auto suo = [&](const tag_MMA* m) { return secondo ? CheckMMAEccedenzaBDA(t, r, m) : CheckMMADetBDA(t, r, m); };
  // The link stored in the line is tried first; it counts only if the movement exists and still
  // matches the line.
  mov->SetNumero(secondo ? r->NumeroMMA2() : r->NumeroMMA());
  mov->SetRiga(secondo ? r->RigaMMA2() : r->RigaMMA());
  if (mov->Numero() > 0 && gCommonRecord.CheckRecordMovimentoDiMagazzino(mov) && suo(mov)) return 1;
  const char* where = secondo ? "Src MMA from DetBDA (2)" : "Src MMA from DetBDA (1)";
  orv::RecordKey k;
  // When the link does not lead to the movement, all movements of the article are scanned on key
  // 1. The segments after the article start at their lowest values, so the scan begins at the
  // first of them and ends at the next article.
  k.I32(r->Articolo()).F64(-1e300).I32(INT32_MIN).I16(INT16_MIN);
  int st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, where, BtSilenzio::Tace);
  for (; st == 0 && mov->Articolo() == r->Articolo();
       st = gBtFile.GetGreaterRec(FileOf(PB_MMA), mov, k.b, 1, where, BtSilenzio::Tace))
    if (suo(mov)) return 1;
  if (st != 0 && st != B_END_OF_FILE) Di(Avviso::Archivio(B_GET_GREATER, st, where, ""));
  return 0;
}

int CCommonBDA::InsMMADetBDA(const tag_TabF1* f1, const tag_BDA* t, tag_DBA* riga) {
  // The links are cleared before anything else, so a line that moves no stock does not keep the
  // numbers of an earlier version.
  riga->SetNumeroMMA(0);
  riga->SetRigaMMA(0);
  riga->SetNumeroMMA2(0);
  riga->SetRigaMMA2(0);
  if (!common_bda::Muove(riga)) return 1;
  const std::string acquisto = f1->CausaleCaricoAcquisto(), conOrdine = f1->CausaleCaricoAcquistoOrdine();
  std::string codice = riga->CausaleMagazzino();
  // Only the two standard purchase causals are chosen again, by whether the order line exists; any
  // other causal on the line is kept for the first movement.
  if (common_bda::StessoCodice(codice, acquisto) || common_bda::StessoCodice(codice, conOrdine))
    codice = riga->NumeroOrdine() != 0 && common_bda::RigaOrdine(riga) ? conOrdine : acquisto;
  // A line all beyond the order loads all of it without the order.
  const bool tuttoExtra = common_bda::TuttoExtra(riga);
  if (tuttoExtra && common_bda::StessoCodice(codice, conOrdine)) codice = acquisto;
  tag_MMA m;
  if (!common_bda::RiempiMMA(*this, t, riga, codice, common_bda::QuantitaPrimo(riga), &m)) return 0;
  if (!InsMMA(&m, 1)) return 0;
  riga->SetNumeroMMA(m.Numero());
  riga->SetRigaMMA(m.Riga());
  // Quantity 10 with excess 4 on an order: the first movement loads 6 with conOrdine, this one
  // loads 4 with acquisto.
  if (riga->QuantitaExtra() > 0 && !tuttoExtra) {
    tag_MMA e;
    if (!common_bda::RiempiMMA(*this, t, riga, acquisto, riga->QuantitaExtra(), &e)) return 0;
    if (!InsMMA(&e, 1)) return 0;
    riga->SetNumeroMMA2(e.Numero());
    riga->SetRigaMMA2(e.Riga());
  }
  return 1;
}

int CCommonBDA::DelMMADetBDA(const tag_BDA* t, tag_DBA* riga) {
  if (!common_bda::Muove(riga)) return 1;
  for (int secondo = 0; secondo < 2; ++secondo) {
    if ((secondo ? riga->NumeroMMA2() : riga->NumeroMMA()) == 0) continue;
    tag_MMA m;
    // A movement that cannot be found brings a warning and the deletion goes on; only a failed
    // DelMMA stops it.
    if (!SrcMMADetBDA(t, riga, &m, secondo)) {
      Attenzione(common_bda::MsgNonTrovato("Dettaglio", riga->Riga()));
      continue;
    }
    if (!DelMMA(&m, 0)) return 0;
  }
  return 1;
}

int CCommonBDA::UpdMMADetBDA(const tag_TabF1* f1, const tag_BDA* t, tag_DBA* vecchia, tag_DBA* nuova,
                             const tag_BDA* salvata) {
  // The old movements carry the supplier of the header they were made under, so they are searched
  // with that header and not with the changed one.
  const tag_BDA* prima = salvata ? salvata : t;
  // If either version moves no stock there is nothing to update in place: the old movements go and
  // the new line gets its own.
  if (!common_bda::Muove(vecchia) || !common_bda::Muove(nuova)) {
    if (vecchia->Articolo() > 0 && !DelMMADetBDA(prima, vecchia)) return 0;
    return InsMMADetBDA(f1, t, nuova);
  }
  tag_MMA m;
  if (vecchia->NumeroMMA() == 0 || !SrcMMADetBDA(prima, vecchia, &m, 0)) {
    if (vecchia->NumeroMMA() != 0) {
      Attenzione(common_bda::MsgNonTrovato("Detaglio", nuova->Riga()));
      // A movement changed by hand is left as it is.
      tag_MMA presente;
      presente.SetNumero(vecchia->NumeroMMA());
      presente.SetRiga(vecchia->RigaMMA());
      if (gCommonRecord.CheckRecordMovimentoDiMagazzino(&presente)) return 1;
    }
    // The line has lost its movement: the one of its excess goes, both are
    // made again from the new line.
    if (vecchia->NumeroMMA2() != 0) {
      tag_MMA e;
      // An excess movement that is not found is passed over here; only a failed deletion stops the
      // update.
      if (SrcMMADetBDA(prima, vecchia, &e, 1) && !DelMMA(&e, 0)) return 0;
    }
    return InsMMADetBDA(f1, t, nuova);
  }
  const std::string acquisto = f1->CausaleCaricoAcquisto(), conOrdine = f1->CausaleCaricoAcquistoOrdine();
  const bool tuttoExtra = common_bda::TuttoExtra(nuova);
  std::string codice =
      nuova->NumeroOrdine() != 0 && common_bda::RigaOrdine(nuova) && !tuttoExtra ? conOrdine : acquisto;
  // A causal other than the two standard ones overrides the choice just made from the order.
  if (!common_bda::StessoCodice(nuova->CausaleMagazzino(), acquisto) &&
      !common_bda::StessoCodice(nuova->CausaleMagazzino(), conOrdine))
    codice = nuova->CausaleMagazzino();
  if (tuttoExtra && common_bda::StessoCodice(codice, conOrdine)) codice = acquisto;
  // Starting from m keeps whatever RiempiMMA does not set. Number and row are put back afterwards
  // so that the update rewrites the same movement.
  tag_MMA n = m;
  if (!common_bda::RiempiMMA(*this, t, nuova, codice, common_bda::QuantitaPrimo(nuova), &n)) return 0;
  n.SetNumero(m.Numero());
  n.SetRiga(m.Riga());
  if (!UpdMMA(&m, &n)) return 0;
  nuova->SetNumeroMMA(n.Numero());
  nuova->SetRigaMMA(n.Riga());

  // The second movement follows the old link and the new excess: neither, nothing to do; only the
  // new excess, insert; only the old link, delete; both, rewrite in place. A line of 10 going from
  // excess 0 to 4 has its first movement cut to 6 and a second of 4 added.
  const bool eccedenza = nuova->QuantitaExtra() > 0 && !tuttoExtra;
  if (vecchia->NumeroMMA2() == 0) {
    nuova->SetNumeroMMA2(0);
    nuova->SetRigaMMA2(0);
    if (!eccedenza) return 1;
    tag_MMA e;
    if (!common_bda::RiempiMMA(*this, t, nuova, acquisto, nuova->QuantitaExtra(), &e)) return 0;
    if (!InsMMA(&e, 1)) return 0;
    nuova->SetNumeroMMA2(e.Numero());
    nuova->SetRigaMMA2(e.Riga());
    return 1;
  }
  tag_MMA e;
  if (!SrcMMADetBDA(prima, vecchia, &e, 1)) {
    Attenzione(common_bda::MsgNonTrovato("Detaglio", nuova->Riga()));
    // The first movement has already been rewritten at this point, so a caller that gets 0 must
    // undo the whole operation.
    return 0;
  }
  if (!eccedenza) {
    if (!DelMMA(&e, 0)) return 0;
    nuova->SetNumeroMMA2(0);
    nuova->SetRigaMMA2(0);
    return 1;
  }
  tag_MMA ne = e;
  if (!common_bda::RiempiMMA(*this, t, nuova, acquisto, nuova->QuantitaExtra(), &ne)) return 0;
  ne.SetNumero(e.Numero());
  ne.SetRiga(e.Riga());
  if (!UpdMMA(&e, &ne)) return 0;
  nuova->SetNumeroMMA2(ne.Numero());
  nuova->SetRigaMMA2(ne.Riga());
  return 1;
}

int CCommonBDA::AggiornaCodificaFornitore(const tag_BDA* t, const tag_DBA* r) {
  // A line without a price must not overwrite the supplier's last known price with zero.
  if (r->Prezzo() == 0 || r->Articolo() == 0) return 1;
  tag_CAC c;
  if (gCommonRecord.SearchRecordCodificaArticoloCliente(&c, r->Articolo(), t->Fornitore())) {
    if (c.Prezzo() == r->Prezzo() && c.Sconto1() == r->Sconto1() && c.Sconto2() == r->Sconto2() &&
        c.Aumento() == r->Aumento())
      return 1;
    // The write needs the record as it was read, so the copy is taken before the setters change c.
    tag_CAC vecchio = c;
    c.SetPrezzo(r->Prezzo());
    c.SetSconto1(r->Sconto1());
    c.SetSconto2(r->Sconto2());
    c.SetAumento(r->Aumento());
    return gCommonRecord.PutRecordCodificaArticoloCliente(&c, &vecchio);
  }
  // Starts from an empty record, dropping whatever the failed search may have left in c.
  c = tag_CAC();
  c.SetArticolo(r->Articolo());
  c.SetCliente(t->Fornitore());
  c.SetPrezzo(r->Prezzo());
  c.SetSconto1(r->Sconto1());
  c.SetSconto2(r->Sconto2());
  return gCommonRecord.PutRecordCodificaArticoloCliente(&c);
}
