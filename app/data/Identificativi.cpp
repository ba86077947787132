// The identifier checks.
#include "Identificativi.h"

#include <algorithm>
#include <cstring>

namespace {

bool IdCifra(char c) { return c >= '0' && c <= '9'; }
bool IdLettera(char c) { return c >= 'A' && c <= 'Z'; }

bool IdSoloCifre(std::string_view s, size_t n) { return s.size() == n && std::all_of(s.begin(), s.end(), IdCifra); }

// Values of the characters in odd places (1st, 3rd ...) of the fiscal-code
// and CIN checks: the same for a digit and the letter of the same rank.
constexpr int kIdDispari[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// The check letter of a text of digits and capitals.
char IdLetteraDiControllo(std::string_view s) {
  int somma = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const int k = IdCifra(s[i]) ? s[i] - '0' : s[i] - 'A';
    somma += i % 2 == 0 ? kIdDispari[k] : k;
  }
  return static_cast<char>('A' + somma % 26);
}

// A digit of a person's code, or the homocode letter standing for it; -1
// for anything else.
int IdCifraOmocodia(char c) {
  if (IdCifra(c)) return c - '0';
  static constexpr const char* kOmocodia = "LMNPQRSTUV";
  const char* p = IdLettera(c) ? std::strchr(kOmocodia, c) : nullptr;
  return p ? static_cast<int>(p - kOmocodia) : -1;
}

constexpr const char* kIdProvince[] = {
    "AG", "AL", "AN", "AO", "AP", "AQ", "AR", "AT", "AV", "BA", "BG", "BI", "BL", "BN", "BO", "BR", "BS", "BT",
    "BZ", "CA", "CB", "CE", "CH", "CL", "CN", "CO", "CR", "CS", "CT", "CZ", "EN", "FC", "FE", "FG", "FI", "FM",
    "FR", "GE", "GO", "GR", "IM", "IS", "KR", "LC", "LE", "LI", "LO", "LT", "LU", "MB", "MC", "ME", "MI", "MN",
    "MO", "MS", "MT", "NA", "NO", "NU", "OR", "PA", "PC", "PD", "PE", "PG", "PI", "PN", "PO", "PR", "PT", "PU",
    "PV", "PZ", "RA", "RC", "RE", "RG", "RI", "RM", "RN", "RO", "SA", "SI", "SO", "SP", "SR", "SS", "SU", "SV",
    "TA", "TE", "TN", "TO", "TP", "TR", "TS", "TV", "UD", "VA", "VB", "VC", "VE", "VI", "VR", "VT", "VV",
};

}  // namespace

std::string NormalizzaCodice(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\0' || c == '\t') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

std::string NormalizzaPartitaIVA(std::string_view s) {
  std::string out = NormalizzaCodice(s);
  if (out.size() == 13 && out.compare(0, 2, "IT") == 0) out.erase(0, 2);
  return out;
}

bool PartitaIVAValida(std::string_view s) {
  if (s.size() == 13 && s.substr(0, 2) == "IT") s.remove_prefix(2);
  if (!IdSoloCifre(s, 11) || s == "00000000000") return false;
  int somma = 0;
  for (size_t i = 0; i < 10; ++i) {
    int d = s[i] - '0';
    if (i % 2 == 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    somma += d;
  }
  return s[10] - '0' == (10 - somma % 10) % 10;
}

bool CodiceFiscalePersonaValido(std::string_view s) {
  if (s.size() != 16) return false;
  for (size_t i : {0, 1, 2, 3, 4, 5, 8, 11, 15})
    if (!IdLettera(s[i])) return false;
  for (size_t i : {6, 7, 9, 10, 12, 13, 14})
    if (IdCifraOmocodia(s[i]) < 0) return false;
  static constexpr const char* kMesi = "ABCDEHLMPRST";
  const char* mese = std::strchr(kMesi, s[8]);
  if (!mese || s[8] == '\0') return false;
  static const int kGiorni[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int giorno = IdCifraOmocodia(s[9]) * 10 + IdCifraOmocodia(s[10]);
  if (giorno > 40) giorno -= 40;
  if (giorno < 1 || giorno > kGiorni[mese - kMesi]) return false;
  return s[15] == IdLetteraDiControllo(s.substr(0, 15));
}

bool CodiceFiscaleValido(std::string_view s) {
  return s.size() == 11 ? PartitaIVAValida(s) : CodiceFiscalePersonaValido(s);
}

bool CAPValido(std::string_view s) { return IdSoloCifre(s, 5) && s != "00000"; }

std::string NormalizzaIdIVAEstero(std::string_view cp1252, std::string_view paese) {
  std::string s;
  for (char c : NormalizzaCodice(cp1252))
    if (c != '.' && c != '-') s += c;
  // Greece's VAT ids carry "EL"; its ISO code "GR" is typed for it too
  // (the ids are all digits, so neither is part of one).
  auto togli = [&s](std::string_view prefisso) {
    if (prefisso.empty() || s.rfind(prefisso, 0) != 0) return false;
    s.erase(0, prefisso.size());
    return true;
  };
  if (paese == "CH" && !s.empty()) {
    // A Swiss id has one form however it is typed: its UID, "CHE" and
    // the digits, whether "CHE", "CH" or nothing came before them.
    if (!togli("CHE")) togli("CH");
    return "CHE" + s;
  }
  if (!(paese == "GR" && togli("EL"))) togli(paese);
  return s;
}

bool IdIVAEsteroValido(std::string_view s, std::string_view paese) {
  if (s.size() < 2 || s.size() > 28 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return IdCifra(c) || IdLettera(c); }))
    return false;
  if (paese != "CH") return true;
  // A Swiss UID: CHE, nine digits, and the VAT register's suffix in one of
  // the four languages when given.
  const std::string_view suffisso = s.substr(std::min<size_t>(s.size(), 12));
  return s.size() >= 12 && s.substr(0, 3) == "CHE" && std::all_of(s.begin() + 3, s.begin() + 12, IdCifra) &&
         (suffisso.empty() || suffisso == "MWST" || suffisso == "TVA" || suffisso == "IVA" || suffisso == "TPV");
}

std::string PaeseIdIVA(std::string_view cp1252) {
  const std::string s = NormalizzaCodice(cp1252);
  if (s.size() < 2 || !IdLettera(s[0]) || !IdLettera(s[1])) return "";
  const std::string prefisso = s.substr(0, 2);
  return prefisso == "EL" ? "GR" : prefisso;
}

bool ProvinciaValida(std::string_view s) {
  return std::any_of(std::begin(kIdProvince), std::end(kIdProvince), [&](const char* p) { return s == p; });
}

bool IBANValido(std::string_view testo) {
  std::string s;
  for (char c : testo)
    if (c != ' ') s += c;
  if (s.size() < 15 || s.size() > 34 || !IdLettera(s[0]) || !IdLettera(s[1]) || !IdCifra(s[2]) || !IdCifra(s[3]))
    return false;
  int resto = 0;
  const std::string ruotato = s.substr(4) + s.substr(0, 4);
  for (char c : ruotato) {
    if (IdCifra(c))
      resto = (resto * 10 + (c - '0')) % 97;
    else if (IdLettera(c))
      resto = (resto * 100 + (c - 'A' + 10)) % 97;
    else
      return false;
  }
  if (resto != 1) return false;
  if (s.compare(0, 2, "IT") != 0) return true;
  if (s.size() != 27 || !IdLettera(s[4]) || !IdSoloCifre(std::string_view(s).substr(5, 10), 10)) return false;
  return s[4] == IdLetteraDiControllo(std::string_view(s).substr(5, 22));
}

bool CodiceBancaValido(std::string_view s) { return IdSoloCifre(s, 5) && s != "00000"; }

bool SIAValido(std::string_view s) {
  return s.size() == 5 && s != "00000" &&
         std::all_of(s.begin(), s.end(), [](char c) { return IdCifra(c) || IdLettera(c); });
}
