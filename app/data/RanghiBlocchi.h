// The fixed order in which a save takes the records it shares with other
// workstations, named once: every transaction takes them by rising rank
// (ranks alike in any order, records of one rank in the order of their
// key where a routine takes several: BloccaOrdini, BloccaArticoli). On a
// server root a second workstation then waits for the first and never
// deadlocks with it. Test programs check it (SetControlloOrdineBlocchi).
//
//   1 Scadenze       the customer due dates' turn, then the due dates
//                    (locked read): taken first by every save that writes
//                    customer due dates or decides on them whether they are
//                    presented (a bank-receipt list, its CBI flow and row
//                    edit's save-back; an invoice's save, line operations
//                    and delete; the generation of invoices from notes; the
//                    invoice and due-date imports; the due-date edit): the
//                    imports and the generation take orders, articles and
//                    counters after it, one document after another
//   2 Contatori      the tables file: document counters and dates, the
//                    e-invoice sending number, the VAT credit record
//                    (locked read, a new counter record)
//   3 Ordini         customer and supplier order headers a delivery or an
//                    order-line edit changes (locked read, new order,
//                    rewrite, deletion)
//   4 Articoli       articles and their totals, every part of their bills
//                    (locked read, rewrite); an article-customer link is
//                    guarded by its article's lock
//   5 MovMagazzino   the number of a new stock movement
//   6 Conti          the accounts' turn and their totals; a name (customer
//                    or supplier) before its pages: every save of a name
//                    takes it first (BloccaNome), its delete by the locked
//                    read that checks the card's copy, and its invoicing
//                    data, notes, history and branches are guarded by that
//                    lock; the opening of a year takes the previous year's
//                    accounts' turn before its own, and nothing takes the
//                    two the other way
//   7 MovContabili   the number of a new accounting movement
//   8 ProgressiviIVA the VAT progressives' turn
//
// Outside the ranks, a sales invoice's header (locked read): the turn of
// that one invoice, taken by the save that changes it after the due dates'
// turn and before anything else of the invoice. A payment takes it first
// and nothing ranked after it; a
// posting takes it under the accounts' turn. So a payment and a posting of
// one invoice wait for each other, and neither waits holding what the
// other needs.
#pragma once

#include <cstdint>

#include "OrdineBlocchi.h"
#include "ZEFBtFile.h"

enum RangoBlocco : int {
  RANGO_NESSUNO = 0,
  RANGO_SCADENZE = 1,
  RANGO_CONTATORI = 2,
  RANGO_ORDINI = 3,
  RANGO_ARTICOLI = 4,
  RANGO_MOV_MAGAZZINO = 5,
  RANGO_CONTI = 6,
  RANGO_MOV_CONTABILI = 7,
  RANGO_PROGRESSIVI_IVA = 8,
};

// The rank of a file of gPB for a way of taking its records, and the bytes
// at the start of its records that name one (installed in the record
// engine's access layer by the data-file table).
BtRango RangoBlocco(const tag_BTRVFilePrm* prm, BtPresa presa);

// The one routine that takes a counter or progressive record of the tables
// file (rank 2): reads the record codice (4 bytes) into rec (size bytes,
// cleared first), inserting it zeroed (where text nuovo) when missing;
// the engine status, reported with where unless 0. Inside a transaction
// the record stays locked until it ends: another workstation taking the
// next number waits for this save.
int LeggiContatoreTabelle(unsigned char* rec, uint32_t size, const char* codice, const char* where, const char* nuovo);

// The one routine that takes a name (rank 6, locked read) before a save
// touches its pages: 1; 0 when it is gone (deleted or renumbered
// since it was read: said in the record layer's words) or cannot be read
// (said). Inside a transaction the name stays locked until it ends: a
// second workstation saving or deleting it waits for this one. Given the
// identity of the name a window shows (identita), another name entered
// under the number since is refused as one gone.
int BloccaNome(int32_t numero, const char* where, int64_t identita = 0);
