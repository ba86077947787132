// The batch passes over the account totals: the reset of the totals of
// every names record, and their rebuild from the movement rows (reset,
// amounts cleaned to five decimals, every row applied again). Record by
// record, no spanning transaction; the caller shows progress and may stop.
#pragma once

#include <string>

// What a pass reports while it runs; the dialog of the totals implements it.
class IAvanzamentoTotali {
 public:
  // A pass begins over this many records.
  virtual void Inizio(long totale) = 0;
  // One record read: the count so far and its line ("%5ld - %-.40s" of a
  // name, "%5ld/%-d" of a movement row).
  virtual void Record(long letti, const std::string& testo) = 0;
  // After every record: pumps messages and answers whether to go on.
  virtual bool Continua() = 0;

 protected:
  ~IAvanzamentoTotali() = default;
};

// Clears the totals of every names record. Returns the status of the pass:
// 9 when it reached the end of the file, 0 when stopped, 1 when an update
// failed, or the read error.
int AzzeraTotaliPDC(IAvanzamentoTotali& avanzamento, const char* where = "CAzzeraTotaliPDC");

// Reset, then rebuild from the movement rows. 9 when both passes reached
// the end of their file; otherwise the status of the pass that ended early.
int RiaggiornaImportiPDC(IAvanzamentoTotali& avanzamento);
