// VAT-number and fiscal-code checks. Codes are copied into a local
// zero-padded upper-case buffer first, so no table is ever indexed by an
// unexpected character and no read goes past the caller's text.
#include "CodiceFiscale.h"

#include <cstring>

#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace codice_fiscale {
namespace {

// Checks Italian VAT numbers and fiscal codes held as text. The entry points copy the caller's
// text into a Code, and the helpers read that buffer, never the caller's memory. FormaFiscale
// decides which of the two kinds a code looks like; Valid and ValidPartitaIVA then answer yes or
// no, while Errori and ErroriPartitaIVA answer with error bits. CheckDigit and CheckChar compute
// the expected last character, which the callers compare with the one in the code. Nothing is kept
// from one call to the next.
constexpr const char* kMesi = " ABCDEHLMPRST";
// Weights of the characters in odd places, written as letters: the weight is the letter's distance
// from 'A'. Entry 0 is 'B', so a leading 'A' or '0' counts 1, and entry 1 is 'A', so 'B' or '1'
// counts 0. Digits share the first ten entries.
constexpr const char* kDispari = "BAFHJNPRTVCESULDGIMOQKWZYX";
// Letters that stand for the digits 0 to 9 in a homocode.
constexpr const char* kOmocodia = "LMNPQRSTUV";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// A code read into 17 bytes: its first characters upper-cased, the rest
// zero bytes.
struct Code {
  char c[17] = {};
  size_t len = 0;
  // The cap at 16 leaves c[16] zero, so the buffer is terminated whatever the input. A null text
  // gives length 0 and a buffer of zero bytes.
  Code(const char* text, size_t n) {
    if (!text) return;
    if (n > 16) n = 16;
    // strnlen stops at a zero byte or at n, whichever comes first, so a fixed-width field without
    // a terminator can be passed.
    len = strnlen(text, n);
    for (size_t i = 0; i < len; ++i) {
      char ch = text[i];
      c[i] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
  }
};

// The numbers inside a code, read with the width-bounded converters.
long ReadLong(const char* p, int n) { return gUtil.AtoL_l(p, n); }
double ReadDouble(const char* p, int n) { return gUtil.AtoF_l(p, n); }
// gMath.Range answers 0 for a value inside the limits; this turns that into true.
bool Range(long v, long from, long to) { return gMath.Range(v, from, to) == 0; }

// The office is the eighth to tenth digit: "01234560151" gives "015", so 15, and its serial
// number, the first seven digits, is 123456.
int Ufficio(const Code& k) { return static_cast<int>(ReadLong(k.c + 7, 3)); }
long Seriale(const Code& k) { return ReadLong(k.c, 7); }
bool SerialeFiscale(long s) {
  return Range(s, 1, 273960) || Range(s, 400001, 1072480) || Range(s, 1500001, 1828636) || Range(s, 2000001, 2054095);
}
bool AllDigits(const Code& k, int n) {
  for (int i = 0; i < n; ++i)
    if (!IsDigit(k.c[i])) return false;
  return true;
}

int MaxDay(int month, int year) { return gUtil.MaxDayOfMonthYear(month, year); }

// Month (1..12) of the ninth character, 0 when it is no month letter.
int Mese(const Code& k) {
  // The zero byte needs its own test: strchr also finds the terminator of kMesi, which would
  // answer month 13.
  char m = k.c[8];
  if (m == ' ' || m == '\0') return 0;
  // The blank at the head of kMesi makes the index the month itself: 'A' is at 1, 'H' at 6 and 'T'
  // at 12.
  const char* p = std::strchr(kMesi, m);
  return p ? static_cast<int>(p - kMesi) : 0;
}

// A two-digit number of a personal code; the letters of a homocode count
// as the digits they replace, anything else gives -1.
int DueCifre(const Code& k, int at) {
  int v = 0;
  // Each turn shifts the value one decimal place. With "M5", 'M' is at index 1 of kOmocodia, so v
  // becomes 1 and then 15. The IsUpper test keeps a zero byte from matching the terminator of the
  // table.
  for (int i = at; i < at + 2; ++i) {
    char ch = k.c[i];
    int d;
    if (IsDigit(ch))
      d = ch - '0';
    else if (const char* p = IsUpper(ch) ? std::strchr(kOmocodia, ch) : nullptr)
      d = static_cast<int>(p - kOmocodia);
    else
      return -1;
    v = v * 10 + d;
  }
  return v;
}

// Answers the character expected in the eleventh place, '0' to '9', not its numeric value, so it
// can be compared with the text directly. Numbers up to limit are refused with -1, and the callers
// choose the limit.
int CheckDigit(const Code& k, double limit) {
  if (!IsDigit(k.c[0]) || ReadDouble(k.c, 11) <= limit) return -1;
  if (!AllDigits(k, 11)) return 0;
  // The published rule: the same Luhn sum whatever the office code.
  static const int kLuhn[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
  int sum = 0;
  // The digits are taken in pairs and kLuhn holds the doubled value of the second, less 9 when
  // above 9. For 1234567890 the pairs add 5, 11, 8, 14 and 9, in all 47; the remainder 7 gives the
  // check digit '3'.
  for (int i = 0; i < 10; i += 2) sum += (k.c[i] - '0') + kLuhn[k.c[i + 1] - '0'];
  int last = sum % 10;
  return last == 0 ? '0' : '0' + (10 - last);
}

// The index starts at 0, so even indexes are the odd places that use kDispari; the others count
// the plain place in the alphabet or the digit. A sum of 27 leaves 1 and gives 'B'.
int CheckChar(const Code& k) {
  int sum = 0;
  for (int i = 0; i < 15; ++i) {
    char ch = k.c[i];
    int place;
    if (IsDigit(ch))
      place = ch - '0';
    else if (IsUpper(ch))
      place = ch - 'A';
    else
      return 0;
    sum += (i % 2 == 0) ? kDispari[place] - 'A' : place;
  }
  return 'A' + sum % 26;
}

bool FormaFiscale(const Code& k) {
  char c0 = k.c[0];
  if (IsUpper(c0) || c0 == '8' || c0 == '9') return true;
  int ufficio = Ufficio(k);
  if (Range(ufficio, 150, 246) || Range(ufficio, 300, 767)) return true;
  // An office of 0 says nothing by itself, so the serial number decides; any other office outside
  // the two ranges means a VAT number.
  if (ufficio != 0) return false;
  return SerialeFiscale(Seriale(k));
}

bool ValidPartitaIVA(const Code& k) {
  if (FormaFiscale(k)) return false;
  // AllDigits has to pass before the comparison: for a short text CheckDigit answers 0, which
  // would equal the zero byte in the eleventh place.
  if (ReadDouble(k.c, 11) < 10000 || !AllDigits(k, 11)) return false;
  return k.c[10] == CheckDigit(k, 999999);
}

bool Valid(const Code& k) {
  if (!FormaFiscale(k)) return false;
  if (IsUpper(k.c[0])) {
    int mese = Mese(k);
    int anno = DueCifre(k, 6);
    int giorno = DueCifre(k, 9);
    // A ninth character that is no month letter makes the code invalid.
    if (mese == 0 || anno < 0 || giorno < 0) return false;
    // A woman's day of birth is stored with 40 added: 55 becomes 15. A value from 32 to 40 falls
    // to zero or below and is refused by the next test.
    if (giorno > 31) giorno -= 40;
    if (giorno < 1 || giorno > MaxDay(mese, 1900 + anno)) return false;
    return k.c[15] == CheckChar(k);
  }
  int ufficio = Ufficio(k);
  if (Range(ufficio, 150, 246) || Range(ufficio, 300, 767)) return k.c[10] == CheckDigit(k, 999999);
  // With office 0 these serial numbers are accepted without a check digit, so this test has to
  // stand before the comparison.
  if (ufficio == 0 && Range(Seriale(k), 1, 273960)) return true;
  return k.c[10] == CheckDigit(k, 999999);
}

// The copy rule of CCodiceFiscale: 16 characters after a letter, 11 after a
// digit, nothing after anything else.
Code Copia(const char* text) {
  if (!text) return Code(nullptr, 0);
  char c0 = text[0];
  bool letter = (c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z');
  if (letter) return Code(text, 16);
  if (IsDigit(c0)) return Code(text, 11);
  return Code(nullptr, 0);
}

// The first two faults are collected together, but the check digit is tested only when both are
// absent. Each error constant carries the top bit, so a result with an error is negative.
int ErroriPartitaIVA(const Code& k) {
  int bits = 0;
  if (ReadDouble(k.c, 11) < 10000) bits |= CF_ERR_NUMERO;
  int ufficio = Ufficio(k);
  if (!Range(ufficio, 1, 199)) bits |= CF_ERR_UFFICIO;
  // A character that is not a digit fails the check digit too.
  if (bits == 0 && (!AllDigits(k, 11) || k.c[10] != CheckDigit(k, 99999))) bits |= CF_ERR_CHECK_PIVA;
  return bits;
}

// Stops at the first fault found, in the order letters, month, day, check character, so the answer
// holds a single error.
int Errori(const Code& k) {
  if (k.len == 0) return CF_ERR_VUOTO;
  if (k.len == 16) {
    for (int i = 0; i < 6; ++i)
      if (!IsUpper(k.c[i])) return CF_ERR_LETTERE;
    int mese = Mese(k);
    if (mese == 0) return CF_ERR_MESE;
    int anno = DueCifre(k, 6);
    int giorno = DueCifre(k, 9);
    if (anno < 0 || giorno < 0) return CF_ERR_GIORNO;
    if (giorno > 31) giorno -= 40;
    // The limit of February rests on the two-digit year alone: 80 is divisible by 4 and allows day
    // 29, 81 stops at 28, and 00 counts as a leap year.
    int max = 31;
    if (mese == 4 || mese == 6 || mese == 9 || mese == 11)
      max = 30;
    else if (mese == 2)
      max = (anno % 4 == 0) ? 29 : 28;
    if (giorno < 1 || giorno > max) return CF_ERR_GIORNO;
    return k.c[15] == CheckChar(k) ? 0 : CF_ERR_CHECK_CF;
  }
  if (k.len == 11) {
    int ufficio = Ufficio(k);
    if (ufficio == 0 && Range(Seriale(k), 1, 273960)) return 0;
    return k.c[10] == CheckDigit(k, 99999) ? 0 : CF_ERR_CHECK_CF;
  }
  return CF_ERR_LUNGHEZZA;
}

}  // namespace
}  // namespace codice_fiscale

int IsCodiceFiscale(const char* code, size_t n) {
  return codice_fiscale::FormaFiscale(codice_fiscale::Code(code, n)) ? 1 : 0;
}
int IsCodiceFiscale(const char* code) { return IsCodiceFiscale(code, 16); }
int IsValidPartitaIVA(const char* code, size_t n) {
  return codice_fiscale::ValidPartitaIVA(codice_fiscale::Code(code, n)) ? 1 : 0;
}
int IsValidPartitaIVA(const char* code) { return IsValidPartitaIVA(code, 16); }
int IsValidCodiceFiscale(const char* code, size_t n) {
  return codice_fiscale::Valid(codice_fiscale::Code(code, n)) ? 1 : 0;
}
int IsValidCodiceFiscale(const char* code) { return IsValidCodiceFiscale(code, 16); }
int IsValidCodiceFiscalePerTipo(const char* code, size_t n) {
  codice_fiscale::Code k(code, n);
  return (codice_fiscale::FormaFiscale(k) ? codice_fiscale::Valid(k) : codice_fiscale::ValidPartitaIVA(k)) ? 1 : 0;
}
int IsValidCodiceFiscalePerTipo(const char* code) { return IsValidCodiceFiscalePerTipo(code, 16); }
int IsValidCodiceFiscaleOrPartitaIVA(const char* code, size_t n) {
  codice_fiscale::Code k(code, n);
  // Valid refuses what FormaFiscale rejects and ValidPartitaIVA refuses what it accepts, so at
  // most one can say yes and the answer is the same as that of IsValidCodiceFiscalePerTipo.
  return (codice_fiscale::Valid(k) || codice_fiscale::ValidPartitaIVA(k)) ? 1 : 0;
}
int IsValidCodiceFiscaleOrPartitaIVA(const char* code) { return IsValidCodiceFiscaleOrPartitaIVA(code, 16); }
int CalcCheckDigitPartitaIVA(const char* code) {
  return codice_fiscale::CheckDigit(codice_fiscale::Code(code, 11), 999999);
}
int CalcCheckCharCodiceFiscale(const char* code) { return codice_fiscale::CheckChar(codice_fiscale::Code(code, 15)); }

int CCodiceFiscale::Check(const char* code) const {
  codice_fiscale::Code k = codice_fiscale::Copia(code);
  if (k.len == 0) return CF_ERR_VUOTO;
  if (k.len != 11 && k.len != 16) return CF_ERR_LUNGHEZZA;
  int kind;
  char c0 = k.c[0];
  if (codice_fiscale::IsUpper(c0))
    kind = CF_CODICE_FISCALE | CF_PERSONA_FISICA;
  else if (c0 == '8' || c0 == '9')
    kind = CF_CODICE_FISCALE;
  else {
    int ufficio = codice_fiscale::Ufficio(k);
    if (codice_fiscale::Range(ufficio, 151, 245) || codice_fiscale::Range(ufficio, 301, 766))
      kind = CF_CODICE_FISCALE;
    else if (ufficio != 0)
      kind = CF_PARTITA_IVA;
    else
      kind = codice_fiscale::SerialeFiscale(codice_fiscale::Seriale(k)) ? CF_CODICE_FISCALE : CF_PARTITA_IVA;
  }
  // The kind bits stay in the result beside the errors, so a caller must test bits rather than
  // compare the word with a kind.
  return kind | (kind == CF_PARTITA_IVA ? codice_fiscale::ErroriPartitaIVA(k) : codice_fiscale::Errori(k));
}

int CCodiceFiscale::CheckPartitaIVA(const char* code) const {
  codice_fiscale::Code k = codice_fiscale::Copia(code);
  if (k.len == 0) return CF_ERR_VUOTO;
  return codice_fiscale::ErroriPartitaIVA(k);
}

int CCodiceFiscale::CheckCodiceFiscale(const char* code) const {
  return codice_fiscale::Errori(codice_fiscale::Copia(code));
}
int CCodiceFiscale::CalcCheckDigit(const char* code) const {
  return codice_fiscale::CheckDigit(codice_fiscale::Copia(code), 99999);
}
int CCodiceFiscale::CalcCheckChar(const char* code) const {
  return codice_fiscale::CheckChar(codice_fiscale::Copia(code));
}
