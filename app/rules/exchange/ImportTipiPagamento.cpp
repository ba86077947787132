// The payment-type import: description, days and percentages of up to
// twelve instalments, end of month and bank receipt merged into the
// payment type "%03d" of the number. The e-invoice payment method and the
// other fields the file does not carry are kept.
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Importazioni.h"
#include "RecordsContabilita.h"

namespace orv::exchange {

namespace {

// Positions of the columns in Tracciati(), used as indexes into a Riga: both lists must keep the
// same order.
enum { ID, DESCRIZIONE, GIORNI, BINTERVALLO, INTERVALLO, N_RATE, BFINEMESE, BRIBA, BCONTRASSEGNO };
constexpr int32_t kFineMese = 0x1;
constexpr int kMaxGiorni = 999;

// The days of the instalments written in INTERVALLO ("30,60,90").
bool Intervalli(const std::string& testo, std::vector<int32_t>* giorni) {
  // The list is emptied first; on a refusal it may still hold the parts read before the bad one.
  giorni->clear();
  size_t s = 0;
  for (;;) {
    const size_t v = testo.find(',', s);
    int32_t g = 0;
    const std::string parte = testo.substr(s, v == std::string::npos ? std::string::npos : v - s);
    // LeggiIntero reads a blank as 0, so blank parts are refused here: "30,,90" must not become
    // 30, 0, 90. A trailing comma leaves an empty last part and is refused too.
    if (parte.find_first_not_of(' ') == std::string::npos || !LeggiIntero(parte, &g)) return false;
    giorni->push_back(g);
    if (v == std::string::npos) return true;
    s = v + 1;
  }
}

// Each line of the file is one payment type. ControllaRiga lets through only the values that Fondi
// can merge without checks; Decidi merges into a copy to see what would change, and Scrivi repeats
// the merge on the record read again.
class TipiPagamento : public Importazione {
 public:
  std::vector<Tracciato> Tracciati() const override {
    Tracciato t;
    t.colonne = {{"ID", Tipo::Intero, 0, true},   {"DESCRIZIONE", Tipo::Testo, 50},
                 {"GIORNI", Tipo::Intero},        {"BINTERVALLO", Tipo::Flag},
                 {"INTERVALLO", Tipo::Testo, 50}, {"N_RATE", Tipo::Intero},
                 {"BFINEMESE", Tipo::Flag},       {"BRIBA", Tipo::Flag},
                 {"BCONTRASSEGNO", Tipo::Flag}};
    // The runs must add up to the nine columns: 1 + 1 + 2 + 1 + 4.
    t.larghezze = Larghezze({{1, 80}, {1, 200}, {2, 70}, {1, 200}, {4, 70}});
    return {t};
  }
  // The key is the formatted code and not the text, so "7" and "007" are the same payment type,
  // "007".
  std::string Chiave(const Riga& r) const override { return Codice(r); }

  void ControllaRiga(const Riga& r, Esame& e) const override {
    if (r.I(ID) <= 0) e.Rifiuta(r.linea, "ID deve essere maggiore di 0.");
    if (r.T(DESCRIZIONE).empty()) e.Rifiuta(r.linea, "DESCRIZIONE vuoto.");
    const int rate = r.I(N_RATE);
    // The count is settled before anything else uses it: Fondi divides 100 by it and fills at most
    // twelve places.
    if (rate < 1 || rate > 12) {
      e.Rifiuta(r.linea, FormatStr("N_RATE %d: le rate vanno da 1 a 12.", rate));
      return;
    }
    std::vector<int32_t> giorni;
    if (r.B(BINTERVALLO)) {
      if (!Intervalli(r.T(INTERVALLO), &giorni))
        e.Rifiuta(r.linea, "INTERVALLO \"" + r.T(INTERVALLO) + "\" non \xE8 un elenco di giorni separati da virgole.");
      else if (static_cast<int>(giorni.size()) != rate)
        e.Rifiuta(r.linea, FormatStr("INTERVALLO ha %d giorni per %d rate.", static_cast<int>(giorni.size()), rate));
    } else {
      // Without a list the days are multiples of GIORNI: 30 with three instalments gives 30, 60,
      // 90.
      for (int i = 0; i < rate; ++i) giorni.push_back(r.I(GIORNI) * (i + 1));
    }
    // The limit holds for each instalment and not for GIORNI alone: 90 days over twelve
    // instalments reach 1080 and are refused. One refusal per line is enough.
    for (int32_t g : giorni)
      if (g < 0 || g > kMaxGiorni) {
        e.Rifiuta(r.linea, FormatStr("i giorni delle rate vanno da 0 a %d.", kMaxGiorni));
        break;
      }
  }

  void Decidi(Unita& u, const std::vector<Riga>& righe, Esame&) override {
    const Riga& r = righe[u.righe.front()];
    tag_PGM esistente;
    esistente.SetCodice(Codice(r));
    if (!gCommonRecord.CheckRecordTipoPagamento(&esistente)) {
      u.azione = kNuovo;
      u.nota = "Nuovo tipo pagamento";
      return;
    }
    // The merge runs on a copy, so the comparison below sees exactly what Scrivi would store.
    tag_PGM fuso = esistente;
    Fondi(fuso, r);
    std::string cambi;
    auto Cambio = [&](bool diverso, const char* nome) {
      if (diverso) cambi += std::string(cambi.empty() ? "" : ", ") + nome;
    };
    Cambio(esistente.Descrizione() != fuso.Descrizione(), "descrizione");
    // The getter is passed as a member pointer, so one loop over the instalments serves days and
    // both percentages.
    auto Diversi = [&](int16_t (tag_PGM::*rata)(int) const) {
      for (int i = 0; i < tag_PGM::kRate; ++i)
        if ((esistente.*rata)(i) != (fuso.*rata)(i)) return true;
      return false;
    };
    Cambio(Diversi(&tag_PGM::Giorni), "giorni");
    Cambio(Diversi(&tag_PGM::PercImponibile) || Diversi(&tag_PGM::PercIVA), "percentuali");
    Cambio(esistente.Tipo() != fuso.Tipo(), "ricevuta bancaria");
    // Fondi touches only the end-of-month bit, so any difference in the flags is that one.
    Cambio(esistente.Flags() != fuso.Flags(), "fine mese");
    u.azione = cambi.empty() ? kInvariato : kModifica;
    u.nota = cambi.empty() ? "Invariato" : "Modifica: " + cambi;
  }

  bool Scrivi(const Unita& u, const std::vector<Riga>& righe) override {
    const Riga& r = righe[u.righe.front()];
    tag_PGM rec;
    rec.SetCodice(Codice(r));
    if (u.azione == kNuovo) {
      Fondi(rec, r);
      return gCommonRecord.PutRecordTipoPagamento(&rec) == 1;
    }
    if (u.azione != kModifica) return true;
    // The stored record is read again before the merge, so the fields the file does not carry go
    // back as they were.
    if (!gCommonRecord.CheckRecordTipoPagamento(&rec)) return false;
    Fondi(rec, r);
    return gCommonRecord.UpdateRecordTipoPagamento(&rec) == 1;
  }

 private:
  static std::string Codice(const Riga& r) { return FormatStr("%03d", r.I(ID)); }
  // The imported fields into a stored (or zeroed) payment type.
  static void Fondi(tag_PGM& rec, const Riga& r) {
    rec.SetDescrizione(r.T(DESCRIZIONE));
    // A bank receipt, or what it was unless it was a bank receipt.
    if (r.B(BRIBA))
      rec.SetTipo(PGM_RICEVUTA_BANCARIA);
    else if (rec.Tipo() == PGM_RICEVUTA_BANCARIA)
      rec.SetTipo(PGM_RIMESSA_DIRETTA);
    // Only the end-of-month bit is set or cleared; the other flags stay.
    rec.SetFlags(r.B(BFINEMESE) ? (rec.Flags() | kFineMese) : (rec.Flags() & ~kFineMese));
    const int rate = r.I(N_RATE);
    std::vector<int32_t> giorni;
    // The result needs no test: ControllaRiga has accepted this text with as many days as
    // instalments, so giorni[i] below exists.
    if (r.B(BINTERVALLO)) Intervalli(r.T(INTERVALLO), &giorni);
    // Whole percentages, with the remainder on the last instalment so that they add up to 100:
    // three give 33, 33, 34; seven give six times 14, then 16.
    const int passo = 100 / rate;
    int resto = 100;
    // All twelve places are written, those past the last instalment with 0: a type going from six
    // instalments to three keeps nothing of the old ones.
    for (int i = 0; i < 12; ++i) {
      int g = 0, p = 0;
      if (i < rate) {
        g = r.B(BINTERVALLO) ? giorni[i] : r.I(GIORNI) * (i + 1);
        p = i + 1 < rate ? passo : resto;
        resto -= passo;
      }
      rec.SetGiorni(i, static_cast<int16_t>(g));
      rec.SetPercImponibile(i, static_cast<int16_t>(p));
      rec.SetPercIVA(i, static_cast<int16_t>(p));
    }
  }
};

}  // namespace

std::unique_ptr<Importazione> ImportazioneTipiPagamento() { return std::make_unique<TipiPagamento>(); }

}  // namespace orv::exchange
