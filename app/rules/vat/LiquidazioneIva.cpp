// The periodic VAT settlement over the VAT progressives and the credits.
#include "LiquidazioneIva.h"

#include <cmath>
#include <cstring>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordKey.h"
#include "RegistroIva.h"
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

namespace {

// Month slot mese of the stored progressives record k of register tipo:
// 1 when read (zero blocks when the record is missing), 0 on a read error.
int BlocchiSalvati(int tipo, const ChiaveProgressivo& k, int mese, BlocchiIVA* b) {
  orv::RecordKey key;
  const int16_t kind = static_cast<int16_t>(tipo);
  key.I16(kind);
  key.I16(k.first);
  key.F64(k.second);
  tag_PIV rec;
  const int status = gBtFile.CheckExistRec(&gPB[PB_PIV], &rec, key.b, 0, "ProIVA");
  *b = status == 0 ? LeggiBlocchi(rec, mese) : BlocchiIVA{};
  return status == 0 || status == B_KEY_VALUE_NOT_FOUND ? 1 : 0;
}

std::string MesiSlot(int slot, bool trimestrale) {
  static const char* const kMesi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                      "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
  if (!trimestrale) return win::Format("di %s", kMesi[slot - 1]);
  return win::Format("dei mesi da %s a %s", kMesi[slot - 3], kMesi[slot - 1]);
}

}  // namespace

std::vector<std::string> ProgressiviNonAggiornati(const PeriodoIVA& p) {
  static const char* const kRegistri[] = {"delle vendite", "degli acquisti", "dei corrispettivi"};
  std::vector<std::string> out;
  for (int tipo : {REGIVA_VENDITE, REGIVA_ACQUISTI, REGIVA_CORRISPETTIVI}) {
    CRegistroIVA registro;
    if (registro.Raccogli(tipo, p.primo, p.ultimo, p.trimestrale) != CRegistroIVA::COMPLETO) {
      out.push_back(win::Format("Il registro IVA %s non è stato letto."_cp, kRegistri[tipo]));
      continue;
    }
    for (const auto& [slot, chiavi] : registro.progressivi) {
      bool uguali = true;
      for (const auto& [k, blocchi] : chiavi) {
        BlocchiIVA salvati;
        if (!BlocchiSalvati(tipo, k, slot, &salvati) || !(salvati == blocchi)) {
          uguali = false;
          break;
        }
      }
      if (!uguali)
        out.push_back(win::Format("Il registro IVA %s %s ha movimenti non ancora riportati nei progressivi IVA.",
                                  kRegistri[tipo], MesiSlot(slot, p.trimestrale).c_str()));
    }
  }
  return out;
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
