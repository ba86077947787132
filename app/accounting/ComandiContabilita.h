// The menu commands of accounting: movements, their lists and prints, the
// journal, the year-end closing and opening, the account totals and the
// accounting parameters, each with its dialog's factory.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::accounting {

std::vector<cmd::MenuDialog> MenuDialogs();

}  // namespace orv::accounting
