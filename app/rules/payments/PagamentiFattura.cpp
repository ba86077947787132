// One payment of an issued invoice and the invoice's paid amount, written
// together or not at all.
#include "PagamentiFattura.h"

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "ZEFBtFile.h"

bool RegistraPagamentoFattura(tag_PFV* pagamento, const tag_PFV* vecchio, bool cancella, tag_FDV* testata) {
  CTransazione tran;
  if (!tran.Inizia()) return false;
  int ok = 0;
  if (cancella) {
    ok = gCommonRecord.DelRecordPagamentoFattura(pagamento);
  } else if (!vecchio) {
    ok = gCommonRecord.PutRecordPagamentoFattura(pagamento);
  } else {
    tag_PFV copia = *vecchio;
    ok = gCommonRecord.PutRecordPagamentoFattura(pagamento, &copia);
  }
  tag_FDV calcolata;
  if (testata) calcolata = *testata;
  if (ok && testata) ok = CCommonFDV().AggPagatoFDV(&calcolata);
  if (!tran.Chiudi(ok)) return false;
  if (testata) testata->SetPagato(calcolata.Pagato());
  return true;
}
