// The menu commands of the invoicing summaries: "&Riepilogo Fatture",
// "Riepilogo Pr&ovvigioni" and "Riepilogo &Pagamenti", each with its
// dialog's factory.
#pragma once

#include "ComandiFatture.h"

namespace fatture {

std::vector<ComandoMenu> MenuRiepiloghi();

constexpr int kRiepilogoFatture = 32887;
constexpr int kRiepilogoProvvigioni = 32955;
constexpr int kRiepilogoPagamenti = 32889;

}  // namespace fatture
