// The menu commands of due dates and bank receipts, each with its dialog's
// factory.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::payments {

std::vector<cmd::MenuDialog> MenuDialogs();

}  // namespace orv::payments
