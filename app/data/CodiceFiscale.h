// Checks of the Italian taxpayer identifiers: the VAT number (11 digits)
// and the fiscal code (16 characters for a person, 11 digits for an
// entity). Free yes/no routines, and CCodiceFiscale, which classifies a
// code into a word of kind and error bits. Pure functions, thread-safe.
#pragma once

#include <cstddef>

// The free routines read a terminated text, or a fixed-width field of n
// characters (not terminated); missing characters count as zero bytes.
// Letters are taken in either case.
int IsCodiceFiscale(const char* code);
int IsCodiceFiscale(const char* code, size_t n);
int IsValidPartitaIVA(const char* code);
int IsValidPartitaIVA(const char* code, size_t n);
int IsValidCodiceFiscale(const char* code);
int IsValidCodiceFiscale(const char* code, size_t n);
int IsValidCodiceFiscalePerTipo(const char* code);
int IsValidCodiceFiscalePerTipo(const char* code, size_t n);
int IsValidCodiceFiscaleOrPartitaIVA(const char* code);
int IsValidCodiceFiscaleOrPartitaIVA(const char* code, size_t n);
// The check character of an 11-digit code; -1 when the first character is
// not a digit or the number is not above 999999; 0 when a character is not
// a digit.
int CalcCheckDigitPartitaIVA(const char* code);
// The check letter of a personal code from its first 15 characters; 0 when
// one of them is neither a letter nor a digit.
int CalcCheckCharCodiceFiscale(const char* code);

// Result bits of CCodiceFiscale.
constexpr int CF_PARTITA_IVA = 0x00000001;
constexpr int CF_CODICE_FISCALE = 0x00000002;
constexpr int CF_PERSONA_FISICA = 0x00000004;
constexpr int CF_ERR_TIPO = static_cast<int>(0x80001000u);
constexpr int CF_ERR_VUOTO = static_cast<int>(0x80002000u);
constexpr int CF_ERR_LUNGHEZZA = static_cast<int>(0x80004000u);
constexpr int CF_ERR_CHECK_PIVA = static_cast<int>(0x80008000u);
constexpr int CF_ERR_CHECK_CF = static_cast<int>(0x80010000u);
constexpr int CF_ERR_UFFICIO = static_cast<int>(0x80020000u);
constexpr int CF_ERR_NUMERO = static_cast<int>(0x80040000u);
constexpr int CF_ERR_LETTERE = static_cast<int>(0x80080000u);
constexpr int CF_ERR_MESE = static_cast<int>(0x80200000u);
constexpr int CF_ERR_GIORNO = static_cast<int>(0x80400000u);

class CCodiceFiscale {
 public:
  // Each member takes a terminated text; at most 16 characters are taken
  // when it begins with a letter, 11 when it begins with a digit.
  int Check(const char* code) const;
  int CheckPartitaIVA(const char* code) const;
  int CheckCodiceFiscale(const char* code) const;
  int CalcCheckDigit(const char* code) const;
  int CalcCheckChar(const char* code) const;
};
