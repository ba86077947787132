// The bank-receipt list without widgets: collection, list file, marking and
// the CBI flow.
#include "ListaRiBa.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

#include "CommonDocumenti.h"
#include "Cp1252.h"
#include "CommonRecord.h"
#include "Format.h"
#include "MagKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {

// Turns customer due dates into bank-receipt rows, then totals, sorts, saves, reloads and marks
// those rows and composes the CBI flow from them. RaccogliRiBa passes its rows to a callback; the
// other functions work on a vector of such rows kept by the caller. Disabilitata is the state they
// share: a row where it is not 0 stays in the list and in the list file, but is left out of the
// total, the receipt numbers and the flow. Checks come before output, so a failed decode or
// composition leaves the caller's results untouched.
constexpr int kBloccate = SCAD_PAGATA | SCAD_SOSPESA;

void Avviso(EsitoRaccoltaRiBa* e, int op, int st, const char* where) {
  AvvisoRiepilogo a;
  a.operazione = op;
  a.stato = st;
  a.where = where;
  e->avvisi.push_back(a);
}

}  // namespace

// In the selection 0 means no limit, and both ends of a range are included: daNumero 10 with
// aNumero 0 accepts 10 and everything above. Due dates already presented are refused when
// selezione is 0 and accepted with other values.
bool ScadenzaDaPresentare(const tag_SCL& s, const SelezioneRiBa& sel) {
  if (s.TipoPagamento() != 1) return false;
  if (sel.daData != 0 && s.DataFattura() < sel.daData) return false;
  if (sel.aData != 0 && s.DataFattura() > sel.aData) return false;
  if (sel.daNumero != 0 && s.NumeroFattura() < sel.daNumero) return false;
  if (sel.aNumero != 0 && s.NumeroFattura() > sel.aNumero) return false;
  if (sel.banca != 0 && s.BancaEffetti() != sel.banca) return false;
  if (sel.selezione == 0 && (s.FlagScadenza() & SCAD_PRESENTATA) != 0) return false;
  return true;
}

void CopiaClienteRiBa(tag_TmpRIBA* r, const tag_RecAna& a) {
  r->SetCodiceCliente(a.Codice());
  r->SetRagioneSociale(a.RagioneSociale());
  r->SetPartitaIVA(a.PartitaIVA());
  r->SetIndirizzo(a.Indirizzo());
  r->SetCAP(a.CAP());
  r->SetCitta(a.Citta());
  r->SetProvincia(a.Provincia());
  r->SetNazione(a.Nazione());
}

void CopiaBancaRiBa(tag_TmpRIBA* r, const tag_BAN& b) {
  r->SetABI(b.ABI());
  r->SetCAB(b.CAB());
  r->SetDescrizioneBanca(b.Descrizione());
  r->SetAgenziaBanca(b.Agenzia());
  r->SetIndirizzoBanca(b.Indirizzo());
  r->SetCAPBanca(b.GetText(134, 5));
  r->SetCittaBanca(b.Citta());
  r->SetProvinciaBanca(b.GetText(177, 2));
  r->SetNazioneBanca(b.GetText(179, 3));
}

// Walks the due dates and emits one row for each that passes ScadenzaDaPresentare. A failed lookup
// of invoice, customer or bank adds a warning but does not drop the row, which goes out with those
// fields unfilled.
EsitoRaccoltaRiBa RaccogliRiBa(const SelezioneRiBa& sel, const std::atomic<int>& inCorso,
                               const std::function<void(const tag_TmpRIBA&)>& dopoRiga) {
  EsitoRaccoltaRiBa esito;
  const char* where = "Stampa Lista Ri.Ba.";
  CCommonDocumenti doc;
  MagKey k;
  // The zeros after the date place the start before the first due date of daData; a daData of 0
  // starts at the beginning of the key. The upper date limit is left to ScadenzaDaPresentare, so
  // the walk itself runs on to the end of the file.
  k.F64(sel.daData).I32(0).I32(0).F64(0).I16(0);
  tag_SCL s;
  int st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, k.b, 3, where, 1);
  // Setting inCorso to anything but 1 stops the walk before the next row. st is then still 0, so
  // no warning is added and completo stays false.
  while (st == 0 && inCorso.load() == 1) {
    if (ScadenzaDaPresentare(s, sel)) {
      tag_TmpRIBA r;
      tag_FDV f;
      MagKey kf;
      kf.F64(s.DataFattura()).I32(s.NumeroFattura());
      const int sf = gBtFile.GetEqualRec(FileOf(PB_FDV), f.bytes, kf.b, 0, nullptr, 1);
      if (sf == 0) r.SetFiliale(f.Filiale());
      else Avviso(&esito, B_GET_EQUAL, sf, "Fattura di vendita");
      r.SetCliente(s.Cliente());
      r.SetDataFattura(s.DataFattura());
      r.SetNumeroFattura(s.NumeroFattura());
      r.SetDataScadenza(s.DataScadenza());
      r.SetTipoPagamento(s.TipoPagamento());
      r.SetContoBanca(s.BancaEffetti());
      r.SetBancaCliente(s.Banca());
      char testo[13] = {};
      doc.FormatNumSerie(s.NumeroFattura(), testo, sizeof testo);
      r.SetNumeroFatturaTesto(std::string(testo, 12));
      r.SetImporto(gMath.AdjustDouble(s.Imponibile() + s.IVA() + s.SpeseIncasso()));
      r.SetTotaleFattura(s.TotaleFattura());
      // A due date paid or suspended is listed, but not presented.
      if ((s.FlagScadenza() & kBloccate) != 0) r.SetDisabilitata(1);
      tag_RecAna a;
      MagKey ka;
      ka.I32(s.Cliente());
      const int sa = gBtFile.GetEqualRec(FileOf(PB_PDC), a.bytes, ka.b, 0, nullptr, 1);
      if (sa == 0) CopiaClienteRiBa(&r, a);
      else Avviso(&esito, B_GET_EQUAL, sa, "Anagrafica");
      // Bank 0 means that the customer has none, which is no cause for a warning. Such a row gets
      // no ABI and CAB here, and ComponiCBI requires both for a row it presents.
      if (s.Banca() != 0) {
        tag_BAN b;
        MagKey kb;
        kb.I32(s.Banca());
        const int sb = gBtFile.GetEqualRec(FileOf(PB_BAN), b.bytes, kb.b, 0, nullptr, 1);
        if (sb == 0) CopiaBancaRiBa(&r, b);
        else Avviso(&esito, B_GET_EQUAL, sb, "Banche");
      }
      // The row is a local of this pass: a callback that wants to keep it must copy it.
      dopoRiga(r);
    }
    // The same call serves as first and next read: it goes on from the key of the last record,
    // held in k.b, so k must not be rebuilt inside the loop.
    st = gBtFile.GetGreaterRec(FileOf(PB_SCL), s.bytes, k.b, 3, where, 1);
  }
  // End of file is the normal way out. Another nonzero status is reported, and the rows already
  // handed over remain with the caller as a partial list.
  if (st != 0 && st != B_END_OF_FILE) Avviso(&esito, B_GET_NEXT, st, where);
  esito.completo = st == B_END_OF_FILE;
  return esito;
}

// Adjusts the sum after each addition, so that binary fractions of cents do not pile up over a
// long list.
double TotaleRiBa(const std::vector<tag_TmpRIBA>& righe) {
  double t = 0;
  for (const auto& r : righe)
    if (r.Disabilitata() == 0) t = gMath.AdjustDouble(t + r.Importo());
  return t;
}

// Sorts by ascending invoice date, in place. Rows of equal date may change their order: with dates
// 3a, 3b, 1 the first swap gives 1, 3b, 3a.
void OrdinaRiBa(std::vector<tag_TmpRIBA>* righe) {
  auto& v = *righe;
  // Writing i + 1 < size, not i < size - 1, keeps an empty list from wrapping the unsigned size
  // around.
  for (size_t i = 0; i + 1 < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j)
      if (v[i].DataFattura() > v[j].DataFattura()) std::swap(v[i], v[j]);
}

// ---- List file ----

std::string CodificaListaRiBa(const TestataListaRiBa& t, const std::vector<tag_TmpRIBA>& righe) {
  // The header starts as zero bytes and is filled at fixed offsets: three 8-byte dates at 0, 8 and
  // 16, then 4-byte integers at 24, 28, 32 and the row count at 36. DecodificaListaRiBa reads the
  // same offsets, so the two must change together.
  std::string out(kTestataLRB, '\0');
  const int32_t n = static_cast<int32_t>(righe.size());
  std::memcpy(&out[0], &t.daData, 8);
  std::memcpy(&out[8], &t.aData, 8);
  std::memcpy(&out[16], &t.dataPresentazione, 8);
  std::memcpy(&out[24], &t.daNumero, 4);
  std::memcpy(&out[28], &t.aNumero, 4);
  std::memcpy(&out[32], &t.banca, 4);
  std::memcpy(&out[36], &n, 4);
  // Rows are stored as their raw record bytes, so changing the layout of tag_TmpRIBA makes
  // existing list files unreadable or misread.
  for (const auto& r : righe) out.append(reinterpret_cast<const char*>(r.bytes), kRigaLRB);
  return out;
}

namespace {

// A date of the file: none (0) or a day of the years the program shows
// (1980 to 2080).
bool DataListaValida(double d) { return d == 0 || (std::isfinite(d) && d >= 315648000.0 && d <= 3471321600.0); }

// An amount of the file: finite and within what a CBI record can carry
// (thirteen digits of cents).
bool ImportoListaValido(double v) { return std::isfinite(v) && std::fabs(v) < 1e11; }

bool FlagListaValido(int16_t v) { return v == 0 || v == 1; }

}  // namespace

bool DecodificaListaRiBa(const std::string& dati, TestataListaRiBa* t, std::vector<tag_TmpRIBA>* righe,
                         std::string* errore) {
  // The count stays -1 when the data is too short to hold a header. The negative test comes before
  // the multiplication, which is done in 64 bits so that a huge count cannot wrap round to a
  // matching length.
  int32_t n = -1;
  if (dati.size() >= kTestataLRB) std::memcpy(&n, dati.data() + 36, 4);
  if (dati.size() < kTestataLRB || n < 0 ||
      dati.size() != kTestataLRB + kRigaLRB * static_cast<uint64_t>(n)) {
    *errore = "Il file non è una lista Ri.Ba. valida:\nla sua lunghezza non corrisponde al numero di righe."_cp;
    return false;
  }
  // Every field is checked before anything is handed back.
  TestataListaRiBa letta;
  std::memcpy(&letta.daData, dati.data(), 8);
  std::memcpy(&letta.aData, dati.data() + 8, 8);
  std::memcpy(&letta.dataPresentazione, dati.data() + 16, 8);
  std::memcpy(&letta.daNumero, dati.data() + 24, 4);
  std::memcpy(&letta.aNumero, dati.data() + 28, 4);
  std::memcpy(&letta.banca, dati.data() + 32, 4);
  if (!DataListaValida(letta.daData) || !DataListaValida(letta.aData) || !DataListaValida(letta.dataPresentazione) ||
      letta.daNumero < 0 || letta.aNumero < 0 || letta.banca < 0) {
    *errore = "Il file non è una lista Ri.Ba. valida:\nla testata ha una data o un numero fuori dai limiti."_cp;
    return false;
  }
  std::vector<tag_TmpRIBA> lette;
  lette.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    tag_TmpRIBA r;
    // Copying into a record avoids reading numbers at unaligned addresses inside the string.
    std::memcpy(r.bytes, dati.data() + kTestataLRB + kRigaLRB * static_cast<size_t>(i), kRigaLRB);
    if (!DataListaValida(r.DataFattura()) || !DataListaValida(r.DataScadenza()) || !ImportoListaValido(r.Importo()) ||
        !ImportoListaValido(r.TotaleFattura()) || !FlagListaValido(r.Manuale()) ||
        !FlagListaValido(r.Disabilitata()) || r.NumeroFattura() < 0 || r.Cliente() < 0 || r.ContoBanca() < 0 ||
        r.BancaCliente() < 0) {
      *errore = std::string("Il file non è una lista Ri.Ba. valida:\nla riga "_cp) + std::to_string(i + 1) +
                " ha una data, un importo o un numero fuori dai limiti.";
      return false;
    }
    lette.push_back(r);
  }
  *t = letta;
  *righe = std::move(lette);
  return true;
}

// Marks the due dates behind the rows as presented, inside one transaction of its own; it gives 0
// if one is already open. The first failed read or update ends the loop, and that result is what
// EndOwnTransaction receives.
int MarcaRiBaPresentate(const std::vector<tag_TmpRIBA>& righe) {
  if (!BeginOwnTransaction("Una transazione è già aperta: scadenze non marcate."_cp)) return 0;
  int ok = 1;
  for (const auto& r : righe) {
    if (!ok) break;
    // Manual rows are passed over: no due date is looked up or changed for them.
    if (r.Manuale() == 1) continue;
    tag_SCL s;
    // These five fields identify the due date and must be set before the lookup, which fills the
    // rest of s; the flags below are those stored in the file, not those of the list.
    s.SetDataScadenza(r.DataScadenza());
    s.SetTipoPagamento(r.TipoPagamento());
    s.SetCliente(r.Cliente());
    s.SetDataFattura(r.DataFattura());
    s.SetNumeroFattura(r.NumeroFattura());
    if (gCommonRecord.GetRecordScadenzaCliente(&s) != 1) {
      ok = 0;
      break;
    }
    // The new bit is added to the stored flags, so the others survive. A disabled row is marked as
    // presented too, and gets SCAD_SOSPESA besides.
    int32_t flag = s.FlagScadenza() | SCAD_PRESENTATA;
    if (r.Disabilitata() == 1) flag |= SCAD_SOSPESA;
    s.SetFlagScadenza(flag);
    if (gCommonRecord.UpdateRecordScadenzaCliente(&s) != 1) ok = 0;
  }
  return EndOwnTransaction(ok);
}

// For 5 March 2024 and bank 7 the name is LRB20240305_00007 inside the folder.
std::string NomeFileListaRiBa(const std::string& cartella, double data, int32_t banca) {
  return win::Format("%s/LRB%8.8s_%05ld", cartella.c_str(), gUtil.FormatYYYYMMDD(data).c_str(),
                     static_cast<long>(banca));
}

std::string NomeFileCBI(const std::string& cartella, double data, int32_t banca) {
  return win::Format("%s/CBSTII%8.8s_%05ld", cartella.c_str(), gUtil.FormatYYYYMMDD(data).c_str(),
                     static_cast<long>(banca));
}

// ---- CBI ----

std::string TestoCBI(const std::string& s) {
  // Works on Windows-1252 bytes and gives printable ASCII. An accented vowel becomes the letter
  // and an apostrophe, so the result can be longer than the input: the five bytes of "Forlì"
  // become the six of "Forli'". Fields must therefore be cut after this conversion, not before.
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
      continue;
    }
    const char* a = nullptr;
    switch (c) {
      case 0xE0: case 0xE1: case 0xE2: case 0xE4: a = "a'"; break;
      case 0xE8: case 0xE9: case 0xEA: case 0xEB: a = "e'"; break;
      case 0xEC: case 0xED: case 0xEE: case 0xEF: a = "i'"; break;
      case 0xF2: case 0xF3: case 0xF4: case 0xF6: a = "o'"; break;
      case 0xF9: case 0xFA: case 0xFB: case 0xFC: a = "u'"; break;
      case 0xC0: case 0xC1: case 0xC2: case 0xC4: a = "A'"; break;
      case 0xC8: case 0xC9: case 0xCA: case 0xCB: a = "E'"; break;
      case 0xCC: case 0xCD: case 0xCE: case 0xCF: a = "I'"; break;
      case 0xD2: case 0xD3: case 0xD4: case 0xD6: a = "O'"; break;
      case 0xD9: case 0xDA: case 0xDB: case 0xDC: a = "U'"; break;
      case 0xE7: a = "c"; break;
      case 0xC7: a = "C"; break;
      case 0xF1: a = "n"; break;
      case 0xD1: a = "N"; break;
      case 0x80: a = "E"; break;
      // Other bytes, control characters included, become one blank, so that they cannot break the
      // fixed-width records.
      default: a = " "; break;
    }
    out += a;
  }
  return out;
}

// Takes only Italian IBANs, 27 characters once blanks are removed and letters raised. Counting
// from 0, the ABI is at 5 to 9, the CAB at 10 to 14 and the account at 15 to 26. The check
// characters at 2 to 4 are not verified, and the outputs are written only on success.
bool CoordinateIBAN(const std::string& iban, std::string* abi, std::string* cab, std::string* conto) {
  std::string s;
  for (char c : iban)
    if (c != ' ' && c != '\0') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() != 27 || s.compare(0, 2, "IT") != 0) return false;
  for (size_t i = 5; i < 15; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  for (size_t i = 15; i < 27; ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) return false;
  *abi = s.substr(5, 5);
  *cab = s.substr(10, 5);
  *conto = s.substr(15, 12);
  return true;
}

// Gives one number of at most ten digits per enabled row, in row order, so the result is shorter
// than righe when some are disabled. The same rows in the same order give the same numbers.
std::vector<int64_t> NumeriRicevuta(const std::vector<tag_TmpRIBA>& righe) {
  std::vector<int64_t> out;
  std::set<int64_t> usati;
  for (const auto& r : righe) {
    if (r.Disabilitata() != 0) continue;
    int32_t numero = 0;
    CCommonDocumenti().DecodificaNumSerie(r.NumeroFattura(), &numero, nullptr);
    // Rounding to the nearest day absorbs a time shifted by an hour or two around midnight:
    // 1704063600 and 1704067200 both give day 19723.
    const int64_t giorno = static_cast<int64_t>(std::floor(r.DataScadenza() / 86400.0 + 0.5)) % 100000;
    // Day 19723 and invoice 123 give 1972300123. A second row with the same day and number takes
    // the next free value, 1972300124; the search wraps to 0 after ten digits.
    int64_t n = giorno * 100000 + (numero % 100000 + 100000) % 100000;
    while (usati.count(n)) n = (n + 1) % 10000000000LL;
    usati.insert(n);
    out.push_back(n);
  }
  return out;
}

namespace {

// One 120-byte record, blank-filled; fields placed by 1-based position.
struct RecordCBI {
  std::string b = std::string(120, ' ');
  // Converts first, then cuts or pads to exactly len. The field must end within position 120,
  // otherwise the replacement would lengthen the record.
  void Testo(int pos, int len, const std::string& t) {
    const std::string a = TestoCBI(t);
    b.replace(static_cast<size_t>(pos - 1), static_cast<size_t>(len),
              (a.size() >= static_cast<size_t>(len) ? a.substr(0, static_cast<size_t>(len))
                                                    : a + std::string(static_cast<size_t>(len) - a.size(), ' ')));
  }
  // Pads with zeros on the left, so 12 in seven places is 0000012. A longer number keeps only its
  // last digits, so callers must check the range, and v must not be negative.
  void Numero(int pos, int len, int64_t v) {
    std::string d = std::to_string(v);
    d = std::string(static_cast<size_t>(len) - std::min(d.size(), static_cast<size_t>(len)), '0') + d;
    b.replace(static_cast<size_t>(pos - 1), static_cast<size_t>(len), d.substr(d.size() - static_cast<size_t>(len)));
  }
};

// Reads a fixed-width field that may fill its n bytes without a terminator: it stops at the first
// zero byte or at n, then drops trailing blanks.
std::string Campo(const char* p, size_t n) {
  size_t i = 0;
  while (i < n && p[i] != '\0') ++i;
  std::string s(p, i);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool SoloCifre(const std::string& s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// Works in two passes: the first validates the enabled rows and gathers amounts and debtor codes,
// the second writes the records. The flow is a run of 120-byte records with no line ends between
// them. With no enabled row it still succeeds, giving just the opening and closing records.
bool ComponiCBI(const std::vector<tag_TmpRIBA>& righe, const DatiCreditoreCBI& c,
                const CodiceDebitore& codiceDebitore, std::string* flusso, std::string* errore) {
  std::string abiC, cabC, contoC;
  const std::string sia = Campo(c.sia.c_str(), c.sia.size());
  bool siaValido = sia.size() == 5;
  for (char ch : sia) siaValido = siaValido && std::isalnum(static_cast<unsigned char>(ch));
  if (!siaValido) {
    *errore = "Manca il codice SIA dell'azienda.";
    return false;
  }
  if (!CoordinateIBAN(c.iban, &abiC, &cabC, &contoC)) {
    *errore = "Manca l'IBAN della banca di presentazione\n(servono ABI, CAB e conto del creditore).";
    return false;
  }
  const std::vector<int64_t> numeri = NumeriRicevuta(righe);
  // Every row is checked before a byte is composed.
  struct Ricevuta {
    // Points into righe, which therefore has to stay unchanged until the flow is composed.
    const tag_TmpRIBA* r;
    int64_t centesimi;
    std::string debitore;
  };
  std::vector<Ricevuta> ricevute;
  for (size_t i = 0; i < righe.size(); ++i) {
    const tag_TmpRIBA& r = righe[i];
    if (r.Disabilitata() != 0) continue;
    const std::string riga = win::Format("Riga %d: ", static_cast<int>(i + 1));
    double importo = r.Importo();
    if (c.arrotondamento != 0) importo = gMath.Arrotondamento(importo, c.arrotondamento, 0);
    // Rounds instead of truncating, because 19.99 * 100 is slightly below 1999 in binary and a
    // plain cast would lose a cent.
    const int64_t cent = std::llround(importo * 100.0);
    if (cent <= 0) {
      *errore = riga + "l'importo della scadenza deve essere maggiore di zero.";
      return false;
    }
    // Thirteen digits is the width of the amount field in record 14; beyond it Numero would
    // silently drop the leading digits.
    if (cent > 9999999999999LL) {
      *errore = riga + "l'importo della scadenza è troppo grande."_cp;
      return false;
    }
    if (!SoloCifre(Campo(r.ABIPtr(), 5), 5) || !SoloCifre(Campo(r.CABPtr(), 5), 5)) {
      *errore = riga + "mancano ABI e CAB della banca del cliente.";
      return false;
    }
    // The callback is optional. When it is absent or gives an empty code, the VAT number of the
    // row takes its place.
    std::string deb = codiceDebitore ? Campo(codiceDebitore(r.Cliente()).c_str(), 16) : std::string();
    if (deb.empty()) deb = Campo(r.PartitaIVAPtr(), 11);
    if (deb.empty()) {
      *errore = riga + "manca il codice fiscale o la partita IVA del cliente.";
      return false;
    }
    ricevute.push_back({&r, cent, deb});
  }

  const std::string data = gUtil.Format6D(c.dataPresentazione);
  // Normally 19 characters (6 + 8 + 5); the cut to 20 matters only for bank numbers longer than
  // five digits. Unlike the name on disk, it has no underscore.
  const std::string nome = win::Format("CBSTII%8.8s%05ld", gUtil.FormatYYYYMMDD(c.dataPresentazione).c_str(),
                                       static_cast<long>(c.banca)).substr(0, 20);
  std::string out;
  // Builds the part common to the opening and closing records, so that both carry the same sender,
  // bank, date and flow name.
  auto testa = [&](const char* tipo) {
    RecordCBI x;
    x.Testo(2, 2, tipo);
    x.Testo(4, 5, sia);
    x.Testo(9, 5, abiC);
    x.Testo(14, 6, data);
    x.Testo(20, 20, nome);
    x.Testo(114, 1, "E");
    return x;
  };
  out += testa("IB").b;
  int64_t totale = 0;
  int progressivo = 0;
  for (size_t i = 0; i < ricevute.size(); ++i) {
    const Ricevuta& q = ricevute[i];
    const tag_TmpRIBA& r = *q.r;
    ++progressivo;
    totale += q.centesimi;
    // The seven records of one receipt repeat the same progressive number, which ties them
    // together.
    auto rec = [&](const char* tipo) {
      RecordCBI x;
      x.Testo(2, 2, tipo);
      x.Numero(4, 7, progressivo);
      return x;
    };
    RecordCBI r14 = rec("14");
    r14.Testo(23, 6, gUtil.Format6D(r.DataScadenza()));
    r14.Testo(29, 5, "30000");
    r14.Numero(34, 13, q.centesimi);
    r14.Testo(47, 1, "-");
    r14.Testo(48, 5, abiC);
    r14.Testo(53, 5, cabC);
    r14.Testo(58, 12, contoC);
    r14.Testo(70, 5, Campo(r.ABIPtr(), 5));
    r14.Testo(75, 5, Campo(r.CABPtr(), 5));
    r14.Testo(92, 5, sia);
    r14.Testo(97, 1, "4");
    r14.Testo(98, 16, win::Format("%012d", static_cast<int>(r.Cliente())));
    r14.Testo(120, 1, "E");
    out += r14.b;

    RecordCBI r20 = rec("20");
    r20.Testo(11, 24, c.ragioneSociale);
    r20.Testo(35, 24, c.indirizzo);
    r20.Testo(59, 24, c.comune);
    r20.Testo(83, 24, c.codiceFiscale);
    out += r20.b;

    RecordCBI r30 = rec("30");
    // Converted before it is split, since accents lengthen the text and would shift the cut. A
    // name of 40 plain characters gives 30 in the first part and 10 in the second.
    const std::string debitore = TestoCBI(Campo(r.RagioneSocialePtr(), 40));
    r30.Testo(11, 30, debitore.substr(0, std::min<size_t>(30, debitore.size())));
    if (debitore.size() > 30) r30.Testo(41, 30, debitore.substr(30));
    r30.Testo(71, 16, q.debitore);
    out += r30.b;

    RecordCBI r40 = rec("40");
    r40.Testo(11, 30, Campo(r.IndirizzoPtr(), 40));
    r40.Testo(41, 5, Campo(r.CAPPtr(), 5));
    const std::string citta = TestoCBI(Campo(r.CittaPtr(), 38));
    // At most 22 characters of city, a blank and two of province fill the 25 places exactly, so a
    // long city name cannot push the province out.
    r40.Testo(46, 25, citta.substr(0, std::min<size_t>(22, citta.size())) + " " + Campo(r.ProvinciaPtr(), 2));
    std::string banca = Campo(r.DescrizioneBancaPtr(), 40);
    const std::string agenzia = Campo(r.AgenziaBancaPtr(), 40);
    if (!agenzia.empty()) banca += " " + agenzia;
    r40.Testo(71, 50, banca);
    out += r40.b;

    RecordCBI r50 = rec("50");
    r50.Testo(11, 40, "RIF. FATT. N. " + Campo(r.NumeroFatturaTestoPtr(), 12) + " DEL " +
                          gUtil.Format10D(r.DataFattura()));
    r50.Testo(101, 16, c.codiceFiscale);
    out += r50.b;

    RecordCBI r51 = rec("51");
    // The index i fits both lists, because ricevute and numeri skip the same disabled rows and a
    // rejected row ends the function earlier.
    r51.Numero(11, 10, numeri[i]);
    r51.Testo(21, 20, c.ragioneSociale);
    out += r51.b;

    out += rec("70").b;
  }
  RecordCBI ef = testa("EF");
  ef.Numero(46, 7, progressivo);
  ef.Numero(53, 15, totale);
  ef.Numero(68, 15, 0);
  // Seven records per receipt plus the opening and this closing one: three receipts give 23.
  // Adding or removing a record type above means changing the 7.
  ef.Numero(83, 7, 7 * progressivo + 2);
  out += ef.b;
  *flusso = out;
  return true;
}
