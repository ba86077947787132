// The data-file checker that every scenario test runs at its end. It walks
// the open data files of the company and year (after ApriTuttiIFile) and
// lists every broken invariant, one line each; an empty list means sound.
// Each area keeps its invariants in a file of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Problems = std::vector<std::string>;

// Every check below, in order.
Problems CheckDataFiles();

// Every open data file whole: its rows, index entries and counts agree.
void CheckFilesWhole(Problems& out);
// Areas: stock totals against their movements; orders, documents and their
// totals; accounting rows, ledger totals and VAT; references to records
// that do not exist.
void CheckStock(Problems& out);
void CheckDocuments(Problems& out);
// Part of CheckDocuments: sales invoices, their due dates and counters.
void CheckFattureVendita(Problems& out);
void CheckAccounting(Problems& out);
// Part of CheckAccounting: the balances after a closing and its file.
void CheckChiusura(Problems& out);
// Part of CheckAccounting: posted marks of invoices and payments against
// their movements, one bank-receipt movement per due date.
void CheckPostings(Problems& out);
// Part of CheckAccounting: per customer and per supplier, what its
// invoices (due dates) ask less what was paid against its account.
void CheckResidui(Problems& out);
// VAT progressives: no empty record; every slot with amounts equal to
// the registers of its month or quarter.
void CheckVat(Problems& out);
void CheckOrphans(Problems& out);

// The stock on hand of an article (cliente 0: all its movements) or of one
// article/customer link, replayed from the raw movements dated up to finoA.
double GiacenzaDaMovimenti(int32_t articolo, int32_t cliente, double finoA);

// For a test: EXPECT_DATA_SOUND() at the end of every scenario.
#define EXPECT_DATA_SOUND() EXPECT_EQ(::testing::PrintToString(CheckDataFiles()), "{}")
