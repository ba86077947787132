// The line runner of customer orders: insert, change and delete a line,
// each in one transaction that is rolled back on the first failure.
#include "CommonBDV.h"
#include "CommonOCL.h"
#include "CommonRecord.h"
#include "RigheOrdine.h"

namespace righe_documento_ocl {
namespace {

// A new line takes a movement of its own; deleting a line spreads the
// deliveries of its group again.
struct Lato {
  using Testata = tag_OCL;
  using Riga = tag_DOC;
  static constexpr bool kConsegneDopoCancella = true;
  CCommonOCL& doc;

  int NextRiga(tag_OCL* t) { return doc.GetNextRigaOCL(t, 1); }
  void PreparaNuova(tag_DOC* r) {
    r->SetNumeroMMA(0);
    r->SetRigaMMA(0);
  }
  void CalcImporto(const tag_OCL* t, tag_DOC* r) { doc.CalcImportoRigaOCL(t, r); }
  int Totali(tag_OCL* t) { return doc.AggImpRecOCL(t); }
  int InsMovimento(const tag_TabF1* f1, const tag_OCL* t, tag_DOC* r, bool) { return doc.InsMMADetOCL(f1, t, r, 0); }
  int UpdMovimento(const tag_TabF1* f1, const tag_OCL* salvata, const tag_OCL* t, tag_DOC* vecchia, tag_DOC* nuova) {
    return doc.UpdMMADetOCL(f1, salvata, t, vecchia, nuova);
  }
  int DelMovimento(const tag_OCL* t, tag_DOC* r) { return doc.DelMMADetOCL(t, r); }
  int Put(tag_DOC* r, tag_DOC* prima = nullptr) { return gCommonRecord.PutRecordDettaglioOrdineCliente(r, prima); }
  int Get(tag_DOC* r) { return gCommonRecord.GetRecordDettaglioOrdineCliente(r); }
  int Del(tag_DOC* r) { return gCommonRecord.DelRecordDettaglioOrdineCliente(r); }
  // Notes and invoices already delivered against the order's (article,
  // order) group are spread again over its lines, and their excess follows.
  int Consegne(const tag_TabF1* f1, int32_t articolo, double data, int32_t numero) {
    CCommonBDV bdv;
    bdv.InoltraA(doc);
    return bdv.ConsegnatoGruppo(articolo, data, numero, nullptr, nullptr, f1);
  }
};

}  // namespace
}  // namespace righe_documento_ocl

int CCommonOCL::InsRigaOCL(const tag_TabF1* f1, tag_OCL* t, tag_DOC* r) {
  righe_documento_ocl::Lato lato{*this};
  return InsRigaOrdine(lato, f1, t, r);
}

int CCommonOCL::UpdRigaOCL(const tag_TabF1* f1, const tag_OCL* salvata, tag_OCL* t, const tag_DOC* vecchia,
                           tag_DOC* nuova) {
  righe_documento_ocl::Lato lato{*this};
  return UpdRigaOrdine(lato, f1, salvata, t, vecchia, nuova);
}

int CCommonOCL::DelRigaOCL(const tag_TabF1* f1, tag_OCL* t, tag_DOC* r) {
  righe_documento_ocl::Lato lato{*this};
  return DelRigaOrdine(lato, f1, t, r);
}
