// What a due date and an invoice ask the debtor to pay.
#include "DaPagare.h"

#include "CommonRecord.h"
#include "ElementoIva.h"
#include "RecordsAnagrafica.h"
#include "ZEFMath.h"

namespace orv::scadenze {

double DaPagareScadenza(const tag_SCL& s) { return gMath.AdjustDouble(s.Imponibile() + s.IVA() + s.SpeseIncasso()); }

double DaPagareScadenza(const tag_SCL& s, const tag_FDV& f, int32_t flagsCliente) {
  // Under split payment the VAT share is left out even when the due date still stores one: taxable
  // 100, VAT 22 and fees 2 ask 102 of such a customer and 124 of another.
  const double iva = ScissionePagamenti(f, flagsCliente) ? 0.0 : s.IVA();
  return gMath.AdjustDouble(s.Imponibile() + iva + s.SpeseIncasso());
}

bool ScadenzaSecondoRegola(tag_SCL* s, const tag_FDV& f, int32_t flagsCliente) {
  // A due date with both VAT amounts already at zero is left as it is, so a second call answers
  // false and lowers the total no further.
  if (!ScissionePagamenti(f, flagsCliente) || (s->IVA() == 0 && s->IVAFattura() == 0)) return false;
  s->SetIVA(0);
  // The total must be lowered before the invoice VAT is cleared, because that VAT is the amount
  // taken off: a total of 122 with VAT 22 becomes 100, while the opposite order would subtract 0.
  s->SetTotaleFattura(gMath.AdjustDouble(s->TotaleFattura() - s->IVAFattura()));
  s->SetIVAFattura(0);
  return true;
}

bool LeggiFatturaScadenza(const tag_SCL& s, tag_FDV* f, int32_t* flagsCliente, bool* trovata) {
  *flagsCliente = 0;
  *trovata = gCommonRecord.CheckRecordFatturaDiVendita(f, s.DataFattura(), s.NumeroFattura()) != 0;
  // A failed check alone does not tell a missing invoice from a failed read: the first is a normal
  // answer and returns true, the second returns false.
  if (!*trovata) return gCommonRecord.LastCheckNotFound();
  // Another customer's invoice of that number is not this due date's.
  if (f->Cliente() != s.Cliente()) {
    *trovata = false;
    // The customer's flags stay 0 here, but f still holds the other customer's invoice, so a
    // caller must look at *trovata before using it.
    return true;
  }
  // *trovata is already true at this point even if the customer then cannot be read, so the return
  // value has to be tested first.
  return LeggiFlagsCliente(*f, flagsCliente);
}

std::string ScadenzaNonAmmessa(const tag_SCL& s, const tag_FDV& f, int32_t flagsCliente) {
  // Both amounts are rounded before the comparison, so a remainder that the rounding clears does
  // not keep the due date from being stored.
  if (!ScissionePagamenti(f, flagsCliente) ||
      (gMath.AdjustDouble(s.IVA()) == 0 && gMath.AdjustDouble(s.IVAFattura()) == 0))
    return "";
  return "La fattura \xE8 in scissione dei pagamenti: il cliente non paga l'IVA,\n"
         "che la scadenza non pu\xF2 contenere (Importo IVA della scadenza e della fattura a zero).";
}

bool PubblicaAmministrazione(const tag_FDV& f, int32_t flagsCliente) {
  return (f.Flags() & FDV_PA) != 0 || (flagsCliente & ANA_CLIENTE_PA) != 0;
}

bool ScissionePagamenti(const tag_FDV& f, int32_t flagsCliente) {
  return PubblicaAmministrazione(f, flagsCliente) || (flagsCliente & ANA_SPLIT_PAYMENT) != 0;
}

double IvaNonDovuta(const tag_FDV& f, int32_t flagsCliente) {
  return ScissionePagamenti(f, flagsCliente) ? gMath.AdjustDouble(f.IVA()) : 0.0;
}

double DaPagareFattura(const tag_FDV& f, int32_t flagsCliente) {
  return gMath.AdjustDouble(f.Totale() - IvaNonDovuta(f, flagsCliente));
}

int32_t FlagsCliente(const tag_FDV& f) {
  tag_RecAna a;
  a.SetNumero(f.Cliente());
  return f.Cliente() != 0 && gCommonRecord.CheckRecordAnagrafica(&a, 0) ? a.Flags() : 0;
}

bool LeggiFlagsCliente(const tag_FDV& f, int32_t* flags) {
  *flags = 0;
  if (f.Cliente() == 0) return true;
  tag_RecAna a;
  a.SetNumero(f.Cliente());
  if (gCommonRecord.CheckRecordAnagrafica(&a, 0)) {
    *flags = a.Flags();
    return true;
  }
  return gCommonRecord.LastCheckNotFound();
}

double IvaNonDovuta(const tag_FDV& f) { return IvaNonDovuta(f, FlagsCliente(f)); }

double DaPagareFattura(const tag_FDV& f) { return DaPagareFattura(f, FlagsCliente(f)); }

double AncoraDovuto(const tag_FDV& f, int32_t flagsCliente, double pagato) {
  // With a total of 122, VAT 22, split payment and 60 paid, the invoice asks 100 and 40 is still
  // owed.
  return gMath.AdjustDouble(DaPagareFattura(f, flagsCliente) - gMath.AdjustDouble(pagato));
}

double AncoraDovuto(const tag_FDV& f, int32_t flagsCliente) { return AncoraDovuto(f, flagsCliente, f.Pagato()); }

double AncoraDovuto(const tag_FDV& f) { return AncoraDovuto(f, FlagsCliente(f)); }

bool RicevutaBancariaPossibile(const tag_FDV& f, double daPagare) {
  return !(f.Flags() & FDV_NOTA_CREDITO) && gMath.AdjustDouble(daPagare) > 0;
}

double IvaAutoliquidata(const std::vector<tag_TipIVA_T>& riepilogo) {
  double iva = 0.0;
  for (const tag_TipIVA_T& e : riepilogo)
    if (orv::vat::Integrazione(e)) iva = gMath.AdjustDouble(iva + e.ImportoIVA());
  return iva;
}

double DaPagareAcquisto(double totale, const std::vector<tag_TipIVA_T>& riepilogo) {
  // A purchase of 122 whose reverse-charge element carries VAT 22 leaves 100 to pay to the
  // supplier.
  return gMath.AdjustDouble(totale - IvaAutoliquidata(riepilogo));
}

}  // namespace orv::scadenze
