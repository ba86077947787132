// The list dialogs that pickers open in selection mode, reached through a
// registry that each archive fills at start-up: the record layer and the
// rules pick records without linking to the dialogs above them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class CZEFInput;

// What a picker hands its dialog: the caller's buffers and fields, used as
// the contract of each dialog says (record or entry buffer, number or
// 0-based position in/out, text out, a figure out, the fields to fill).
struct SelectionRequest {
  QWidget* parent = nullptr;
  void* record = nullptr;           // record or table-entry buffer, in/out
  int* number = nullptr;            // number or 0-based position, in/out
  char* text = nullptr;             // description out
  double* value = nullptr;          // a figure of the chosen row out
  CZEFInput* fields[5] = {};        // the caller's fields, in the contract's order
  int kind = 0;                     // what the list shows (names: 0 ledgers, 1 sub-accounts, 2 customers, 3 suppliers)
  void* record2 = nullptr;          // a second buffer out (the order-line pick: the line's order header)
  const void* selection = nullptr;  // what the list is limited to (the order-line pick: a SelArtFromOrdCli)
};

// The selection of the order-line pick "CHelpArtFromOrdCli": the lines of
// one order when a number is given, else of every open order of the
// customer for the branch.
struct SelArtFromOrdCli {
  int32_t cliente = 0;
  int32_t filiale = 0;
  double dataOrdine = 0;
  int32_t numeroOrdine = 0;
};
// The supplier twin "CHelpArtFromOrdFor" (cliente = the supplier); every
// supplier order of the branch is offered, fulfilled ones included.
using SelArtFromOrdFor = SelArtFromOrdCli;

// Runs the dialog in selection mode; answers IDOK when a row was chosen.
using SelectionDialog = std::function<int(SelectionRequest&)>;

// Registers (or replaces) the dialog known by `name`, its class name.
void RegisterSelectionDialog(const std::string& name, SelectionDialog run);
bool IsSelectionDialogRegistered(const std::string& name);
// IDOK or IDCANCEL from the dialog; -1 when no dialog has that name.
int RunSelectionDialog(const std::string& name, SelectionRequest& request);
