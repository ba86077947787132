// The fixed order in which a save takes the records it shares with other
// workstations, named once: every transaction takes them by rising rank
// (ranks alike in any order, records of one rank in the order of their
// key where a routine takes several: BloccaOrdini, BloccaArticoli). On a
// server root a second workstation then waits for the first and never
// deadlocks with it. Test programs check it (SetControlloOrdineBlocchi).
//
//   1 Contatori      the tables file: document counters and dates, the
//                    e-invoice sending number, the VAT credit record
//                    (locked read, a new counter record)
//   2 Ordini         customer and supplier order headers a delivery or an
//                    order-line edit changes (locked read, new order,
//                    rewrite, deletion)
//   3 Articoli       articles and their totals, every part of their bills
//                    (locked read, rewrite); an article-customer link is
//                    guarded by its article's lock
//   4 MovMagazzino   the number of a new stock movement
//   5 Conti          the accounts' turn and their totals
//   6 MovContabili   the number of a new accounting movement
//   7 ProgressiviIVA the VAT progressives' turn
//   8 Scadenze       the customer due dates' turn a saved bank-receipt
//                    list, its CBI flow, its row edit's save-back and the
//                    due-date import take, then the due dates (locked
//                    read)
//
// Outside the ranks, a sales invoice's header (locked read): the turn of
// that one invoice, taken by the save that changes it before anything of
// the invoice. A payment takes it first and nothing ranked after it; a
// posting takes it under the accounts' turn. So a payment and a posting of
// one invoice wait for each other, and neither waits holding what the
// other needs.
#pragma once

#include <cstdint>

#include "OrdineBlocchi.h"
#include "ZEFBtFile.h"

enum RangoBlocco : int {
  RANGO_NESSUNO = 0,
  RANGO_CONTATORI = 1,
  RANGO_ORDINI = 2,
  RANGO_ARTICOLI = 3,
  RANGO_MOV_MAGAZZINO = 4,
  RANGO_CONTI = 5,
  RANGO_MOV_CONTABILI = 6,
  RANGO_PROGRESSIVI_IVA = 7,
  RANGO_SCADENZE = 8,
};

// The rank of a file of gPB for a way of taking its records, and the bytes
// at the start of its records that name one (installed in the record
// engine's access layer by the data-file table).
BtRango RangoBlocco(const tag_BTRVFilePrm* prm, BtPresa presa);

// The one routine that takes a counter or progressive record of the tables
// file (rank 1): reads the record codice (4 bytes) into rec (size bytes,
// cleared first), inserting it zeroed (where text nuovo) when missing;
// the engine status, reported with where unless 0. Inside a transaction
// the record stays locked until it ends: another workstation taking the
// next number waits for this save.
int LeggiContatoreTabelle(unsigned char* rec, uint32_t size, const char* codice, const char* where, const char* nuovo);
