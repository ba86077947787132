// The movement reader: the rows of one accounting movement, read by key 0
// from (number, row 0) up to the first row of another number, so rows of
// two movements are never taken as one. The entry pages load through it;
// the postings walk whole movements with CScorriMovimenti, the journal
// with CScorriMovimentiPerData.
#pragma once

#include <cstdint>
#include <vector>

#include "RecordKey.h"
#include "RecordsContabilita.h"

// Reads every row of movement `numero`, in row order, into `righe`.
// Result: 1 (also for a movement with no rows: `righe` empty), 0 on a
// read error (reported with `where`; `righe` holds the rows read so far).
int LeggiMovimento(int32_t numero, std::vector<tag_MCO>& righe, const char* where = "Edit MovCon Mov Read");

// The first stored row of a movement (lowest row number): 1 when found.
int LeggiTestataMovimento(int32_t numero, tag_MovCon* testata, const char* where = "Edit  MCO");

// The first row at or after (numero, riga) in key-0 order, of whichever
// movement: the engine status (a failed read reported with where).
int LeggiRigaDa(int32_t numero, int16_t riga, tag_MCO* m, const char* where);

// Walks Mov_Con movement by movement in number order, from a first number
// up to a last one (both included).
class CScorriMovimenti {
 public:
  explicit CScorriMovimenti(int32_t primo = 0, int32_t ultimo = 2147483647, const char* where = "MCO Scorri");
  // The rows of the next movement: true while there is one. After false,
  // Errore() tells a read error from the end of the range.
  bool Avanti(std::vector<tag_MCO>& righe);
  bool Errore() const { return errore_; }

 private:
  int32_t prossimo_;
  int32_t ultimo_;
  const char* where_;
  bool fine_ = false;
  bool errore_ = false;
};

// Walks Mov_Con in registration-date order (key 2) over a range of dates,
// one movement at a time: the rows of one movement number that follow each
// other in that order, so rows of two movements are never taken as one.
// Silent: a read error ends the walk and is kept for the caller to report.
class CScorriMovimentiPerData {
 public:
  // Rows registered from `da` up to `fino` (both instants included).
  CScorriMovimentiPerData(double da, double fino);
  bool Avanti(std::vector<tag_MCO>& righe);
  // 0, or the status of the read that failed.
  int Stato() const { return stato_; }

 private:
  bool Leggi();
  orv::RecordKey chiave_;
  double fino_;
  bool iniziato_ = false;
  bool fine_ = false;
  bool pendente_ = false;
  tag_MCO riga_;
  int stato_ = 0;
};
