// What the due-date dialogs share: a labelled input field and a push
// button laid out in a grid, an input field by item.
#pragma once

#include "CampiGriglia.h"

namespace orv::payments {

using orv::ui::Bottone;
using orv::ui::Campo;
using orv::ui::F;

}  // namespace orv::payments
