// The customer import: code, fiscal code, VAT number, name, address,
// postcode, town and province merged into the names record; the sales
// account into the invoicing data of a line of type "Cliente". Whatever
// else the records hold (balances, list totals, IBAN, flags, payment
// terms, discounts) is kept.
#include <cstring>
#include <map>

#include "Identificativi.h"
#include "CommonAnagrafica.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Importazioni.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"

namespace orv::exchange {

namespace {

// Reads customer lines by column position, checks them and settles whether each unit is a new,
// changed or unchanged customer. The enum values index the columns in the order Tracciati lists
// them, so both must change together. Prepara loads the accounting parameters through Apri and
// clears what an earlier run left; Decidi then compares the file with the stored records without
// writing; Scrivi reads the records again and stores the result. Fondi lays the file's fields over
// a record for both, so the announced change and the written one come from the same code.
enum {
  CODICE,
  CODICEFISCALE,
  PIVA,
  RAGIONESOCIALE,
  INDIRIZZO,
  CAP,
  REGIONE,
  COMUNE,
  PROVINCIA,
  STATO,
  TELEFONO,
  CELLULARE,
  FAX,
  EMAIL,
  AGENTE,
  TIPO,
  ECONOMICO
};

// The cast to unsigned char keeps accented letters, negative where char is signed, within the
// range toupper accepts.
std::string Maiuscolo(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class Clienti : public Importazione {
 public:
  explicit Clienti(DestinoAvvisi avvisi) : m_Avvisi(std::move(avvisi)) {}

  std::vector<Tracciato> Tracciati() const override {
    Tracciato t;
    // A VAT number or fiscal code cut would be another one: never cut.
    t.colonne = {{"CODICE", Tipo::Testo, 13, true},
                 {"CODICEFISCALE", Tipo::Testo, 16, false, true},
                 {"PIVA", Tipo::Testo, 11, false, true},
                 {"RAGIONESOCIALE", Tipo::Testo, 40},
                 {"INDIRIZZO", Tipo::Testo, 40},
                 {"CAP", Tipo::Testo, 5},
                 {"REGIONE", Tipo::Testo, 50},
                 {"COMUNE", Tipo::Testo, 38},
                 {"PROVINCIA", Tipo::Testo, 2},
                 {"STATO", Tipo::Testo, 50},
                 {"TELEFONO", Tipo::Testo, 20},
                 {"CELLULARE", Tipo::Testo, 20},
                 {"FAX", Tipo::Testo, 20},
                 {"EMAIL", Tipo::Testo, 32},
                 {"AGENTE", Tipo::Testo, 50},
                 {"TIPO", Tipo::Testo, 50},
                 {"ECONOMICO", Tipo::Intero}};
    // The first numbers add up to 17 (five times 1, then 12), one for each column above: a column
    // added there needs its place here too.
    t.larghezze = Larghezze({{1, 80}, {1, 120}, {1, 90}, {1, 200}, {1, 150}, {12, 100}});
    return {t};
  }
  bool Prendi(const Riga& r) const override {
    const std::string t = Maiuscolo(r.T(TIPO));
    return t == "CLIENTE" || t == "INCARICATO";
  }
  // An Italian VAT number passes here whatever its digits, since PaeseEstero gives "" for it:
  // Decidi only warns of a wrong one, while a wrong foreign one is refused.
  void ControllaRiga(const Riga& r, Esame& e) const override {
    if (r.T(RAGIONESOCIALE).empty()) e.Rifiuta(r.linea, "RAGIONESOCIALE vuoto.");
    // A foreign VAT id (its country's prefix) that the e-invoice would refuse.
    const std::string paese = PaeseEstero(r);
    if (!paese.empty() && !IdIVAEsteroValido(NormalizzaIdIVAEstero(r.T(PIVA), paese), paese))
      e.Rifiuta(r.linea, "partita IVA estera " + r.T(PIVA) + " non valida.");
  }
  bool Apri(DestinoAvvisi& avvisi) override {
    if (!gCommonRecord.GetParametriContabilita(&m_C1)) return false;
    // Kept for the records Scrivi creates; 0 means not found and makes Apri fail.
    m_nMastro = CCommonAnagrafica().SrcMastroClienti(m_C1.MastriA(), nullptr);
    if (m_nMastro == 0) avvisi.Errore("Numero del Mastro Clienti non trovato.\nControllare!");
    return m_nMastro > 0;
  }
  bool Prepara(Esame& e) override {
    m_nUltimo = 0;
    m_PartiteIVA.clear();
    // A local sink, so that what Apri says becomes refusals of this examination instead of going
    // to m_Avvisi.
    DestinoAvvisi avvisi;
    if (!Apri(avvisi)) {
      for (const Avviso& a : avvisi.PrendiAvvisi()) e.rifiuti.push_back(a.testo);
      return false;
    }
    return true;
  }

  void Decidi(Unita& u, const std::vector<Riga>& righe, Esame& e) override {
    // Only the unit's first line is read, so u.righe must not be empty.
    const Riga& r = righe[u.righe.front()];
    if (!r.T(PIVA).empty() && PaeseEstero(r).empty() && !PartitaIVAValida(NormalizzaPartitaIVA(r.T(PIVA))))
      e.Avvisa(r.linea, "partita IVA " + r.T(PIVA) + " non valida.");
    if (!r.T(CODICEFISCALE).empty() && !CodiceFiscaleValido(NormalizzaCodice(r.T(CODICEFISCALE))))
      e.Avvisa(r.linea, "codice fiscale " + r.T(CODICEFISCALE) + " non valido.");
    // 0 means no account given; any other number must be that of an ANA_CONTO record, so a
    // customer's number is refused.
    if (r.I(ECONOMICO) != 0) {
      tag_RecAna conto;
      if (!gCommonRecord.CheckRecordAnagrafica(&conto, 0, r.I(ECONOMICO)) || conto.Tipo() != ANA_CONTO)
        e.Rifiuta(r.linea, FormatStr("il conto ECONOMICO %d non esiste.", r.I(ECONOMICO)));
    }
    // The names file holds one customer per VAT number.
    if (!r.T(PIVA).empty()) {
      const auto [it, nuova] = m_PartiteIVA.emplace(r.T(PIVA), r.linea);
      // Searched by type and VAT number. Finding the very customer of this line is no duplicate,
      // hence the comparison of the codes.
      tag_RecAna altro;
      altro.SetTipo(ANA_CLIENTE);
      altro.SetPartitaIVA(r.T(PIVA));
      if (!nuova)
        e.Rifiuta(r.linea, FormatStr("partita IVA %s gi\xE0 alla riga %d.", r.T(PIVA).c_str(), it->second));
      else if (gCommonRecord.CheckRecordAnagrafica(&altro, 9) && altro.Codice() != Codice(r))
        e.Rifiuta(r.linea,
                  FormatStr("partita IVA %s gi\xE0 del cliente %s.", r.T(PIVA).c_str(), altro.Codice().c_str()));
    }
    tag_RecAna esistente;
    esistente.SetCodice(Codice(r));
    if (!gCommonRecord.CheckRecordAnagrafica(&esistente, 1)) {
      u.azione = kNuovo;
      u.nota = "Nuovo cliente";
      return;
    }
    if (esistente.Tipo() != ANA_CLIENTE) {
      e.Rifiuta(r.linea, "il codice " + Codice(r) + " non \xE8 di un cliente.");
      return;
    }
    // The file is laid over a copy and record is compared with record, so a text that the setters
    // store in another shape is not taken for a change.
    tag_RecAna fuso = esistente;
    Fondi(fuso, r);
    std::string cambi;
    auto Campo = [&](const char* nome, const std::string& a, const std::string& b) {
      if (a != b) cambi += std::string(cambi.empty() ? "" : ", ") + nome;
    };
    Campo("codice fiscale", esistente.CodiceFiscale(), fuso.CodiceFiscale());
    Campo("partita IVA", esistente.PartitaIVA(), fuso.PartitaIVA());
    Campo("ragione sociale", esistente.RagioneSociale(), fuso.RagioneSociale());
    Campo("indirizzo", esistente.Indirizzo(), fuso.Indirizzo());
    Campo("CAP", esistente.CAP(), fuso.CAP());
    Campo("comune", esistente.Citta(), fuso.Citta());
    Campo("provincia", esistente.Provincia(), fuso.Provincia());
    // A difference in the bytes that none of the fields above shows must still count, or the unit
    // would be kInvariato and Scrivi would not update it.
    if (std::memcmp(esistente.bytes, fuso.bytes, fuso.size()) != 0 && cambi.empty()) cambi = "dati anagrafici";
    // A missing invoicing record is a change even with ECONOMICO 0, as Scrivi will create it. When
    // there is one, 0 keeps the stored account: with 510 stored, 0 in the file is no change and
    // 520 is.
    if (DatiFatturazione(r)) {
      tag_DFC dfc;
      dfc.SetNumeroAnagrafica(esistente.Numero());
      if (!gCommonRecord.CheckRecordAnaFat(&dfc) || (r.I(ECONOMICO) != 0 && dfc.ContoVendite() != r.I(ECONOMICO)))
        cambi += std::string(cambi.empty() ? "" : ", ") + "conto vendite";
    }
    u.azione = cambi.empty() ? kInvariato : kModifica;
    u.nota = cambi.empty() ? "Invariato" : "Modifica: " + cambi;
  }

  bool Scrivi(const Unita& u, const std::vector<Riga>& righe) override {
    const Riga& r = righe[u.righe.front()];
    int32_t numero = 0;
    if (u.azione == kNuovo) {
      // The search starts after the last number given in this run: with ClientiDa 1000 and 1004
      // just given, at 1005.
      numero = CCommonAnagrafica().SearchNumAnagrafica(m_C1.ClientiDa(), std::max(m_C1.ClientiDa(), m_nUltimo + 1),
                                                       m_Avvisi);
      // ClientiA 0 sets no upper limit; otherwise a number past it stops the import.
      if (numero < 1 || (m_C1.ClientiA() > 0 && numero > m_C1.ClientiA())) {
        Errore("Numero non assegnato.\nProcedura interrotta.");
        return false;
      }
      m_nUltimo = numero;
      // Number, ledger and type are set on a new record only; Fondi leaves them alone, so an
      // update keeps the stored ones.
      tag_RecAna rec;
      rec.SetNumero(numero);
      rec.SetMastro(m_nMastro);
      rec.SetTipo(ANA_CLIENTE);
      Fondi(rec, r);
      if (!gCommonRecord.PutRecordAnagrafica(&rec)) return false;
    } else {
      tag_RecAna rec;
      rec.SetCodice(Codice(r));
      // The number found here is needed for the invoicing data below, even when the names record
      // does not change.
      if (!gCommonRecord.CheckRecordAnagrafica(&rec, 1)) return false;
      numero = rec.Numero();
      if (u.azione == kModifica) {
        // A unit may be kModifica for its sales account alone, so the names record is updated only
        // when its bytes differ.
        tag_RecAna fuso = rec;
        Fondi(fuso, r);
        if (std::memcmp(rec.bytes, fuso.bytes, fuso.size()) != 0 && !gCommonRecord.UpdateRecordAnagrafica(&fuso))
          return false;
      }
    }
    if (!DatiFatturazione(r)) return true;
    tag_DFC dfc;
    dfc.SetNumeroAnagrafica(numero);
    if (!gCommonRecord.CheckRecordAnaFat(&dfc)) {
      // The new record starts empty, whatever the failed search left in it; the number therefore
      // has to be set after Clear.
      dfc.Clear();
      dfc.SetNumeroAnagrafica(numero);
      dfc.SetContoVendite(r.I(ECONOMICO));
      return gCommonRecord.PutRecordAnaFat(&dfc) == 1;
    }
    if (r.I(ECONOMICO) == 0 || dfc.ContoVendite() == r.I(ECONOMICO)) return true;
    dfc.SetContoVendite(r.I(ECONOMICO));
    return gCommonRecord.UpdateRecordAnaFat(&dfc) == 1;
  }

 private:
  // The stored code has a prefix: CODICE "12" is searched and saved as "C 12".
  static std::string Codice(const Riga& r) { return "C " + r.T(CODICE); }
  // The country of a VAT number with another prefix than "IT"; "" for an
  // Italian one.
  static std::string PaeseEstero(const Riga& r) {
    const std::string paese = PaeseIdIVA(r.T(PIVA));
    return paese == "IT" ? "" : paese;
  }
  // Invoicing data belong to customers proper, not to agents' lines.
  static bool DatiFatturazione(const Riga& r) { return Maiuscolo(r.T(TIPO)) == "CLIENTE"; }
  // An empty text is passed on like any other, unlike ECONOMICO, where 0 keeps what is stored. A
  // field added here also needs its Campo line in Decidi, or its change is announced only as "dati
  // anagrafici".
  static void Fondi(tag_RecAna& rec, const Riga& r) {
    rec.SetCodice(Codice(r));
    rec.SetCodiceFiscale(r.T(CODICEFISCALE));
    rec.SetPartitaIVA(r.T(PIVA));
    rec.SetRagioneSociale(r.T(RAGIONESOCIALE));
    rec.SetIndirizzo(r.T(INDIRIZZO));
    rec.SetCAP(r.T(CAP));
    rec.SetCitta(r.T(COMUNE));
    rec.SetProvincia(r.T(PROVINCIA));
  }

  // Filled by Apri, which must have succeeded before Scrivi uses the customer number range.
  tag_TabC1 m_C1;
  DestinoAvvisi m_Avvisi;
  int32_t m_nMastro = 0;
  // Last number given by Scrivi, 0 at the start of a run.
  int32_t m_nUltimo = 0;
  std::map<std::string, int> m_PartiteIVA;  // VAT number -> first line
};

}  // namespace

std::unique_ptr<Importazione> ImportazioneClienti(DestinoAvvisi avvisi) {
  return std::make_unique<Clienti>(std::move(avvisi));
}

}  // namespace orv::exchange
