// What the document rules have to say, shown by the dialogs: a rule object
// whose notices are each shown at once (MostraAvviso).
#pragma once

#include "MostraAvvisi.h"

// A document rule object (CCommonBDV, CCommonFDV ...) whose notices are
// shown.
template <typename Regole>
Regole ConAvvisi() {
  Regole r;
  r.SetInterlocutore(MostraAvviso);
  return r;
}
