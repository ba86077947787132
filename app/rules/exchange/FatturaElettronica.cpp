// Building and checking the e-invoice of a collected invoice.
#include "FatturaElettronica.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "Btrieve.h"
#include "CodiceFiscale.h"
#include "CommonDocumenti.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DaPagare.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "FieldText.h"
#include "Format.h"
#include "Identificativi.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::exchange {

namespace {

// ASCII stand-ins for the cp1252 characters 0x80-0x9F, which lie outside
// Latin-1; empty for the five undefined bytes.
const char* const kAlti[32] = {"EUR", "",  ",", "f",  "\"", "...", "+", "+", "^", "o/oo", "S", "<", "OE", "", "Z", "",
                               "",    "'", "'", "\"", "\"", "-",   "-", "-", "~", "TM",   "s", ">", "oe", "", "z", "Y"};

// Turns a cp1252 field into trimmed text for the file: UTF-8 when ascii is false, plain ASCII when
// it is true. A zero byte ends the field, tabs and line ends become a blank each, and other
// control characters vanish. The bytes 0x80-0x9F go through kAlti in both modes, so byte 0x80
// gives "EUR" even in UTF-8.
std::string Pulisci(std::string_view cp, bool ascii) {
  std::string out;
  for (char ch : cp) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) break;
    if (c == '\t' || c == '\r' || c == '\n') {
      out += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0xA0) {
      out += kAlti[c - 0x80];
    } else if (ascii) {
      // An accented letter gives its plain letter and the no-break space a blank; a character with
      // neither is dropped, so the ASCII text can be shorter than the UTF-8 one.
      if (char b = win::PlainLetter(c))
        out += b;
      else if (c == 0xA0)
        out += ' ';
    } else {
      // From 0xA0 up a cp1252 byte equals its Unicode code point, so it is encoded as it stands.
      win::AppendUtf8(out, c);
    }
  }
  return win::StrippedText(out);
}

// Works byte by byte, so callers pass text already reduced to ASCII by Pulisci. The cast keeps a
// negative char away from toupper, where it would be undefined.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string SenzaBlank(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}
// True for an empty text as well, which is why Alfanumerico tests for emptiness itself.
template <typename F>
bool Tutti(const std::string& s, F classe) {
  return std::all_of(s.begin(), s.end(), [&](char c) { return classe(static_cast<unsigned char>(c)) != 0; });
}
// Small letters fail here: a code that may have been typed in them goes through Upper first.
bool Alfanumerico(const std::string& s) {
  return !s.empty() && Tutti(s, [](int c) { return std::isupper(c) || std::isdigit(c); });
}

bool EmailValida(const std::string& s) {
  const auto at = s.find('@');
  return s.size() >= 7 && s.size() <= 256 && at != std::string::npos && at > 0 &&
         s.find('.', at + 2) != std::string::npos && s.back() != '.' && s.find(' ') == std::string::npos;
}

// "dd/mm/yyyy", "ddmmyyyy" or "yyyy-mm-dd" as "yyyy-mm-dd"; empty otherwise.
std::string DataIso(const std::string& t) {
  // Only the digits are kept, so the separators do not matter; a dash in fifth place is what tells
  // year-first from day-first. "12/03/2024" gives 2024-03-12, while "20240312" is read day-first
  // as day 20, month 24 and comes back empty.
  std::string d;
  for (char c : t)
    if (std::isdigit(static_cast<unsigned char>(c))) d += c;
  if (d.size() != 8) return "";
  std::string y, m, g;
  if (t.size() >= 10 && t[4] == '-')
    y = d.substr(0, 4), m = d.substr(4, 2), g = d.substr(6, 2);
  else
    g = d.substr(0, 2), m = d.substr(2, 2), y = d.substr(4, 4);
  const int aa = std::stoi(y), mm = std::stoi(m), gg = std::stoi(g);
  // The month is tested before MaxDayOfMonthYear is called, so that call receives only months 1 to
  // 12.
  if (aa < 1900 || mm < 1 || mm > 12 || gg < 1 || gg > gUtil.MaxDayOfMonthYear(mm, aa)) return "";
  return y + "-" + m + "-" + g;
}

// Characters of a UTF-8 text.
size_t Caratteri(const std::string& utf8) {
  // Counts the bytes that do not continue a character (10xxxxxx), so an accented letter of two
  // bytes counts as one.
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The three letters a fiscal code gives a surname (nome false) or a first
// name (nome true): its consonants, then its vowels, then X; a first name
// of four consonants or more gives the first, third and fourth.
std::string LettereCodice(const std::string& cp1252, bool nome) {
  // For a surname "De Luca" gives DLC: the blank is skipped and the consonants come first. A first
  // name "Roberto" has R, B, R, T and gives RRT; a surname "Fo" gives FOX, the X being padding.
  std::string consonanti, vocali;
  for (char ch : cp1252) {
    const auto c = static_cast<unsigned char>(ch);
    char b = c >= 0xC0 ? win::PlainLetter(c) : static_cast<char>(std::toupper(c));
    b = static_cast<char>(std::toupper(static_cast<unsigned char>(b)));
    if (b < 'A' || b > 'Z') continue;
    (std::strchr("AEIOU", b) ? vocali : consonanti) += b;
  }
  if (nome && consonanti.size() >= 4) return {consonanti[0], consonanti[2], consonanti[3]};
  return (consonanti + vocali + "XXX").substr(0, 3);
}

double Sei(double v) { return gMath.AdjustDouble(v); }

// The percentages of a line or header as discounts and surcharges; a
// negative discount is a surcharge and the reverse.
void Aggiungi(std::vector<ScontoMaggiorazione>* v, double p, bool mg) {
  // The entry keeps a positive percentage of two decimals and mg says its direction: an increase
  // of -3 is stored as a discount of 3. Zero adds no entry, and the order of the calls is the
  // order of the entries.
  p = gMath.AdjustDouble(p);
  if (p == 0) return;
  if (p < 0) {
    p = -p;
    mg = !mg;
  }
  v->push_back({mg, std::round(p * 100) / 100});
}

struct DdtTesto {
  std::string numero;
  std::string data;  // "dd/mm/yy"
};
// A reference row "* Doc.di Tr. <number> del <dd/mm/yy> *" taken apart.
bool RiferimentoDdt(const std::string& descrizione, DdtTesto* out) {
  // The lowered copy serves only the search. Lowering keeps every byte in its place, so the
  // positions found are used on the original text, whose number keeps its case.
  std::string l = descrizione;
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l.rfind("* doc.di tr.", 0) != 0) return false;
  const auto del = l.find(" del ", 12);
  // Still a reference row, only without number and date: the caller must not take it for a goods
  // line, and finds *out empty.
  if (del == std::string::npos) return true;
  out->numero = win::StrippedText(descrizione.substr(12, del - 12));
  // The 5 is the length of " del ", the 8 that of a date such as 05/11/24.
  out->data = win::StrippedText(descrizione.substr(del + 5, 8));
  return true;
}
// Returns 0 for a text that is not a date in this shape. The year is taken as 20yy, so "05/11/24"
// is 5 November 2024; letters in place of day or month read as 0 and fail the range test.
double DataDaTesto8(const std::string& t) {
  if (t.size() != 8 || t[2] != '/' || t[5] != '/') return 0;
  const int g = std::atoi(t.substr(0, 2).c_str()), m = std::atoi(t.substr(3, 2).c_str()),
            a = 2000 + std::atoi(t.substr(6, 2).c_str());
  if (g < 1 || g > 31 || m < 1 || m > 12) return 0;
  return gUtil.SecondsFromYMD(a, m, g);
}

// The payment method that follows from the kind of due date alone; kinds not listed count as cash,
// MP01. Pagamenti comes here only when the payment type's own method does not apply.
std::string ModalitaDaTipo(int tipo) {
  switch (tipo) {
    case PGM_RICEVUTA_BANCARIA:
    case PGM_TRATTA:
      return "MP12";
    case PGM_BONIFICO:
      return "MP05";
    case PGM_RID:
      return "MP09";
    default:
      return "MP01";
  }
}

// The seat of a party as the format wants it; each refusal, in order,
// into *rifiuti.
void SedeSoggetto(Soggetto* s, const std::string& ind, const std::string& cap, const std::string& comune,
                  const std::string& prov, const std::string& paese, const char* chi,
                  std::vector<std::string>* rifiuti) {
  // Reasons are collected and not thrown, so that ControllaCessionario can return them all, while
  // the builder stops at the first.
  auto Rifiuta = [rifiuti](const std::string& m) { rifiuti->push_back(m); };
  s->nazione = paese;
  s->indirizzo = Pulisci(ind, false);
  if (s->indirizzo.empty()) Rifiuta(win::Format("indirizzo %s mancante", chi));
  s->comune = Pulisci(comune, false);
  if (s->comune.empty()) Rifiuta(win::Format("comune %s mancante", chi));
  // An address abroad gets the fixed postcode 00000 and no province, so the Italian checks below
  // are skipped. An unknown country, passed as an empty text, takes this way too.
  if (paese != "IT") {
    s->cap = "00000";
    return;
  }
  s->cap = Pulisci(cap, true);
  if (!CAPValido(s->cap)) Rifiuta(win::Format("CAP %s (%s) mancante o errato", chi, s->cap.c_str()));
  // The province may be missing; it is refused only when it is given and unknown.
  s->provincia = Upper(Pulisci(prov, true));
  if (!s->provincia.empty() && !ProvinciaValida(s->provincia))
    Rifiuta(win::Format("provincia %s (%s) errata", chi, s->provincia.c_str()));
}

// Builds one invoice into *f, section by section. It keeps references to the data, the context and
// the result, which must outlive it. A refusal thrown midway leaves the result partly filled, so
// it counts only when Esegui returns true.
class Costruttore {
 public:
  Costruttore(const DatiFatturaXML& d, const Contesto& c, FatturaElettronica* f) : d_(d), c_(c), f_(*f) {}

  // The order of the steps matters. Cedente takes the country set by Testata, Documento compares
  // the customer with the seller and sets the sign that Linee applies, Riepiloghi sums the
  // finished lines and reads the document type, and Pagamenti may need the invoice date. Only
  // RifiutoFattura becomes a warning and false; other exceptions pass through.
  bool Esegui(DestinoAvvisi& avvisi) {
    try {
      Testata();
      Cedente();
      Cessionario();
      Documento();
      Linee();
      Riepiloghi();
      Pagamenti();
      return true;
    } catch (const RifiutoFattura& r) {
      avvisi.Errore(r.what());
      return false;
    }
  }

 private:
  [[noreturn]] static void Rifiuta(const std::string& m) { throw RifiutoFattura(m); }

  bool Estero() const { return f_.cessionario.nazione != "IT"; }

  void Testata() {
    const std::string paese = PaeseIso(c_.nazione);
    if (paese.empty()) Rifiuta(win::Format("nazione dell'azienda (%s) sconosciuta", Pulisci(c_.nazione, true).c_str()));
    f_.idPaeseTrasmittente = paese;
    // The fiscal code identifies the sender; the VAT number stands in when it is empty. The length
    // limits admit both the 11-digit form and the 16-character one.
    std::string cf = Upper(SenzaBlank(Pulisci(c_.codiceFiscale, true)));
    if (cf.empty()) cf = SenzaBlank(Pulisci(c_.partitaIVA, true));
    if (!Alfanumerico(cf) || cf.size() < 11 || cf.size() > 16) Rifiuta("codice fiscale dell'azienda mancante o errato");
    f_.idCodiceTrasmittente = cf;
    f_.progressivo = c_.progressivo;
    const std::string tel = SenzaBlank(Pulisci(c_.telefono, true));
    // Phone and e-mail are optional: one that does not fit is left out and the invoice goes on,
    // unlike the mandatory fields, which refuse it.
    if (tel.size() >= 5 && tel.size() <= 12) f_.telefono = tel;
    const std::string mail = Pulisci(c_.email, true);
    if (EmailValida(mail)) f_.email = mail;
  }

  void Cedente() {
    Soggetto& s = f_.cedente;
    s.idPaese = f_.idPaeseTrasmittente;
    s.idCodice = SenzaBlank(Pulisci(c_.partitaIVA, true));
    // Normalizing and checking the number apply to an Italian company only; with another country
    // the number is kept as cleaned.
    if (s.idPaese == "IT") s.idCodice = NormalizzaPartitaIVA(s.idCodice);
    if (s.idPaese == "IT" && !PartitaIVAValida(s.idCodice)) Rifiuta("partita IVA dell'azienda errata");
    s.denominazione = Pulisci(c_.ragioneSociale, false);
    if (s.denominazione.empty()) Rifiuta("ragione sociale dell'azienda mancante");
    s.regimeFiscale = Upper(Pulisci(c_.regimeFiscale, true));
    static const std::array<const char*, 18> kRegimi = {"RF01", "RF02", "RF04", "RF05", "RF06", "RF07",
                                                        "RF08", "RF09", "RF10", "RF11", "RF12", "RF13",
                                                        "RF14", "RF15", "RF16", "RF17", "RF18", "RF19"};
    // The code must match an entry of the list exactly; RF03 is not in it and is refused.
    if (std::find(kRegimi.begin(), kRegimi.end(), s.regimeFiscale) == kRegimi.end())
      Rifiuta("regime fiscale dell'azienda mancante o errato");
    Sede(&s, c_.indirizzo, c_.cap, c_.comune, c_.provincia, s.idPaese, "dell'azienda");
  }

  void Sede(Soggetto* s, const std::string& ind, const std::string& cap, const std::string& comune,
            const std::string& prov, const std::string& paese, const char* chi) {
    // The builder reports one reason per invoice, so only the first refusal of the seat is thrown.
    std::vector<std::string> rifiuti;
    SedeSoggetto(s, ind, cap, comune, prov, paese, chi, &rifiuti);
    if (!rifiuti.empty()) Rifiuta(rifiuti.front());
  }

  void Cessionario() {
    DatiCessionario c;
    // The same check that can be run on a customer by itself decides here. Its results are copied
    // into the invoice only when it has no refusal, and only the first reason is reported.
    const std::vector<std::string> rifiuti = ControllaCessionario(
        d_.cliente, d_.note, orv::scadenze::PubblicaAmministrazione(d_.fattura, d_.cliente.Flags()), &c);
    if (!rifiuti.empty()) Rifiuta(rifiuti.front());
    f_.cessionario = c.soggetto;
    f_.formato = c.formato;
    f_.codiceDestinatario = c.codiceDestinatario;
    f_.pecDestinatario = c.pecDestinatario;
  }

  void Documento() {
    const tag_FDV& h = d_.fattura;
    if (h.Data() == 0 || gUtil.FormatYYYYMMDD_XML(h.Data()).front() == ' ') Rifiuta("data della fattura errata");
    f_.data = h.Data();
    CCommonDocumenti doc;
    f_.numero = doc.GetNumSerie(h.Numero());
    if (f_.numero.empty()) Rifiuta("numero della fattura mancante");
    const int32_t flags = h.Flags();
    // The flag and the sign of the stored total are kept apart: either one makes the document a
    // TD04, but only a negative total makes segno_ -1 and turns the amounts round.
    notaCredito_ = (flags & FDV_NOTA_CREDITO) != 0;
    // A credit note is stored negative, as its edit stores it: the file
    // writes it positive, as a negative invoice.
    segno_ = h.Totale() < 0 ? -1 : 1;
    // The increase goes in as a surcharge and the others as discounts, in the order in which Linee
    // repeats them on the single lines; Aggiungi turns the direction of a negative one.
    Aggiungi(&f_.scontiTestata, h.Aumento(), true);
    Aggiungi(&f_.scontiTestata, h.Sconto1(), false);
    Aggiungi(&f_.scontiTestata, h.Sconto2(), false);
    Aggiungi(&f_.scontiTestata, h.Sconto3(), false);
    Aggiungi(&f_.scontiTestata, h.ScontoCassa(), false);
    for (const ScontoMaggiorazione& s : f_.scontiTestata)
      if (s.percentuale >= 1000) Rifiuta("sconto o maggiorazione di testata oltre il 999,99%");
    // The total is written without sign, in step with the lines, which segno_ turns positive when
    // the invoice is stored negative.
    f_.totale = Centesimi(std::fabs(h.Totale()));

    // The purchase order data are read only for a public administration. CIG, CUP and commessa
    // hang from the order number, so any of them without it is refused, and the order date is
    // taken only along with the number.
    if (orv::scadenze::PubblicaAmministrazione(h, d_.cliente.Flags())) {
      f_.idDocumento = Pulisci(h.IDDocumento(), true);
      f_.commessa = Pulisci(h.CodiceCommessa(), false);
      f_.cup = Upper(Pulisci(h.CodiceCUP(), true));
      f_.cig = Upper(Pulisci(h.CodiceCIG(), true));
      if (f_.idDocumento.empty() && !(f_.commessa.empty() && f_.cup.empty() && f_.cig.empty()))
        Rifiuta("CIG, CUP o commessa senza il numero del documento d'acquisto (IdDocumento)");
      if (!f_.idDocumento.empty()) f_.dataOrdine = h.DataDocumento();
    }
    // Must come before the document type is chosen, because it sets differita_, which decides
    // between TD24 and TD01.
    Trasporti();

    // The first case that fits wins: a credit note stays TD04 even when it is also flagged as an
    // advance or a self-invoice, and delivery notes count only for an ordinary invoice.
    if (notaCredito_ || segno_ < 0) {
      f_.tipoDocumento = "TD04";
    } else if (flags & FDV_ACCONTO) {
      f_.tipoDocumento = "TD02";
    } else if (flags & FDV_AUTOFATTURA) {
      // A self-invoice must have the company itself as customer, so the customer's VAT number is
      // compared with the seller's, which Cedente has already filled.
      const std::string piva = SenzaBlank(Pulisci(d_.cliente.PartitaIVA(), true));
      if (piva.empty() || piva != f_.cedente.idCodice)
        Rifiuta("autofattura (TD27) con un cliente diverso dall'azienda");
      f_.tipoDocumento = "TD27";
    } else {
      f_.tipoDocumento = differita_ ? "TD24" : "TD01";
    }
  }

  // The delivery notes the invoice names: of the header, of each line and
  // of each reference row (for the lines that follow it). The invoice is
  // deferred when one of them is dated before the invoice.
  void Trasporti() {
    const tag_FDV& h = d_.fattura;
    const bool accompagnatoria = (h.Flags() & FDV_ACCOMPAGNATORIA) != 0;
    const std::string giorno = gUtil.FormatDDMMYYYY(h.Data());
    const std::string fattura = gUtil.FormatYYYYMMDD(h.Data());
    auto aggiungi = [&](const std::string& numero, double data, int riga) {
      if (numero.empty() || data == 0) return;
      // Written as YYYYMMDD, the dates compare as text in order of time.
      if (gUtil.FormatYYYYMMDD(data) > fattura)
        Rifiuta(win::Format("%sdocumento di trasporto n. %s del %s successivo alla fattura",
                            riga > 0 ? win::Format("riga %d: ", riga).c_str() : "", numero.c_str(),
                            gUtil.Format10D(data).c_str()));
      // Later dates were refused just above, so a different day is an earlier one. An accompanying
      // invoice is not made deferred by its notes.
      if (!accompagnatoria && gUtil.FormatDDMMYYYY(data) != giorno) differita_ = true;
      for (DocumentoTrasporto& t : f_.ddt) {
        if (t.numero == numero && gUtil.FormatDDMMYYYY(t.data) == gUtil.FormatDDMMYYYY(data)) {
          // A note with an empty list already covers the whole invoice; adding a line to it would
          // narrow it to that line.
          if (riga > 0 && !t.righe.empty()) t.righe.push_back(riga);
          if (riga == 0) t.righe.clear();
          return;
        }
      }
      DocumentoTrasporto t;
      t.numero = numero;
      t.data = data;
      if (riga > 0) t.righe.push_back(riga);
      f_.ddt.push_back(t);
    };
    // The header's note goes first, so that its entry has an empty list and later mentions of it
    // on the lines leave it whole.
    if (h.DataBolla() != 0) aggiungi(win::Format("%ld", static_cast<long>(h.NumeroBolla())), h.DataBolla(), 0);
    const DocumentoTrasporto* corrente = nullptr;
    size_t indiceCorrente = 0;
    for (size_t i = 0; i < d_.righe.size(); ++i) {
      const tag_DFV& r = d_.righe[i].riga;
      const int numero = static_cast<int>(i) + 1;
      DdtTesto rif;
      if (RiferimentoDdt(r.Descrizione(), &rif)) {
        // Each reference row closes the one before it, even when its own number or date cannot be
        // read: the lines after it then get no note from it.
        corrente = nullptr;
        const double data = DataDaTesto8(rif.data);
        const std::string n = Pulisci(rif.numero, true);
        if (!n.empty() && data != 0) {
          aggiungi(n, data, numero);
          // The entry is looked up again because aggiungi may have found an older one. The index
          // is what is used later, since a vector that grows can move its elements; the pointer
          // only tells that a note is open.
          for (size_t k = 0; k < f_.ddt.size(); ++k)
            if (f_.ddt[k].numero == n && gUtil.FormatDDMMYYYY(f_.ddt[k].data) == gUtil.FormatDDMMYYYY(data))
              indiceCorrente = k, corrente = &f_.ddt[k];
        }
        continue;
      }
      if (r.DataBolla() != 0) {
        aggiungi(win::Format("%ld", static_cast<long>(r.NumeroBolla())), r.DataBolla(), numero);
      } else if (corrente && !f_.ddt[indiceCorrente].righe.empty()) {
        f_.ddt[indiceCorrente].righe.push_back(numero);
      }
    }
  }

  // A text line: no price and no quantity.
  static bool Testo(const RigaRaccolta& r) { return r.riga.Prezzo() == 0 && r.riga.Quantita() == 0; }

  // The message names the line the rate was taken from: for a text line that is the first line
  // with amounts, where the natura has to be corrected.
  std::string NaturaDi(const RigaRaccolta& r, int numero) const {
    std::string n = Upper(SenzaBlank(Pulisci(r.causale.Natura(), true)));
    if (!r.haCausale || n.empty()) Rifiuta(win::Format("riga %d: aliquota 0 senza natura IVA", numero));
    if (!NaturaAmmessa(n)) Rifiuta(win::Format("riga %d: natura IVA %s non ammessa", numero, n.c_str()));
    return n;
  }

  void Linee() {
    if (d_.righe.empty()) Rifiuta("fattura senza righe");
    if (d_.righe.size() > 9999) Rifiuta("più di 9999 righe"_cp);
    // Text lines have no VAT of their own, so they borrow rate and natura from the first line with
    // a price or a quantity. Without such a line there is nothing to borrow and the invoice is
    // refused.
    const RigaRaccolta* primaVera = nullptr;
    int numeroPrima = 0;
    for (size_t i = 0; i < d_.righe.size(); ++i) {
      if (!Testo(d_.righe[i])) {
        primaVera = &d_.righe[i];
        numeroPrima = static_cast<int>(i) + 1;
        break;
      }
    }
    if (!primaVera) Rifiuta("fattura senza righe con importi");
    const std::string vuota = Pulisci(c_.testoRigheVuote, false);
    for (size_t i = 0; i < d_.righe.size(); ++i) {
      const RigaRaccolta& rr = d_.righe[i];
      const tag_DFV& r = rr.riga;
      Linea l;
      // Numbers follow the stored rows from 1, as in Trasporti, so the line numbers kept with the
      // delivery notes point to the same lines.
      l.numero = static_cast<int>(i) + 1;
      l.codiceArticolo = Pulisci(r.CodiceArticolo(), false);
      l.descrizione = Pulisci(r.Descrizione(), false);
      // The description is not left empty: the configured text fills it, or a single blank when
      // that is empty too.
      if (l.descrizione.empty()) l.descrizione = vuota.empty() ? " " : vuota;
      l.unitaMisura = Pulisci(r.UM(), true);
      const RigaRaccolta& base = Testo(rr) ? *primaVera : rr;
      const int numeroBase = Testo(rr) ? numeroPrima : l.numero;
      l.aliquota = std::round(gMath.AdjustDouble(base.riga.AliquotaIVA()) * 100) / 100;
      // A rate above 0 and below 1 is refused, as when 0.22 stands where 22 is meant; exactly 0 is
      // accepted and needs a natura.
      if (l.aliquota < 0 || l.aliquota >= 1000 || (l.aliquota > 0 && l.aliquota < 1))
        Rifiuta(win::Format("riga %d: aliquota IVA errata", l.numero));
      if (l.aliquota == 0) {
        l.natura = NaturaDi(base, numeroBase);
        l.esenzione = base.riga.Esenzione();
      }
      if (!Testo(rr)) {
        const double q = Sei(r.Quantita());
        // The quantity is written positive and its sign moves to the unit price. On an ordinary
        // invoice -2 pieces at 10 become 2 at -10; on one stored negative the two signs cancel and
        // the line reads 2 at 10.
        const int segno = (q < 0 ? -1 : 1) * segno_;
        l.conQuantita = true;
        l.quantita = std::fabs(q);
        l.prezzoUnitario = Sei(r.Prezzo()) * segno;
        // The discounts the document rules applied to the line: its own, the
        // header's unless its description starts with '*', the cash
        // discount unless with "**"; none on a line of a negative article.
        const std::string des = r.Descrizione();
        const bool noTestata = !des.empty() && des[0] == '*', noFinale = des.size() > 1 && des[1] == '*';
        // The percentages go in as line increase, line discounts, header ones and cash discount
        // last. They only describe the amount: the line total below comes from the stored figure
        // and is not worked out from them.
        if (r.Articolo() >= 0) {
          Aggiungi(&l.sconti, r.Aumento(), true);
          Aggiungi(&l.sconti, r.Sconto1(), false);
          Aggiungi(&l.sconti, r.Sconto2(), false);
          const tag_FDV& h = d_.fattura;
          if (!noTestata) {
            Aggiungi(&l.sconti, h.Aumento(), true);
            Aggiungi(&l.sconti, h.Sconto1(), false);
            Aggiungi(&l.sconti, h.Sconto2(), false);
            Aggiungi(&l.sconti, h.Sconto3(), false);
          }
          if (!noFinale) Aggiungi(&l.sconti, h.ScontoCassa(), false);
        }
        for (const ScontoMaggiorazione& s : l.sconti)
          if (s.percentuale >= 1000)
            Rifiuta(win::Format("riga %d: sconto o maggiorazione oltre il 999,99%%", l.numero));
        // The line's stored amount, rounded as the invoice rounded it: its
        // register rows and summaries are made of the same amounts.
        l.prezzoTotale = Centesimi(r.Importo() * segno_);
        // The extra data of the VAT causale are written only when its data type is filled in;
        // without it the text, number and date are ignored.
        if (rr.haCausale && !IsNullField(rr.causale.XmlTipoDatoPtr(), rr.causale.kXmlTipoDatoWidth)) {
          l.tipoDato = Pulisci(rr.causale.XmlTipoDato(), true);
          const std::string causale = Pulisci(rr.causale.Codice(), true);
          // The document number is a text (a protocol with a dash, 17
          // digits): never read as a number.
          l.riferimentoTesto = Pulisci(rr.causale.XmlTesto(), false);
          const std::string numero = Pulisci(rr.causale.XmlNumero(), false);
          if (!numero.empty())
            l.riferimentoTesto = l.riferimentoTesto.empty() ? numero : l.riferimentoTesto + " " + numero;
          // The limit holds for text and number joined, blank included, and counts characters, not
          // UTF-8 bytes.
          if (Caratteri(l.riferimentoTesto) > 60)
            Rifiuta(win::Format("riga %d: testo e numero della causale IVA %s oltre 60 caratteri", l.numero,
                                causale.c_str()));
          const std::string data = Pulisci(rr.causale.XmlData(), true);
          // An empty date is allowed; one that is filled in but unreadable refuses the invoice.
          l.riferimentoData = DataIso(data);
          if (!data.empty() && l.riferimentoData.empty())
            Rifiuta(
                win::Format("riga %d: data della causale IVA %s (%s) errata", l.numero, causale.c_str(), data.c_str()));
        }
      }
      f_.linee.push_back(std::move(l));
    }
    // The collection fees of the payment type are in the total without VAT:
    // a line of their own, out of the VAT base, as the posting's element.
    const tag_TipIVA_T spese = orv::vat::ElementoSpeseIncasso(orv::vat::SpeseIncassoFattura(d_.fattura));
    if (spese.Imponibile() != 0) {
      // Tested again because the fee line comes on top: 9999 stored rows pass the first test and
      // leave no room for it.
      if (f_.linee.size() >= 9999) Rifiuta("più di 9999 righe"_cp);
      Linea l;
      l.numero = static_cast<int>(f_.linee.size()) + 1;
      l.descrizione = "Spese di incasso";
      // The sign is turned as on the other lines, so that the fee of an invoice stored negative
      // agrees with them.
      l.prezzoUnitario = Centesimi(spese.Imponibile() * segno_);
      l.prezzoTotale = l.prezzoUnitario;
      l.aliquota = spese.Aliquota();
      l.natura = orv::vat::kNaturaSpeseIncasso;
      f_.linee.push_back(std::move(l));
    }
  }

  void Riepiloghi() {
    // Maps rate, natura and exemption to a position in the summaries, which so keep the order in
    // which the groups first appear: lines at 22, 10 and 22 give two groups, 22 first. The rates
    // of the stored rows were rounded in Linee, so equal ones compare equal as doubles.
    std::map<std::tuple<double, std::string, int16_t>, size_t> indice;
    for (const Linea& l : f_.linee) {
      const auto chiave = std::make_tuple(l.aliquota, l.natura, l.esenzione);
      auto it = indice.find(chiave);
      if (it == indice.end()) {
        Riepilogo r;
        r.aliquota = l.aliquota;
        r.natura = l.natura;
        r.esenzione = l.esenzione;
        it = indice.emplace(chiave, f_.riepiloghi.size()).first;
        f_.riepiloghi.push_back(r);
      }
      Riepilogo& r = f_.riepiloghi[it->second];
      // Rounded at each addition, so that binary remainders do not pile up over many lines. Text
      // lines add zero, and having borrowed the key of a real line they open no group of their
      // own.
      r.imponibile = Centesimi(r.imponibile + l.prezzoTotale);
    }
    if (f_.riepiloghi.size() > static_cast<size_t>(kGruppiIVA))
      Rifiuta(win::Format("più di %d gruppi IVA"_cp, kGruppiIVA));
    const bool split = orv::scadenze::ScissionePagamenti(d_.fattura, d_.cliente.Flags());
    for (Riepilogo& r : f_.riepiloghi) {
      // The VAT of the group as the invoice's summary computes it.
      r.imposta = orv::vat::IvaDi(r.imponibile, r.aliquota);
      // Split payment marks only the groups that carry VAT.
      if (split && r.aliquota > 0) r.esigibilita = "S";
      // The exemption stored on the line counts from 1 and the table from 0; 0 means none, and a
      // number beyond the table gives no reference text.
      if (r.esenzione >= 1 && r.esenzione <= tag_TabESE1::kEntries)
        r.riferimentoNormativo = Pulisci(c_.esenzioni.Nome(r.esenzione - 1), false);
      // The amounts of a credit note have been turned positive, so a group still negative has the
      // opposite sign to the document.
      if (f_.tipoDocumento == "TD04" && (r.imponibile < 0 || r.imposta < 0))
        Rifiuta("nota di credito con importi di segno opposto");
    }
  }

  void Pagamenti() {
    const std::string banca = Pulisci(d_.banca.Descrizione(), false);
    std::string iban;
    const std::string ibanCampo = d_.contoPagamento.IBAN();
    // A blank IBAN is accepted and left out; one that is filled in but wrong refuses the invoice.
    if (!IsBlankField(ibanCampo.c_str(), static_cast<int>(ibanCampo.size()))) {
      iban = IbanValido(ibanCampo);
      if (iban.empty()) Rifiuta(win::Format("IBAN %s errato", Pulisci(ibanCampo, true).c_str()));
    }
    // The payment type's own method for the due dates of its kind; the
    // due-date kind when it has none, or when the due date is of another
    // kind (a credit note's bank receipts are direct remittances).
    const int metodo = d_.haTipoPagamento ? d_.tipoPagamento.Modalita() : -1;
    const int tipoProprio = d_.haTipoPagamento ? d_.tipoPagamento.Tipo() : PGM_RIMESSA_DIRETTA;
    auto modalita = [&](int tipo) {
      if (metodo > 0 && metodo < 23 && tipo == tipoProprio) return win::Format("MP%02d", metodo + 1);
      if (metodo == 0 && tipo == PGM_RIMESSA_DIRETTA) return std::string("MP01");
      return ModalitaDaTipo(tipo);
    };
    int conImporto = 0;
    for (const ScadenzaRaccolta& s : d_.scadenze) {
      // Only a due date with neither day nor amount is skipped. One with a day and no amount is
      // written but does not count as an instalment.
      if (s.data == 0 && s.importo == 0) continue;
      if (s.importo != 0) ++conImporto;
      Pagamento p;
      p.modalita = modalita(s.tipo);
      p.scadenza = s.data;
      p.importo = Centesimi(std::fabs(s.importo));
      p.istituto = banca;
      p.iban = iban;
      f_.pagamenti.push_back(p);
    }
    // More than one amount means payment by instalments, TP01; otherwise it is payment in full,
    // TP02.
    f_.condizioniPagamento = conImporto > 1 ? "TP01" : "TP02";
    // Without due dates a single payment of the whole sum due is written, dated as the invoice. If
    // a bank receipt is not possible for that sum the kind falls back to direct remittance, and
    // modalita then no longer uses the method meant for the receipt.
    if (f_.pagamenti.empty()) {
      const double daPagare = orv::scadenze::DaPagareFattura(d_.fattura, d_.cliente.Flags());
      int tipo = tipoProprio;
      if ((tipo == PGM_RICEVUTA_BANCARIA || tipo == PGM_TRATTA) &&
          !orv::scadenze::RicevutaBancariaPossibile(d_.fattura, daPagare))
        tipo = PGM_RIMESSA_DIRETTA;
      Pagamento p;
      p.modalita = modalita(tipo);
      p.scadenza = f_.data;
      p.importo = Centesimi(std::fabs(daPagare));
      p.istituto = banca;
      p.iban = iban;
      f_.pagamenti.push_back(p);
    }
  }

  const DatiFatturaXML& d_;
  const Contesto& c_;
  FatturaElettronica& f_;
  bool notaCredito_ = false;
  // -1 when the stored total is negative. Set by Documento and multiplied into prices and amounts
  // by Linee, so it must be known before the lines are built.
  int segno_ = 1;
  // Set by Trasporti when a delivery note bears an earlier day than the invoice, and read when the
  // document type is chosen.
  bool differita_ = false;
};

}  // namespace

std::string TestoLatino(std::string_view cp1252) { return Pulisci(cp1252, false); }
std::string TestoAscii(std::string_view cp1252) { return Pulisci(cp1252, true); }

// Takes a three-letter or a two-letter code, in either case and with blanks. An empty country
// counts as Italy; a code outside the table gives an empty text, which callers treat as unknown.
std::string PaeseIso(std::string_view nazione) {
  static const std::map<std::string, std::string> kPaesi = {
      {"ITA", "IT"}, {"AUT", "AT"}, {"BEL", "BE"}, {"BGR", "BG"}, {"CYP", "CY"}, {"HRV", "HR"}, {"DNK", "DK"},
      {"EST", "EE"}, {"FIN", "FI"}, {"FRA", "FR"}, {"DEU", "DE"}, {"GRC", "GR"}, {"IRL", "IE"}, {"LVA", "LV"},
      {"LTU", "LT"}, {"LUX", "LU"}, {"MLT", "MT"}, {"NLD", "NL"}, {"POL", "PL"}, {"PRT", "PT"}, {"CZE", "CZ"},
      {"ROU", "RO"}, {"SVK", "SK"}, {"SVN", "SI"}, {"ESP", "ES"}, {"SWE", "SE"}, {"HUN", "HU"}, {"GBR", "GB"},
      {"CHE", "CH"}, {"NOR", "NO"}, {"ISL", "IS"}, {"LIE", "LI"}, {"SMR", "SM"}, {"VAT", "VA"}, {"MCO", "MC"},
      {"AND", "AD"}, {"USA", "US"}, {"CAN", "CA"}, {"CHN", "CN"}, {"JPN", "JP"}, {"AUS", "AU"}, {"BRA", "BR"},
      {"ARG", "AR"}, {"MEX", "MX"}, {"IND", "IN"}, {"RUS", "RU"}, {"TUR", "TR"}, {"ALB", "AL"}, {"SRB", "RS"},
      {"MNE", "ME"}, {"MKD", "MK"}, {"BIH", "BA"}, {"UKR", "UA"}, {"MAR", "MA"}, {"TUN", "TN"}, {"EGY", "EG"},
      {"ISR", "IL"}, {"ARE", "AE"}, {"SAU", "SA"}, {"ZAF", "ZA"}, {"KOR", "KR"}, {"SGP", "SG"}, {"HKG", "HK"},
      {"NZL", "NZ"}, {"CHL", "CL"}, {"COL", "CO"}, {"PER", "PE"}};
  const std::string n = Upper(SenzaBlank(Pulisci(nazione, true)));
  if (n.empty()) return "IT";
  if (n.size() == 2) {
    // Two-letter codes are searched among the values of the same table, so both forms accept the
    // same countries.
    for (const auto& [tre, due] : kPaesi)
      if (due == n) return due;
    return "";
  }
  const auto it = kPaesi.find(n);
  return it == kPaesi.end() ? "" : it->second;
}

// Returns the IBAN in capitals without blanks, or an empty text when length, shape or check digits
// are wrong.
std::string IbanValido(std::string_view iban) {
  std::string s = Upper(SenzaBlank(Pulisci(iban, true)));
  if (s.size() < 15 || s.size() > 34) return "";
  if (!std::isupper(static_cast<unsigned char>(s[0])) || !std::isupper(static_cast<unsigned char>(s[1])) ||
      !std::isdigit(static_cast<unsigned char>(s[2])) || !std::isdigit(static_cast<unsigned char>(s[3])) ||
      !Alfanumerico(s))
    return "";
  if (s.compare(0, 2, "IT") == 0 && s.size() != 27) return "";
  // The check moves country and check digits to the end, reads letters as numbers from A = 10 to Z
  // = 35 and wants a remainder of 1 on division by 97.
  const std::string r = s.substr(4) + s.substr(0, 4);
  int resto = 0;
  for (char c : r) {
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
    // A letter stands for two digits, so the remainder shifts by 100 instead of 10. Reducing at
    // each step keeps the number small: at most 96 * 100 + 35 = 9635.
    resto = v >= 10 ? (resto * 100 + v) % 97 : (resto * 10 + v) % 97;
  }
  return resto == 1 ? s : "";
}

// The match is exact and in capitals. N2, N3 and N6 are accepted only with their subdivision, such
// as N2.1.
bool NaturaAmmessa(std::string_view n) {
  static const std::array<const char*, 21> kNature = {"N1",   "N2.1", "N2.2", "N3.1", "N3.2", "N3.3", "N3.4",
                                                      "N3.5", "N3.6", "N4",   "N5",   "N6.1", "N6.2", "N6.3",
                                                      "N6.4", "N6.5", "N6.6", "N6.7", "N6.8", "N6.9", "N7"};
  return std::find(kNature.begin(), kNature.end(), n) != kNature.end();
}

// to_chars does not depend on the locale, so the decimal separator is a point whatever the system
// settings.
std::string Decimale(double value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  // A small negative value can round to a zero with a sign: -0.004 with two decimals gives
  // "-0.00", written "0.00".
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// The one rounding to the cent for lines, summaries and payments, so that their figures are
// rounded alike.
double Centesimi(double value) { return gMath.ArrotondaEuro(value, 0.01, 0); }

// Fills the context with the company's data from the globals. The progressive and the text for
// empty descriptions are not set here: the caller has to supply them before building.
Contesto ContestoAzienda() {
  Contesto c;
  c.ragioneSociale = gRagioneSocialeAzienda;
  c.indirizzo = gIndirizzoAzienda;
  c.cap = gCapAzienda;
  c.comune = gComuneAzienda;
  c.provincia = gProvinciaAzienda;
  c.nazione = gNazioneAzienda;
  c.partitaIVA = gPartitaIVAAzienda;
  c.codiceFiscale = gCodiceFiscaleAzienda;
  c.telefono = gTelefonoAzienda;
  c.email = gEmailAzienda;
  c.regimeFiscale = gRegimeFiscaleAzienda;
  // Read only: a missing exemption table leaves the names empty.
  orv::RecordKey key;
  key.Add(tag_TabESE1::kCodice, 4);
  uint32_t len = tag_TabESE1::kSize;
  if (gBtFile.GetEqualTabRec(&gPB[PB_TAB], c.esenzioni.bytes, &len, key.b, 0, nullptr, BtSilenzio::Tace) != 0)
    c.esenzioni.Clear();
  return c;
}

bool CostruisciFattura(const DatiFatturaXML& dati, const Contesto& ctx, FatturaElettronica* out,
                       DestinoAvvisi& avvisi) {
  *out = FatturaElettronica();
  // An error met while the data were collected refuses the invoice before any building; the result
  // has already been emptied, so nothing of an earlier invoice remains in it.
  if (!dati.errore.empty()) {
    avvisi.Errore(dati.errore);
    return false;
  }
  return Costruttore(dati, ctx, out).Esegui(avvisi);
}

// Returns all the reasons found, in order, and an empty list when the customer is fit. It goes on
// after a refusal, so *out may hold refused values and must be used only with an empty list.
std::vector<std::string> ControllaCessionario(const tag_RecAna& a, const tag_NPC& note, bool pa, DatiCessionario* out) {
  *out = DatiCessionario();
  std::vector<std::string> rifiuti;
  auto rifiuta = [&rifiuti](const std::string& m) { rifiuti.push_back(m); };
  if (a.Numero() == 0) rifiuta("cliente non trovato");
  Soggetto& s = out->soggetto;
  const std::string naz = a.Nazione();
  const std::string paese = PaeseIso(naz);
  if (paese.empty()) rifiuta(win::Format("nazione del cliente (%s) sconosciuta", Pulisci(naz, true).c_str()));
  // Codes as typed, accents kept so that the check refuses them.
  const std::string piva = NormalizzaPartitaIVA(a.PartitaIVA());
  const std::string cf = NormalizzaCodice(a.CodiceFiscale());
  // An Italian customer needs at least one of the two codes, and each one given must be right: a
  // good fiscal code does not make up for a wrong VAT number. With an unknown country neither
  // branch runs, as that is already refused.
  if (paese == "IT") {
    if (!piva.empty()) {
      if (!PartitaIVAValida(piva)) rifiuta(win::Format("partita IVA del cliente (%s) errata", piva.c_str()));
      s.idPaese = "IT";
      s.idCodice = piva;
    }
    if (!cf.empty()) {
      if (!CodiceFiscaleValido(cf)) rifiuta(win::Format("codice fiscale del cliente (%s) errato", cf.c_str()));
      s.codiceFiscale = cf;
    }
    if (s.idCodice.empty() && s.codiceFiscale.empty()) rifiuta("cliente senza partita IVA e senza codice fiscale");
  } else if (!paese.empty()) {
    // Without punctuation and without the country's VAT prefix; the
    // Swiss UID's "CHE" is the id's own.
    std::string estera = NormalizzaIdIVAEstero(a.PartitaIVAEstera(), paese);
    // The ordinary VAT field is tried when the foreign one is empty after normalizing.
    if (estera.empty()) estera = NormalizzaIdIVAEstero(a.PartitaIVA(), paese);
    if (!IdIVAEsteroValido(estera, paese)) rifiuta("cliente estero senza identificativo IVA valido");
    s.idPaese = paese;
    s.idCodice = estera;
  }
  const std::string nome = Pulisci(a.RagioneSociale(), false);
  if (nome.empty()) rifiuta("ragione sociale del cliente mancante");
  const auto blank = nome.find(' ');
  // Only an Italian customer with a 16-character personal code and a blank in the name is written
  // as surname and first name; the others keep the whole name as denominazione.
  if (paese == "IT" && cf.size() == 16 && IsCodiceFiscale(cf.c_str()) && blank != std::string::npos) {
    // Split where the code's surname and first-name letters say; at the
    // first blank when no split matches.
    const std::string testo = Pulisci(a.RagioneSociale(), true);
    size_t taglio = blank, tagliaTesto = std::string::npos;
    // Tries each blank in turn. For a surname "De Luca" whose code begins with DLC, the first
    // blank gives "De", hence DEX, and fails; the second gives DLC and holds if the first name
    // agrees too.
    for (size_t k = testo.find(' '); k != std::string::npos; k = testo.find(' ', k + 1))
      if (LettereCodice(testo.substr(0, k), false) == cf.substr(0, 3) &&
          LettereCodice(testo.substr(k + 1), true) == cf.substr(3, 3)) {
        tagliaTesto = k;
        break;
      }
    if (tagliaTesto != std::string::npos) {
      // The same blank in the Unicode name: count the blanks before it.
      const auto n = std::count(testo.begin(), testo.begin() + static_cast<long>(tagliaTesto), ' ');
      // Positions differ between the ASCII and the UTF-8 name, so the blank is found again by its
      // rank: starting from the first, it moves on once for each blank before the cut. If the
      // blanks run out, the first one stays.
      size_t k = blank;
      for (long b = 0; b < n && k != std::string::npos; ++b) k = nome.find(' ', k + 1);
      if (k != std::string::npos) taglio = k;
    }
    s.cognome = win::StrippedText(nome.substr(0, taglio));
    s.nome = win::StrippedText(nome.substr(taglio + 1));
  } else {
    s.denominazione = nome;
  }
  SedeSoggetto(&s, a.Indirizzo(), a.CAP(), a.Citta(), a.Provincia(), paese, "del cliente", &rifiuti);

  // The P.A. format and its office code.
  out->formato = pa ? "FPA12" : "FPR12";
  const std::string codice = Upper(SenzaBlank(Pulisci(note.CodiceDestinatario(), true)));
  const std::string pec = Pulisci(note.PECDestinatario(), true);
  // The recipient code follows the first case that fits: six characters for a public office, a
  // fixed code for a customer abroad, seven zeros when none is stored, otherwise the seven
  // characters typed.
  if (pa) {
    if (codice.size() != 6 || !Alfanumerico(codice))
      rifiuta("codice univoco ufficio (6 caratteri) del cliente P.A. mancante o errato");
    out->codiceDestinatario = codice;
  } else if (paese != "IT") {
    out->codiceDestinatario = "XXXXXXX";
  } else if (codice.empty() || codice == "0000000") {
    out->codiceDestinatario = "0000000";
    // The PEC is used, and checked, only when there is no recipient code; next to a real code it
    // is ignored, even if wrong.
    if (!pec.empty()) {
      if (!EmailValida(pec)) rifiuta(win::Format("PEC del cliente (%s) errata", pec.c_str()));
      out->pecDestinatario = pec;
    }
  } else {
    if (codice.size() != 7 || !Alfanumerico(codice))
      rifiuta(win::Format("codice destinatario del cliente (%s) errato", codice.c_str()));
    out->codiceDestinatario = codice;
  }
  return rifiuti;
}

}  // namespace orv::exchange
