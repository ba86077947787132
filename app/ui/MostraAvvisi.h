// What the engine, the data files and the rules have to say, shown by the
// dialogs: each notice as the message box of its kind (one table, Box in
// MostraAvvisi.cpp: refusals with the stop icon, warnings with the
// exclamation, notes with the information icon, plain messages with none,
// questions Yes/No).
#pragma once

#include <vector>

#include "Avvisi.h"

// Shows the notice; true when the clerk answered Yes. A notice of the
// engine with no text of its own says the engine's message of its
// operation and status; an empty notice shows nothing.
bool MostraAvviso(const Avviso& avviso);

// Shows each notice in order.
void MostraAvvisi(const std::vector<Avviso>& avvisi);

// The notices (questions aside, and those of the transaction's own begin,
// end and abort) shown while a transaction was open, since the last call:
// a box in the middle of a transaction holds its records locked while it
// waits, and tells of a failure the routine then reports again. The test
// programs fail a test that leaves one.
std::vector<Avviso> PrendiAvvisiInTransazione();
