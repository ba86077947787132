// The dialogs' side of the accounting rules' messages: what a rule left to
// tell the user, shown in order with its own buttons and icon.
#pragma once

#include "CommonContabilita.h"
#include "MessageBox.h"

inline void MostraAvvisi(const AvvisiContabili& avvisi) {
  for (const AvvisoContabile& a : avvisi) win::AfxMessageBox(a.testo, a.tipo);
}
