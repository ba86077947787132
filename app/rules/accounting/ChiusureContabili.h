// The year-end runs over the accounting movements: the group delete of
// movements, the closing of the fiscal year (one movement that brings every
// balance to zero, the balance-sheet rows kept in the year's closing file)
// and the opening of the next year from that file. Widget-free: each run
// takes the running flag and a callback after every record, and works in
// one transaction committed only when the scan reached its end (the group
// delete also keeps what a stop left deleted).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CommonContabilita.h"
#include "RecordsContabilita.h"

namespace orv::accounting {

// Called after every record: the line to show (cp1252; empty when none).
using Passo = std::function<void(const std::string& testo)>;

// ---- Group delete ----

struct SelGruppoMovCon {
  int32_t daNumero = 0, aNumero = 0;
  double daRegistrazione = 0, aRegistrazione = 0;
  double daDocumento = 0, aDocumento = 0;
  char causale[12] = {};  // all zero bytes: any causal
};

// Deletes every movement of the selection whole, in one transaction:
// committed at the end of the range or the file and after a stop, rolled
// back on an error. passo gets the number of the movement in hand.
// Answers the engine status of the scan (9 end, 0 stopped, other error)
// and counts the movements deleted (0 when rolled back). avvisi receives
// the warnings of the sales invoices found missing.
int CancellaGruppoMovCon(const SelGruppoMovCon& sel, std::atomic<int>& running,
                         const std::function<void(int32_t numero)>& passo, int* cancellati, DestinoAvvisi& avvisi);

// ---- Closing and opening ----

struct ParametriChiusura {
  int32_t contoPatrimoniale = 0;  // "Contropartita Patrimoniali"
  int32_t contoEconomico = 0;     // "Contropartita Economici" (closing only)
  tag_CCO causale;                // as read from the causals file
  double dataRegistrazione = 0, dataDocumento = 0;
};

// What stops a run before it starts, one line each (cp1252); empty when
// it may start. apertura: the opening's fields (no income contra-account).
std::vector<std::string> ControllaParametri(const ParametriChiusura& p, bool apertura);

// The number of the open year's closing as it stands (ChiusuraDellAnno),
// or of a movement of an earlier opening ("Apertura") with the causal
// given; 0 when none.
int32_t MovimentoGiaEseguito(const tag_CCO& causale, bool apertura);

struct EsitoChiusura {
  int status = 0;              // 0 stored; see the messages of the dialogs
  bool interrotta = false;     // stopped before the end: nothing stored
  int32_t movimento = 0;       // number of the movement stored
  int righe = 0;               // rows of the movement
  int righePatrimoniali = 0;   // rows written to the closing file
  std::vector<Avviso> avvisi;  // what the movement's save said (a year closed)
  int32_t chiusura = 0;        // the opening: the previous year's closing found standing
  double dataChiusura = 0;     // and its date
};

// The words of a run that stored nothing for a reason of its own (the
// statuses below but errors, which the record library has said), cp1252;
// "" for the others. apertura: the run was an opening.
std::string TestoEsito(const EsitoChiusura& e, bool apertura);

// The closing: the balance of every account over the twelve months is
// brought to zero against the two contra-accounts. The
// closing file's rows are replaced in the transaction of the movement; a
// run that stores nothing leaves it as it was. status: 0 stored, 4 no
// balance to close, 6 the year has no closing file and this login may not
// make one (a server year its owner has not opened since it came there),
// other an error.
EsitoChiusura EseguiChiusura(const ParametriChiusura& p, std::atomic<int>& running, const Passo& passo);

// The opening: the balance-sheet rows of the previous year's closing file,
// reversed, with the contra-account put back, as one movement. It opens
// only from the closing that stands in that year's movements (read under
// their accounts' turn), and only while the closing file holds that
// closing's rows. status: 0 stored, 1 the previous year is not closed, 2
// its closing has no balance-sheet row, 3 the contra-account is missing,
// 5 the closing file is not that of the closing (chiusura, dataChiusura),
// other an error.
EsitoChiusura EseguiApertura(const ParametriChiusura& p, std::atomic<int>& running, const Passo& passo);

}  // namespace orv::accounting
