// Reads of the names for the combos and the exports: the branches of a name.
#pragma once

#include <cstdint>
#include <vector>

#include "RecordsAnagrafica.h"

// The branches of the name `numero` in branch order into filiali. The
// engine reports a failed read with where; the answer is 0 when the
// branches were read to their end, else the status of the read that failed.
int LeggiFiliali(int32_t numero, std::vector<tag_FIL>* filiali, const char* where = nullptr);
