// Routines every dialog and report of the program shares: the message
// pump of long loops, numbers written into fixed-width fields with Italian
// separators, and the copy and tests of fixed-width record fields (the
// standard questions are the dialogs', in MessaggiStandard.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Cp1252.h"
#include "SystemPath.h"

// Edit-dialog modes (m_nModo).
constexpr int EDIT_INSERIMENTO = 0;
constexpr int EDIT_MODIFICA = 1;
constexpr int EDIT_CANCELLAZIONE = 2;

// Flags of FormatNumber.
constexpr int FN_NO_SEPARATORI = 0x01;   // no thousands separators
constexpr int FN_ZERI = 0x02;            // leading zeros instead of blanks
constexpr int FN_COMPATTO = 0x04;        // one leading blank, terminated
constexpr int FN_NO_SEPARATORI2 = 0x10;  // no thousands separators
constexpr int FN_ZERO_UNITA = 0x20;      // the value 0 shows a "0"
constexpr int FN_TERMINA = 0x40;         // terminate after the field
constexpr int FN_SINISTRA = 0x80;        // terminate and left-align

// The English text of a file-exception cause.
const char* FileErrorCauseText(int cause);

// Keeps the user interface alive inside long loops.
void PumpMessages();

// Text builders.
std::string FormatStr(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatSconti(double sconto1, double sconto2, double sconto3);
void AppendEditModeText(std::string& caption, int mode);

// Numbers into fixed-width fields. The field holds width characters; with
// FN_TERMINA or FN_SINISTRA one more byte, with FN_COMPATTO width + 3.
char* FormatNumber(double value, char* field, int width, int decimals, int flags);
std::string FormatNumberStr(double value, int width, int decimals, int flags);
std::string FormatNumberStrShort(int16_t value, int width, int decimals, int flags);
std::string FormatNumberStrInt(int value, int width, int decimals, int flags);
std::string FormatNumberStrLong(int32_t value, int width, int decimals, int flags);
// An amount in a message, Italian style with two decimals: "1.000,00",
// "0,00" for nothing.
std::string TestoImporto(double importo);
// The margin of a line over its cost: "(margin : percent%)", Italian
// numbers; no cost: "(margin : ---%)".
std::string TestoMargine(double importo, double costo);

// Fixed-width fields.
void CompactBlanks(const char* source, char* target, int length);
void TrimTrailingBlanks(char* text);
void CopyStrToField(char* field, const char* text, int length);
void CopyStrToField(char* field, const std::string& text, int length);
int IsBlankField(const char* field, int length);
int IsNullField(const void* field, int length);
void SetBitFlag(int32_t& flags, int32_t bits, int on);
int StartsWith(const char* text, const char* prefix);
