// The periodic VAT settlement over the VAT progressives and the credits.
#include "LiquidazioneIva.h"

#include <cmath>

#include "CommonContabilita.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

bool PeriodoIVAValido(int periodo, bool trimestrale) {
  if (periodo == 13) return true;
  return periodo >= 1 && periodo <= (trimestrale ? 4 : 12);
}

PeriodoIVA MesiPeriodoIVA(int periodo, bool trimestrale) {
  PeriodoIVA p;
  p.periodo = periodo;
  p.trimestrale = trimestrale;
  if (periodo == 13) {
    p.primo = 1;
    p.ultimo = 12;
  } else if (trimestrale) {
    p.primo = 3 * periodo - 2;
    p.ultimo = 3 * periodo;
  } else {
    p.primo = p.ultimo = periodo;
  }
  return p;
}

double DebitoIVA(double vendite, double acquisti, double corrispettivi, double credito) {
  return gMath.AdjustDouble(vendite - acquisti + corrispettivi - credito);
}

LiquidazioneIVA CalcolaLiquidazioneIVA(const PeriodoIVA& p, const tag_TabCIVA& crediti) {
  CCommonContabilita cc;
  LiquidazioneIVA l;
  l.credito = gMath.AdjustDouble(crediti.Credito(p.primo - 1));
  const int da = p.Annuale() ? 0 : p.ultimo - 1;
  for (int i = da; i < p.ultimo; ++i) {
    l.vendite = gMath.AdjustDouble(l.vendite + gMath.AdjustDouble(cc.GetProgressivoIVA(0, i)));
    l.acquisti = gMath.AdjustDouble(l.acquisti + gMath.AdjustDouble(cc.GetProgressivoIVA(1, i)));
    l.corrispettivi = gMath.AdjustDouble(l.corrispettivi + gMath.AdjustDouble(cc.GetProgressivoIVA(2, i)));
  }
  l.debito = DebitoIVA(l.vendite, l.acquisti, l.corrispettivi, l.credito);
  return l;
}

int ChiudiPeriodoIVA(const PeriodoIVA& p, double debito) {
  if (p.Annuale() || p.ultimo >= 12) return 1;
  CTransazione tran;
  if (!tran.Inizia()) return 0;
  CCommonContabilita cc;
  tag_TabCIVA rec;
  int ok = cc.GetRecordCreditiIVA(&rec);
  if (ok) {
    rec.SetCredito(p.ultimo, debito < 0 ? gMath.AdjustDouble(std::fabs(debito)) : 0.0);
    ok = cc.PutRecordCreditiIVA(&rec);
  }
  ok = tran.Chiudi(ok);
  return ok ? 1 : 0;
}
