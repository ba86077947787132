// What a print, or a mail of a document, writes on the document it printed:
// only the fields it owns (the print date, the mail date, the transport
// data "Memorizza" keeps, the e-mail mark of the invoice list), set on the
// header as stored, read under its lock in the transaction that writes.
// Every other field stays as the other workstations left it: an invoice
// number given to a note, a posted flag, a paid amount, an order's state.
// Widget-free.
#pragma once

#include <cstdint>
#include <optional>

#include "RecordsDocumenti.h"

// The transport data a print's "Memorizza" changed: as read before the
// print (prima) and as kept (dopo).
struct TrasportoDaMemorizzare {
  tag_DatiTrasporto prima, dopo;
};

struct TimbroStampa {
  double dataStampa = 0;                            // 0: as stored
  double dataEmail = 0;                             // 0: as stored
  std::optional<TrasportoDaMemorizzare> trasporto;  // notes and invoices
  int32_t flagsAggiunti = 0;                        // invoices: flag bits set
};

// The header the print printed stamped: *testata is the printed copy
// (its bytes and the identity of the record it was read from). 1 and
// *testata the header as now stored; 0 when that record is no longer
// stored under its key (deleted or renumbered meanwhile, or another
// document entered under it: said in the record layer's words), the copy
// carries no identity (a fault of the program, said as one) or the write
// failed (the record layer says it); nothing written, *testata as given.
// Runs in a transaction of its own.
int TimbraStampa(tag_BDV* testata, const TimbroStampa& timbro);
int TimbraStampa(tag_FDV* testata, const TimbroStampa& timbro);
int TimbraStampa(tag_OCL* testata, const TimbroStampa& timbro);
int TimbraStampa(tag_OFO* testata, const TimbroStampa& timbro);

// The document a card prints: the record of the card's copy *testata (its
// bytes and identity), read again as stored now; its lines are printed as
// stored too. 1 and *testata as stored; 0 when that record is no longer
// stored under its key or another document was entered under it (said:
// kMsgStampaRecordCancellato), the copy carries no identity (a fault of
// the program, said as one) or the read failed (said): nothing printed.
int TestataDaStampare(tag_BDV* testata);
int TestataDaStampare(tag_FDV* testata);
int TestataDaStampare(tag_OCL* testata);
int TestataDaStampare(tag_OFO* testata);
extern const char* const kMsgStampaRecordCancellato;

// The transport data a print's "Memorizza" wrote into the caller's copy:
// kept only when they differ from those read before the print. Only the
// fields that differ are written, through the record layer's merge onto
// the header as stored: one another workstation changed meanwhile to
// another value refuses the stamp (said by the record layer).
std::optional<TrasportoDaMemorizzare> TrasportoMemorizzato(const tag_DatiTrasporto& prima,
                                                           const tag_DatiTrasporto& dopo);

// A header save writes the window's header, but what the prints own as
// stored: the print date and the mail date of the header of key (data,
// numero) as stored now are put into *testata. Inside the save's
// transaction, after the header's lock (a note's is taken here). 1, or 0
// when the header cannot be read (said by the record layer: one gone from
// the key, deleted or renumbered since the window read it, in its words).
int DateStampaMemorizzate(tag_BDV* testata, double data, int32_t numero);
int DateStampaMemorizzate(tag_FDV* testata, double data, int32_t numero);
int DateStampaMemorizzate(tag_OCL* testata, double data, int32_t numero);
int DateStampaMemorizzate(tag_OFO* testata, double data, int32_t numero);
