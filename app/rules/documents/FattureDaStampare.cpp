// The sales-invoice print walk.
#include "FattureDaStampare.h"

#include "Btrieve.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

bool FatturaDaStampare(const tag_FDV& t, const SelezioneStampaFatture& sel) {
  // Both ends of each range are included, and each condition left at 0 lets the invoice through,
  // so an empty selection takes every invoice that is not an accompanying one.
  return (sel.daData == 0 || sel.daData <= t.Data()) && (sel.aData == 0 || sel.aData >= t.Data()) &&
         (sel.daNumero == 0 || sel.daNumero <= t.Numero()) && (sel.aNumero == 0 || sel.aNumero >= t.Numero()) &&
         (sel.cliente == 0 || sel.cliente == t.Cliente()) && !(t.Flags() & FDV_ACCOMPAGNATORIA);
}

bool ScorriFattureDaStampare(const SelezioneStampaFatture& sel, const std::atomic<int>& running,
                             const std::function<void(const tag_FDV&)>& letta,
                             const std::function<bool(const tag_FDV&)>& presa, DestinoAvvisi& avvisi) {
  orv::RecordKey k;
  // The read is strictly greater than the key (first date, 0). The last date does not stop the
  // walk: later headers are still read and passed to letta, but not to presa.
  k.F64(sel.daData).I32(0);
  tag_FDV t;
  int status = gBtFile.GetGreaterRec(FileOf(PB_FDV), &t, k.b, 0, "GetFDV Prn FDV", BtSilenzio::Tace);
  // When running is no longer 1 the loop ends with status 0, so the answer is false and nothing is
  // said to avvisi.
  while (status == 0 && running.load() == 1) {
    if (letta) letta(t);
    if (FatturaDaStampare(t, sel) && !presa(t)) return false;
    status = gBtFile.GetGreaterRec(FileOf(PB_FDV), &t, k.b, 0, "GetFDV Prn FDV", BtSilenzio::Tace);
  }
  if (status != 0 && status != B_END_OF_FILE) avvisi.Di(Avviso::Archivio(B_GET_GREATER, status, "GetFDV Prn FDV", ""));
  return status == B_END_OF_FILE;
}
