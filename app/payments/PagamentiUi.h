// What the due-date dialogs share: a labelled input field and a push
// button laid out in a grid, an input field by item, a record text.
#pragma once

#include <cstddef>
#include <string>

#include "CampiGriglia.h"

namespace orv::payments {

using orv::ui::Bottone;
using orv::ui::Campo;
using orv::ui::F;

// A record text up to its first zero byte.
std::string Testo(const char* p, size_t n);

}  // namespace orv::payments
