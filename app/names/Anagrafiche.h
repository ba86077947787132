// The names subsystem as the shell sees it: the menu entry of the names
// archive with its dialog's factory, and the registration of the names
// picker in the selection registry.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::names {

std::vector<cmd::MenuDialog> MenuDialogs();

// Registers "CArchivioAnagrafica" (request.kind: 0 ledgers, 1 sub-accounts,
// 2 customers, 3 suppliers, 99 all).
void RegisterSelectionDialogs();

}  // namespace orv::names
