// What the rules have to say, shown by the dialogs: each notice as a
// message box of its kind (refusals with the stop icon, warnings with the
// exclamation, notes with the information icon, plain messages with none,
// questions Yes/No with Yes or No the default button).
#pragma once

#include <vector>

#include "Avvisi.h"

// Shows the notice; true when the clerk answered Yes.
bool MostraAvviso(const Avviso& avviso);

// Shows each notice in order.
void MostraAvvisi(const std::vector<Avviso>& avvisi);
