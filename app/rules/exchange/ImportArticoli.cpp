// The article import, in two layouts told apart by the header: A (number,
// code, barcode, category, description, unit, VAT causal, quantity,
// purchase price) and B (description, brand, unit, quantity, unit price;
// the code is the brand and the line's number). The imported fields are
// merged into a stored article, whose quantities, prices and accounts stay
// with its movements; a new article takes the file's number (layout A) or
// the first free one, and gets its initial-stock movement once, when it
// is inserted.
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Importazioni.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"

namespace orv::exchange {

namespace {

// Columns of layout A and of layout B.
constexpr size_t A_NUMERO = 0, A_CODICE = 1, A_BARCODE = 2, A_CATEGORIA = 3, A_DESCRIZIONE = 4, A_UM = 5,
                 A_CODICEIVA = 6, A_QUANTITA = 7, A_PREZZO = 8;
constexpr size_t B_DESCRIZIONE = 0, B_MARCA = 1, B_UM = 2, B_QUANTITA = 3, B_PREZZO = 4;
const char* const kRimanenze = "Rimanenze iniziali";

// Works in stages that share state. Prepara empties the collected state and loads the stock
// causal; Decidi chooses insert, change or nothing for a unit and refuses repeated numbers and
// barcodes; Scrivi stores the article and queues its initial stock in m_Movimenti; Concludi writes
// that queue. Scrivi relies on the action set by Decidi and on the causal read by Prepara.
class Articoli : public Importazione {
 public:
  Articoli(std::shared_ptr<OpzioniArticoli> o, DestinoAvvisi avvisi)
      : m_pOpzioni(std::move(o)), m_Avvisi(std::move(avvisi)) {}

  std::vector<Tracciato> Tracciati() const override {
    Tracciato b;
    // Six columns here against ten in layout A: A() tells the layouts apart by that count. The
    // last, untitled column is left out of the names to check, hence 5 here and 9 below.
    b.colonne = {{"DESCRIZIONE", Tipo::Testo, 40}, {"MARCA", Tipo::Testo, 20},         {"UM", Tipo::Testo, 2},
                 {"QUANTITA", Tipo::Importo},      {"PREZZO UNITARIO", Tipo::Importo}, {"", Tipo::Testo}};
    b.nomiControllati = 5;
    Tracciato a;
    a.colonne = {{"NUMERO", Tipo::Intero},         {"CODICE", Tipo::Testo, 20, true},
                 {"BARCODE", Tipo::Testo, 13},     {"CATEGORIA", Tipo::Intero},
                 {"DESCRIZIONE", Tipo::Testo, 40}, {"UM", Tipo::Testo, 2},
                 {"CODICE IVA", Tipo::Testo, 12},  {"QUANTITA", Tipo::Importo},
                 {"PREZZO ACQ", Tipo::Importo},    {"", Tipo::Testo}};
    a.nomiControllati = 9;
    // The customer import's widths.
    a.larghezze = Larghezze({{1, 80}, {1, 120}, {1, 90}, {1, 200}, {1, 150}, {5, 100}});
    b.larghezze = a.larghezze;
    // Layout B keeps the first of A's widths, one for each of its six columns.
    b.larghezze.resize(b.colonne.size());
    return {b, a};
  }
  // The article code is the key, so Decidi and Scrivi look up the stored article by the same text.
  std::string Chiave(const Riga& r) const override { return Codice(r); }

  void ControllaRiga(const Riga& r, Esame& e) const override {
    if (r.T(A() ? A_DESCRIZIONE : B_DESCRIZIONE).empty()) e.Rifiuta(r.linea, "DESCRIZIONE vuoto.");
    if (!A()) return;
    // Zero passes: on a new article it asks for the first free number.
    if (r.I(A_NUMERO) < 0) e.Rifiuta(r.linea, "NUMERO negativo.");
    tag_CTG ctg;
    // Category 0 stands for no category and is not looked up; any other number must exist.
    if (r.I(A_CATEGORIA) != 0 && !gCommonRecord.CheckRecordCategoria(&ctg, r.I(A_CATEGORIA)))
      e.Rifiuta(r.linea, FormatStr("CATEGORIA %d inesistente.", r.I(A_CATEGORIA)));
    tag_CIV civ;
    // An empty VAT code is accepted, since Fondi then leaves the article's own code alone.
    if (!r.T(A_CODICEIVA).empty() && !gCommonRecord.CheckRecordCausaleIVA(&civ, r.T(A_CODICEIVA).c_str()))
      e.Rifiuta(r.linea, "CODICE IVA " + r.T(A_CODICEIVA) + " inesistente.");
  }

  // Clears what an earlier run left, then checks what does not depend on a single row. True only
  // when e holds no refusal at all, including those it held on entry.
  bool Prepara(Esame& e) override {
    m_nLibero = 0;
    m_Movimenti.clear();
    m_Numeri.clear();
    m_BarCode.clear();
    tag_CTG ctg;
    // New articles of layout B go into category 1, having no such column, so it must exist
    // beforehand.
    if (!A() && !gCommonRecord.CheckRecordCategoria(&ctg, 1)) e.rifiuti.push_back("La categoria 1 non esiste.");
    if (m_pOpzioni->rimanenze) {
      if (m_pOpzioni->data == 0) e.rifiuti.push_back("Manca la data di registrazione\nper i movimenti.");
      m_Causale.Clear();
      m_Causale.SetCodice(m_pOpzioni->causale);
      // A causal of blanks alone counts as missing. Otherwise the lookup uses the code just set in
      // m_Causale, the record that Scrivi later builds the movements from.
      if (m_pOpzioni->causale.find_first_not_of(' ') == std::string::npos)
        e.rifiuti.push_back("Manca la causale per i movimenti.");
      else if (!gCommonRecord.CheckRecordCausaleMagazzino(&m_Causale))
        e.rifiuti.push_back("Causale " + m_pOpzioni->causale + " inesistente.");
    }
    return e.rifiuti.empty();
  }

  // Only the first row of the unit is used, here and in Scrivi.
  void Decidi(Unita& u, const std::vector<Riga>& righe, Esame& e) override {
    const Riga& r = righe[u.righe.front()];
    if (A() && !r.T(A_BARCODE).empty()) {
      const auto [it, nuovo] = m_BarCode.emplace(r.T(A_BARCODE), r.linea);
      RecArt_T altro;
      altro.SetBarCode(r.T(A_BARCODE));
      if (!nuovo)
        e.Rifiuta(r.linea, FormatStr("BARCODE %s gi\xE0 alla riga %d.", r.T(A_BARCODE).c_str(), it->second));
      else if (gCommonRecord.CheckRecordArticolo(&altro, 2) && altro.Codice() != Codice(r))
        e.Rifiuta(r.linea, "BARCODE " + r.T(A_BARCODE) + " gi\xE0 dell'articolo " + altro.Codice() + ".");
    }
    RecArt_T a;
    a.SetCodice(Codice(r));
    if (!gCommonRecord.CheckRecordArticolo(&a, 1)) {
      u.azione = kNuovo;
      u.nota = "Nuovo articolo";
      // The file's number counts only for a new article; a stored one keeps its own, so no
      // conflict is looked for there.
      if (A() && r.I(A_NUMERO) > 0) {
        RecArt_T altro;
        altro.SetNumero(r.I(A_NUMERO));
        const auto [it, nuovo] = m_Numeri.emplace(r.I(A_NUMERO), r.linea);
        if (!nuovo)
          e.Rifiuta(r.linea, FormatStr("NUMERO %d gi\xE0 alla riga %d.", r.I(A_NUMERO), it->second));
        else if (gCommonRecord.CheckRecordArticolo(&altro, 0))
          e.Rifiuta(r.linea, FormatStr("NUMERO %d gi\xE0 dell'articolo %s.", r.I(A_NUMERO), altro.Codice().c_str()));
      }
      // Only a nonzero quantity brings a movement, as in Scrivi: 12.5 gives the note "Nuovo
      // articolo con rimanenza 12.5".
      if (m_pOpzioni->rimanenze && Quantita(r) != 0) u.nota += FormatStr(" con rimanenza %g", Quantita(r));
      return;
    }
    // A trial merge on a copy, compared byte by byte with the stored record. It uses the same
    // Fondi as Scrivi, so a field added there is also seen by this comparison.
    RecArt_T fuso = a;
    Fondi(fuso, r, false);
    const bool uguale = std::memcmp(fuso.bytes, a.bytes, a.size()) == 0;
    u.azione = uguale ? kInvariato : kModifica;
    u.nota = uguale ? "Invariato" : "Modifica";
  }

  bool Scrivi(const Unita& u, const std::vector<Riga>& righe) override {
    const Riga& r = righe[u.righe.front()];
    RecArt_T a;
    if (u.azione == kModifica) {
      a.SetCodice(Codice(r));
      // Locked, then read again as last stored (see BloccaArticoli).
      if (!gCommonRecord.CheckRecordArticolo(&a, 1) || !BloccaArticoli(m_Avvisi, {a.Numero()}) ||
          !gCommonRecord.CheckRecordArticolo(&a, 1))
        return false;
      Fondi(a, r, false);
      if (!gCommonRecord.UpdateRecordArticolo(&a)) {
        Errore("Variazione non riuscita.");
        return false;
      }
      return true;
    }
    // Unchanged articles count as written without touching the archive.
    if (u.azione != kNuovo) return true;
    int32_t numero = A() ? r.I(A_NUMERO) : 0;
    // Layout B has no number and layout A may give 0: both take the first free one. PrimoLibero
    // returns 0 when none is left, which stops the import.
    if (numero <= 0 && (numero = PrimoLibero()) <= 0) {
      Errore("Numero non assegnato.\nProcedura interrotta.");
      return false;
    }
    a.SetNumero(numero);
    Fondi(a, r, true);
    if (!gCommonRecord.PutRecordArticolo(&a)) {
      Errore("Errore di inserimento.\nProcedura interrotta.");
      return false;
    }
    // The initial stock of a new article, once; written at the end, after
    // every article, so that no article is locked after a movement number.
    if (!m_pOpzioni->rimanenze || Quantita(r) == 0) return true;
    CCommonMagazzino mag;
    tag_MMA m;
    mag.SetCausaleMMA(&m_Causale, &m);
    m.SetDataRegistrazione(m_pOpzioni->data);
    // The movement refers to the article by its number, the one just assigned, and not by its
    // code.
    m.SetArticolo(numero);
    m.SetDescrizione(kRimanenze);
    m.SetQuantita(Quantita(r));
    // The file's price goes only into the movement; Fondi does not write it on the article.
    m.SetPrezzo(r.N(A() ? A_PREZZO : B_PREZZO));
    m_Movimenti.push_back(m);
    return true;
  }

  // The initial-stock movements, their articles locked first.
  bool Concludi(const std::vector<Unita>&, const std::vector<Riga>&) override {
    // Collects the article numbers so that one call locks them all before the first movement is
    // inserted.
    std::vector<int32_t> articoli;
    for (const tag_MMA& m : m_Movimenti) articoli.push_back(m.Articolo());
    if (!BloccaArticoli(m_Avvisi, std::move(articoli))) return false;
    CCommonMagazzino mag;
    mag.InoltraA(m_Avvisi);
    for (tag_MMA& m : m_Movimenti)
      if (mag.InsMMA(&m, 1) != 1) return false;
    return true;
  }

 private:
  // Rests on layout A having ten columns and B six; a column added to or removed from A must be
  // matched here.
  bool A() const { return Scelto().colonne.size() == 10; }
  std::string Codice(const Riga& r) const {
    if (A()) return r.T(A_CODICE);
    std::string c = FormatStr("%s %d", r.T(B_MARCA).c_str(), r.linea - 1);
    return c.substr(0, 20);
  }
  double Quantita(const Riga& r) const { return r.N(A() ? A_QUANTITA : B_QUANTITA); }
  // The imported fields into a stored (or new) article.
  void Fondi(RecArt_T& a, const Riga& r, bool nuovo) const {
    // Sets neither number, quantities nor prices; the number of a new article is set by Scrivi
    // beforehand.
    a.SetCodice(Codice(r));
    if (A()) {
      // These fields are overwritten even when the file's cell is empty; only the VAT code below
      // keeps its stored value.
      a.SetBarCode(r.T(A_BARCODE));
      a.SetCategoria(static_cast<int16_t>(r.I(A_CATEGORIA)));
      a.SetDescrizione(r.T(A_DESCRIZIONE));
      a.SetUM(r.T(A_UM));
      if (!r.T(A_CODICEIVA).empty()) a.SetCausaleIVA(r.T(A_CODICEIVA));
    } else {
      // Only on insertion, so that a later import does not undo a category given to the article
      // since. In layout A the flag changes nothing.
      if (nuovo) a.SetCategoria(1);
      a.SetDescrizione(r.T(B_DESCRIZIONE));
      a.SetUM(r.T(B_UM));
    }
  }
  // Resumes after the last number given instead of starting from 1 each time. With 1, 2 and 4
  // stored it gives 3, then 5. The loop stops short of INT32_MAX, so n cannot overflow, and 0
  // means no number is free.
  int32_t PrimoLibero() {
    RecArt_T a;
    for (int32_t n = m_nLibero + 1; n < INT32_MAX; ++n) {
      a.SetNumero(n);
      if (!gCommonRecord.CheckRecordArticolo(&a, 0)) return m_nLibero = n;
    }
    return 0;
  }

  std::shared_ptr<OpzioniArticoli> m_pOpzioni;
  DestinoAvvisi m_Avvisi;
  tag_CMA m_Causale;
  int32_t m_nLibero = 0;
  std::vector<tag_MMA> m_Movimenti;  // initial stock of the new articles
  // For the file's numbers, and below for its barcodes, the line that first used each, quoted when
  // a later row repeats it.
  std::map<int32_t, int> m_Numeri;
  std::map<std::string, int> m_BarCode;
};

}  // namespace

// Missing options are replaced by default ones, so the methods can use m_pOpzioni without testing
// it. The object is shared with the caller, and Prepara reads its values when it runs, not at
// construction.
std::unique_ptr<Importazione> ImportazioneArticoli(std::shared_ptr<OpzioniArticoli> opzioni, DestinoAvvisi avvisi) {
  return std::make_unique<Articoli>(opzioni ? std::move(opzioni) : std::make_shared<OpzioniArticoli>(),
                                    std::move(avvisi));
}

}  // namespace orv::exchange
