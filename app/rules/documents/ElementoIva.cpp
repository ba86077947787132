// The shared rules of a VAT element.
#include "ElementoIva.h"

#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "ZEFMath.h"

namespace orv::vat {

double Indetraibile(double importo, double percentuale) {
  // The two limits skip the rounding to the amounts step: at 100 % the amount comes back whole,
  // even when it is no multiple of that step.
  if (percentuale == 0.0) return 0.0;
  if (percentuale == 100.0) return gMath.AdjustDouble(importo);
  return gMath.ArrotondaEuro(gMath.Percento(importo, percentuale), gArrotondamentoImporti, 0);
}

double Detraibile(double importo, double percentuale) {
  // Taken by difference and not by a percentage of its own, so the two parts add up to the amount:
  // with a step of 0.01, 33.33 at 40 % gives 13.33 non-deductible and 20.00 deductible.
  return gMath.AdjustDouble(importo - Indetraibile(importo, percentuale));
}

double IvaDi(double imponibile, double aliquota) {
  if (aliquota == 0.0) return 0.0;
  return gMath.ArrotondaEuro(gMath.Percento(imponibile, aliquota), gArrotondamentoImporti, 0);
}

bool Integrazione(const tag_MovCon& r) {
  return r.Intracomunitari() || r.Rottamazione() || r.PrestazioniIntra() || r.ReverseCharge();
}

bool Integrazione(const tag_CPar& l) {
  return l.Intracomunitari() || l.Rottamazione() || l.PrestazioniIntra() || l.ReverseCharge();
}

bool Integrazione(const tag_TipIVA_T& e) {
  return e.Intracomunitari() || e.Rottamazione() || e.PrestazioniIntra() || e.ReverseCharge();
}

double PercentualeRegistro(int tipoRegistro, const tag_MovCon& r) { return tipoRegistro == 1 ? r.Indetraibile() : 0.0; }

std::vector<double> Ripartisci(double totale, const std::vector<double>& importi) {
  std::vector<double> quote(importi.size());
  double resto = totale;
  for (size_t i = 0; i < importi.size(); ++i) {
    // The last line ignores its own amount and takes what is left: a total of 100 over three
    // amounts of 33.33 gives 33.33, 33.33 and 33.34. A single line takes the whole total, and an
    // empty list gives no shares.
    quote[i] = i + 1 < importi.size() ? gMath.AdjustDouble(importi[i]) : gMath.AdjustDouble(resto);
    resto = gMath.AdjustDouble(resto - quote[i]);
  }
  return quote;
}

double SpeseIncassoFattura(const tag_FDV& f) { return gMath.AdjustDouble(f.Totale() - f.Imponibile() - f.IVA()); }

tag_TipIVA_T ElementoSpeseIncasso(double spese) {
  tag_TipIVA_T e;
  e.SetImponibile(gMath.AdjustDouble(spese));
  return e;
}

bool SpeseIncasso(const tag_TipIVA_T& e) {
  return e.Aliquota() == 0.0 && e.ImportoIVA() == 0.0 && e.Esenzione() == 0 &&
         IsNullField(e.CausaleIVAPtr(), tag_TipIVA_T::kCausaleIVAWidth);
}

bool RigaSpeseIncasso(const tag_MovCon& r) {
  return r.TipoMovimento() == MCO_IVA_VENDITE && r.AliquotaIVA() == 0.0 && r.ImportoIVA() == 0.0 &&
         r.Esenzione() == 0 && IsNullField(r.CausaleIVAPtr(), tag_MovCon::kCausaleIVAWidth);
}

ClasseImporto Classe(const tag_MovCon& r) {
  // The two flags count only beside an exemption code, and the not-taxable one wins when both are
  // set.
  if (r.Esenzione() != 0) {
    if (r.NonImponibile()) return ClasseImporto::NonImponibile;
    if (r.FuoriCampoIVA()) return ClasseImporto::FuoriCampo;
    return ClasseImporto::Esente;
  }
  // A row at rate 0 without exemption is excluded only if it is a sales VAT row with no VAT and no
  // causal; otherwise it counts as taxable.
  return RigaSpeseIncasso(r) ? ClasseImporto::Escluso : ClasseImporto::Imponibile;
}

// The row is taken by value, so the caller's own stays unchanged; the fields not cleared below
// keep their values in the copy returned.
tag_MovCon SenzaDatiIVA(tag_MovCon t) {
  t.SetCausaleIVA("");
  t.SetAliquotaIVA(0);
  t.SetAliquotaCausale(0);
  t.SetEsenzione(0);
  t.SetGruppo(0);
  t.SetAllegati(0);
  t.SetPlafond(0);
  t.SetSospensione(0);
  t.SetIntracomunitari(0);
  t.SetVentilazione(0);
  t.SetIndetraibile(0);
  t.SetScorporo(0);
  t.SetRottamazione(0);
  t.SetPrestazioniIntra(0);
  t.SetNonImponibile(0);
  t.SetFuoriCampoIVA(0);
  t.SetReverseCharge(0);
  t.SetSplitPayment(0);
  return t;
}

}  // namespace orv::vat
