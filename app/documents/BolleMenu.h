// The menu commands of the delivery notes, each with the factory of the
// dialog it runs, for the main frame to register.
#pragma once

#include <vector>

#include "MenuCommands.h"

namespace orv::documents {

std::vector<cmd::MenuDialog> MenuBolle();

}  // namespace orv::documents
