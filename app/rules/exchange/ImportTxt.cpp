// The reader, the parsers and the three steps of the text-file imports.
#include "ImportTxt.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "CommonRoutines.h"
#include "Cp1252.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "RecordKey.h"
#include "TxtReader.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace orv::exchange {

namespace {

// Strips blanks only: tabs and control characters are left for the callers to deal with. The
// result is a view into the caller's text and must not outlive it.
std::string_view Spoglia(std::string_view t) {
  while (!t.empty() && (t.front() == ' ')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ')) t.remove_suffix(1);
  return t;
}

// An empty text is not a number: the parsers below rely on this to refuse a lone sign or a missing
// part.
bool Cifre(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Maiuscolo(std::string_view t) {
  std::string s(t);
  // The cast to unsigned char is needed: toupper is undefined for the negative values that
  // accented cp1252 letters have where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Whether the bytes hold a UTF-8 sequence of more than one byte: a file
// written in UTF-8 (a cp1252 text almost never pairs its bytes that way).
bool SequenzeUtf8(const std::string& b) {
  for (size_t i = 0; i + 1 < b.size(); ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    // The length announced by the lead byte, 0 for ASCII, for continuation bytes and for bytes
    // that cannot start a sequence. C3 A8 counts as a pair; a cp1252 E8 followed by a blank does
    // not.
    const size_t n = (c >= 0xC2 && c < 0xE0) ? 2 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xF0 && c < 0xF5) ? 4 : 0;
    if (n == 0 || i + n > b.size()) continue;
    bool seguito = true;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(b[i + k]) & 0xC0) != 0x80) seguito = false;
    if (seguito) return true;
  }
  return false;
}

bool Utf8Valido(const std::string& b) {
  // Moves by whole sequences, so a continuation byte met on its own lands on n == 0 and refuses
  // the text, as does a sequence cut by the end.
  for (size_t i = 0; i < b.size();) {
    const auto c = static_cast<unsigned char>(b[i]);
    size_t n = c < 0x80                  ? 1
               : (c >= 0xC2 && c < 0xE0) ? 2
               : (c >= 0xE0 && c < 0xF0) ? 3
               : (c >= 0xF0 && c < 0xF5) ? 4
                                         : 0;
    if (n == 0 || i + n > b.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(b[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// One field by its column's type: the text (cut to its width, *tagliato
// then true) and the value; the refusal, "" when none.
std::string LeggiCampo(const Colonna& c, std::string* testo, double* v, bool* tagliato) {
  const char* nome = c.nome.c_str();
  *v = 0;
  *tagliato = false;
  switch (c.tipo) {
    case Tipo::Testo:
      // Width 0 means no limit. Bytes count as characters here, since SpezzaTesto has already
      // brought UTF-8 to cp1252.
      if (c.larghezza > 0 && static_cast<int>(testo->size()) > c.larghezza) {
        // A key is never cut: two long codes with the same beginning would become one.
        if (c.chiave || c.intera) return FormatStr("%s pi\xF9 lungo di %d caratteri.", nome, c.larghezza);
        testo->resize(c.larghezza);
        *tagliato = true;
      }
      break;
    case Tipo::Intero: {
      int32_t i = 0;
      if (!LeggiIntero(*testo, &i)) return FormatStr("%s non \xE8 un numero intero: \"%s\".", nome, testo->c_str());
      *v = i;
      break;
    }
    case Tipo::NumeroDocumento: {
      const int32_t n = NumeroSerieDaTesto(std::string(Spoglia(*testo)));
      if (n < 0) return FormatStr("%s non \xE8 un numero di documento (12, PA 12): \"%s\".", nome, testo->c_str());
      *v = n;
      break;
    }
    case Tipo::Importo:
      if (!LeggiImporto(*testo, v)) return FormatStr("%s non \xE8 un importo: \"%s\".", nome, testo->c_str());
      break;
    case Tipo::Data:
      if (!LeggiData(*testo, v)) return FormatStr("%s non \xE8 una data (g/m/aaaa): \"%s\".", nome, testo->c_str());
      break;
    case Tipo::Flag: {
      bool b = false;
      if (!LeggiFlag(*testo, &b)) return FormatStr("%s non \xE8 True o False: \"%s\".", nome, testo->c_str());
      *v = b ? 1 : 0;
      break;
    }
  }
  // Needed after the parsers, because the integer, amount, date and flag ones accept a blank as
  // zero or false: in a key column that would pass for a real value.
  if (c.chiave && testo->empty()) return FormatStr("%s vuoto.", nome);
  return "";
}

// A control byte: C0 (below the blank) and DEL. The one test of every
// import's fields.
bool Controllo(char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7F'; }

}  // namespace

// A blank is accepted as 0, and a refused text leaves 0 in *value as well.
bool LeggiIntero(std::string_view text, int32_t* value) {
  std::string_view t = Spoglia(text);
  *value = 0;
  if (t.empty()) return true;
  bool meno = false;
  if (t.front() == '-' || t.front() == '+') {
    meno = t.front() == '-';
    t.remove_prefix(1);
  }
  // Ten digits at most, so stoll cannot overflow and throw; the range of int32_t is tested next.
  if (!Cifre(t) || t.size() > 10) return false;
  const long long v = std::stoll(std::string(t));
  // The test is on the value without its sign, so the negative range stops at -2147483647.
  if (v > INT32_MAX) return false;
  *value = static_cast<int32_t>(meno ? -v : v);
  return true;
}

// Checks the shape by hand, then rebuilds the number with a decimal point for the conversion:
// "-1.234.567,8" becomes "-1234567.8".
bool LeggiImporto(std::string_view text, double* value) {
  std::string_view t = Spoglia(text);
  *value = 0;
  if (t.empty()) return true;
  std::string segno;
  if (t.front() == '-' || t.front() == '+') {
    if (t.front() == '-') segno = "-";
    t.remove_prefix(1);
  }
  // The Italian way: a comma before the decimals, points grouping the
  // thousands of the whole part (1.234.567,8); a point anywhere else
  // (1234.56, 1.5) fits neither and is refused, never read as decimals.
  std::string intera, decimali;
  const size_t virgola = t.find(',');
  // With no comma virgola is npos, and the whole text is taken as the integer part.
  const std::string_view gruppi = t.substr(0, virgola);
  if (virgola != std::string_view::npos) {
    decimali = std::string(t.substr(virgola + 1));
    // A comma must be followed by digits only: "12," and "1,2,3" are refused here.
    if (!Cifre(decimali)) return false;
  }
  size_t p = gruppi.find('.');
  if (p == std::string_view::npos) {
    intera = std::string(gruppi);
  } else {
    // The first group has one to three digits and no leading zero, so "0.123" is refused rather
    // than read as 123.
    if (p == 0 || p > 3 || gruppi.front() == '0') return false;
    intera = std::string(gruppi.substr(0, p));
    while (p != std::string_view::npos) {
      const size_t q = gruppi.find('.', p + 1);
      const std::string_view g = gruppi.substr(p + 1, q == std::string_view::npos ? std::string_view::npos : q - p - 1);
      // Each group after a point has exactly three characters: "1.5" and "1234.56" fail, while
      // "1.234" is one thousand two hundred and thirty-four.
      if (g.size() != 3) return false;
      intera += g;
      p = q;
    }
  }
  // Comes after the joining, so it covers every group at once; it also refuses an amount with
  // nothing before the comma, such as ",50".
  if (!Cifre(intera)) return false;
  const std::string norm = segno + intera + (decimali.empty() ? "" : "." + decimali);
  // errno keeps the value of earlier failures, so it is cleared for the test after the conversion
  // to mean something.
  errno = 0;
  *value = win::ReadDouble(norm.c_str());
  return errno == 0 && std::isfinite(*value);
}

bool LeggiData(std::string_view text, double* value) {
  std::string_view t = Spoglia(text);
  *value = 0;
  // A blank date is accepted as 0; an import that requires the date has to refuse 0 in its own
  // ControllaRiga.
  if (t.empty()) return true;
  const size_t a = t.find('/');
  // If the first slash is missing, npos is carried over to b, so one test covers both slashes.
  const size_t b = a == std::string_view::npos ? a : t.find('/', a + 1);
  if (b == std::string_view::npos) return false;
  const std::string_view g = t.substr(0, a), m = t.substr(a + 1, b - a - 1), y = t.substr(b + 1);
  // The lengths are limited before atoi, and the year must have four digits: "1/2/24" is refused.
  // A third slash ends up in the year and fails as not a digit.
  if (!Cifre(g) || !Cifre(m) || !Cifre(y) || g.size() > 2 || m.size() > 2 || y.size() != 4) return false;
  const int giorno = std::atoi(std::string(g).c_str()), mese = std::atoi(std::string(m).c_str()),
            anno = std::atoi(std::string(y).c_str());
  // The order matters: the month is known to be from 1 to 12 before it is used to ask for its last
  // day.
  if (anno < 1980 || anno > 2079 || mese < 1 || mese > 12 || giorno < 1 || giorno > gUtil.MaxDayOfMonthYear(mese, anno))
    return false;
  *value = gUtil.SecondsFromYMD(anno, mese, giorno);
  return true;
}

bool LeggiFlag(std::string_view text, bool* value) {
  // Upper and lower case are the same, and a blank counts as False. A refused text also leaves
  // false in *value.
  const std::string t = Maiuscolo(Spoglia(text));
  *value = t == "TRUE";
  return t.empty() || t == "TRUE" || t == "FALSE";
}

std::string Rifiuto(int linea, const std::string& testo) { return FormatStr("Riga %d: ", linea) + testo; }

std::vector<LineaTxt> SpezzaTesto(const std::string& dati, std::vector<std::string>* rifiuti) {
  std::string bytes = dati;
  // The 1A byte is the old DOS end-of-text mark: it and whatever follows are dropped. It cannot be
  // part of a longer UTF-8 sequence, so it can be looked for before the encoding is known.
  const size_t fine = bytes.find('\x1a');
  if (fine != std::string::npos) bytes.resize(fine);
  // A file with UTF-8 sequences is UTF-8 throughout: a stray byte that is
  // not refuses its line rather than turn the whole file into cp1252.
  bool utf8 = false;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    // The mark is removed, or it would stick to the first column's name and the header would not
    // match.
    bytes.erase(0, 3);
    utf8 = true;
  } else {
    utf8 = SequenzeUtf8(bytes);
  }
  std::vector<LineaTxt> linee;
  int numero = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t lf = bytes.find('\n', pos);
    if (lf == std::string::npos) lf = bytes.size();
    std::string testo = bytes.substr(pos, lf - pos);
    pos = lf + 1;
    ++numero;
    if (!testo.empty() && testo.back() == '\r') testo.pop_back();
    if (utf8) {
      if (!Utf8Valido(testo)) {
        // With no list to write to, the line is left out without a word; the same holds for the
        // next refusal.
        if (rifiuti) rifiuti->push_back(Rifiuto(numero, "carattere non UTF-8 in un file UTF-8."));
        continue;
      }
      bool esatto = true;
      testo = win::Utf8ToCp1252(testo, &esatto);
      if (!esatto) {
        if (rifiuti) rifiuti->push_back(Rifiuto(numero, "carattere non rappresentabile nel file."));
        continue;
      }
    }
    // Blank lines (blanks and control characters only) are skipped; other
    // control characters stay in their field, for the read to refuse.
    if (std::all_of(testo.begin(), testo.end(), [](char c) { return c == ' ' || Controllo(c); })) continue;
    LineaTxt l;
    l.numero = numero;
    size_t s = 0;
    for (;;) {
      const size_t tab = testo.find('\t', s);
      // Empty fields are kept, those at the end too: "a", two tabs and "b" make three fields, and
      // a closing tab adds an empty one. The column count in Leggi depends on this.
      l.campi.push_back(testo.substr(s, tab == std::string::npos ? std::string::npos : tab - s));
      if (tab == std::string::npos) break;
      s = tab + 1;
    }
    linee.push_back(std::move(l));
  }
  return linee;
}

// The default key joins the texts of the key columns, each closed by a tab. A tab cannot occur
// inside a field, so "1" and "23" never give the key of "12" and "3".
std::string Importazione::Chiave(const Riga& r) const {
  std::string k;
  const auto& col = Scelto().colonne;
  for (size_t c = 0; c < col.size(); ++c)
    if (col[c].chiave) k += r.T(c) + '\t';
  return k;
}

// ---- Read ----

std::vector<int> Larghezze(std::initializer_list<std::pair<int, int>> tratti) {
  std::vector<int> out;
  // Expands runs of (how many columns, width): {2, 70} adds 70 twice.
  for (const auto& [n, w] : tratti) out.insert(out.end(), static_cast<size_t>(n), w);
  return out;
}

// First step of three: Leggi fills m_Righe, Controlla groups and decides, Acquisisci writes. All
// that an earlier file left is cleared here, the passed check included, so a new read cannot be
// acquired on the strength of an old check.
bool CImportTxt::Leggi(const std::string& path, const std::function<bool()>& avanti) {
  m_Righe.clear();
  m_Unita.clear();
  m_UnitaDiRiga.clear();
  m_Esame = Esame();
  m_Tagli.clear();
  m_strMessaggio.clear();
  m_nLette = 0;
  m_nCausaFile = 0;
  m_bControllato = false;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Opening may fail without setting errno; 1 then stands in, so the cause is not left at 0.
    m_nCausaFile = errno ? FileCauseFromErrno(errno) : 1;
    m_strMessaggio = "Impossibile aprire il file " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<LineaTxt> linee = SpezzaTesto(bytes, &m_Esame.rifiuti);
  if (linee.empty() || linee.front().numero != 1) {
    m_strMessaggio = "Il file non contiene l'intestazione delle colonne.";
    return false;
  }
  // The layout whose column count is the header's.
  const std::vector<Tracciato> tracciati = m_Imp.Tracciati();
  const LineaTxt& testa = linee.front();
  // Points into tracciati, which has to stay alive until the end of the read. If two layouts had
  // the same number of columns, the last would be taken.
  const Tracciato* t = nullptr;
  for (const auto& c : tracciati)
    if (c.colonne.size() == testa.campi.size()) t = &c;
  if (!t) {
    if (tracciati.size() == 1) {
      m_strMessaggio = "Numero di colonne errato.";
    } else {
      std::string attese;
      for (size_t i = 0; i < tracciati.size(); ++i)
        attese += (i ? " o " : "") + std::to_string(tracciati[i].colonne.size());
      m_strMessaggio =
          FormatStr("Numero di colonne errato. %d invece di %s", static_cast<int>(testa.campi.size()), attese.c_str());
    }
    return false;
  }
  // A control byte in a name (a zero byte would cut it in the message) is
  // refused as in a data line, naming the column it stands for.
  for (size_t c = 0; c < testa.campi.size(); ++c) {
    const auto b = std::find_if(testa.campi[c].begin(), testa.campi[c].end(), Controllo);
    if (b == testa.campi[c].end()) continue;
    m_strMessaggio = Rifiuto(
        testa.numero, FormatStr("colonna %d [%s] con un carattere di controllo (codice %d).", static_cast<int>(c) + 1,
                                t->colonne[c].nome.c_str(), static_cast<int>(static_cast<unsigned char>(*b))));
    return false;
  }
  std::string errate;
  // A negative nomiControllati asks for all the names; otherwise only that many, from the left,
  // are compared.
  const int nomi = t->nomiControllati < 0 ? static_cast<int>(t->colonne.size()) : t->nomiControllati;
  for (int i = 0; i < nomi; ++i) {
    const std::string attesa = "[" + t->colonne[i].nome + "]", trovata = "[" + testa.campi[i] + "]";
    // Case does not matter, but blanks around a name do, since the header's fields are not
    // stripped. All the wrong names are gathered into one message.
    if (Maiuscolo(attesa) != Maiuscolo(trovata))
      errate += FormatStr("Colonna %d %s -> %s\n", i + 1, attesa.c_str(), trovata.c_str());
  }
  if (!errate.empty()) {
    m_strMessaggio = "Un nome di colonna \xE8 errato. Controllare.\n" + errate;
    return false;
  }
  // Chosen before the data lines, because the import's methods may consult the layout, as the
  // default Chiave does.
  m_Imp.Scegli(*t);
  const auto& col = t->colonne;
  for (size_t n = 1; n < linee.size(); ++n) {
    const LineaTxt& l = linee[n];
    // An empty avanti means that nobody can interrupt. On a stop the lines already read are
    // dropped, so no part of a file is left to check.
    if (avanti && !avanti()) {
      m_strMessaggio = "Lettura interrotta.";
      m_Righe.clear();
      return false;
    }
    if (l.campi.size() != col.size()) {
      // The lines read include the refused ones, but not those that Prendi leaves out.
      ++m_nLette;
      m_Esame.Rifiuta(l.numero, FormatStr("%d campi invece di %d.", static_cast<int>(l.campi.size()),
                                          static_cast<int>(col.size())));
      continue;
    }
    // A control character inside a field (a zero byte, a carriage return,
    // DEL) is never dropped nor stored: it could join two codes into
    // another one.
    std::string controllo;
    for (size_t c = 0; c < col.size() && controllo.empty(); ++c) {
      const auto b = std::find_if(l.campi[c].begin(), l.campi[c].end(), Controllo);
      if (b != l.campi[c].end())
        controllo = FormatStr("colonna %d [%s] con un carattere di controllo (codice %d).", static_cast<int>(c) + 1,
                              col[c].nome.c_str(), static_cast<int>(static_cast<unsigned char>(*b)));
    }
    if (!controllo.empty()) {
      ++m_nLette;
      m_Esame.Rifiuta(l.numero, controllo);
      continue;
    }
    // A line that is not the import's (by its texts) is skipped, whatever
    // its other columns hold.
    Riga r;
    r.linea = l.numero;
    // For Prendi the line carries its texts alone, with every number at 0: parsing first would
    // refuse lines that do not concern this import.
    for (const std::string& campo : l.campi) r.testi.emplace_back(Spoglia(campo));
    r.numeri.assign(col.size(), 0);
    if (!m_Imp.Prendi(r)) continue;
    ++m_nLette;
    r.testi.clear();
    r.numeri.clear();
    bool ok = true;
    // Stops at the first field refused, so a line gives one parsing error at most and
    // ControllaRiga sees only lines parsed in full.
    for (size_t c = 0; c < col.size() && ok; ++c) {
      std::string testo(Spoglia(l.campi[c]));
      double v = 0;
      bool tagliato = false;
      const std::string errore = LeggiCampo(col[c], &testo, &v, &tagliato);
      if (!errore.empty()) {
        m_Esame.Rifiuta(l.numero, errore);
        ok = false;
      }
      if (tagliato)
        m_Tagli.push_back(Rifiuto(l.numero, FormatStr("colonna %d [%s] tagliata a %d caratteri.",
                                                      static_cast<int>(c) + 1, col[c].nome.c_str(), col[c].larghezza)));
      r.testi.push_back(testo);
      r.numeri.push_back(v);
    }
    if (!ok) continue;
    // ControllaRiga returns nothing: whether it refused the line is seen from the list of refusals
    // having grown.
    const size_t prima = m_Esame.rifiuti.size();
    m_Imp.ControllaRiga(r, m_Esame);
    if (m_Esame.rifiuti.size() == prima) m_Righe.push_back(std::move(r));
  }
  m_Esame.avvisi.insert(m_Esame.avvisi.begin(), m_Tagli.begin(), m_Tagli.end());
  // One refused line fails the whole read, but only after every line has been looked at, so the
  // user gets all the errors together.
  if (!m_Esame.rifiuti.empty()) {
    m_strMessaggio = "Righe rifiutate:\n";
    return false;
  }
  return true;
}

// ---- Check ----

bool CImportTxt::Raggruppa(Esame& e) {
  m_Unita.clear();
  // -1 marks a line that belongs to no unit; AzioneRiga and NotaRiga test for it.
  m_UnitaDiRiga.assign(m_Righe.size(), -1);
  // Holds positions and not pointers, because m_Unita moves its elements as it grows.
  std::map<std::string, size_t> indice;
  for (size_t i = 0; i < m_Righe.size(); ++i) {
    const std::string k = m_Imp.Chiave(m_Righe[i]);
    auto it = indice.find(k);
    if (it == indice.end()) {
      it = indice.emplace(k, m_Unita.size()).first;
      // Units are kept in the order their keys first appear in the file, which is also the order
      // of writing.
      m_Unita.push_back(Unita{k, {}, kInvariato, {}});
    } else if (!m_Imp.RighePerChiave()) {
      e.Rifiuta(m_Righe[i].linea,
                FormatStr("chiave gi\xE0 presente alla riga %d.", m_Righe[m_Unita[it->second].righe.front()].linea));
      continue;
    }
    // Reached by a new unit's first line as well, so no unit is without lines: the imports call
    // righe.front() with no test.
    m_Unita[it->second].righe.push_back(i);
    m_UnitaDiRiga[i] = static_cast<int>(it->second);
  }
  return e.rifiuti.empty();
}

bool CImportTxt::Controlla(const std::function<bool()>& avanti) {
  m_bControllato = false;
  m_strMessaggio.clear();
  m_Esame = Esame();
  m_Esame.avvisi = m_Tagli;  // the texts cut at the read, in the check's report
  if (!Raggruppa(m_Esame)) return false;
  // Prepara comes before any Decidi, so an import can first take what it needs to read steady
  // data, as the due dates do with their turn.
  if (!m_Imp.Prepara(m_Esame)) return false;
  // A refusal does not stop the loop: the check reports the errors of all the units in one go.
  for (auto& u : m_Unita) {
    m_Imp.Decidi(u, m_Righe, m_Esame);
    if (avanti && !avanti()) {
      m_strMessaggio = "Controllo interrotto.";
      return false;
    }
  }
  if (!m_Esame.rifiuti.empty()) return false;
  // Set only here, with every unit decided and none refused: it is what Acquisisci asks for.
  m_bControllato = true;
  return true;
}

int CImportTxt::Conta(int azione) const {
  return static_cast<int>(
      std::count_if(m_Unita.begin(), m_Unita.end(), [azione](const Unita& u) { return u.azione == azione; }));
}

int CImportTxt::AzioneRiga(size_t i) const {
  if (i >= m_UnitaDiRiga.size() || m_UnitaDiRiga[i] < 0) return -1;
  return m_Unita[m_UnitaDiRiga[i]].azione;
}

const std::string& CImportTxt::NotaRiga(size_t i) const {
  // Static, because the method returns a reference, which must still be valid after the call.
  static const std::string vuota;
  if (i >= m_UnitaDiRiga.size() || m_UnitaDiRiga[i] < 0) return vuota;
  return m_Unita[m_UnitaDiRiga[i]].nota;
}

// ---- Acquire ----

CImportTxt::Esito CImportTxt::Acquisisci(const std::function<bool()>& avanti) {
  // Notices left from earlier are taken and thrown away, so those found afterwards belong to this
  // acquisition.
  m_Segnalazioni.PrendiAvvisi();
  // Must stay a named local: it lives until the transaction method has returned.
  SegnalazioniVerso verso(m_Segnalazioni);
  return AcquisisciInTransazione(avanti);
}

CImportTxt::Esito CImportTxt::AcquisisciInTransazione(const std::function<bool()>& avanti) {
  m_strMessaggio.clear();
  m_Errori.clear();
  // The result is dropped on purpose, to empty the import of errors from an earlier run.
  m_Imp.PrendiErrori();
  if (!m_bControllato) return Esito::NonPermessa;
  // One acquisition per check: the next needs a new check.
  m_bControllato = false;
  CTransazione tran;
  if (!tran.Inizia("Una transazione \xE8 gi\xE0 aperta.\nAcquisizione non eseguita.")) {
    m_strMessaggio = "Acquisizione non eseguita.";
    return Esito::Errore;
  }
  Esame e;
  // Called again inside the transaction, since what the check prepared cannot be relied on here.
  // Its refusals end up in e and in the final message.
  bool ok = m_Imp.Prepara(e);
  bool interrotta = false;
  for (size_t i = 0; ok && i < m_Unita.size(); ++i) {
    Unita& u = m_Unita[i];
    // Decided again: the files may have changed since the check.
    m_Imp.Decidi(u, m_Righe, e);
    // Unlike the check, this stops at the first refusal: nothing will be kept anyway.
    if (!e.rifiuti.empty()) {
      ok = false;
      break;
    }
    // Each unit is written before the next is decided, so a decision sees what the units before it
    // stored.
    if (!m_Imp.Scrivi(u, m_Righe)) ok = false;
    if (ok && avanti && !avanti()) interrotta = true;
    if (interrotta) break;
  }
  // Closing work for the whole import, done only when every unit has been written and still within
  // the transaction: its failure undoes them all.
  if (ok && !interrotta) ok = m_Imp.Concludi(m_Unita, m_Righe);
  m_Errori = m_Imp.PrendiErrori();
  // One exit for success, failure and interruption: the commit is asked for only when all went
  // well, and only scritta tells whether it took place.
  const bool scritta = tran.Chiudi(ok && !interrotta);
  if (scritta) {
    // The counts come from the decisions taken again above, so they may differ from those shown by
    // the check.
    m_strMessaggio = FormatStr("Acquisizione terminata.\nNuovi: %d\nModificati: %d\nInvariati: %d", Conta(kNuovo),
                               Conta(kModifica), Conta(kInvariato));
    return Esito::Completa;
  }
  // A commit of unknown outcome: the engine has said it, nothing more.
  if (tran.Incerto()) return Esito::Errore;
  // Tested after the uncertain outcome, because the messages from here on state that nothing was
  // recorded.
  if (interrotta) {
    m_strMessaggio = "Acquisizione interrotta.\nNessuna modifica \xE8 stata registrata.";
    return Esito::Interrotta;
  }
  m_strMessaggio = "Acquisizione non riuscita.\nNessuna modifica \xE8 stata registrata.";
  for (const auto& r : e.rifiuti) m_strMessaggio += "\n" + r;
  return Esito::Errore;
}

}  // namespace orv::exchange
