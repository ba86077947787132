// The menu commands of the VAT dialogs, each with its dialog's factory.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::vat {

std::vector<cmd::MenuDialog> MenuDialogs();

}  // namespace orv::vat
