// CCommonBDV: sales delivery notes. Numbers notes and lines, recomputes the
// header totals, spreads the delivered quantities over the customer-order
// lines the note lines refer to, keeps each line's stock movements (the
// part the order covered and the excess) in step with the line; and the
// line runner that does one line operation in one transaction.
#pragma once

#include <cstdint>
#include <string>

#include "CommonOCL.h"

class CCommonBDV : public CCommonOCL {
 public:
  // Counters "NBDV" and "DBDV" of the tables file, created on first use.
  // The next number, taken and written; numbers beyond 99,999 are refused.
  int GetNewNumBDV(int32_t* numero);
  // Proposal, rewrite and last date (defined with the other counters).
  int GetNextNumBDV(int32_t* numero);
  int SetNumBDV(int32_t numero);
  // The highest plain number of the year's notes as stored (0 for none).
  int GetMaxNumUsatoBDV(int32_t* usato);
  double GetDataBDV();
  int SetDataBDV(double data);

  // The note's next line; with salva 1 a new note (or one of another
  // customer) is numbered and stored.
  int GetNextRigaBDV(tag_BDV* testata, int salva);
  int CheckPresenzaDettagliInRecBDV(const tag_BDV* testata);
  int AggImpRecBDV(tag_BDV* testata);

  // Delivered quantities of the order lines of the line's (article, order)
  // group and of the old version's group: every delivery-note line and
  // every invoice line not made from a note counts; the order headers are
  // recomputed. The new line receives its own excess; the group's other
  // lines then take what the order leaves them (f1: the invoicing
  // parameters of their movements, null to read the stored ones).
  int AggConsegnatoOCL(const tag_DBV* vecchia, tag_DBV* nuova, int modo, const tag_TabF1* f1 = nullptr);
  // One (article, order) group: every note line and every invoice line not
  // made from a note, in that order, spread over the order's lines; the
  // order header recomputed. The given note or invoice line receives its
  // excess: what is left of its quantity once the order has covered the
  // group's other lines. Those then keep what the order covered of them as
  // far as it still holds it, and take what it has free in key order, their
  // movements following (lines of an invoiced note keep theirs).
  int ConsegnatoGruppo(int32_t articolo, double dataOrdine, int32_t numeroOrdine, tag_DBV* riga,
                       tag_DFV* fattura = nullptr, const tag_TabF1* f1 = nullptr);

  int InsMMADetBDV(const tag_TabF1* f1, const tag_BDV* testata, tag_DBV* riga, int riusa);
  int UpdMMADetBDV(const tag_TabF1* f1, const tag_BDV* testata, tag_DBV* vecchia, tag_DBV* nuova,
                   int* codice = nullptr);
  int DelMMADetBDV(tag_DBV* riga);

  int InsRigaBDV(const tag_TabF1* f1, tag_BDV* testata, tag_DBV* riga);
  int UpdRigaBDV(const tag_TabF1* f1, tag_BDV* testata, const tag_DBV* vecchia, tag_DBV* nuova);
  int DelRigaBDV(const tag_TabF1* f1, tag_BDV* testata, tag_DBV* riga);

  // Header operations, each in a transaction of its own. Saving a changed
  // header moves every line (its amounts, movements and order quantities)
  // to the header's key; deleting takes the lines and their movements
  // with it and steps the counter back when the note had the last number.
  // A note linked to an invoice is refused (only its link may change).
  int MemorizzaTestataBDV(const tag_TabF1* f1, const tag_BDV* salvata, tag_BDV* testata);
  int CancellaBollaBDV(tag_BDV* testata, const tag_TabF1* f1 = nullptr);
  int AggiornaChiaveDettagliBDV(const tag_TabF1* f1, const tag_BDV* vecchia, tag_BDV* nuova);
  // 1 when the stored note is linked to an invoice (said when avvisa).
  int BollaFatturata(const tag_BDV* testata, int avvisa);
  // "n del dd/mm/yyyy" of the note's invoice link.
  std::string TestoFatturaBDV(const tag_BDV* testata);
  // The invoice of the note's customer that holds the note (in its header
  // or a line); 1 when found.
  int CercaFatturaBDV(const tag_BDV* testata, tag_FDV* fattura);

 private:
  int32_t GetNumMovBDV(const tag_DBV* riga);
  int MovimentoDellaRiga(const tag_DBV* riga, const tag_MMA* mov, int secondo);
};
