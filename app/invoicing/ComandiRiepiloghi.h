// The menu commands of the invoicing summaries: "&Riepilogo Fatture",
// "Riepilogo Pr&ovvigioni" and "Riepilogo &Pagamenti", each with its
// dialog's factory.
#pragma once

#include "ComandiFatture.h"

namespace orv::invoicing {

std::vector<cmd::MenuDialog> MenuRiepiloghi();

}  // namespace orv::invoicing
