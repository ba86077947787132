// The customer and supplier orders as the shell sees them: the menu
// commands that open the order lists, and the selection dialogs of the
// orders (order lists in selection mode, pick-lists of order lines) that
// the registry serves to the other documents.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::documents {

// "Ordini &Clienti" and "Ordini &Fornitori".
std::vector<cmd::MenuDialog> MenuDialogs();
void RegisterSelectionDialogs();

}  // namespace orv::documents
