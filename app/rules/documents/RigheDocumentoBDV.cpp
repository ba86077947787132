// The line runner of sales delivery notes: the runner shared with purchase
// notes, with the sales side's records and movements.
#include "CommonBDV.h"
#include "CommonRecord.h"
#include "RigheBolla.h"

namespace righe_documento_bdv {
namespace {

// A changed line whose movement is gone may have it made again.
struct Lato {
  using Testata = tag_BDV;
  using Riga = tag_DBV;
  // Borrowed, not owned: each entry point below builds a Lato on its own stack around *this, so it
  // must not outlive that call.
  CCommonBDV& doc;

  int NextRiga(tag_BDV* t) { return doc.GetNextRigaBDV(t, 1); }
  // Deliberately empty: the hook resets nothing, so movement numbers already in the line stay,
  // whereas the customer order side zeroes them here.
  void PreparaNuova(const tag_BDV*, tag_DBV*) {}
  void CalcImporto(const tag_BDV* t, tag_DBV* r) { doc.CalcImportoRigaBDV(t, r); }
  int Put(tag_DBV* r, tag_DBV* prima = nullptr) { return gCommonRecord.PutRecordDettaglioBollaDiVendita(r, prima); }
  int Del(tag_DBV* r) { return gCommonRecord.DelRecordDettaglioBollaDiVendita(r); }
  int Consegnato(const tag_DBV* vecchia, tag_DBV* nuova, int modo, const tag_TabF1* f1) {
    return doc.AggConsegnatoOCL(vecchia, nuova, modo, f1);
  }
  int InsMovimento(const tag_TabF1* f1, const tag_BDV* t, tag_DBV* r) { return doc.InsMMADetBDV(f1, t, r, 0); }
  int UpdMovimento(const tag_TabF1* f1, const tag_BDV* t, tag_DBV* vecchia, tag_DBV* nuova) {
    // Starts at 0 so that a failure which sets no code is not taken for the missing movement.
    int codice = 0;
    if (doc.UpdMMADetBDV(f1, t, vecchia, nuova, &codice)) return 1;
    // Only code 4 leads to the question. With code 4 and a yes, the insert's result becomes the
    // update's; a no, or any other code, returns 0.
    if (codice != 4 || !doc.Domanda("Provo a generare il movimento di magazzino mancante?")) return 0;
    return doc.InsMMADetBDV(f1, t, nuova, 1);
  }
  int DelMovimento(const tag_BDV*, tag_DBV* r) { return doc.DelMMADetBDV(r); }
  // Nothing more to do on this side, so the step reports success.
  int DopoMovimento(const tag_BDV*, const tag_DBV*) { return 1; }
  int Totali(tag_BDV* t) { return doc.AggImpRecBDV(t); }
};

}  // namespace
}  // namespace righe_documento_bdv

int CCommonBDV::InsRigaBDV(const tag_TabF1* f1, tag_BDV* t, tag_DBV* r) {
  righe_documento_bdv::Lato lato{*this};
  return InsRigaBolla(lato, f1, t, r);
}

// The stored line is const here, while UpdMovimento takes a mutable old line.
int CCommonBDV::UpdRigaBDV(const tag_TabF1* f1, tag_BDV* t, const tag_DBV* salvata, tag_DBV* nuova) {
  righe_documento_bdv::Lato lato{*this};
  return UpdRigaBolla(lato, f1, t, salvata, nuova);
}

int CCommonBDV::DelRigaBDV(const tag_TabF1* f1, tag_BDV* t, tag_DBV* r) {
  righe_documento_bdv::Lato lato{*this};
  return DelRigaBolla(lato, f1, t, r);
}
