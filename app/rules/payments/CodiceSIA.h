// The firm's SIA code of the bank-receipt flows, kept in the tables file.
#pragma once

#include <string>

#include "RecordsTabelle.h"

// The code of letto (the record as the window read it) changed to nuovo,
// through the record layer's merge onto the record as stored: a code
// another workstation stored meanwhile refuses the save with the merge's
// text (said by the record layer). True when stored; letto then holds the
// record as stored.
bool MemorizzaCodiceSIA(tag_TabSIA* letto, const std::string& nuovo);

// The code as stored, read silently into *codice: the engine's status
// (B_KEY_VALUE_NOT_FOUND when none is stored).
int LeggiCodiceSIA(std::string* codice);
