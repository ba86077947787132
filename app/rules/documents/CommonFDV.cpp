// Sales invoices: counters per series, line numbers, the stock movement of
// each line, the delivered quantities of the customer orders and the totals
// with collection charges, due dates and paid amount.
#include "CommonFDV.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RigheDocumento.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace common_fdv {
namespace {

// Reads two characters without looking for a terminator, so serie must be null or hold two. A
// single letter is enough to make a series.
bool SerieVuota(const char* serie) {
  if (!serie) return true;
  for (int i = 0; i < 2; ++i)
    if (serie[i] != ' ' && serie[i] != '\t' && serie[i] != '\0') return false;
  return true;
}

std::string Codice(const char* piano, const char* prefisso, const char* serie) {
  // Without a series the plain code is used; otherwise the prefix and the two letters form the
  // key, so prefix FN with series AB reads the counter FNAB.
  if (SerieVuota(serie)) return piano;
  return std::string(prefisso) + serie[0] + serie[1];
}

double ValoreUnitario(const tag_DFV* r) {
  // Net amount per unit: an Importo of 45 on a quantity of 5 gives 9. A zero quantity gives 0
  // instead of dividing.
  const double q = gMath.AdjustDouble(r->Quantita());
  return q == 0 ? 0 : gMath.AdjustDouble(r->Importo() / q);
}

// Clears only the line's links; the stock movements themselves must be deleted or released
// separately.
void AzzeraMovimenti(tag_DFV* r) {
  r->SetNumeroMMA(0);
  r->SetRigaMMA(0);
  r->SetNumeroMMA2(0);
  r->SetRigaMMA2(0);
}

// Writes onto the stored header what changed in h since base (the header
// as read, or as last written here), then base follows.
int Riscrivi(tag_FDV* h, tag_FDV* base) {
  // The write gets a copy of base, which moves on to h only once the write has succeeded.
  tag_FDV letta = *base;
  if (!gCommonRecord.PutRecordFatturaDiVendita(h, &letta)) return 0;
  *base = *h;
  return 1;
}

bool Differisce(double a, double b) { return gMath.AdjustDouble(a - b) != 0; }

}  // namespace
}  // namespace common_fdv

// ---- Counters ----

// The invoice counters are taken as every document counter: locked until
// the transaction ends (LeggiContatore).
int CCommonFDV::GetNumFDV(tag_TabNum* rec, const char* serie) {
  return LeggiContatore(rec, common_fdv::Codice("NFDV", "FN", serie).c_str(), "Num FDV(a)", "Num FDV(a)");
}

int CCommonFDV::PutNumFDV(tag_TabNum* rec) { return ScriviContatore(rec, "Num FDV(b)"); }

int CCommonFDV::GetDatFDV(tag_TabDat* rec, const char* serie) {
  return LeggiContatore(rec, common_fdv::Codice("DFDV", "FD", serie).c_str(), "Dat FDV(a)", "Dat FDV(a)");
}

int CCommonFDV::PutDatFDV(tag_TabDat* rec) { return ScriviContatore(rec, "Dat FDV(b)"); }

namespace common_fdv {
namespace {
// The limit comes from the packing of numbers: the second series letter counts in steps of
// 100,000, so a larger number would run into it.
const char* const kFattureEsaurite = "Numerazione delle fatture esaurita: il numero non può superare 99999."_cp;
}  // namespace
}  // namespace common_fdv

int CCommonFDV::GetNewNumFDV(int32_t* numero, const char* serie) {
  return NuovoNumero(
      *this, numero, [&](tag_TabNum* n) { return GetNumFDV(n, serie); }, [this](tag_TabNum* n) { return PutNumFDV(n); },
      common_fdv::kFattureEsaurite);
}

// Takes the next number from a counter record the caller already holds. The two steps only copy to
// and from rec, so nothing is stored until the caller passes rec to PutNumFDV.
int CCommonFDV::NextNumFDV(tag_TabNum* rec, int32_t* numero) {
  return NuovoNumero(
      *this, numero,
      [rec](tag_TabNum* n) {
        *n = *rec;
        return 0;
      },
      [rec](tag_TabNum* n) {
        *rec = *n;
        return 0;
      },
      common_fdv::kFattureEsaurite);
}

int CCommonFDV::GetLastNumFDV(int32_t* numero, const char* serie) {
  tag_TabNum n;
  // The counter routines return 0 on success, while this method returns 1. On failure numero is
  // left as it was.
  if (GetNumFDV(&n, serie) != 0) return 0;
  *numero = n.Numero();
  return 1;
}

// ---- Lines ----

int CCommonFDV::GetNextRigaFDV(tag_FDV* t, int salva) {
  // An invoice the card already stored must still stand as that record; one
  // the card made new (no identity yet) takes its series' next number and
  // is stored.
  if (salva == 1 && t->identita != 0 && !TestataDellaScheda(PB_FDV, *t, "Fattura di Vendita")) return -1;
  if (salva == 1 && t->identita == 0) {
    // The series carried by the number decides the counter.
    char serie[2];
    // Only the series is taken from the number the card proposed; the number part is dropped and
    // replaced by the counter's.
    DecodificaNumSerie(t->Numero(), nullptr, serie);
    int32_t n = 0;
    // From here the counter has moved on. If a later step returns -1, nothing in this method steps
    // it back.
    if (!GetNewNumFDV(&n, serie)) return -1;
    // The number is tried on a copy, so a refusal by the number and date check leaves the card's
    // header with its old number.
    tag_FDV nuova = *t;
    nuova.SetNumero(CodificaNumSerie(n, serie));
    if (!CheckNumeroDataFDV(&nuova, nullptr)) return -1;
    if (!SetDataFDV(t->Data(), serie)) return -1;
    t->SetNumero(nuova.Numero());
    if (!gCommonRecord.PutRecordFatturaDiVendita(t)) return -1;
  }
  // With salva 0 this is the only step: the next line number for the header's date and number,
  // with nothing stored.
  return NextRigaDocumento<tag_DFV>(*this, PB_DFV, t->Data(), t->Numero(), "GetNextRigaFDV");
}

int CCommonFDV::CheckPresenzaDettagliInRecFDV(const tag_FDV* t) {
  return PresenzaRigheDocumento<tag_DFV>(PB_DFV, t->Data(), t->Numero());
}

// ---- Stock movements ----

int CCommonFDV::CausaleRiga(const tag_TabF1* f1, const tag_FDV* t, tag_CMA* causale) {
  // The invoice's delivery-voucher flag alone chooses between the two causals; the order causal is
  // handled in InsMMADetFDV.
  causale->SetCodice((t->Flags() & FDV_BUONO_CONSEGNA) ? f1->CausaleBuonoConsegna() : f1->CausaleScaricoVendita());
  return gCommonRecord.GetRecordCausaleMagazzino(causale);
}

// Sets only the fields that an invoice's own movement and a delivery note's movement have in
// common. Causal, quantity, price, registration date and the order and note references are left to
// the callers, because a note's movement must keep its own.
void CCommonFDV::RiempiMMA(const tag_FDV* t, const tag_DFV* riga, tag_MMA* m) {
  m->SetArticolo(riga->Articolo());
  m->SetCliente(t->Cliente());
  tag_ARC arc;
  // The linked customer is set only when an article-customer record exists for the pair, otherwise
  // it is 0.
  m->SetClienteCollegato(gCommonRecord.SearchRecordArticoloCliente(&arc, riga->Articolo(), t->Cliente()) ? t->Cliente()
                                                                                                         : 0);
  m->SetDataFattura(t->Data());
  m->SetNumeroFattura(t->Numero());
  m->SetRigaFattura(riga->Riga());
  // The movement's value is per unit and net of discounts, not the line total.
  m->SetValore(common_fdv::ValoreUnitario(riga));
}

// With timbra 0 the header may be null, since only stamping reads it; DelMMADetFDV relies on this.
int CCommonFDV::TimbraMMABolla(const tag_FDV* t, tag_DFV* riga, int timbra) {
  // The note line's movement and its excess, both.
  return TimbraMovimento(t, riga, 0, timbra) && TimbraMovimento(t, riga, 1, timbra);
}

int CCommonFDV::TimbraMovimento(const tag_FDV* t, tag_DFV* riga, int secondo, int timbra) {
  const int32_t numero = secondo ? riga->NumeroMMA2() : riga->NumeroMMA();
  // No link means nothing to stamp, which counts as success. Many lines have no excess row.
  if (numero == 0) return 1;
  tag_MMA m;
  m.SetNumero(numero);
  m.SetRiga(secondo ? riga->RigaMMA2() : riga->RigaMMA());
  // The movement must carry the note number and date found on the line before it is touched, as
  // the stored link alone doesn't prove that it belongs to that note.
  if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&m) || m.NumeroBolla() != riga->NumeroBolla() ||
      m.DataBolla() != riga->DataBolla()) {
    // Not the note's movement: the line keeps none.
    if (timbra && secondo) {
      // A bad excess link is dropped alone, while a bad first link drops both; the second call
      // then finds number 0 and stops.
      riga->SetNumeroMMA2(0);
      riga->SetRigaMMA2(0);
    } else if (timbra) {
      common_fdv::AzzeraMovimenti(riga);
    }
    return 1;
  }
  tag_MMA n = m;
  if (timbra) {
    n.SetDataFattura(t->Data());
    n.SetNumeroFattura(t->Numero());
    n.SetRigaFattura(riga->Riga());
  } else {
    // The mark is removed only if it is this invoice's own. A movement marked by another invoice
    // is left alone and the call still succeeds.
    if (m.NumeroFattura() != riga->Numero() || m.DataFattura() != riga->Data()) return 1;
    n.SetDataFattura(0);
    n.SetNumeroFattura(0);
    n.SetRigaFattura(0);
  }
  // An identical record is not written again.
  if (std::memcmp(n.bytes, m.bytes, tag_MMA::kSize) == 0) return 1;
  return UpdMMA(&m, &n);
}

// Creates the line's movements and puts their numbers into riga without storing the line, so the
// caller must write it afterwards.
int CCommonFDV::InsMMADetFDV(const tag_TabF1* f1, const tag_FDV* t, tag_DFV* riga) {
  // Lines without a stock article, or a setup without a sales causal, need no movement and
  // succeed.
  if (riga->Articolo() <= 0 || IsBlankField(f1->CausaleScaricoVenditaPtr(), f1->kCausaleScaricoVenditaWidth)) return 1;
  // A line made from a delivery note shares the note's movement.
  if (riga->NumeroBolla() != 0) return TimbraMMABolla(t, riga, 1);
  tag_CMA c;
  if (!CausaleRiga(f1, t, &c)) return 0;
  // A line against an order releases what the order covered of it with the
  // order causal; its excess leaves on a row of its own.
  const double extra = riga->QuantitaExtra();
  // Quantities are compared with a small tolerance because they are floating values. When the
  // whole line is excess the order covers nothing, so one row with the general causal is enough.
  const bool tuttoExtra = std::fabs(riga->Quantita() - extra) < 0.000001;
  const bool conOrdine = riga->NumeroOrdine() != 0 && !tuttoExtra && !(t->Flags() & FDV_BUONO_CONSEGNA) &&
                         !IsBlankField(f1->CausaleScaricoVenditaOrdinePtr(), f1->kCausaleScaricoVenditaOrdineWidth);
  // For a quantity of 10 against an order: excess 3 gives an order row of 7 and a second row of 3;
  // excess 0 gives one order row of 10; excess 10 gives one general row of 10.
  const bool secondo = conOrdine && extra > 0.000001;
  // Both rows are filled here, so they differ only in causal and quantity and refer to the same
  // order line.
  auto riempi = [&](const tag_CMA& causale, double quantita, tag_MMA* m) {
    SetCausaleMMA(&causale, m);
    RiempiMMA(t, riga, m);
    m->SetDataRegistrazione(t->Data());
    m->SetDataBolla(riga->DataBolla());
    m->SetDataOrdine(riga->DataOrdine());
    m->SetNumeroOrdine(riga->NumeroOrdine());
    m->SetRigaOrdine(riga->RigaOrdine());
    m->SetQuantita(quantita);
    m->SetPrezzo(riga->Prezzo());
  };
  tag_CMA primo = c;
  if (conOrdine) {
    primo.SetCodice(f1->CausaleScaricoVenditaOrdine());
    if (!gCommonRecord.GetRecordCausaleMagazzino(&primo)) return 0;
  }
  tag_MMA m;
  riempi(primo, secondo ? gMath.AdjustDouble(riga->Quantita() - extra) : riga->Quantita(), &m);
  const int ok = InsMMA(&m, 1);
  // The links are read back after the insert, and the second pair is cleared so that an earlier
  // excess row isn't still referred to when there is none now.
  riga->SetNumeroMMA(m.Numero());
  riga->SetRigaMMA(m.Riga());
  riga->SetNumeroMMA2(0);
  riga->SetRigaMMA2(0);
  if (!ok || !secondo) return ok;
  tag_MMA e;
  riempi(c, extra, &e);
  // The excess row goes under the first row's movement number, which is why the first must be
  // inserted before it.
  e.SetNumero(m.Numero());
  if (!InsMMA(&e, 0)) return 0;
  riga->SetNumeroMMA2(e.Numero());
  riga->SetRigaMMA2(e.Riga());
  return 1;
}

// Tells whether a movement's quantity still agrees with the invoice line. The invoice's own
// movement must match it directly; a note's movement gets two further tests.
int CCommonFDV::CheckQtaMMADetFDV(const tag_DFV* riga, const tag_MMA* m) {
  if (std::fabs(m->Quantita() - riga->Quantita()) <= 0.0001) return 1;
  if (m->NumeroBolla() == 0) return 0;
  // A credit note counts the note's goods negative.
  const double q = std::fabs(riga->Quantita());
  if (std::fabs(m->Quantita() - q) <= 0.0001) return 1;
  // A note's first row may hold only what the order covered, so the excess is read from the note
  // line: 10 invoiced with an excess of 3 agrees with a movement of 7, and so does a credit line
  // of -10.
  tag_DBV b;
  b.SetData(m->DataBolla());
  b.SetNumero(m->NumeroBolla());
  b.SetRiga(m->RigaBolla());
  if (!gCommonRecord.CheckRecordDettaglioBollaDiVendita(&b)) return 0;
  return std::fabs(m->Quantita() - (q - b.QuantitaExtra())) <= 0.0001;
}

int CCommonFDV::UpdMMADetFDV(const tag_TabF1* f1, const tag_FDV* t, const tag_DFV* salvata, tag_DFV* nuova) {
  // DelMMADetFDV clears the links of the line it is given, so it works on a copy and the saved
  // line stays as it was.
  tag_DFV copia = *salvata;
  tag_DFV* vecchia = &copia;
  // When either side has no stock article there is nothing to update in place: the old movement,
  // if any, is removed, and a new one is created only if the new line has an article.
  if (vecchia->Articolo() < 1 || nuova->Articolo() < 1) {
    if (vecchia->Articolo() > 0 && !DelMMADetFDV(vecchia)) return 0;
    common_fdv::AzzeraMovimenti(nuova);
    return nuova->Articolo() > 0 ? InsMMADetFDV(f1, t, nuova) : 1;
  }
  // The rows of a direct line against an order follow its delivered
  // quantities: they are made again.
  const bool ordine = vecchia->NumeroOrdine() != 0 || nuova->NumeroOrdine() != 0 || vecchia->NumeroMMA2() != 0;
  if (vecchia->NumeroMMA() == 0 || (ordine && vecchia->NumeroBolla() == 0 && nuova->NumeroBolla() == 0)) {
    // The old rows go before the new ones are made, so the quantity isn't counted twice. The new
    // line's links are cleared because they may still name the deleted rows.
    if (vecchia->NumeroMMA() != 0 && !DelMMADetFDV(vecchia)) return 0;
    common_fdv::AzzeraMovimenti(nuova);
    return InsMMADetFDV(f1, t, nuova);
  }
  tag_MMA m;
  m.SetNumero(vecchia->NumeroMMA());
  m.SetRiga(vecchia->RigaMMA());
  // The link names a movement that doesn't exist. If the question is accepted the line is saved
  // without links; otherwise the operation fails only when the line's year equals gEsercizio.
  if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&m)) {
    if (DomandaNo(FormatStr(" Dettaglio non trovato nei movimenti di magazzino. Controllare!\n - Dettaglio della "
                            "fattura: %d\n - Movimento cercato: %ld/%d.\nProseguo eliminando i dati del dettaglio'",
                            vecchia->Riga(), static_cast<long>(m.Numero()), m.Riga()))) {
      common_fdv::AzzeraMovimenti(nuova);
      return 1;
    }
    return gUtil.YearFromDate(vecchia->Data()) == gEsercizio ? 0 : 1;
  }
  // Invoice key, article and quantity must all agree with the line as saved. If one differs, the
  // user is warned and the movement stays unchanged, while the return value lets the line
  // operation go on.
  if (m.NumeroFattura() != vecchia->Numero() || m.DataFattura() != vecchia->Data() ||
      m.Articolo() != vecchia->Articolo() || !CheckQtaMMADetFDV(vecchia, &m)) {
    Attenzione(FormatStr(" Dettaglio incongruente nei movimenti di magazzino. Controllare!\n - Dettaglio della "
                         "fattura: %d\n - Movimento cercato: %ld/%d.",
                         vecchia->Riga(), static_cast<long>(m.Numero()), m.Riga()));
    return 1;
  }
  // m stays as read because UpdMMA needs the old record beside the new one.
  tag_MMA n = m;
  if (m.NumeroBolla() == 0) {
    // The invoice's own movement follows the line and the invoice date; a
    // delivery note's keeps its causal, date and quantity.
    tag_CMA c;
    if (!CausaleRiga(f1, t, &c)) return 0;
    SetCausaleMMA(&c, &n);
    n.SetDataRegistrazione(t->Data());
    n.SetQuantita(nuova->Quantita());
    n.SetDataOrdine(nuova->DataOrdine());
    n.SetNumeroOrdine(nuova->NumeroOrdine());
    n.SetRigaOrdine(nuova->RigaOrdine());
    n.SetPrezzo(nuova->Prezzo());  // a note's keeps the note line's price
  }
  // Runs for both kinds of movement, so a note's movement also takes the invoice's key, customer
  // and unit value.
  RiempiMMA(t, nuova, &n);
  if (!UpdMMA(&m, &n)) return 0;
  nuova->SetNumeroMMA(n.Numero());
  nuova->SetRigaMMA(n.Riga());
  // The note's excess row follows the invoice's key too.
  return m.NumeroBolla() == 0 || TimbraMovimento(t, nuova, 1, 1);
}

int CCommonFDV::DelMMADetFDV(tag_DFV* riga) {
  // Nothing to delete counts as success, so callers needn't test for a link first.
  if (riga->Articolo() <= 0 || riga->NumeroMMA() == 0) return 1;
  tag_MMA m;
  m.SetNumero(riga->NumeroMMA());
  m.SetRiga(riga->RigaMMA());
  if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&m))
    return Domanda("Dettaglio nei movimenti di magazzino non trovato!\nSi vuole procedere comunque con la "
                   "cancellazione?");
  // A delivery note's movement stays with the note; only the invoice's
  // mark on it goes.
  if (m.NumeroBolla() != 0) return TimbraMMABolla(nullptr, riga, 0);
  // With an excess row the first row holds what the order covered.
  const double primo = riga->NumeroMMA2() != 0 ? riga->Quantita() - riga->QuantitaExtra() : riga->Quantita();
  // The row must still match the line before it is deleted. For a line of 10 with an excess of 3
  // the quantity expected here is 7.
  if (m.NumeroFattura() != riga->Numero() || m.DataFattura() != riga->Data() || m.Articolo() != riga->Articolo() ||
      std::fabs(m.Quantita() - primo) > 0.000001) {
    if (!Domanda("Dettaglio nei movimenti di magazzino non coerente!\nSi vuole procedere comunque con la "
                 "cancellazione?"))
      return 1;
  }
  if (!DelMMA(&m, 0)) return 0;
  if (riga->NumeroMMA2() != 0) {
    tag_MMA e;
    e.SetNumero(riga->NumeroMMA2());
    e.SetRiga(riga->RigaMMA2());
    // The excess row is deleted only while it carries this invoice's number and date. If it is
    // missing or belongs elsewhere, it is passed over and the deletion continues.
    if (gCommonRecord.CheckRecordMovimentoDiMagazzino(&e) && e.NumeroFattura() == riga->Numero() &&
        e.DataFattura() == riga->Data() && !DelMMA(&e, 0))
      return 0;
  }
  // Cleared only after both deletions, since the links are needed to find the rows.
  common_fdv::AzzeraMovimenti(riga);
  return 1;
}

// ---- Totals ----

int CCommonFDV::AggImpRecFDV(tag_FDV* t, const tag_FDV* precedente, int noScadenze) {
  tag_FDV h;
  // The header is read again by date and number, so t serves only as the key until the end. It
  // receives the new values only if every step succeeds.
  if (!gCommonRecord.GetRecordFatturaDiVendita(&h, t->Data(), t->Numero())) return 0;
  tag_FDV base = h;
  // The comparison base for the due dates. A caller that has already stored an edited header must
  // pass the earlier one, because the record read here would show no difference.
  const tag_FDV prima = precedente ? *precedente : h;
  h.SetImponibile(0);
  h.SetIVA(0);
  h.SetTotale(0);
  tag_RiepIVA riep;
  int32_t colli = 0;
  if (!RiepilogoRighe<tag_DFV>(
          *this, PB_DFV, h.Data(), h.Numero(), "AggImpRecFDV", false, &riep,
          [](tag_DFV* r) { return gCommonRecord.UpdateRecordDettaglioFatturaDiVendita(r); },
          [&](const tag_DFV& r) {
            // Packages are added up only from lines with a quantity, and the VAT check on each
            // line decides whether the recount may succeed.
            if (r.Quantita() != 0) colli += r.Colli();
            return ControllaIVA(&r) != 0;
          }))
    return 0;
  h.SetImponibile(riep.dImponibile);
  h.SetIVA(riep.dIVA);
  h.SetTotale(riep.dTotale);
  // A sum of zero leaves the package count in the header as it is, so a count entered there isn't
  // wiped.
  if (colli != 0) {
    tag_DatiTrasporto tr = h.Trasporto();
    tr.SetColli(colli);
    h.SetTrasporto(tr);
  }
  // With noScadenze, or with the invoice's own flag, both the collection charges and the due dates
  // are left out.
  if (!noScadenze && !(h.Flags() & FDV_NO_SCADENZE)) {
    int esito = 1;
    int32_t flags = 0;
    if (!orv::scadenze::LeggiFlagsCliente(h, &flags)) return 0;
    // The charges are worked out on what the customer pays, so VAT that isn't due is taken off
    // first. Bit 0 of FlagsAnaFat says whether a bank receipt is charged at all.
    const double spese =
        CalcSpeseIncasso(h.Imponibile(), gMath.AdjustDouble(h.IVA() - orv::scadenze::IvaNonDovuta(h, flags)), nullptr,
                         h.PagamentoPtr(), h.FlagsAnaFat() & 1, &esito);
    // An unreadable charge table stops the recount; otherwise the invoice would be stored with
    // charges of zero.
    if (!esito) return 0;
    h.SetSpeseIncasso(spese);
    // The charges are added on top of the VAT summary's total: 100 taxable, 22 VAT and 3 charges
    // give 125.
    h.SetTotale(gMath.AdjustDouble(h.Totale() + spese));
    if (!common_fdv::Riscrivi(&h, &base)) return 0;
    // The due dates follow amounts, payment, bank, customer and key.
    const bool altraChiave = prima.Data() != h.Data() || prima.Numero() != h.Numero() || prima.Cliente() != h.Cliente();
    // The variable only has to exist in the environment, whatever its value, to force new due
    // dates.
    const bool rigenera = std::getenv("FORZASCADENZE") != nullptr || altraChiave ||
                          common_fdv::Differisce(prima.Imponibile(), h.Imponibile()) ||
                          common_fdv::Differisce(prima.IVA(), h.IVA()) ||
                          common_fdv::Differisce(prima.SpeseIncasso(), h.SpeseIncasso()) ||
                          common_fdv::Differisce(prima.ImportoScadenze(), h.ImportoScadenze()) ||
                          common_fdv::Differisce(prima.Totale(), h.Totale()) || prima.Banca() != h.Banca() ||
                          prima.BancaEffetti() != h.BancaEffetti() ||
                          std::memcmp(prima.PagamentoPtr(), h.PagamentoPtr(), h.kPagamentoWidth) != 0;
    if (rigenera) {
      // A missing payment type is an error only when due dates must be made; an invoice with no
      // relevant change passes.
      if (IsBlankField(h.PagamentoPtr(), h.kPagamentoWidth) || IsNullField(h.PagamentoPtr(), h.kPagamentoWidth)) {
        Errore(FormatStr("Fattura %s: manca il tipo di pagamento, le scadenze non si possono generare.",
                         GetNumSerie(h.Numero()).c_str()));
        return 0;
      }
      // The due dates of the earlier key go first. Those of the current key are then deleted
      // before new ones are generated, so a repeated run doesn't double them.
      if (altraChiave && !DelScadenzeCliente(&prima)) return 0;
      if (!DelScadenzeCliente(&h) || !GeneraScadenzeCliente(&h)) return 0;
    }
  }
  // Second write for what changed in h after the first; when due dates are excluded it is the only
  // one. It comes before the paid amount is updated.
  if (!common_fdv::Riscrivi(&h, &base)) return 0;
  if (!AggPagatoFDV(&h)) return 0;
  *t = h;
  return 1;
}

int CCommonFDV::ControllaIVA(const tag_DFV* r) {
  // A line with an amount needs a rate or an exemption. AddRiepilogoIVA returns success for one
  // without either but adds nothing, so its amount would silently be missing from the total.
  if (gMath.AdjustDouble(r->Importo()) == 0 || r->AliquotaIVA() != 0 || r->Esenzione() != 0) return 1;
  Errore("Dettaglio della fattura con importo ma senza aliquota IVA né esenzione.\nIndicare l'aliquota o "_cp
         "l'esenzione.");
  return 0;
}
