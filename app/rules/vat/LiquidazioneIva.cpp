// The periodic VAT settlement over the VAT progressives and the credits.
#include "LiquidazioneIva.h"

#include <cmath>
#include <map>
#include <set>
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
  // 13 stands for the whole year in both the monthly and the quarterly regime.
  if (periodo == 13) return true;
  return periodo >= 1 && periodo <= (trimestrale ? 4 : 12);
}

// Does not check the period itself: callers need one that PeriodoIVAValido accepts.
PeriodoIVA MesiPeriodoIVA(int periodo, bool trimestrale) {
  PeriodoIVA p;
  p.periodo = periodo;
  p.trimestrale = trimestrale;
  // Comes before the quarterly case, where 13 would give months 37 to 39.
  if (periodo == 13) {
    p.primo = 1;
    p.ultimo = 12;
  } else if (trimestrale) {
    // Quarter 2 gives 3 * 2 - 2 = 4 to 3 * 2 = 6, April to June.
    p.primo = 3 * periodo - 2;
    p.ultimo = 3 * periodo;
  } else {
    p.primo = p.ultimo = periodo;
  }
  return p;
}

// A positive result is owed, a negative one is a credit: 1000 - 1200 + 0 - 100 = -300.
double DebitoIVA(double vendite, double acquisti, double corrispettivi, double credito) {
  return gMath.AdjustDouble(vendite - acquisti + corrispettivi - credito);
}

LiquidazioneIVA CalcolaLiquidazioneIVA(const PeriodoIVA& p, const tag_TabCIVA& crediti) {
  CCommonContabilita cc;
  LiquidazioneIVA l;
  // The credit is the one ChiudiPeriodoIVA stored under the last month of the period before: the
  // second quarter starts at month 4 and reads slot 3.
  l.credito = gMath.AdjustDouble(crediti.Credito(p.primo - 1));
  // The progressives are indexed from 0, and a single period reads only the slot of its last
  // month: the second quarter reads index 5. The year adds up all twelve, 0 to 11.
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

// The slot counts from 1. A quarterly slot is the quarter's last month, so 6 reads kMesi[3] and
// kMesi[5], "aprile" and "giugno"; one below 3 would index before the table.
std::string MesiSlot(int slot, bool trimestrale) {
  static const char* const kMesi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                      "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
  if (!trimestrale) return win::Format("di %s", kMesi[slot - 1]);
  return win::Format("dei mesi da %s a %s", kMesi[slot - 3], kMesi[slot - 1]);
}

}  // namespace

// Recomputes the progressives from the register rows and compares them with the stored ones,
// adding a message for each register and slot that differs. An empty list means that they agree.
std::vector<std::string> ProgressiviNonAggiornati(const PeriodoIVA& p) {
  static const char* const kRegistri[] = {"delle vendite", "degli acquisti", "dei corrispettivi"};
  std::vector<std::string> out;
  std::set<int> mesi;
  // The set keeps one entry where several months share a slot, so a quarter is not reported three
  // times.
  for (int m = p.primo; m <= p.ultimo; ++m) mesi.insert(MeseProgressivi(m, p.trimestrale));
  // The registers and progressives as other workstations left them until
  // now, not as read before.
  gBtFile.LettureFresche();
  // Every stored progressive, those whose rows have all gone included.
  const std::vector<tag_PIV> salvati = LeggiProgressiviIva();
  for (int tipo : {REGIVA_VENDITE, REGIVA_ACQUISTI, REGIVA_CORRISPETTIVI}) {
    CRegistroIVA registro;
    if (registro.Raccogli(tipo, p.primo, p.ultimo, p.trimestrale) != CRegistroIVA::COMPLETO) {
      out.push_back(win::Format("Il registro IVA %s non è stato letto."_cp, kRegistri[tipo]));
      // With no rows to compare, the slots are skipped and only the failed reading is reported.
      continue;
    }
    for (int slot : mesi) {
      // Both maps leave out zero blocks, so a stored record that is all zero equals one that does
      // not exist. A stored value whose rows have gone remains in memorizzati alone and makes the
      // maps differ.
      std::map<ChiaveProgressivo, BlocchiIVA> attesi, memorizzati;
      if (const auto it = registro.progressivi.find(slot); it != registro.progressivi.end())
        for (const auto& [k, b] : it->second)
          if (!(b == BlocchiIVA{})) attesi[k] = b;
      for (const tag_PIV& rec : salvati) {
        if (rec.TipoIVA() != tipo) continue;
        const BlocchiIVA b = LeggiBlocchi(rec, slot);
        if (!(b == BlocchiIVA{})) memorizzati[{rec.Esenzione(), rec.Aliquota()}] = b;
      }
      if (attesi != memorizzati)
        out.push_back(win::Format("Il registro IVA %s %s ha movimenti non ancora riportati nei progressivi IVA.",
                                  kRegistri[tipo], MesiSlot(slot, p.trimestrale).c_str()));
    }
  }
  return out;
}

int ChiudiPeriodoIVA(const PeriodoIVA& p, double debito) {
  // The year and the period ending in December carry no credit forward here: nothing is written
  // and the result is still success.
  if (p.Annuale() || p.ultimo >= 12) return 1;
  CTransazione tran;
  if (!tran.Inizia()) return 0;
  CCommonContabilita cc;
  tag_TabCIVA rec;
  // Read inside the transaction, because the whole record is written back with only one slot
  // changed.
  int ok = cc.GetRecordCreditiIVA(&rec);
  if (ok) {
    // -300 is stored as a credit of 300. A debt stores 0, which also clears the credit left by an
    // earlier closing of the same period.
    rec.SetCredito(p.ultimo, debito < 0 ? gMath.AdjustDouble(std::fabs(debito)) : 0.0);
    ok = cc.PutRecordCreditiIVA(&rec);
  }
  // Chiudi is reached after a failed read or write too and receives that outcome; its own result
  // decides what is returned.
  ok = tran.Chiudi(ok);
  return ok ? 1 : 0;
}
