// What the invoicing-parameters dialog edits: the record "F1  " and the
// last number and date of seven document counters, read together and saved
// together in one transaction (only what differs from what was read).
#pragma once

#include <cstdint>

#include "Avvisi.h"
#include "CampiRecord.h"
#include "RecordsTabelle.h"

// The seven counters, in the order they are shown and saved.
enum ContatoreFatturazione {
  CNT_FATTURE,         // "NFDV" / "DFDV"
  CNT_BOLLE_VENDITA,   // "NBDV" / "DBDV"
  CNT_BOLLE_ACQUISTO,  // "NBDA" / "DBDA"
  CNT_SERIE_AC,        // "FNAC" / "FDAC"
  CNT_SERIE_BC,        // delivery vouchers
  CNT_SERIE_NC,        // credit notes
  CNT_SERIE_PA,        // public administration
  CNT_NUMERO_CONTATORI
};

struct ValoriFatturazione {
  tag_TabF1 f1;
  int32_t numeri[CNT_NUMERO_CONTATORI] = {};  // last number issued
  double date[CNT_NUMERO_CONTATORI] = {};     // date of the last document

  bool operator==(const ValoriFatturazione& o) const;
};

// Reads the counters (created with 0 when missing) and then "F1  " (created
// zeroed when missing). 1 when all was read; 0 when "F1  " could not be
// read (the counters are read in any case).
int LeggiValoriFatturazione(ValoriFatturazione* v);

// The fields of "F1  " the dialog edits.
const orv::CampiRecord& CampiParametriFatturazione();

// Writes, in one transaction, the fields of the record that nuovi changed
// from mostrati (what the dialog showed; letto the record as it was read),
// onto the record as stored, read under its lock: another workstation's
// change to another field stays, one to a field changed here too refuses
// the save (the record layer says so). Then the numbers, then the dates
// that differ from mostrati, each only while nothing has failed; a number
// refused or below one already given is said to avvisi. 1 when committed
// (nuovi.f1 and gParametriFatturazione then hold the record as stored), 0
// when nothing was written.
int MemorizzaValoriFatturazione(ValoriFatturazione& nuovi, const ValoriFatturazione& mostrati, const tag_TabF1& letto,
                                const Interlocutore& avvisi);
