// Sales delivery notes: counters, line numbers, totals and the stock
// movements of the lines.
#include "CommonBDV.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "LetturaDocumenti.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RigheBolla.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"
#include "Cp1252.h"

namespace common_bdv {
namespace {

// Writes, removes and remakes the stock movements of sales-note lines, and totals the notes.
// Movements of one note are grouped under one number: InsMMADetBDV reuses the line's own, else
// takes one found on the note's lines by GetNumMovBDV, else has a new one assigned. UpdMMADetBDV
// does not rewrite in place: it checks the old movement, deletes through DelMMADetBDV and inserts
// again under the same number. The links are set in the line object only, so the caller has to
// store the line afterwards.
bool StessoCodice(const std::string& a, const std::string& b) {
  const std::string codice = win::TrimmedText(a);
  return !codice.empty() && codice == win::TrimmedText(b);
}

double ValoreUnitario(const tag_DBV* r) {
  const double q = gMath.AdjustDouble(r->Quantita());
  // A line without quantity has no unit value; returning 0 avoids the division.
  if (q == 0) return 0;
  return gMath.AdjustDouble(gMath.ArrotondaEuro(r->Importo() / q, gArrotondamentoPrezziVen, 0));
}

// Quantity of the line's first movement: all of it when it is all excess.
double QuantitaPrimo(const tag_DBV* r) {
  const double extra = r->QuantitaExtra();
  // Quantity 10 with excess 4 gives 6; with excess 10 it gives the full 10, within a tolerance
  // because both are doubles.
  return std::fabs(r->Quantita() - extra) < 0.000001 ? r->Quantita() : gMath.AdjustDouble(r->Quantita() - extra);
}

// The packages of the lines go to the transport data when there are any.
struct Totali {
  using Testata = tag_BDV;
  using Riga = tag_DBV;
  static constexpr int kPb = PB_DBV;
  static constexpr bool kPulisci = false;
  static int Leggi(tag_BDV* h, const tag_BDV& chiave) {
    return gCommonRecord.GetRecordBollaDiVendita(h, chiave.Data(), chiave.Numero());
  }
  static int AggiornaRiga(tag_DBV* r) { return gCommonRecord.UpdateRecordDettaglioBollaDiVendita(r); }
  static int Aggiorna(tag_BDV* h) { return gCommonRecord.UpdateRecordBollaDiVendita(h); }
  int32_t colli = 0;
  void Somma(const tag_DBV& r) {
    // Packages on a line without quantity are not counted.
    if (r.Quantita() != 0) colli += r.Colli();
  }
  void Riepilogo(tag_BDV* h, const tag_RiepIVA& riep) const {
    h->SetImponibile(riep.dImponibile);
    h->SetIVA(riep.dIVA);
    h->SetTotale(riep.dTotale);
    // With no packages on the lines, the count already in the transport data is kept instead of
    // being overwritten with 0.
    if (colli == 0) return;
    // tr is a copy, so the new count reaches the header only through SetTrasporto.
    tag_DatiTrasporto tr = h->Trasporto();
    tr.SetColli(colli);
    h->SetTrasporto(tr);
  }
};

const ContatoriBolla kContatori{
    "NBDV",       "DBDV",       "Num BDV(a)",
    "Num BDV(a)", "Dat BDV(a)", "Numerazione delle bolle di vendita esaurita: il numero non può superare 99999."_cp};

// The first customer-order line of the note line's article and order.
int RigaOrdine(tag_DBV* riga) { return RigaOrdineDellaRiga<tag_DOC>(PB_DOC, riga, "DOC(1/f)"); }

}  // namespace
}  // namespace common_bdv

int CCommonBDV::GetNewNumBDV(int32_t* numero) { return common_bdv::kContatori.Nuovo(*this, numero); }

int CCommonBDV::GetNextRigaBDV(tag_BDV* t, int salva) {
  return NextRigaBolla<tag_DBV>(
      *this, PB_DBV, PB_BDV, t, salva, "Bolla di Vendita", false, [this](int32_t* n) { return GetNewNumBDV(n); },
      [this](double data) { return SetDataBDV(data); },
      [](tag_BDV* h) { return gCommonRecord.PutRecordBollaDiVendita(h); });
}

int CCommonBDV::CheckPresenzaDettagliInRecBDV(const tag_BDV* t) {
  return PresenzaRigheDocumento<tag_DBV>(PB_DBV, t->Data(), t->Numero());
}

int CCommonBDV::AggImpRecBDV(tag_BDV* t) {
  common_bdv::Totali lato;
  return TotaliDocumento(*this, lato, t, "AggImpRecBDV");
}

// Returns the first movement number found on the note's lines, taking a line's excess link when
// its first link is 0. A result of 0 means none was found, which makes InsMMADetBDV ask for a new
// number.
int32_t CCommonBDV::GetNumMovBDV(const tag_DBV* riga) {
  std::vector<tag_DBV> righe;
  LeggiRigheDocumento(PB_DBV, riga->Data(), riga->Numero(), &righe, "GetNumMovBDV", BtSilenzio::Tace, DallaRiga::Zero);
  for (const tag_DBV& r : righe) {
    if (r.NumeroMMA() != 0) return r.NumeroMMA();
    if (r.NumeroMMA2() != 0) return r.NumeroMMA2();
  }
  return 0;
}

// Compares note number, date, article and quantity, but not customer, value or row: a change of
// price alone does not make the movement foreign. r must still hold the quantities the movement
// was written with.
int CCommonBDV::MovimentoDellaRiga(const tag_DBV* r, const tag_MMA* m, int secondo) {
  const double attesa = secondo ? r->QuantitaExtra() : common_bdv::QuantitaPrimo(r);
  return m->NumeroBolla() == r->Numero() && m->DataBolla() == r->Data() && m->Articolo() == r->Articolo() &&
         std::fabs(m->Quantita() - attesa) <= 0.000001;
}

int CCommonBDV::InsMMADetBDV(const tag_TabF1* f1, const tag_BDV* t, tag_DBV* riga, int riusa) {
  // Only the excess link is cleared at this point; the first one is still needed below when riusa
  // asks for its number.
  riga->SetNumeroMMA2(0);
  riga->SetRigaMMA2(0);
  if (riga->Articolo() <= 0 || IsBlankField(riga->CausaleMagazzinoPtr(), riga->kCausaleMagazzinoWidth)) {
    riga->SetNumeroMMA(0);
    riga->SetRigaMMA(0);
    return 1;
  }
  const std::string vendita = f1->CausaleScaricoVendita(), conOrdine = f1->CausaleScaricoVenditaOrdine();
  std::string codice = riga->CausaleMagazzino();
  const bool ordine = riga->NumeroOrdine() != 0 && common_bdv::RigaOrdine(riga);
  // The two standard sales causals are chosen again by whether the order line exists; another
  // causal on the line is left alone.
  if (common_bdv::StessoCodice(codice, vendita) || common_bdv::StessoCodice(codice, conOrdine))
    codice = ordine ? conOrdine : vendita;
  const double extra = riga->QuantitaExtra();
  const bool tuttoExtra = std::fabs(riga->Quantita() - extra) < 0.000001;
  // Nothing of an all-excess line is covered by the order, so it must not unload with the order
  // causal.
  if (tuttoExtra && common_bdv::StessoCodice(codice, conOrdine)) codice = vendita;

  auto riempi = [&](tag_MMA* m, const std::string& causale, double quantita) {
    tag_ARC arc;
    // The customer is linked to the article only when a customer-article record exists for the
    // pair; otherwise the link is 0.
    const int32_t collegato =
        gCommonRecord.SearchRecordArticoloCliente(&arc, riga->Articolo(), t->Cliente()) ? t->Cliente() : 0;
    if (!RiempiMovimentoBolla(*this, riga, causale, quantita, t->Cliente(), collegato, m)) return 0;
    m->SetValore(common_bdv::ValoreUnitario(riga));
    return 1;
  };

  tag_MMA m;
  if (!riempi(&m, codice, tuttoExtra ? riga->Quantita() : common_bdv::QuantitaPrimo(riga))) return 0;
  // With riusa set and a link to 57, the movement goes under 57 again; otherwise the note's number
  // is looked up.
  const int32_t numero = riusa && riga->NumeroMMA() != 0 ? riga->NumeroMMA() : GetNumMovBDV(riga);
  m.SetNumero(numero);
  // The second argument is 1 only when no number is at hand; number and row are then read back
  // from m.
  if (!InsMMA(&m, numero != 0 ? 0 : 1)) return 0;
  riga->SetNumeroMMA(m.Numero());
  riga->SetRigaMMA(m.Riga());
  if (extra > 0 && !tuttoExtra) {
    tag_MMA e;
    if (!riempi(&e, vendita, extra)) return 0;
    // The excess joins the number just used for the first movement: for quantity 10 and excess 4,
    // 6 and 4 stand under one number.
    e.SetNumero(m.Numero());
    if (!InsMMA(&e, 0)) return 0;
    riga->SetNumeroMMA2(e.Numero());
    riga->SetRigaMMA2(e.Riga());
  }
  return 1;
}

int CCommonBDV::DelMMADetBDV(tag_DBV* riga) {
  if (riga->Articolo() <= 0 || IsBlankField(riga->CausaleMagazzinoPtr(), riga->kCausaleMagazzinoWidth)) return 1;
  for (int secondo = 0; secondo < 2; ++secondo) {
    const int32_t numero = secondo ? riga->NumeroMMA2() : riga->NumeroMMA();
    if (numero == 0) continue;
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(secondo ? riga->RigaMMA2() : riga->RigaMMA());
    if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&m)) {
      // A missing movement is put to the user: No stops with 0, Yes goes on to the next link.
      if (!Domanda("Dettaglio nei movimenti di magazzino non trovato!\nSi vuole procedere comunque con la "
                   "cancellazione?"))
        return 0;
      continue;
    }
    // A movement that does not match the line is left in stock, and the line keeps its link to it.
    if (!MovimentoDellaRiga(riga, &m, secondo)) continue;
    if (!DelMMA(&m, 0)) return 0;
    if (secondo) {
      riga->SetNumeroMMA2(0);
      riga->SetRigaMMA2(0);
    } else {
      riga->SetNumeroMMA(0);
      riga->SetRigaMMA(0);
    }
  }
  return 1;
}

int CCommonBDV::UpdMMADetBDV(const tag_TabF1* f1, const tag_BDV* t, tag_DBV* vecchia, tag_DBV* nuova, int* codice) {
  const auto muove = [](const tag_DBV* r) {
    return r->Articolo() > 0 && !IsBlankField(r->CausaleMagazzinoPtr(), r->kCausaleMagazzinoWidth);
  };
  // With no stock effect on one side, the old movements are removed and the new line is inserted
  // from scratch, its link cleared first.
  if (!muove(vecchia) || !muove(nuova)) {
    if (vecchia->Articolo() > 0 && !DelMMADetBDV(vecchia)) return 0;
    nuova->SetNumeroMMA(0);
    nuova->SetRigaMMA(0);
    return InsMMADetBDV(f1, t, nuova, 0);
  }
  if (vecchia->NumeroMMA() == 0) return InsMMADetBDV(f1, t, nuova, 0);
  tag_MMA m;
  m.SetNumero(vecchia->NumeroMMA());
  m.SetRiga(vecchia->RigaMMA());
  if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&m)) {
    Errore(FormatStr("Movimento di magazzino (N. %ld/%d)", static_cast<long>(m.Numero()), m.Riga()));
    // The caller may pass no codice; it is written only for this refusal.
    if (codice) *codice = 4;
    return 0;
  }
  // A mismatch brings a warning and returns 1: the stock stays as it is and the caller can go on
  // with the line.
  if (!MovimentoDellaRiga(vecchia, &m, 0)) {
    Attenzione(FormatStr(" Dettaglio incongruente nei movimenti di magazzino. Controllare!\n - Dettaglio della "
                         "bolla: %d\n - Movimento cercato: %ld/%d.",
                         vecchia->Riga(), static_cast<long>(m.Numero()), m.Riga()));
    return 1;
  }
  // Deleting clears the links in vecchia, so the number for the new line comes from m, which was
  // filled beforehand.
  if (!DelMMADetBDV(vecchia)) return 0;
  nuova->SetNumeroMMA(m.Numero());
  nuova->SetRigaMMA(m.Riga());
  // riusa 1 makes the insert take the number just set in nuova, so the line stays under its old
  // movement number.
  return InsMMADetBDV(f1, t, nuova, 1);
}
