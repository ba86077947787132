// What the document rules have to say, shown by the dialogs: a rule object
// whose notices are each shown at once (MostraAvviso), and the problems a
// silent scan met, shown once it is over.
#pragma once

#include <vector>

#include "MostraAvvisi.h"
#include "RiepiloghiVendite.h"

// A document rule object (CCommonBDV, CCommonFDV ...) whose notices are
// shown.
template <typename Regole>
Regole ConAvvisi() {
  Regole r;
  r.SetInterlocutore(MostraAvviso);
  return r;
}

// Shows each problem in order: its text with the stop icon, or the
// record-file message of its operation and status.
void MostraAvvisi(const std::vector<AvvisoRiepilogo>& avvisi);
