// The sample chart of accounts shipped with the program (esempi/PDC.TXT in
// the program's share folder): ledgers with their balance-sheet class and
// the kind of their accounts, and the sub-accounts under them, one fixed
// record a line. The names archive loads it on F12, a demonstration
// company at its creation.
//
// A line: columns 1-2 the ledger, 3-8 the number (below 100 a ledger),
// 10-16 the code, 18-49 the description; on a ledger column 69 its class
// (1 balance sheet "P", else income statement "E") and column 71 the kind
// of its accounts (1 sub-accounts, 2 customers, 3 suppliers; blank = 1).
// A line beginning ";" is a comment.
#pragma once

#include <string>
#include <vector>

#include "RecordsAnagrafica.h"

// The shipped file's path ("" when the share folder is not found).
std::string PercorsoPianoDeiContiEsempio();

// The records of the file's lines in file order; false when it cannot be
// opened (nothing shown).
bool LeggiPianoDeiContiEsempio(const std::string& path, std::vector<tag_RecAna>& records);

// What a load wrote: ledgers and the accounts filed under them.
struct PianoCaricato {
  int mastri = 0, conti = 0;
};

// With the data files open: loads the whole file into the names file in one
// transaction, or nothing. An unreadable file says "<path> : Errore di
// apertura."; a number or code already in the names file is named in a
// message and nothing is written; a failed insert is reported by the record
// layer naming the line and rolls everything back. 1 when loaded, with what
// was written in *caricato.
int CaricaPianoDeiContiEsempio(const std::string& path = PercorsoPianoDeiContiEsempio(),
                               PianoCaricato* caricato = nullptr);
