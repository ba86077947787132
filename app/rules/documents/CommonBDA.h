// CCommonBDA: purchase delivery notes. Numbers notes and lines, recomputes
// the header totals, spreads the delivered quantities over the supplier-
// order lines the note lines refer to, keeps each line's stock movements
// (the part the order covered and the excess) in step with the line; and
// the runner that does one line or document operation in one transaction.
#pragma once

#include <cstdint>

#include "CommonOFO.h"

class CCommonBDA : public CCommonOFO {
 public:
  // Counters "NBDA" and "DBDA" of the tables file, created on first use.
  // The next number, taken and written; numbers beyond 99,999 are refused.
  int GetNewNumBDA(int32_t* numero);
  // Proposal (the counter unchanged), rewrite and last date. A counter set
  // below a number already used is written after a warning.
  int GetNextNumBDA(int32_t* numero);
  int SetNumBDA(int32_t numero);
  // The highest plain number of the year's notes as stored (0 for none).
  int GetMaxNumUsatoBDA(int32_t* usato);
  double GetDataBDA();
  int SetDataBDA(double data);

  // The note's next line; with salva 1 a new note (or one of another
  // supplier) is numbered, unless its number has a series, and stored.
  int GetNextRigaBDA(tag_BDA* testata, int salva);
  int CheckPresenzaDettagliInRecBDA(const tag_BDA* testata);
  int AggImpRecBDA(tag_BDA* testata);

  // Delivered quantities of the supplier-order lines of the line's
  // (article, order) group and of the old version's group, from every
  // purchase-note line of the group; the order headers are recomputed.
  // The new line receives its excess: what is left of its quantity once
  // the order has covered the other lines of the group; those then keep
  // what the order covered of them as far as it still holds it and take
  // what it has free in key order, their movements following (f1 null:
  // the stored invoicing parameters).
  int AggConsegnatoOFO(const tag_DBA* vecchia, tag_DBA* nuova, int modo, const tag_TabF1* f1 = nullptr);
  // One (article, order) group spread again as AggConsegnatoOFO does; riga
  // (may be null) is the line receiving its excess.
  int ConsegnatoGruppo(int32_t articolo, double dataOrdine, int32_t numeroOrdine, tag_DBA* riga,
                       const tag_TabF1* f1 = nullptr);

  // Unit list price and unit value of a line's movement.
  void SetValoreMMADetBDA(const tag_DBA* riga, tag_MMA* mov);
  int InsMMADetBDA(const tag_TabF1* f1, const tag_BDA* testata, tag_DBA* riga);
  // salvata: the header the old line was stored under (null: testata).
  int UpdMMADetBDA(const tag_TabF1* f1, const tag_BDA* testata, tag_DBA* vecchia, tag_DBA* nuova,
                   const tag_BDA* salvata = nullptr);
  int DelMMADetBDA(const tag_BDA* testata, tag_DBA* riga);
  // The line's first (secondo 0) or excess (secondo 1) movement into mov.
  int SrcMMADetBDA(const tag_BDA* testata, const tag_DBA* riga, tag_MMA* mov, int secondo);
  int CheckMMADetBDA(const tag_BDA* testata, const tag_DBA* riga, const tag_MMA* mov);
  int CheckMMAEccedenzaBDA(const tag_BDA* testata, const tag_DBA* riga, const tag_MMA* mov);
  // The supplier's last price and discounts for the line's article.
  int AggiornaCodificaFornitore(const tag_BDA* testata, const tag_DBA* riga);

  // Line operations, each in a transaction of its own: numbering (a new
  // note is stored with its first line), the line's amounts, the delivered
  // quantities of the supplier order, the movements, the supplier's
  // conditions for the article and the note's totals.
  int InsRigaBDA(const tag_TabF1* f1, tag_BDA* testata, tag_DBA* riga);
  int UpdRigaBDA(const tag_TabF1* f1, tag_BDA* testata, const tag_DBA* vecchia, tag_DBA* nuova);
  int DelRigaBDA(const tag_TabF1* f1, tag_BDA* testata, tag_DBA* riga);
  // Document operations, each in a transaction of its own. Storing the
  // header writes testata over the stored salvata (its date and number may
  // change) and brings every line to it: key, order reference, amounts,
  // delivered quantities and movements; then the totals; salvata then
  // equals testata. Deleting takes every line with its movements off the
  // supplier order and the stock; the counter is left alone.
  int MemorizzaTestataBDA(const tag_TabF1* f1, tag_BDA* salvata, tag_BDA* testata);
  int CancellaBollaBDA(const tag_TabF1* f1, tag_BDA* testata);
};
