// Purchases per month.
#include "RiepilogoAcquisti.h"

#include <algorithm>
#include <cstring>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "LetturaDocumenti.h"
#include "RecordKey.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

// Adds up purchased quantities per article and calendar month. The scan walks the purchase notes
// by supplier's date, takes the sign from each note's warehouse causal, and adds each line to its
// article's row and to a separate total row. The total is appended and the rows sorted only when
// the scan ends normally; otherwise the rows gathered so far stay in the order met.
bool ElaboraAcquistiPerMese(double da, double a, const std::atomic<int>& running, const std::function<void()>& pump,
                            std::vector<tag_FatRAPM>* righe, DestinoAvvisi& avvisi) {
  righe->clear();
  auto pompa = [&] {
    if (pump) pump();
  };
  tag_FatRAPM totale;
  totale.Articolo = kRigaTotaleAcquisti;
  // Makes the total sort last by code, since '~' is greater than the ASCII letters and digits.
  std::memset(totale.Codice, '~', sizeof totale.Codice);
  bool finito = false, errore = false;
  orv::RecordKey k;
  k.F64(da);
  char vuoto[12] = {};
  k.Add(vuoto, 12).I32(0);
  tag_BDA h;
  int st = gBtFile.GetGreaterRec(FileOf(PB_BDA), h.bytes, k.b, 2, "BDA(2)", BtSilenzio::Tace);
  while (running.load() == 1 && !errore) {
    if (st != 0 || h.DataVsBolla() > a) {
      finito = st == 0 || st == B_END_OF_FILE;
      if (st != 0 && st != B_END_OF_FILE) avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "BDA(2)", ""));
      break;
    }
    tag_CMA causale;
    causale.SetCodice(h.EntryCausaleTrasporto().CausaleMagazzino());
    // A causal that cannot be read counts as an ordinary receipt: the quantity keeps its sign.
    const bool reso = gCommonRecord.GetRecordCausaleMagazzino(&causale) && causale.SegnoCarichi() == '-';
    // Index 0 is January. The year is not kept, so January of two different years falls in one
    // column.
    const int mese = gUtil.MonthFromDate(h.DataVsBolla()) - 1;
    std::vector<tag_DBA> dettagli;
    const int sr = LeggiRigheDocumento(PB_DBA, h.Data(), h.Numero(), &dettagli, "DBA(0)");
    for (const tag_DBA& r : dettagli) {
      if (running.load() != 1) break;
      pompa();
      if (r.Articolo() <= 0) continue;
      const double q = reso ? -r.Quantita() : r.Quantita();
      RecArt_T art;
      art.SetNumero(r.Articolo());
      if (!gCommonRecord.GetRecordArticolo(&art)) {
        errore = true;
        break;
      }
      if (mese < 0 || mese > 11) continue;
      auto it =
          std::find_if(righe->begin(), righe->end(), [&](const tag_FatRAPM& x) { return x.Articolo == r.Articolo(); });
      if (it == righe->end()) {
        tag_FatRAPM nuova;
        nuova.Articolo = art.Numero();
        std::memcpy(nuova.Codice, art.CodicePtr(), sizeof nuova.Codice);
        std::memcpy(nuova.Descrizione, art.DescrizionePtr(), sizeof nuova.Descrizione);
        righe->push_back(nuova);
        it = righe->end() - 1;
      }
      it->Mesi[mese] = gMath.AdjustDouble(it->Mesi[mese] + q);
      // Summed afresh from the twelve months after each line, so a return lowers it too: 10 in
      // March and -4 in May give 6.
      it->Totale = 0;
      for (double v : it->Mesi) it->Totale = gMath.AdjustDouble(it->Totale + v);
      totale.Mesi[mese] = gMath.AdjustDouble(totale.Mesi[mese] + q);
    }
    if (sr != 0 && !errore) {
      avvisi.Di(Avviso::Archivio(B_GET_GREATER, sr, "DBA(0)", ""));
      errore = true;
    }
    pompa();
    // Leaves before the next read with finito still false, so a stopped or failed scan gets no
    // total row.
    if (running.load() != 1 || errore) break;
    st = gBtFile.GetGreaterRec(FileOf(PB_BDA), h.bytes, k.b, 2, "BDA(2)", BtSilenzio::Tace);
  }
  if (finito) {
    totale.Totale = 0;
    for (double v : totale.Mesi) totale.Totale = gMath.AdjustDouble(totale.Totale + v);
    righe->push_back(totale);
    OrdinaAcquistiPerMese(righe);
  }
  return finito;
}

void OrdinaAcquistiPerMese(std::vector<tag_FatRAPM>* righe) {
  // Compares the full fixed width byte by byte, so the codes need no terminator.
  std::stable_sort(righe->begin(), righe->end(), [](const tag_FatRAPM& x, const tag_FatRAPM& y) {
    return std::memcmp(x.Codice, y.Codice, sizeof x.Codice) < 0;
  });
}
