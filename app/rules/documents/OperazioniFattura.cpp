// The document operations of the invoice dialogs.
#include "OperazioniFattura.h"

#include <climits>
#include <cstring>
#include <limits>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

namespace orv::invoicing {

namespace {

// A posted invoice is changed only when the user agrees, told that its
// accounting movement must be deleted (and, after a change, posted again).
// Asked on the invoice as stored now (the window's copy when not stored);
// the operation checks it again under its lock and refuses one posted in
// between.
bool ConfermaContabilizzata(CCommonFDV& c, const tag_FDV* t, bool cancella) {
  // Without a header there is nothing to ask about, and the operation goes on.
  if (!t) return true;
  bool contabilizzata = (t->Flags() & FDV_CONTABILIZZATA) != 0;
  tag_FDV ora;
  orv::RecordKey k;
  k.F64(t->Data()).I32(t->Numero());
  // The stored record counts only when it belongs to the same customer, as the same date and
  // number may by now hold another invoice. Either copy marked as posted is enough to ask.
  if (gBtFile.GetEqualRec(&gPB[PB_FDV], &ora, k.b, 0, nullptr, BtSilenzio::Tace) == 0 && ora.Cliente() == t->Cliente())
    contabilizzata = contabilizzata || (ora.Flags() & FDV_CONTABILIZZATA) != 0;
  if (!contabilizzata) return true;
  const char* testo = cancella ? "La fattura è contabilizzata: il suo movimento contabile va cancellato.\nConfermi "
                                 "la cancellazione?"_cp
                               : "La fattura è contabilizzata: il suo movimento contabile va cancellato e la fattura "
                                 "contabilizzata di nuovo.\nConfermi la variazione?"_cp;
  if (!c.DomandaNo(testo)) return false;
  // The permission is kept in c, so the operation must run on this same object. An invoice that is
  // not posted returns earlier, without it.
  c.AmmettiContabilizzata(true);
  return true;
}

}  // namespace

// The notices are routed to avvisi before the question is asked, because the question itself goes
// through c. The other operations keep the same order.
int InserisciRiga(const tag_TabF1* f1, tag_FDV* testata, tag_DFV* riga, DestinoAvvisi& avvisi) {
  CCommonFDV c;
  c.InoltraA(avvisi);
  if (!ConfermaContabilizzata(c, testata, false)) return 0;
  return c.InsRigaFDV(f1, testata, riga);
}
int ModificaRiga(const tag_TabF1* f1, tag_FDV* testata, const tag_DFV* vecchia, tag_DFV* nuova, DestinoAvvisi& avvisi) {
  CCommonFDV c;
  c.InoltraA(avvisi);
  if (!ConfermaContabilizzata(c, testata, false)) return 0;
  return c.UpdRigaFDV(f1, testata, vecchia, nuova);
}
int CancellaRiga(const tag_TabF1* f1, tag_FDV* testata, tag_DFV* riga, DestinoAvvisi& avvisi) {
  CCommonFDV c;
  c.InoltraA(avvisi);
  if (!ConfermaContabilizzata(c, testata, false)) return 0;
  return c.DelRigaFDV(f1, testata, riga);
}
int MemorizzaTestata(const tag_TabF1* f1, const tag_FDV* salvata, tag_FDV* testata, int causaleIVA,
                     DestinoAvvisi& avvisi) {
  CCommonFDV c;
  c.InoltraA(avvisi);
  // The question concerns the header as it was saved, since testata may already carry a new date
  // or number under which nothing is stored.
  if (!ConfermaContabilizzata(c, salvata, false)) return 0;
  return c.MemorizzaTestataFDV(f1, salvata, testata, causaleIVA);
}
int CancellaDocumento(const tag_TabF1* f1, const tag_FDV* testata, DestinoAvvisi& avvisi) {
  CCommonFDV c;
  c.InoltraA(avvisi);
  if (!ConfermaContabilizzata(c, testata, true)) return 0;
  return c.CancellaFDV(f1, testata);
}

int RiparaIVA(DestinoAvvisi& avvisi) {
  CTransazione tran;
  if (!tran.Inizia("Ripara IVA non eseguita:\nè già aperta una transazione."_cp)) return 0;
  tag_DFV riga;
  orv::RecordKey k;
  // The scan starts below every possible line key, and each read leaves in k the key from which
  // the next one goes on.
  k.F64(-std::numeric_limits<double>::max()).I32(INT32_MIN).I16(INT16_MIN);
  int status = 0;
  for (;;) {
    status = gBtFile.GetGreaterRec(&gPB[PB_DFV], &riga, k.b, 0, "DFV (AggIVA DFV)", BtSilenzio::Tace);
    if (status != 0) {
      if (status != B_END_OF_FILE) avvisi.Di(Avviso::Archivio(B_GET_GREATER, status, "DFV (AggIVA DFV)", ""));
      break;
    }
    const char* causale = nullptr;
    int16_t esenzione = 0;
    if (riga.ContoVendite() == 7104) {
      causale = "70";
      esenzione = 12;
    } else if (riga.ContoVendite() == 7105) {
      causale = "63";
      esenzione = 5;
    }
    // Lines of other accounts are passed over; the next read is at the head of the loop.
    if (!causale) continue;
    tag_DFV nuova = riga;
    nuova.SetCausaleIVA(causale);
    nuova.SetEsenzione(esenzione);
    // A line that already has both values is not rewritten, so a second run over repaired lines
    // writes nothing.
    if (std::memcmp(nuova.bytes, riga.bytes, sizeof riga.bytes) == 0) continue;
    // The scan runs by date, number and line; neither changed field belongs to that key, so the
    // line keeps its place and is not met again.
    status = gBtFile.UpdateRec(&gPB[PB_DFV], &nuova, "DFV (AggIVA DFV)");
    if (status != 0) break;
  }
  // Only a scan that reached the end of the file commits. A failed read or update leaves another
  // status, and the transaction is closed as failed.
  const int ok = status == B_END_OF_FILE;
  return tran.Chiudi(ok) ? 1 : 0;
}

}  // namespace orv::invoicing
