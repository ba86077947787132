// The menu commands of data exchange: "Estrazione Fatture XML", "Parametri
// Mail Fatture", "Parametri Mail Bolle" and the text-file imports, each
// with its dialog's factory.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::exchange {

std::vector<cmd::MenuDialog> MenuDialogs();

}  // namespace orv::exchange
