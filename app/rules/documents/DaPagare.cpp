// What a due date and an invoice ask the debtor to pay.
#include "DaPagare.h"

#include "CommonRecord.h"
#include "ElementoIva.h"
#include "RecordsAnagrafica.h"
#include "ZEFMath.h"

namespace orv::scadenze {

double DaPagareScadenza(const tag_SCL& s) { return gMath.AdjustDouble(s.Imponibile() + s.IVA() + s.SpeseIncasso()); }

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

double IvaNonDovuta(const tag_FDV& f) { return IvaNonDovuta(f, FlagsCliente(f)); }

double DaPagareFattura(const tag_FDV& f) { return DaPagareFattura(f, FlagsCliente(f)); }

double AncoraDovuto(const tag_FDV& f, int32_t flagsCliente, double pagato) {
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
  return gMath.AdjustDouble(totale - IvaAutoliquidata(riepilogo));
}

}  // namespace orv::scadenze
