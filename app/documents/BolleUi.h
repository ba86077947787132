// Small helpers the delivery-note dialogs share to lay out their items: a
// labelled input field, a button with its tooltip, the edit types of the
// amount fields, and the reading of a field as a record text.
#pragma once

#include <cstdint>
#include <string>

#include "CampiGriglia.h"
#include "Dialog.h"
#include "ZEFInput.h"

class QGridLayout;
class QPushButton;

namespace orv::documents {

// A label and an input field (item id) in a grid cell pair.
CZEFInput Campo(win::CDialog* dlg, QGridLayout* grid, int row, int col, int id, const char* label, const char* editType,
                int width, int span = 1);
using orv::ui::Bottone;

// "Real n" of the totals and prices.
std::string TipoTotali();
std::string TipoPrezzi();

// The field's text padded into a record text of n bytes.
std::string TestoCampo(const win::CDialog* dlg, int id, size_t n);
// The transport causal proposed for a new note: numero where the table has
// it, else 0.
int16_t CausaleProposta(int16_t numero);
using orv::ui::F;

}  // namespace orv::documents
