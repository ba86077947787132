// The shared routines: prompts through the message-box service, number
// formatting with Italian separators, fixed-width field helpers.
#include "CommonRoutines.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "Cp1252.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RecordBytes.h"
#include "ZEFUtil.h"

using namespace win;

namespace orv {
// Formats numbers, discounts and amounts as text, and fills, tests and compacts character fields
// of fixed length. FormatNumber lays out the digits; the FormatNumberStr family runs it on a local
// buffer and returns a string, and TestoImporto and TestoMargine build message text on that. Its
// compact form passes through CompactBlanks and then TrimTrailingBlanks. Both CopyStrToField
// overloads end in CopyToField, which stops at a NUL or at the field's length and fills the rest
// with zeros, so text as long as the field leaves no terminator.
void CopyToField(char* field, std::string_view text, size_t n) {
  size_t len = 0;
  while (len < n && len < text.size() && text[len] != '\0') ++len;
  std::memcpy(field, text.data(), len);
  std::memset(field + len, 0, n - len);
}
}  // namespace orv

const char* FileErrorCauseText(int cause) {
  // The causes of a failed file operation, said in Italian (cp1252).
  static const char* const kTexts[] = {
      "Nessun errore.",
      "Errore non specificato.",
      "Il file non è stato trovato."_cp,
      "Il percorso del file non è valido, in tutto o in parte."_cp,
      "Troppi file aperti.",
      "Accesso al file non permesso.",
      "Riferimento al file non valido.",
      "La cartella di lavoro non si può cancellare.",
      "Nella cartella non ci sono altri elementi.",
      "Errore nello spostamento all'interno del file.",
      "Errore del disco.",
      "Il file è bloccato da un altro programma."_cp,
      "Una parte del file è già bloccata."_cp,
      "Il disco è pieno."_cp,
      "Fine del file raggiunta.",
  };
  // Valid causes are 1 to 14, the last index of the table; anything else gets the first text
  // instead of reading outside the array.
  if (cause < 1 || cause > 14) return kTexts[0];
  return kTexts[cause];
}

// Pending events are handled inside this call, so their handlers can change state the calling loop
// is using. Without an application object nothing happens.
void PumpMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

std::string FormatStr(const char* format, ...) {
  if (!format) return std::string();
  va_list args;
  va_start(args, format);
  std::string s = FormatV(format, args);
  va_end(args);
  return s;
}

std::string FormatSconti(double sconto1, double sconto2, double sconto3) {
  std::string s;
  for (double v : {sconto1, sconto2, sconto3}) {
    // Zero discounts leave no trace, not even a plus sign: 10, 0 and 5 give "10+5".
    if (v == 0) continue;
    if (!s.empty()) s += "+";
    s += Format("%.0lf", v);
  }
  return s;
}

void AppendEditModeText(std::string& caption, int mode) {
  switch (mode) {
    case EDIT_INSERIMENTO:
      caption += "Inserimento";
      break;
    case EDIT_MODIFICA:
      caption += "Modifica";
      break;
    case EDIT_CANCELLAZIONE:
      caption += "Cancellazione";
      break;
    default:
      break;
  }
}

// Fills the field from right to left out of a 30-character printed image: 1234.5 in width 10 with
// 2 decimals gives "  1.234,50". Decimals are cut from the six printed places, not rounded, so
// 1.999 with 2 decimals shows 1,99. Without a terminating flag no NUL is written.
char* FormatNumber(double value, char* field, int width, int decimals, int flags) {
  if (!field || width <= 0) return field;
  // Infinities print no digits: like a value that is not a number, 0.
  if (!std::isfinite(value)) value = 0;
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  std::memset(field, ' ', static_cast<size_t>(width));

  // The 30-character work text: sign and integer part right-aligned in
  // 0..22, the point at 23, six decimals at 24..29.
  char work[31];
  if (value != 0) {
    char wide[400];
    int n = win::FormatInto(wide, sizeof wide, (flags & FN_ZERI) ? "%030.6lf" : "%30.6lf", value);
    // A number beyond 23 integer digits keeps its least significant ones.
    std::memcpy(work, wide + (n > 30 ? n - 30 : 0), 30);
  } else {
    // Zero gets its own image, blank unless a flag asks for digits, and no comma is written for it
    // further down.
    std::memset(work, (flags & FN_ZERI) ? '0' : ' ', 30);
    if (flags & FN_ZERO_UNITA) work[22] = '0';
  }
  work[30] = '\0';

  for (int d = 0; d < decimals; ++d) {
    int at = width - decimals + d;
    if (at >= 0) field[at] = work[24 + d];
  }
  int pos = decimals > 0 ? width - decimals - 1 : width - 1;
  if (decimals > 0) {
    if (value != 0 && pos >= 0) field[pos] = ',';
    --pos;
  }
  const bool separators = !(flags & (FN_NO_SEPARATORI | FN_NO_SEPARATORI2));
  for (int k = 22; k >= 0 && pos >= 0; --k) {
    field[pos--] = work[k];
    // The point goes in after three digits only when another digit follows, so 123 gets none and
    // -123 does not turn into -.123.
    if (separators && (22 - k) % 3 == 2 && k > 0 && pos >= 0 && work[k - 1] >= '0' && work[k - 1] <= '9')
      field[pos--] = '.';
  }

  if (flags & (FN_TERMINA | FN_SINISTRA)) field[width] = '\0';
  if (flags & FN_SINISTRA) {
    // A point in the first byte has no digit to its left; as a blank it is skipped with the
    // padding.
    if (field[0] == '.') field[0] = ' ';
    int skip = 0;
    while (skip < width && field[skip] == ' ') ++skip;
    // The extra byte moves the NUL at field[width] along with the text.
    std::memmove(field, field + skip, static_cast<size_t>(width - skip) + 1);
  }
  if (flags & FN_COMPATTO) {
    // The source must be a copy because CompactBlanks writes a leading blank before it reads. It
    // can produce width + 2 characters and a NUL, hence the width + 3 bytes cleared here.
    std::string copy(field, static_cast<size_t>(width));
    std::memset(field, 0, static_cast<size_t>(width) + 3);
    CompactBlanks(copy.c_str(), field, width);
    TrimTrailingBlanks(field);
  }
  return field;
}

std::string TestoImporto(double importo) {
  // FormatNumber shows zero without comma and decimals, so amounts below half a cent are answered
  // here.
  if (std::fabs(importo) < 0.005) return "0,00";
  std::string t = FormatNumberStr(importo, 15, 2, FN_COMPATTO | FN_ZERO_UNITA);
  t.erase(0, t.find_first_not_of(' '));
  return t;
}

std::string FormatNumberStr(double value, int width, int decimals, int flags) {
  // The zeroed buffer ends the text when no flag does, and gives an empty string for a width of
  // zero or less.
  char buffer[128] = {};
  // The work buffer bounds the width (compact form needs width + 3).
  if (width > 124) width = 124;
  FormatNumber(value, buffer, width, decimals, flags);
  buffer[127] = '\0';
  return std::string(buffer);
}
std::string FormatNumberStrShort(int16_t value, int width, int decimals, int flags) {
  return FormatNumberStr(static_cast<double>(value), width, decimals, flags);
}
std::string FormatNumberStrInt(int value, int width, int decimals, int flags) {
  return FormatNumberStr(static_cast<double>(value), width, decimals, flags);
}
std::string TestoMargine(double importo, double costo) {
  const int flags = FN_SINISTRA | FN_ZERO_UNITA;
  // The percentage is the markup on cost: 150 over a cost of 100 gives "(50,00 : 50,00%)". A zero
  // cost must not reach the division.
  const std::string percento = costo == 0 ? "---" : FormatNumberStr((importo / costo - 1) * 100, 15, 2, flags);
  return "(" + FormatNumberStr(importo - costo, 15, 2, flags) + " : " + percento + "%)";
}

std::string FormatNumberStrLong(int32_t value, int width, int decimals, int flags) {
  return FormatNumberStr(static_cast<double>(value), width, decimals, flags);
}

// Reduces each run of blanks to one, counts NULs as blanks and frames the text with a blank on
// both sides: "a  b" becomes " a b ". The target needs up to length + 3 bytes.
void CompactBlanks(const char* source, char* target, int length) {
  int j = 0;
  target[j++] = ' ';
  bool blank = true;
  for (int i = 0; i < length; ++i) {
    char c = source[i] == '\0' ? ' ' : source[i];
    if (c == ' ') {
      if (!blank) target[j++] = ' ';
      blank = true;
    } else {
      target[j++] = c;
      blank = false;
    }
  }
  if (!blank) target[j++] = ' ';
  target[j] = '\0';
}

void TrimTrailingBlanks(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// The text may itself be an unterminated field, since strnlen reads at most length bytes. A null
// text zeroes the field.
void CopyStrToField(char* field, const char* text, int length) {
  if (length <= 0) return;
  orv::CopyToField(field,
                   text ? std::string_view(text, strnlen(text, static_cast<size_t>(length))) : std::string_view(),
                   static_cast<size_t>(length));
}

void CopyStrToField(char* field, const std::string& text, int length) {
  if (length <= 0) return;
  orv::CopyToField(field, text, static_cast<size_t>(length));
}

int IsBlankField(const char* field, int length) {
  for (int i = 0; i < length; ++i) {
    char c = field[i];
    if (c != ' ' && c != '\t' && c != '\0') return 0;
  }
  return 1;
}

// Stricter than IsBlankField: a field filled with spaces is blank but not null. The pickers use
// this test to decide whether a key was given.
int IsNullField(const void* field, int length) {
  const unsigned char* p = static_cast<const unsigned char*>(field);
  for (int i = 0; i < length; ++i)
    if (p[i] != 0) return 0;
  return 1;
}

void SetBitFlag(int32_t& flags, int32_t bits, int on) {
  if (on)
    flags |= bits;
  else
    flags &= ~bits;
}

int StartsWith(const char* text, const char* prefix) {
  if (!text || !prefix) return 0;
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0 ? 1 : 0;
}
