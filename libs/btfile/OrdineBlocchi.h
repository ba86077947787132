// The one order in which a transaction takes the records it shares with
// other workstations (counters, order headers, articles, new movement
// numbers, account totals): on a server root two saves that take them in
// the same order wait for each other instead of deadlocking. The record
// layer says the rank of each file (app/data/RanghiBlocchi.h); the check
// below, switched on by the test programs, stops a transaction that takes
// a record of a lower rank after one of a higher rank, so a save that
// breaks the order fails in the tests and not on a busy day.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct tag_BTRVFilePrm;

// How a record is taken: a locked read, the insert of a new number (the
// number is held until the end, as a lock), a file's turn, or a rewrite
// or deletion (the server locks the record it changes).
enum class BtPresa { LetturaBloccata, NuovoNumero, Turno, Scrittura };

// The rank of a file for a way of taking its records (0: not in the order)
// and how many bytes at the start of its record name the record.
struct BtRango {
  int rango = 0;
  size_t identita = 0;
};
using BtRangoDi = BtRango (*)(const tag_BTRVFilePrm* prm, BtPresa presa);

// Installed once by the record layer.
void SetRanghiBlocchi(BtRangoDi rango);

// Called with a description of the two records when a transaction takes a
// record of a lower rank after a higher one; empty (the default) turns the
// check off. The test programs install one that fails. Answers the one
// installed before.
std::function<void(const std::string&)> SetControlloOrdineBlocchi(std::function<void(const std::string&)> violazione);

namespace bt_ordine {
// For ZEFBtFile: a record taken inside the transaction (the file's
// descriptor and its name, the record and length of the record named; none
// for a turn), and the end of a transaction.
void Presa(const tag_BTRVFilePrm* prm, const char* file, BtPresa presa, const void* record, uint32_t length);
// A record the transaction holds under a new name: a held record rewritten
// under another key.
void Tenuto(const tag_BTRVFilePrm* prm, const char* file, const void* record, uint32_t length);
void FineTransazione();
}  // namespace bt_ordine
