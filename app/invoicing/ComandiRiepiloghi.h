// The menu commands of the invoicing summaries: "&Riepilogo Fatture" and
// "Riepilogo Pro&vvigioni", each with its dialog's factory.
#pragma once

#include "ComandiFatture.h"

namespace fatture {

std::vector<ComandoMenu> MenuRiepiloghi();

constexpr int kRiepilogoFatture = 32887;
constexpr int kRiepilogoProvvigioni = 32955;

}  // namespace fatture
