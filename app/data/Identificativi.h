// The identifiers that files for banks and the tax agency carry, checked by
// their published rules: VAT number, fiscal code, postal code, province,
// IBAN, ABI and CAB bank codes and the SIA code. Pure functions on cp1252
// texts, thread-safe; the names edit warns with them, the file writers
// refuse with them.
//
//   const std::string cf = NormalizzaCodice(a.CodiceFiscale());   // "rssmra..." -> "RSSMRA..."
//   if (!CodiceFiscaleValido(cf)) return Rifiuta("codice fiscale");
#pragma once

#include <string>
#include <string_view>

// ---- Normalising ----

// A code as typed made comparable: blanks and zero bytes removed, ASCII
// letters upper-cased; any other byte (an accented letter) kept, so that
// the checks below refuse it.
std::string NormalizzaCodice(std::string_view cp1252);
// A VAT number normalised and without its "IT" prefix.
std::string NormalizzaPartitaIVA(std::string_view cp1252);

// A foreign VAT id as the e-invoice writes it: NormalizzaCodice, dots and
// dashes removed too, and the prefix of the country's VAT ids taken off
// (the ISO code, and "EL" as well for Greece); a Swiss id is always its
// UID, "CHE" and the rest, whether typed with "CHE", "CH" or neither.
// paese is the ISO 3166 code.
std::string NormalizzaIdIVAEstero(std::string_view cp1252, std::string_view paese);

// ---- Taxpayer codes (taken as they are: normalise first) ----

// 11 digits, not all zero, the last the check digit of the first ten
// (Luhn rule: digits in even places doubled, 9 taken off above 9); an "IT"
// prefix is recognised.
bool PartitaIVAValida(std::string_view s);
// A person's code: 6 letters, year, month letter, day (41-71 for women),
// town code, check letter; the digits of year, day and town code may be
// the homocode letters L M N P Q R S T U V.
bool CodiceFiscalePersonaValido(std::string_view s);
// A person's code, or a company's: 11 digits under the VAT number rule.
bool CodiceFiscaleValido(std::string_view s);

// A foreign VAT id of the country paese (ISO 3166), normalised: 2 to 28
// ASCII letters and digits; a Swiss id is its UID, "CHE" and nine digits,
// then MWST, TVA, IVA or TPV when the id carries its VAT suffix.
bool IdIVAEsteroValido(std::string_view s, std::string_view paese);
// The country a VAT id as typed names by its two-letter prefix ("EL" is
// Greece, "GR"); empty when it starts otherwise (digits: an Italian VAT
// number without its "IT").
std::string PaeseIdIVA(std::string_view cp1252);

// ---- Addresses ----

// 5 digits, not 00000.
bool CAPValido(std::string_view s);
// One of the official two-letter codes of the Italian provinces.
bool ProvinciaValida(std::string_view s);

// ---- Bank codes ----

// ISO 13616: country letters, check digits, then the country's account
// number; the whole taken mod 97 gives 1. An Italian IBAN has 27
// characters: "IT", check digits, CIN letter, ABI, CAB and 12-character
// account, the CIN matching the last 22. Blanks are ignored.
bool IBANValido(std::string_view s);
// ABI or CAB: 5 digits, not 00000.
bool CodiceBancaValido(std::string_view s);
// SIA code of a firm: 5 letters or digits, not 00000.
bool SIAValido(std::string_view s);
