// The menu commands of sales invoicing and the pickers it offers: each
// command's dialog factory (the four document lists and the batch print),
// and the sales-document list registered for selection.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::invoicing {

std::vector<cmd::MenuDialog> MenuDialogs();
// "CFattureVendita": record = a 1182-byte header buffer (date and number
// preset the position), filled with the chosen header.
void RegisterSelectionDialogs();

}  // namespace orv::invoicing
