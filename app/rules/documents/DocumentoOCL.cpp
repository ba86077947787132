// The order runner of customer orders: a header stored under a new key with
// every line following it, and an order deleted with its lines, each in one
// transaction rolled back on the first failure.
#include "DomandePrima.h"
#include "CommonOCL.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "LetturaDocumenti.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RigheDocumento.h"
#include "ZEFUtil.h"
#include "TimbriStampa.h"

namespace {

const char* const kTransazione = "L'ordine non è stato registrato:\nè già aperta una transazione."_cp;

// The delivery notes that delivered an order refer to it by its key: such
// an order keeps its key and stays. 1 when no line was delivered.
int NienteConsegnato(DestinoAvvisi& avvisi, const tag_OCL* t, const char* azione) {
  std::vector<tag_DOC> righe;
  LeggiRigheDocumento(PB_DOC, t->Data(), t->Numero(), &righe, "DOC (Consegnato)");
  for (const tag_DOC& r : righe) {
    if (r.Consegnato() != 0) {
      avvisi.Errore(FormatStr("Ordine N. %ld del %10.10s: la riga %d è già consegnata per %s.\n%s"_cp,
                              static_cast<long>(t->Numero()), gUtil.Format10D(t->Data()).c_str(), r.Riga(),
                              FormatNumberStr(r.Consegnato(), 12, 3, FN_SINISTRA).c_str(), azione));
      return 0;
    }
  }
  return 1;
}

}  // namespace

int CCommonOCL::AggiornaTestataOCL(const tag_TabF1* f1, const tag_OCL* salvata, tag_OCL* t) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return AggiornaTestataOCL(f1, salvata, t); });
  if ((t->Data() != salvata->Data() || t->Numero() != salvata->Numero()) &&
      !NienteConsegnato(*this, salvata, "Non se ne possono cambiare la data e il numero."))
    return 0;
  CTransazione tran;
  if (!tran.Inizia(kTransazione)) return 0;
  const tag_OCL testataPrima = *t;
  int ok = 0;
  do {
    // The order under its old key and its new one, then the articles.
    if (!BloccaArticoliDocumento<tag_DOC>(*this, PB_DOC, salvata->Data(), salvata->Numero(), "DOC (Blocca)",
                                          {{salvata->Data(), salvata->Numero()}, {t->Data(), t->Numero()}}))
      break;
    if (!DateStampaMemorizzate(t, salvata->Data(), salvata->Numero())) break;
    tag_OCL vecchia = *salvata;
    if (!gCommonRecord.PutRecordOrdineCliente(t, &vecchia)) break;
    // The key buffer walks the old key, so lines already moved are not met again.
    orv::RecordKey k;
    k.F64(salvata->Data()).I32(salvata->Numero()).I16(0);
    tag_DOC r;
    int st = gBtFile.GetGreaterRec(FileOf(PB_DOC), &r, k.b, 0, "Agg.Det.OCL (DOC)");
    bool righe = true;
    for (; st == 0 && r.Data() == salvata->Data() && r.Numero() == salvata->Numero();
         st = gBtFile.GetGreaterRec(FileOf(PB_DOC), &r, k.b, 0, "Agg.Det.OCL (DOC)")) {
      tag_DOC prima = r;
      r.SetData(t->Data());
      r.SetNumero(t->Numero());
      CalcImportoRigaOCL(t, &r);
      if (!UpdMMADetOCL(f1, salvata, t, &prima, &r)) {
        righe = false;
        break;
      }
      tag_DOC scritta = prima;
      if (!gCommonRecord.PutRecordDettaglioOrdineCliente(&r, &scritta)) {
        righe = false;
        break;
      }
    }
    if (!righe || (st != B_NO_ERROR && st != B_END_OF_FILE && st != B_KEY_VALUE_NOT_FOUND)) break;
    if (!AggImpRecOCL(t)) break;
    ok = 1;
  } while (false);
  if (tran.Chiudi(ok)) return 1;
  *t = testataPrima;
  return 0;
}

int CCommonOCL::CancellaOrdineOCL(const tag_OCL* t) {
  if (!DomandePrimaInCorso()) return DomandePrima(*this, [&] { return CancellaOrdineOCL(t); });
  CTransazione tran;
  if (!tran.Inizia(kTransazione)) return 0;
  int ok = 0;
  do {
    if (!BloccaArticoliDocumento<tag_DOC>(*this, PB_DOC, t->Data(), t->Numero(), "DOC (Blocca)",
                                          {{t->Data(), t->Numero()}}))
      break;
    // The order as the window read it, while it is stored so; its lines
    // and their movements then go by its key.
    tag_OCL h = *t;
    if (!gCommonRecord.DelRecordOrdineCliente(&h)) break;
    if (!NienteConsegnato(*this, t, "Non si può cancellare."_cp)) break;
    orv::RecordKey k;
    k.F64(t->Data()).I32(t->Numero()).I16(0);
    tag_DOC r;
    int st = gBtFile.GetGreaterRec(FileOf(PB_DOC), &r, k.b, 0, "DOC (DelOrd)");
    bool righe = true;
    for (; st == 0 && r.Data() == t->Data() && r.Numero() == t->Numero();
         st = gBtFile.GetGreaterRec(FileOf(PB_DOC), &r, k.b, 0, "DOC (DelOrd)")) {
      tag_DOC cancella = r;
      if (!DelMMADetOCL(t, &r) || !gCommonRecord.DelRecordDettaglioOrdineCliente(orv::PerChiave{}, &cancella)) {
        righe = false;
        break;
      }
    }
    if (!righe || (st != B_NO_ERROR && st != B_END_OF_FILE && st != B_KEY_VALUE_NOT_FOUND)) break;
    ok = 1;
  } while (false);
  return tran.Chiudi(ok);
}
