// One payment of an issued invoice and the invoice's paid amount, written
// together or not at all.
#include "PagamentiFattura.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DaPagare.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

bool RegistraPagamentoFattura(tag_PFV* pagamento, const tag_PFV* vecchio, bool cancella, tag_FDV* testata,
                              DestinoAvvisi& avvisi) {
  CTransazione tran;
  if (!tran.Inizia()) return false;
  // The invoice's turn first (see RanghiBlocchi.h): a posting of the same
  // invoice ends before this payment is written, and the next payment of
  // it waits for this one.
  if (testata) {
    tag_FDV stato;
    if (!gCommonRecord.GetRecordFatturaDiVendita(&stato, testata->Data(), testata->Numero(),
                                                 BloccoRecord::FinoAFineTransazione))
      return false;
  }
  int ok = 0;
  if (cancella) {
    // The payment as the window read it, with its identity: deleted only
    // while it is stored so.
    tag_PFV letto = vecchio ? *vecchio : *pagamento;
    ok = gCommonRecord.DelRecordPagamentoFattura(&letto);
  } else if (!vecchio) {
    ok = gCommonRecord.PutRecordPagamentoFattura(pagamento);
  } else {
    tag_PFV copia = *vecchio;
    ok = gCommonRecord.PutRecordPagamentoFattura(pagamento, &copia);
  }
  tag_FDV calcolata;
  if (testata) calcolata = *testata;
  CCommonFDV fdv;
  fdv.InoltraA(avvisi);
  if (ok && testata) ok = fdv.AggPagatoFDV(&calcolata);
  if (!tran.Chiudi(ok)) return false;
  if (testata) testata->SetPagato(calcolata.Pagato());
  return true;
}

namespace {

bool StessoPagamento(const tag_PFV& a, const tag_PFV& b) {
  return a.DataFattura() == b.DataFattura() && a.NumeroFattura() == b.NumeroFattura() && a.Chiave() == b.Chiave() &&
         a.DataPagamento() == b.DataPagamento() && a.Progressivo() == b.Progressivo();
}

}  // namespace

bool ResiduoFattura(const tag_FDV& testata, const tag_PFV* escluso, double* residuo, DestinoAvvisi& avvisi) {
  // The invoice as stored; one not stored yet answers for itself.
  tag_FDV f;
  if (!gCommonRecord.CheckRecordFatturaDiVendita(&f, testata.Data(), testata.Numero())) {
    if (!gCommonRecord.LastCheckNotFound()) return false;
    f = testata;
  }
  int32_t flags = 0;
  if (!orv::scadenze::LeggiFlagsCliente(f, &flags)) return false;
  std::vector<double> importi;
  orv::RecordKey k;
  k.F64(f.Data()).I32(f.Numero()).I32(INT32_MIN).F64(-DBL_MAX).I16(INT16_MIN);
  tag_PFV p;
  int status = gBtFile.GetGreaterEqualRec(FileOf(PB_PFV), &p, k.b, 0, "PFV Residuo", BtSilenzio::Tace);
  while (status == 0 && p.DataFattura() == f.Data() && p.NumeroFattura() == f.Numero()) {
    if (!escluso || !StessoPagamento(p, *escluso)) importi.push_back(p.Importo());
    status = gBtFile.GetGreaterRec(FileOf(PB_PFV), &p, k.b, 0, "PFV Residuo", BtSilenzio::Tace);
  }
  if (status != 0 && status != B_END_OF_FILE) {
    avvisi.Di(Avviso::Archivio(B_GET_GREATER, status, "PFV Residuo", ""));
    return false;
  }
  *residuo = orv::scadenze::AncoraDovuto(f, flags, CCommonFDV::PagatoDaImporti(f, flags, importi));
  return true;
}

std::optional<std::string> DomandaPagamentoOltreResiduo(const tag_PFV& pagamento, const tag_PFV* vecchio,
                                                        const tag_FDV& testata, DestinoAvvisi& avvisi) {
  const double importo = gMath.AdjustDouble(pagamento.Importo());
  if (importo <= 0) return "";
  // An amount kept as it was has been answered for already.
  if (vecchio && std::fabs(importo - vecchio->Importo()) < 0.005) return "";
  double residuo = 0;
  if (!ResiduoFattura(testata, vecchio, &residuo, avvisi)) return std::nullopt;
  if (importo <= residuo + 0.005) return "";
  return win::Format("L'importo del pagamento (%s) supera quanto resta da pagare\ndella fattura (%s).\n"
                     "Confermi l'importo ?",
                     TestoImporto(importo).c_str(), TestoImporto(residuo).c_str());
}
