// What a new company starts with: the standard warehouse causals and the
// invoicing parameters pointing at them, the transport causals the
// delivery notes propose, the provinces, the nations, the
// VAT rates and exemptions in force (a reverse-charge one among them),
// the accounting causals of the postings with their e-invoice document
// types, the usual payment types, and the accounting parameters set to
// the accounts of the sample chart of accounts (which the names archive
// loads on F12). Nothing already there is replaced.
#pragma once

#include "RecordsTabelle.h"

// With all data files open; 1 on success, 0 after the error was shown.
int ImpostaDatiIniziali();

// What the demonstration company has besides: the sample chart of
// accounts with the bank account's IBAN, a bank and the firm's SIA code,
// two customers, a supplier, a stock category and three articles. With
// all data files open, on an empty names file; 1 on success.
int ImpostaDatiDimostrativi();

// The demonstration company's own data in its company record: address,
// VAT number and fiscal code, tax regime.
void ImpostaAziendaDimostrativa(tag_TabD1& d1);

// Numbers of the sample chart and of the demonstration names.
namespace dimostrativa {
constexpr int32_t kMastroIVA = 5, kIVAVendite = 501, kIVAAcquisti = 502, kIVASplitPayment = 503;
constexpr int32_t kEffettiAttivi = 301, kCassa = 401, kBanca = 402, kVendite = 1001, kAcquisti = 1101;
constexpr int32_t kSpeseIncasso = 1005;
constexpr int32_t kMastroClienti = 2, kMastroFornitori = 6;
constexpr int32_t kClienteSocieta = 10001, kClientePrivato = 10002, kFornitore = 20001;
}  // namespace dimostrativa
