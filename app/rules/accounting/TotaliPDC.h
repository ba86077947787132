// The batch passes over the account totals: the reset of the totals of
// every names record, and their rebuild from the movement rows (reset,
// amounts cleaned to five decimals, every row applied again). Record by
// record, no spanning transaction; the caller shows progress and may stop.
#pragma once

#include <string>

#include "Avanzamento.h"

// The passes report through the batch progress interface; a names line
// reads "%5ld - %-.40s", a movement row "%5ld/%-d".
using IAvanzamentoTotali = IAvanzamento;

// Clears the totals of every names record. Returns the status of the pass:
// 9 when it reached the end of the file, 0 when stopped, 1 when an update
// failed, or the read error.
int AzzeraTotaliPDC(IAvanzamentoTotali& avanzamento, const char* where = "CAzzeraTotaliPDC");

// Reset, then rebuild from the movement rows. 9 when both passes reached
// the end of their file; otherwise the status of the pass that ended early.
int RiaggiornaImportiPDC(IAvanzamentoTotali& avanzamento);
