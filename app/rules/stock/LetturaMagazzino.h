// Reads of the stock files for the lists, combos and edits: the warehouse
// causals, the customers linked to an article and the rows of a movement.
#pragma once

#include <cstdint>
#include <vector>

#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"

// Every warehouse causal in code order; a failed read is reported by the
// engine and ends the list.
std::vector<tag_CMA> CausaliMagazzino();

// The article/customer links of `articolo` in customer order into
// collegamenti; a failed read is reported by the engine. 0 when read to
// their end, else the status of the read that failed.
int LeggiCollegamentiArticolo(int32_t articolo, std::vector<tag_ARC>* collegamenti);

// How many rows the stock movement `numero` has stored; 0 also after a
// read error.
int ContaRigheMovimento(int32_t numero);
