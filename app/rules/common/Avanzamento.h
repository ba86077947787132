// What a batch pass over a data file reports while it runs, record by
// record; the progress dialog of the batch utilities implements it.
#pragma once

#include <string>

class IAvanzamento {
 public:
  // A pass begins over this many records.
  virtual void Inizio(long totale) = 0;
  // One record read: the count so far and its line (cp1252).
  virtual void Record(long letti, const std::string& testo) = 0;
  // After every record: pumps messages and answers whether to go on.
  virtual bool Continua() = 0;

 protected:
  ~IAvanzamento() = default;
};
