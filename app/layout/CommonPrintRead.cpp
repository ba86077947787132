// The layout reader of CCommonPrint: the search of a layout file through
// the data folders and the program's shipped layouts, its variants, the
// text decoding (UTF-8 with or without BOM, else Windows-1252) and the
// parsing of its sections into items, data fields, columns and parameters.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "CommonPrint.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "FieldText.h"
#include "Format.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "ProgramFolder.h"
#include "ZEFPrnPreViewDlg.h"

namespace fs = std::filesystem;

namespace common_print_read {
namespace {

// The section whose lines ParseLay is handing out. SEZ_NESSUNA holds until the first known header,
// and lines met in that state are dropped.
enum Sezione { SEZ_NESSUNA, SEZ_PARAMETRI, SEZ_LAYOUT, SEZ_DETTAGLI, SEZ_DATI, SEZ_INTESTAZIONE, SEZ_FILIALE };

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// accented Windows-1252 bytes become where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IEquals(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// A text equal to the prefix counts as starting with it, so a layout's own name is found along
// with its longer variants.
bool IStartsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && IEquals(text.substr(0, prefix.size()), prefix);
}

// The leading integer of a value; 0 when there is none.
int32_t Numero(const std::string& value) {
  // Text after the digits is ignored: "12 mm" gives 12, while "abc" or an opening quote gives 0.
  // Callers therefore cannot tell a missing number from a written 0.
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  // One sign at most is taken. In "--5" the second minus is no digit, so the result is 0.
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  int64_t n = 0;
  while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) {
    n = n * 10 + (value[i++] - '0');
    // Capping at every digit keeps n small enough for the next multiplication by ten, however long
    // the number is. "99999999999" ends as 2147483647, and its negative as -2147483647, so the
    // final cast always fits.
    if (n > INT32_MAX) n = INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -n : n);
}

// Positions, sizes, font heights and line steps lie on the page (tenths of
// a millimetre, its longer side at most): a line with a value beyond it is
// refused, so the drawing never computes with values that overflow.
constexpr int32_t kMisuraMassima = 2970;
// Both ends are allowed: 0 and 2970 pass, -1 and 2971 do not. A value capped by Numero is far
// above the limit and so is refused too.
bool SullaPagina(std::initializer_list<int32_t> values) {
  for (int32_t v : values)
    if (v < 0 || v > kMisuraMassima) return false;
  return true;
}

// Key and value of a line, split at its first "=".
void KeyValue(const std::string& line, std::string* key, std::string* value) {
  // Without an "=" the whole line becomes the key and the value is empty. Further "=" signs stay
  // in the value, and only the key is stripped of blanks.
  size_t eq = line.find('=');
  *key = win::StrippedText(line.substr(0, eq), " \t");
  *value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

// The plain splitter: values run to the next comma, runs of commas are one.
std::vector<std::string> SplitPlain(const std::string& value) {
  // An empty value does not hold its place here: "1,,20" gives "1" and "20", so the values after
  // the gap move one place to the left. Quotes mean nothing to this splitter, so a quoted text
  // read through it cannot contain a comma. NextToken differs on both points.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && value[i] == ',') ++i;
    // Commas at the end of the value add no empty entry.
    if (i >= value.size()) break;
    size_t j = value.find(',', i);
    if (j == std::string::npos) j = value.size();
    out.push_back(value.substr(i, j - i));
    // i is left on the comma itself; the skip at the top of the loop steps over it and over any
    // that follow.
    i = j;
  }
  return out;
}

// Lets a line leave out its last values. The empty string returned becomes 0 in Numero,
// GetAllineamento and GetFontWeight, and an empty field in CopyQuoted.
std::string At(const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : std::string(); }

// Checks lead bytes and the number of continuation bytes behind them. nonAscii is set at the first
// byte above 0x7F, even if the check fails later, so it means something only together with a true
// result.
bool ValidUtf8(const std::string& s, bool* nonAscii) {
  *nonAscii = false;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    *nonAscii = true;
    // The number of continuation bytes the lead byte calls for: 0xC3 gives 1, 0xE2 gives 2, 0xF0
    // gives 3. A stray continuation byte, 0xC0, 0xC1 or anything above 0xF4 gives 0 and ends the
    // check.
    const size_t n = c >= 0xC2 && c <= 0xDF ? 1 : (c & 0xF0) == 0xE0 ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    // i + n is the position of the last byte of the sequence, so a sequence cut off by the end of
    // the text is refused before the loop below reads past it.
    if (n == 0 || i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// The layout text as Windows-1252 bytes, whatever the firm saved it as.
std::string DecodeLayout(const std::string& raw) {
  // The mark settles the encoding, so the rest is converted without a check. Its three bytes are
  // removed first, or they would stand before the first header and line[0] would not be "[".
  if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) return win::Utf8ToCp1252(raw.substr(3));
  bool nonAscii = false;
  // Pure ASCII is the same in both encodings and passes through unchanged. An "è" stored as C3 A8
  // is converted, while a lone E8 followed by a plain letter fails the check and is kept as the
  // Windows-1252 byte it already is.
  if (ValidUtf8(raw, &nonAscii) && nonAscii) return win::Utf8ToCp1252(raw);
  return raw;
}

// One row of the tables that turn a key of the layout file into the numeric code kept in the
// parsed entry. No row uses code 0, because Codice returns it for an unknown key.
struct NomeCodice {
  std::string nome;
  int codice;
};

// The keys accepted in [DATI]. The table is built on the first call and shared by later ones. The
// names are part of the file format, including the single space before a number, as in
// "NomeVettore 1".
const std::vector<NomeCodice>& NomiDati() {
  static const std::vector<NomeCodice> table = [] {
    std::vector<NomeCodice> t = {{"NumeroCliente", 1000},
                                 {"CodiceCliente", 1001},
                                 {"NumeroPagina", 1004},
                                 {"DataOrdine", 1005},
                                 {"NumeroOrdine", 1006},
                                 {"DataVsOrdine", 1007},
                                 {"NumeroVsOrdine", 1008},
                                 {"DataBolla", 1009},
                                 {"NumeroBolla", 1010},
                                 {"DataFattura", 1011},
                                 {"NumeroFattura", 1012},
                                 {"PartitaIVA", 1013},
                                 {"CodiceFiscale", 1014},
                                 {"Sconto", 1015},
                                 {"ScontoCassa", 1016},
                                 {"CausaleTrasporto", 1017},
                                 {"Spedizione", 1018},
                                 {"TipoPagamento", 1019},
                                 {"Condizione", 1020},
                                 {"BancaABI", 1021},
                                 {"BancaCAB", 1022},
                                 {"BancaAzienda", 1023},
                                 {"BancaAgenzia", 1024},
                                 {"CodiceIBAN", 1025},
                                 {"Nominativo1", 1026},
                                 {"Nominativo2", 1027},
                                 {"Nominativo3", 1028},
                                 {"Telefono1", 1029},
                                 {"Telefono2", 1030},
                                 {"Telefono3", 1031},
                                 {"Email1", 1032},
                                 {"Email2", 1033},
                                 {"Email3", 1034},
                                 {"Contatto", 1035},
                                 {"RagioneSocialeDitta", 1040},
                                 {"IndirizzoDitta", 1041},
                                 {"CittaDitta", 1042},
                                 {"PartitaIVADitta", 1043},
                                 {"CodiceFiscaleDitta", 1044},
                                 {"TotaleImponibile", 1050},
                                 {"TotaleIVA", 1051},
                                 {"TotaleEsente", 1052},
                                 {"TotaleFattura", 1053},
                                 {"NotaTotale", 1054},
                                 {"Trasporto", 1060},
                                 {"Aspetto", 1061},
                                 {"NumeroColli", 1062},
                                 {"PesoNetto", 1063},
                                 {"PesoLordo", 1064},
                                 {"InizioTrasporto", 1065},
                                 {"VolumeMC", 1066},
                                 {"NomeVettore 1", 1080},
                                 {"IndirizzoVettore 1", 1081},
                                 {"CittaVettore 1", 1082},
                                 {"DataOraVettore 1", 1083},
                                 {"NomeVettore 2", 1085},
                                 {"IndirizzoVettore 2", 1086},
                                 {"CittaVettore 2", 1087},
                                 {"DataOraVettore 2", 1088}};
    // Each base is one less than the code of the first numbered name, since the numbering starts
    // at 1.
    const struct {
      const char* nome;
      int base;
    } numbered[] = {{"Imponibile", 1099}, {"AliquotaIVA", 1109},  {"ImportoIVA", 1119}, {"ImportoEsente", 1129},
                    {"TipoEsente", 1139}, {"DataScadenza", 1149}, {"ImpScadenza", 1159}};
    // "Imponibile 1" becomes 1100 and "Imponibile 10" becomes 1109, just before "AliquotaIVA 1" at
    // 1110. The bases are ten apart, so with more than ten names per group the codes would run
    // into the next group.
    for (const auto& n : numbered)
      for (int i = 1; i <= 10; ++i) t.push_back({std::string(n.nome) + " " + std::to_string(i), n.base + i});
    return t;
  }();
  return table;
}

// The column keys accepted in [DETTAGLI]. They are kept apart from the data fields because the
// same word can serve both: "AliquotaIVA" alone is column 2012, "AliquotaIVA 1" is data field
// 1110.
const std::vector<NomeCodice>& NomiColonne() {
  static const std::vector<NomeCodice> table = {{"Numero", 2000},      {"Codice", 2001},        {"BarCode", 2002},
                                                {"Descrizione", 2003}, {"UnitaDiMisura", 2004}, {"Quantita", 2005},
                                                {"PrezzoNetto", 2006}, {"PrezzoLordo", 2007},   {"ScontiRiga", 2008},
                                                {"AumentiRiga", 2009}, {"ImportoNetto", 2010},  {"ImportoLordo", 2011},
                                                {"AliquotaIVA", 2012}, {"DataConsegna", 2013}};
  return table;
}

// Compares without regard to case and returns the first match. The result 0 tells the section
// parsers to ignore the line.
int Codice(const std::vector<NomeCodice>& table, const std::string& key) {
  for (const auto& e : table)
    if (IEquals(e.nome, key)) return e.codice;
  return 0;
}

// Fills the whole field, with zeros after the text. A text of width bytes or more leaves no
// terminating zero.
void CopyText(char* dest, size_t width, const char* text) {
  std::memset(dest, 0, width);
  std::strncpy(dest, text, width);
}

// The bytes of a layout file that is a plain file and can be read.
bool Readable(const std::string& path, std::string* bytes = nullptr) {
  // Takes the bytes when the caller only asks whether the file can be read; the file is read in
  // full either way.
  std::string scratch;
  return dataroot::ReadFile(path, bytes ? *bytes : scratch) == dataroot::Result::Ok;
}

}  // namespace
}  // namespace common_print_read

// ---------------------------------------------------------------- search

std::string CCommonPrint::FindLay(const std::string& name, std::string* error) {
  // Goes through the folders in order, and the first one with an entry of the wanted name decides
  // the result. An empty return has two meanings: with error empty, no folder has the layout; with
  // error set, the search was stopped by something that could not be read. ReadLay relies on this
  // difference for its messages.
  error->clear();
  const std::string shared = win::ProgramShareFolder();
  // The order is the precedence: a layout in gDirEsercizio hides one of the same name in
  // gDirAzienda, then gDirDati, and the shared "layout" folder comes last. ReadLay repeats this
  // list for its message, so the two must change together.
  const std::string folders[4] = {gDirEsercizio, gDirAzienda, gDirDati,
                                  shared.empty() ? std::string() : (fs::path(shared) / "layout").string()};
  const std::string wanted = name + ".lay";
  for (int step = 0; step < 4; ++step) {
    if (folders[step].empty()) continue;
    const std::string failure = win::Format(
        "Il modulo di stampa \"%s\" non si è potuto cercare:\nla cartella\n%s\nnon si è potuta leggere.\n"_cp
        "Stampa non possibile.",
        name.c_str(), folders[step].c_str());
    std::vector<dataroot::Entry> entries;
    const dataroot::Result listed = dataroot::List(folders[step], entries);
    // A folder that does not exist is simply passed over. Any other failure ends the search, so
    // that a layout from a later folder does not silently replace one this folder may hold.
    if (listed == dataroot::Result::NotFound) continue;
    if (listed != dataroot::Result::Ok) {
      *error = failure;
      return std::string();
    }
    // The exact name first, then the same name in another case.
    const dataroot::Entry* hit = nullptr;
    // hit points into entries, so the vector must stay unchanged until the path has been built
    // from it.
    for (const auto& e : entries)
      if (e.name == name + ".Lay") hit = &e;
    // Used only when the exact spelling is missing; the first entry that matches without regard to
    // case is taken.
    for (const auto& e : entries)
      if (!hit && common_print_read::IEquals(e.name, wanted)) hit = &e;
    if (!hit) continue;
    const std::string path = dataroot::Join(folders[step], hit->name);
    // A match that is a folder or cannot be read stops the search with an error instead of giving
    // way to the next folder.
    if (!hit->folder && common_print_read::Readable(path)) return path;
    *error =
        win::Format("Il modulo di stampa \"%s\"\n%s\nnon è un file che si possa leggere.\nStampa non possibile."_cp,
                    name.c_str(), path.c_str());
    return std::string();
  }
  return std::string();
}

// Spreads the parts of a LayoutDocumento over the separate outputs of the other overload, which
// does the work and sets the return value.
int CCommonPrint::ReadLay(const std::string& name, LayoutDocumento* lay, std::vector<std::string>* variants,
                          std::string* fileRead) {
  return ReadLay(name, &lay->items, &lay->dati, &lay->dettagli, &lay->par, variants, fileRead);
}

// Returns 1 once a file has been parsed, or 0 after telling the user why not. variants and
// fileRead may be null; the other outputs must be valid, as they are reset even when no file is
// found.
int CCommonPrint::ReadLay(const std::string& name, std::vector<tag_LayPrn>* items, std::vector<tag_LayDat>* fields,
                          std::vector<tag_LayDet>* columns, tag_LayPar* params, std::vector<std::string>* variants,
                          std::string* fileRead) {
  if (fileRead) fileRead->clear();
  // Cleared first so that the reason LeggiModulo shows can only come from the present read.
  m_sPerche.clear();
  std::string error;
  const std::string path = FindLay(name, &error);

  // Variants are looked for only in the folder where the layout itself was found, so those in the
  // other folders are not offered.
  if (variants && !path.empty()) {
    const bool preprinted = common_print_read::IEquals(name, LAY_BOLLA_PRESTAMPATA);
    std::vector<std::string> found;
    std::vector<dataroot::Entry> entries;
    dataroot::List(dataroot::Parent(path), entries);
    for (const auto& e : entries) {
      if (e.folder) continue;
      const fs::path p(e.name);
      const std::string stem = p.stem().string();
      // For the name "Fattura", both "Fattura.lay" and "Fattura_2.LAY" are kept, the first being
      // the layout itself; "Bolla.lay" is not.
      if (!common_print_read::IEquals(p.extension().string(), ".lay") || !common_print_read::IStartsWith(stem, name))
        continue;
      // Names starting with LAY_BOLLA_PRESTAMPATA can share the prefix of another layout, so they
      // are left out unless that layout itself was asked for.
      if (common_print_read::IStartsWith(stem, LAY_BOLLA_PRESTAMPATA) && !preprinted) continue;
      found.push_back(stem);
    }
    // Puts the layout asked for first and the others after it in alphabetical order, ignoring
    // case.
    std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
      const bool baseA = common_print_read::IEquals(a, name), baseB = common_print_read::IEquals(b, name);
      if (baseA != baseB) return baseA;
      return common_print_read::Upper(a) < common_print_read::Upper(b);
    });
    // Appends to what the caller already has in the list; nothing is removed from it here.
    variants->insert(variants->end(), found.begin(), found.end());
  }

  // Nothing of a layout read before survives into this one.
  items->clear();
  items->shrink_to_fit();
  fields->clear();
  fields->shrink_to_fit();
  columns->clear();
  columns->shrink_to_fit();
  *params = tag_LayPar();
  // The image switches start at 1, so a file that does not name them leaves them on;
  // ParseParametri can then overwrite them.
  params->ImgSfondo = 1;
  params->ImgIntestazione = 1;
  params->ImgPiedePagina = 1;

  if (path.empty()) {
    // An empty error means the search ran to its end without a match. Otherwise FindLay has
    // already worded the message, and only the short reason is set here.
    if (error.empty()) {
      // Every folder the search looked in.
      const std::string shared = win::ProgramShareFolder();
      std::string cartelle;
      for (const std::string& f : {gDirEsercizio, gDirAzienda, gDirDati,
                                   shared.empty() ? std::string() : (fs::path(shared) / "layout").string()})
        if (!f.empty()) cartelle += "\n" + f;
      error =
          win::Format("Il modulo di stampa \"%s\" (file %s.Lay) non è stato trovato in nessuna delle cartelle:%s\n"_cp
                      "Stampa non possibile.",
                      name.c_str(), name.c_str(), cartelle.c_str());
      m_sPerche = win::Format("Stampa non possibile: il modulo \"%s\" (file %s.Lay) non è stato trovato."_cp,
                              name.c_str(), name.c_str());
    } else {
      m_sPerche = win::Format("Stampa non possibile: il modulo \"%s\" non si è potuto leggere."_cp, name.c_str());
    }
    win::AfxMessageBox(error, win::MB_OK | win::MB_ICONEXCLAMATION);
    // The outputs are already reset at this point, so the caller is left with an empty layout and
    // not with the one read before.
    return 0;
  }
  std::string bytes;
  common_print_read::Readable(path, &bytes);
  ParseLay(bytes, items, fields, columns, params);
  if (fileRead) *fileRead = path;
  return 1;
}

// Finds which entry of the variants list is the file that was read, comparing its name without
// folder and extension. "Fattura_2.Lay" matches the entry "Fattura_2"; -1 means that none does.
int CCommonPrint::IndiceVariante(const std::vector<std::string>& variants, const std::string& fileRead) {
  const std::string stem = fs::path(fileRead).stem().string();
  for (size_t i = 0; i < variants.size(); ++i)
    if (common_print_read::IEquals(variants[i], stem)) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- lines

size_t CCommonPrint::ReadLayLine(const std::string& text, size_t* pos, std::string* line) {
  // Counts the bytes taken, including the newline and those dropped. An empty line therefore
  // returns 1, and 0 is left to mean the end of the text, which is what stops the loop in
  // ParseLay. The characters are appended to line, so the caller has to empty it between calls.
  size_t consumed = 0;
  // Starts afresh with each line, so a quote left open cannot affect the next one.
  bool quoted = false;
  bool collecting = true;
  while (*pos < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[(*pos)++]);
    ++consumed;
    if (c == '\n') break;
    if (c == '"') quoted = !quoted;
    if (!collecting) continue;
    // Outside quotes any of these four characters starts a remark that runs to the end of the
    // line. Reading goes on without collecting so that pos still ends up behind the newline. In
    // TESTO=1,10,20,"A/B" ; nota the slash is kept and the remark is dropped.
    if (!quoted && (c == '|' || c == ';' || c == ':' || c == '/')) {
      collecting = false;
      continue;
    }
    // Drops control bytes, among them tabs and the carriage return of Windows line ends. As c is
    // unsigned, accented bytes above 127 pass.
    if (c > 31) line->push_back(static_cast<char>(c));
  }
  return consumed;
}

// Decodes the text once, then gives each line to the parser of the section it stands in. Sections
// may come in any order and more than once, since the parsers add to the outputs or overwrite
// single values. The outputs are not cleared here; ReadLay does that beforehand.
void CCommonPrint::ParseLay(const std::string& raw, std::vector<tag_LayPrn>* items, std::vector<tag_LayDat>* fields,
                            std::vector<tag_LayDet>* columns, tag_LayPar* params) {
  const std::string text = common_print_read::DecodeLayout(raw);
  static const struct {
    const char* name;
    common_print_read::Sezione sezione;
  } kSezioni[] = {
      {"[PARAMETRI]", common_print_read::SEZ_PARAMETRI},       {"[LAYOUT]", common_print_read::SEZ_LAYOUT},
      {"[DETTAGLI]", common_print_read::SEZ_DETTAGLI},         {"[DATI]", common_print_read::SEZ_DATI},
      {"[INTESTAZIONE]", common_print_read::SEZ_INTESTAZIONE}, {"[FILIALE]", common_print_read::SEZ_FILIALE}};
  common_print_read::Sezione sezione = common_print_read::SEZ_NESSUNA;
  size_t pos = 0;
  std::string line;
  while (ReadLayLine(text, &pos, &line) > 0) {
    if (line.empty()) continue;
    // A header must have its bracket in the first column; a line with a blank before it is treated
    // as an entry of the current section.
    if (line[0] == '[') {
      const std::string up = common_print_read::Upper(line);
      // Only the beginning of the line is compared, so text after the closing bracket does no
      // harm. A header not in the table leaves the current section in force.
      for (const auto& s : kSezioni)
        if (up.compare(0, std::strlen(s.name), s.name) == 0) sezione = s.sezione;
    } else {
      switch (sezione) {
        case common_print_read::SEZ_PARAMETRI:
          ParseParametri(line, params);
          break;
        case common_print_read::SEZ_LAYOUT:
          ParseLayout(line, items);
          break;
        case common_print_read::SEZ_DETTAGLI:
          ParseDettagli(line, params, columns);
          break;
        case common_print_read::SEZ_DATI:
          ParseDati(line, fields);
          break;
        case common_print_read::SEZ_INTESTAZIONE:
          ParseBlocco(line, params, 0);
          break;
        case common_print_read::SEZ_FILIALE:
          ParseBlocco(line, params, 1);
          break;
        case common_print_read::SEZ_NESSUNA:
          break;
      }
    }
    // Needed because ReadLayLine appends; otherwise the next line would be joined to this one.
    line.clear();
  }
}

// ---------------------------------------------------------------- values

std::string CCommonPrint::NextToken(const std::string& line, size_t* pos) {
  // Returns the text up to the next comma outside quotes and leaves pos behind that comma. Empty
  // values keep their place: "1,,20" gives "1", "" and "20". Past the end every call returns an
  // empty string, so missing last values need no check.
  std::string out;
  bool quoted = false;
  while (*pos < line.size()) {
    const char c = line[(*pos)++];
    // The quotes stay in the token because CopyQuoted needs them to find the text.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) return out;
    out.push_back(c);
  }
  return out;
}

int CCommonPrint::GetFontWeight(const std::string& text) {
  // Only the names are understood; a plain number such as "700" gives 0, as does an unknown or
  // missing name. ParseTesto replaces that 0 with 400, while ParseDati and ParseDettagli store it
  // as it is.
  static const struct {
    const char* name;
    int weight;
  } kPesi[] = {{"FW_THIN", 100},   {"FW_EXTRALIGHT", 200}, {"FW_LIGHT", 300},
               {"FW_NORMAL", 400}, {"FW_MEDIUM", 500},     {"FW_SEMIBOLD", 600},
               {"FW_BOLD", 700},   {"FW_EXTRABOLD", 800},  {"FW_HEAVY", 900}};
  const std::string t = win::StrippedText(text, " \t");
  for (const auto& p : kPesi)
    if (common_print_read::IEquals(t, p.name)) return p.weight;
  return 0;
}

int CCommonPrint::GetAllineamento(const std::string& text) {
  // The results are the values of the Windows DT_ flags of the same names. Any other text,
  // including a combination of two names, gives 0, which is left alignment.
  const std::string t = win::StrippedText(text, " \t");
  if (common_print_read::IEquals(t, "DT_CENTER")) return 1;
  if (common_print_read::IEquals(t, "DT_RIGHT")) return 2;
  if (common_print_read::IEquals(t, "DT_WORDBREAK")) return 16;
  return 0;
}

void CCommonPrint::CopyQuoted(char* dest, const std::string& text, size_t width) {
  // Clears the field first, so a text without quotes leaves it empty and a short one is followed
  // by zeros.
  std::memset(dest, 0, width);
  const size_t first = text.find('"');
  // Taking the outermost quotes keeps any in between: "a"b" gives a"b. With a single quote first
  // and last are the same, and the field stays empty.
  const size_t last = text.rfind('"');
  if (first == std::string::npos || last == first) return;
  const std::string inner = text.substr(first + 1, last - first - 1);
  // A longer text is cut at width. One that fills the field has no terminating zero after it, so
  // readers must go by the size of the field.
  std::memcpy(dest, inner.data(), std::min(width, inner.size()));
}

// ---------------------------------------------------------------- sections

void CCommonPrint::ParseParametri(const std::string& line, tag_LayPar* params) {
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  const int32_t n = common_print_read::Numero(win::StrippedText(value, " \t"));
  // Unknown keys are ignored, and a key given twice keeps its last value.
  if (common_print_read::IEquals(key, "NumeroDettagli"))
    params->NumeroDettagli = n;
  else if (common_print_read::IEquals(key, "OrigineX"))
    params->OrigineX = n;
  else if (common_print_read::IEquals(key, "OrigineY"))
    params->OrigineY = n;
  else if (common_print_read::IEquals(key, "ImgIntestazione"))
    params->ImgIntestazione = n;
  else if (common_print_read::IEquals(key, "ImgSfondo"))
    params->ImgSfondo = n;
  else if (common_print_read::IEquals(key, "ImgPiedePagina"))
    params->ImgPiedePagina = n;
  else if (common_print_read::IEquals(key, "FormatoIBAN"))
    params->FormatoIBAN = n;
}

// Reads copy, x1, y1, x2, y2, text and alignment, in that order.
// CELLA=1,10,20,200,60,"Totale",DT_RIGHT gives the corners 10,20 and 200,60 and alignment 2. The
// caller sets nTipo and checks the measures.
void CCommonPrint::ParseCella(const std::string& line, tag_LayPrn* out) {
  *out = tag_LayPrn();
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  if (!common_print_read::IEquals(key, "CELLA")) return;
  const std::vector<std::string> v = common_print_read::SplitPlain(value);
  out->nCopia = common_print_read::Numero(common_print_read::At(v, 0));
  out->x1 = common_print_read::Numero(common_print_read::At(v, 1));
  out->y1 = common_print_read::Numero(common_print_read::At(v, 2));
  out->x2 = common_print_read::Numero(common_print_read::At(v, 3));
  out->y2 = common_print_read::Numero(common_print_read::At(v, 4));
  CopyQuoted(out->szTesto, common_print_read::At(v, 5), sizeof out->szTesto);
  out->nAllineamento = GetAllineamento(common_print_read::At(v, 6));
}

// Reads copy, x1, y1, text, alignment, font, height, weight and slant. It uses NextToken, so the
// text may contain commas and an empty value falls back to its default without moving the others.
void CCommonPrint::ParseTesto(const std::string& line, tag_LayPrn* out) {
  *out = tag_LayPrn();
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  if (!common_print_read::IEquals(key, "TESTO") && !common_print_read::IEquals(key, "NOMEDOC") &&
      !common_print_read::IEquals(key, "NOMEDOCNEGATIVO"))
    return;
  size_t pos = 0;
  // Each call moves pos on by one value, so the order of these statements is the order of the file
  // format and must not change.
  out->nCopia = common_print_read::Numero(NextToken(value, &pos));
  out->x1 = common_print_read::Numero(NextToken(value, &pos));
  out->y1 = common_print_read::Numero(NextToken(value, &pos));
  CopyQuoted(out->szTesto, NextToken(value, &pos), sizeof out->szTesto);
  out->nAllineamento = GetAllineamento(NextToken(value, &pos));
  CopyQuoted(out->szFont, NextToken(value, &pos), sizeof out->szFont);
  out->nAltezza = common_print_read::Numero(NextToken(value, &pos));
  out->nPeso = GetFontWeight(NextToken(value, &pos));
  out->nInclinazione = common_print_read::Numero(NextToken(value, &pos));
  // A font that is missing or only blanks gets a default name, so a text item always has one.
  if (win::StrippedText(win::FieldText(out->szFont), " \t").empty())
    common_print_read::CopyText(out->szFont, sizeof out->szFont, "Arial Narrow");
  if (out->nPeso == 0) out->nPeso = 400;
}

// Sets only font, height, step and weight, and the rest of the block stays as it was. The weight
// is a plain number here, such as 700, not an FW_ name. Missing values become 0 or an empty font,
// and the callers check the measures on a copy before accepting them.
void CCommonPrint::ParseFont(const std::string& line, tag_LayBlocco* out) {
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  const std::vector<std::string> v = common_print_read::SplitPlain(value);
  CopyQuoted(out->szFont, common_print_read::At(v, 0), sizeof out->szFont);
  out->nAltezza = common_print_read::Numero(common_print_read::At(v, 1));
  out->nPasso = common_print_read::Numero(common_print_read::At(v, 2));
  out->nPeso = common_print_read::Numero(common_print_read::At(v, 3));
}

void CCommonPrint::ParseLayout(const std::string& line, std::vector<tag_LayPrn>* items) {
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  tag_LayPrn item;
  if (common_print_read::IEquals(key, "CELLA")) {
    ParseCella(line, &item);
    item.nTipo = LAY_CELLA;
  } else if (common_print_read::IEquals(key, "TESTO") || common_print_read::IEquals(key, "NOMEDOC") ||
             common_print_read::IEquals(key, "NOMEDOCNEGATIVO")) {
    ParseTesto(line, &item);
    // Set after the parsing, because ParseCella and ParseTesto begin by resetting the whole item.
    item.nTipo = common_print_read::IEquals(key, "TESTO")     ? LAY_TESTO
                 : common_print_read::IEquals(key, "NOMEDOC") ? LAY_NOMEDOC
                                                              : LAY_NOMEDOCNEGATIVO;
  }
  // One measure off the page drops the whole line, while the other items are kept. The slant is
  // the only value that may be negative, from -3600 to 3600 inclusive.
  if (!common_print_read::SullaPagina({item.x1, item.y1, item.x2, item.y2, item.nAltezza}) ||
      item.nInclinazione < -3600 || item.nInclinazione > 3600)
    return;
  items->push_back(item);
}

// Adds one field for each line with a known name, so the same name may be printed in several
// places. NumeroCliente=1,100,200,500,240,DT_RIGHT,"Arial",30,FW_BOLD gives code 1000, alignment
// 2, height 30 and weight 700.
void CCommonPrint::ParseDati(const std::string& line, std::vector<tag_LayDat>* fields) {
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  const int code = common_print_read::Codice(common_print_read::NomiDati(), key);
  if (code == 0) return;
  const std::vector<std::string> v = common_print_read::SplitPlain(value);
  tag_LayDat f;
  f.nCodice = code;
  f.nCopia = common_print_read::Numero(common_print_read::At(v, 0));
  f.x1 = common_print_read::Numero(common_print_read::At(v, 1));
  f.y1 = common_print_read::Numero(common_print_read::At(v, 2));
  f.x2 = common_print_read::Numero(common_print_read::At(v, 3));
  f.y2 = common_print_read::Numero(common_print_read::At(v, 4));
  f.nAllineamento = GetAllineamento(common_print_read::At(v, 5));
  CopyQuoted(f.szFont, common_print_read::At(v, 6), sizeof f.szFont);
  f.nAltezza = common_print_read::Numero(common_print_read::At(v, 7));
  f.nPeso = GetFontWeight(common_print_read::At(v, 8));
  if (!common_print_read::SullaPagina({f.x1, f.y1, f.x2, f.y2, f.nAltezza})) return;
  fields->push_back(f);
}

// Handles two kinds of line: PosYInit and FONT set values for the whole detail block, and a column
// name adds one column. A column has x1 and x2 but no vertical position of its own.
void CCommonPrint::ParseDettagli(const std::string& line, tag_LayPar* params, std::vector<tag_LayDet>* columns) {
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  if (common_print_read::IEquals(key, "PosYInit")) {
    const int32_t y = common_print_read::Numero(win::StrippedText(value, " \t"));
    if (common_print_read::SullaPagina({y})) params->Dettagli.nPosYInit = y;
    return;
  }
  if (common_print_read::IEquals(key, "FONT")) {
    // Working on a copy means a refused FONT line changes nothing, and an accepted one keeps a
    // PosYInit read earlier.
    tag_LayBlocco font = params->Dettagli;
    ParseFont(line, &font);
    if (common_print_read::SullaPagina({font.nAltezza, font.nPasso})) params->Dettagli = font;
    return;
  }
  const int code = common_print_read::Codice(common_print_read::NomiColonne(), key);
  if (code == 0) return;
  const std::vector<std::string> v = common_print_read::SplitPlain(value);
  tag_LayDet c;
  c.nCodice = code;
  c.nRiservato = common_print_read::Numero(common_print_read::At(v, 0));
  c.x1 = common_print_read::Numero(common_print_read::At(v, 1));
  c.x2 = common_print_read::Numero(common_print_read::At(v, 2));
  c.nAllineamento = GetAllineamento(common_print_read::At(v, 3));
  CopyQuoted(c.szFont, common_print_read::At(v, 4), sizeof c.szFont);
  c.nAltezza = common_print_read::Numero(common_print_read::At(v, 5));
  c.nPeso = GetFontWeight(common_print_read::At(v, 6));
  // A column with x2 = 3000, for example, is beyond the 2970 limit and is left out, without
  // affecting the columns already read.
  if (!common_print_read::SullaPagina({c.x1, c.x2, c.nAltezza})) return;
  columns->push_back(c);
}

// Fills params->Intestazione when which is 0, otherwise params->Filiale. Each line changes only
// part of the block, so where two lines set the same value, the later one wins.
void CCommonPrint::ParseBlocco(const std::string& line, tag_LayPar* params, int which) {
  tag_LayBlocco& b = which == 0 ? params->Intestazione : params->Filiale;
  std::string key, value;
  common_print_read::KeyValue(line, &key, &value);
  if (common_print_read::IEquals(key, "FONT")) {
    tag_LayBlocco font = b;
    ParseFont(line, &font);
    if (common_print_read::SullaPagina({font.nAltezza, font.nPasso})) b = font;
  } else if (common_print_read::IEquals(key, "TESTO")) {
    tag_LayPrn t;
    // TESTO always brings a font and a weight, if need be the defaults of ParseTesto, so it
    // replaces those of an earlier FONT line. The step, x2 and y2 are left alone.
    ParseTesto(line, &t);
    if (!common_print_read::SullaPagina({t.x1, t.y1, t.nAltezza})) return;
    b.x1 = t.x1;
    b.y1 = t.y1;
    // The size is that of the block's field, so the field in tag_LayPrn must be at least as wide.
    std::memcpy(b.szTesto, t.szTesto, sizeof b.szTesto);
    b.nAllineamento = t.nAllineamento;
    std::memcpy(b.szFont, t.szFont, sizeof b.szFont);
    b.nAltezza = t.nAltezza;
    b.nPeso = t.nPeso;
  } else if (common_print_read::IEquals(key, "CELLA")) {
    // CELLA sets both corners, the text and the alignment but not the font, so a font read before
    // it stays valid.
    tag_LayPrn c;
    ParseCella(line, &c);
    if (!common_print_read::SullaPagina({c.x1, c.y1, c.x2, c.y2})) return;
    b.x1 = c.x1;
    b.y1 = c.y1;
    b.x2 = c.x2;
    b.y2 = c.y2;
    std::memcpy(b.szTesto, c.szTesto, sizeof b.szTesto);
    b.nAllineamento = c.nAllineamento;
  } else if (common_print_read::IEquals(key, "PosXInit") || common_print_read::IEquals(key, "PosYInit")) {
    const int32_t n = common_print_read::Numero(win::StrippedText(value, " \t"));
    if (common_print_read::SullaPagina({n}))
      (common_print_read::IEquals(key, "PosXInit") ? b.nPosXInit : b.nPosYInit) = n;
  }
}

// Reads a layout and returns how many detail rows fit on a page; 0 means that printing is not
// possible. dlg may be null, and then only the return value and the outputs report the result.
int CCommonPrint::LeggiModulo(CZEFPrnPreViewDlg* dlg, const std::string& name, LayoutDocumento* lay, int capacity,
                              std::vector<std::string>* variants, std::string* fileRead) {
  *lay = LayoutDocumento();
  // When ReadLay fails the rows are not worked out, so the reason it left in m_sPerche is the one
  // shown below.
  const int n = ReadLay(name, lay, variants, fileRead) ? DettagliPerPagina(lay->par, capacity, name) : 0;
  if (dlg) {
    dlg->SetStampabile(n > 0);
    // An empty text is passed when printing is possible, which replaces a reason shown for a
    // layout chosen before.
    dlg->MostraPercheNonStampa(n > 0 ? std::string() : m_sPerche);
  }
  return n;
}

int CCommonPrint::DettagliPerPagina(const tag_LayPar& params, int capacity, const std::string& name) {
  // A value without digits reads as 0 and ends here too, since without a row count the pages
  // cannot be divided.
  if (params.NumeroDettagli <= 0) {
    m_sPerche =
        "Stampa non possibile: il modulo " + name + " non indica quante righe di dettaglio stampare per pagina.";
    win::AfxMessageBox("Attenzione!\nIl modulo " + name +
                           " non indica quante righe di dettaglio stampare per pagina (NumeroDettagli).\n"
                           "Stampa annullata.",
                       win::MB_OK | win::MB_ICONEXCLAMATION);
    return 0;
  }
  // The caller's capacity is the upper limit: 40 rows in the file with a capacity of 30 give 30,
  // while 20 stay 20.
  return std::min(params.NumeroDettagli, capacity);
}
