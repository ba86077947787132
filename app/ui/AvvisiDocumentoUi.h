// What the rules have to say, shown by the dialogs: the listener for a
// document rule's notices (each shown at once as a message box, refusals
// with the stop icon, warnings with the exclamation, questions Yes/No) and
// the problems a silent scan met, shown once it is over.
#pragma once

#include <vector>

#include "AvvisiDocumento.h"
#include "RiepiloghiVendite.h"

// Shows the notice; true when the clerk answered Yes.
bool MostraAvvisoDocumento(const AvvisoDocumento& avviso);

// A document rule object (CCommonBDV, CCommonFDV ...) whose notices are
// shown.
template <typename Regole>
Regole ConAvvisi() {
  Regole r;
  r.SetInterlocutore(MostraAvvisoDocumento);
  return r;
}

// Shows each problem in order: its text with the stop icon, or the
// record-file message of its operation and status.
void MostraAvvisi(const std::vector<AvvisoRiepilogo>& avvisi);
