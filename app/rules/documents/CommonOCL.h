// CCommonOCL: customer orders. Numbers orders and lines, recomputes the
// header totals and the fully-delivered flag, keeps the movement that
// commits each line's article and its bill-of-materials components in step
// with the line; and the line runner that does one line operation in one
// transaction, rolled back on the first failure.
#pragma once

#include <cstdint>

#include "CommonDocumenti.h"
#include "RecordsTabelle.h"

class CCommonOCL : public CCommonDocumenti {
 public:
  // Orders are numbered within the year of their date; a header dated
  // before the year's last order is moved up to its date.
  int Get_Next_OCLI(int32_t* numero, tag_OCL* testata);
  int GetNextRigaOCL(tag_OCL* testata, int salva);
  int CheckPresenzaDettagliInRecOCL(const tag_OCL* testata);
  // Totals, collection charges and fully-delivered flag from the lines;
  // the stored header and the caller's are both updated.
  int AggImpRecOCL(tag_OCL* testata);

  int InsMMADetOCL(const tag_TabF1* f1, const tag_OCL* testata, tag_DOC* riga, int riusa);
  int UpdMMADetOCL(const tag_TabF1* f1, const tag_OCL* salvata, const tag_OCL* testata, tag_DOC* vecchia,
                   tag_DOC* nuova);
  int DelMMADetOCL(const tag_OCL* testata, tag_DOC* riga);

  // The line's movement into mov: 1 found; 1 with *trovato 0 when the user
  // chose to go on without it; 0 when the user stopped.
  int SrcMMADetOCL(const tag_OCL* testata, const tag_DOC* riga, tag_MMA* mov, int* trovato);
  int CheckMMADetOCL(const tag_OCL* testata, const tag_DOC* riga, const tag_MMA* mov);

  // Line operations, each in a transaction of its own: the line's amounts,
  // its stock movements and the order's totals. A line cannot go below, or
  // be deleted with, what was already delivered of it.
  int InsRigaOCL(const tag_TabF1* f1, tag_OCL* testata, tag_DOC* riga);
  int UpdRigaOCL(const tag_TabF1* f1, const tag_OCL* salvata, tag_OCL* testata, const tag_DOC* vecchia, tag_DOC* nuova);
  int DelRigaOCL(const tag_TabF1* f1, tag_OCL* testata, tag_DOC* riga);

  // Order operations, each in a transaction of its own. The stored header
  // `salvata` becomes `testata`: every line moves to the new key with its
  // amounts recomputed and its movements following; the totals are
  // recomputed into testata. An order delivered in part keeps its key.
  int AggiornaTestataOCL(const tag_TabF1* f1, const tag_OCL* salvata, tag_OCL* testata);
  // Deletes the order, its lines and their movements; refused once any
  // of it was delivered.
  int CancellaOrdineOCL(const tag_OCL* testata);
};
