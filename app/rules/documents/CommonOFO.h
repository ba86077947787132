// CCommonOFO: supplier orders. Numbers orders and lines, recomputes the
// header totals and the fully-delivered flag, keeps the one movement that
// records each line's ordered quantity in step with the line; and the
// runner that does one line or document operation in one transaction,
// rolled back on the first failure.
#pragma once

#include <cstdint>

#include "CommonDocumenti.h"
#include "RecordsTabelle.h"

class CCommonOFO : public CCommonDocumenti {
 public:
  // Orders are numbered within the year of their date; a header dated
  // before the year's last order is moved up to its date.
  int Get_Next_OFOR(int32_t* numero, tag_OFO* testata);
  int GetNextRigaOFO(tag_OFO* testata, int salva);
  int CheckPresenzaDettagliInRecOFO(const tag_OFO* testata);
  // Totals, collection charges and fully-delivered flag from the lines of
  // the header's date and number; the stored header and the caller's are
  // both updated.
  int AggImpRecOFO(tag_OFO* testata);

  // Unit value of a line's movement: the price after the increases and
  // discounts of line and header.
  double SetValoreMMADetOFO(const tag_OFO* testata, const tag_DOF* riga);
  // Mode 1 new number; mode 2 the line's stored number and row when above
  // 0 and still free, else a new number.
  int InsMMADetOFO(const tag_TabF1* f1, const tag_OFO* testata, tag_DOF* riga, int modo);
  // salvata: the header the old line was stored under (null: testata).
  int UpdMMADetOFO(const tag_TabF1* f1, const tag_OFO* testata, tag_DOF* vecchia, tag_DOF* nuova,
                   const tag_OFO* salvata = nullptr);
  int DelMMADetOFO(const tag_OFO* testata, tag_DOF* riga);

  // The line's movement into mov: 1 found; 1 with *trovato 0 when the user
  // chose to go on without it (or the line has none); 0 when the user
  // stopped.
  int SrcMMADetOFO(const tag_OFO* testata, const tag_DOF* riga, tag_MMA* mov, int* trovato);
  int CheckMMADetOFO(const tag_OFO* testata, const tag_DOF* riga, const tag_MMA* mov);

  // Delivered and residual quantities of the order lines of one (article,
  // order) group: every purchase-note line of the group counts, spread over
  // the order lines in line order; the order's totals are recomputed.
  // *ordinato receives the group's ordered quantity.
  int SpargiConsegnatoOFO(int32_t articolo, double dataOrdine, int32_t numeroOrdine, double* ordinato = nullptr);

  // Line operations, each in a transaction of its own: the line's amounts,
  // its movement and the order's totals. A line cannot go below, or be
  // deleted with, what was already delivered of it.
  int InsRigaOFO(const tag_TabF1* f1, tag_OFO* testata, tag_DOF* riga);
  int UpdRigaOFO(const tag_TabF1* f1, const tag_OFO* salvata, tag_OFO* testata, const tag_DOF* vecchia, tag_DOF* nuova);
  int DelRigaOFO(const tag_TabF1* f1, tag_OFO* testata, tag_DOF* riga);
  // Document operations, each in a transaction of its own. Storing the
  // header writes testata over the stored salvata (its date and number may
  // change), moves every line to the new key with its amounts and movement,
  // and recomputes the totals; salvata then equals testata. An order
  // already delivered in part keeps its key and cannot be deleted.
  int MemorizzaTestataOFO(const tag_TabF1* f1, tag_OFO* salvata, tag_OFO* testata);
  int CancellaOrdineOFO(const tag_TabF1* f1, tag_OFO* testata);
};
