// What the dialogs of the stock utilities share: their fields and the
// stock causal with its lookup.
#pragma once

#include <string>

#include "Dialog.h"
#include "RecordsContabilita.h"
#include "ZEFInput.h"

class QHBoxLayout;

namespace utilita_magazzino {

inline constexpr const char* kNonTerminata = "Attenzione!!\nL'elaborazione non \xE8 terminata correttamente.";

// A typed field appended to the row.
CZEFInput Campo(win::CDialog* dlg, QHBoxLayout* riga, int id, const char* tipo, int width, bool soloLettura = false);
// "Causale": the code, its search button and its description.
void CausaleMagazzino(win::CDialog* dlg, QHBoxLayout* riga, int codice, int cerca, int descrizione);
// The picker on the search button or F1; the typed code shown on leaving.
void CollegaCausale(win::CDialog* dlg, int codiceId, int desId, int cercaId);
// The causal of the movements read by the code typed: it must exist and
// raise the stock. False after saying why.
bool CausaleDiCarico(const std::string& codice, tag_CMA& c);

}  // namespace utilita_magazzino
