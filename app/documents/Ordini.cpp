// Menu entries and selection dialogs of the orders.
#include "Ordini.h"

#include "HelpArtFromOrd.h"

namespace ordini {

std::vector<MenuDialog> MenuDialogs() { return {}; }

void RegisterSelectionDialogs() { RegisterHelpArtFromOrd(); }

}  // namespace ordini
