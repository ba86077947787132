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
// operation and status; an empty notice shows nothing. Anything but a
// question said inside a transaction is shown once the transaction ended
// (a box in the middle would hold its records while it waits).
bool MostraAvviso(const Avviso& avviso);

// Shows each notice in order.
void MostraAvvisi(const std::vector<Avviso>& avvisi);

// The boxes shown so far with the engine's own text of an operation and
// status (not what became of the clerk's work).
int MessaggiTecniciMostrati();
