// Rotation index, sales by category, articles by causal, comparison with
// the previous year.
#include "StatisticheMagazzino.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "Format.h"
#include "RecordKey.h"
#include "ReadRecArt.h"
#include "RecordsDocumenti.h"
#include "ValorizzazioniMagazzino.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

namespace statistiche_magazzino {
namespace {

// A category without a record gets twenty dots as its description.
std::string Categoria20(int32_t numero) {
  tag_CTG ctg;
  return gCommonRecord.CheckRecordCategoria(&ctg, numero) ? win::FieldText(ctg.DescrizionePtr(), ctg.kDescrizioneWidth)
                                                          : std::string(20, '.');
}

}  // namespace
}  // namespace statistiche_magazzino

// ---- Rotation index ----

EsitoRotazione IndiceDiRotazione(const tag_SelArt& selezione, double oggi, std::vector<tag_PrnIRot>& righe,
                                 std::atomic<int>& running, const std::function<void(const tag_PrnIRot&)>& onRiga) {
  // Each article's stock is split into its own part and one part per linked customer, and a second
  // pass adds up the totals. With 100 in total and links of 30 and 20, the rows show 50, 30 and
  // 20.
  CCommonMagazzino mag;
  CReadRecArt reader;
  tag_SelArt sel = selezione;
  sel.SetLeggiLifo(0);
  reader.SetFilter(&sel);
  const double data = sel.Data();
  righe.clear();
  EsitoRotazione esito;
  RecArt_T a;
  int st = 0;
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    // For a date other than today the quantities are first taken to that date; a failure sets st
    // to -1, so the result is not marked complete.
    if (data != oggi && mag.RiagArticoloAData(&a, data) != 1) {
      st = -1;
      break;
    }
    std::vector<tag_ARC> links;
    orv::RecordKey key;
    // The strict "greater" read starts from customer 0, so the links come from the first customer
    // above it.
    key.I32(a.Numero()).I32(0);
    tag_ARC l;
    int sl;
    double sommaLinks = 0;
    bool ok = true;
    while ((sl = gBtFile.GetGreaterRec(FileOf(PB_ARC), &l, key.b, 0, "GetARC")) == 0 && l.Articolo() == a.Numero()) {
      if (data != oggi && mag.RiagArtCliAData(&l, data) != 1) {
        ok = false;
        break;
      }
      const tag_QtaArt lb = l.Qta();
      sommaLinks += mag.GetGiacenza(&lb);
      links.push_back(l);
    }
    // Leaving the loop on another article's link has status 0 and is normal, as is the end of the
    // file; another status would leave sommaLinks short, so the scan stops.
    if (!ok || (sl != 0 && sl != B_END_OF_FILE)) {
      st = -1;
      break;
    }
    const tag_QtaArt b = a.Qta();
    const double totale = mag.GetGiacenza(&b);
    const double propria = gMath.AdjustDouble(gMath.AdjustDouble(totale) - gMath.AdjustDouble(sommaLinks));
    const double scarichi = gMath.AdjustDouble(b.Scarichi());
    // Shared by the rows of one article: with unloads of 200 and three rows, scarichiTotale is
    // 200, 0 and 0 while scarichi shows 200 on each.
    bool contati = false;
    auto riga = [&](double esistenza, int32_t cliente) {
      tag_PrnIRot r;
      r.categoria = a.Categoria();
      r.articolo = a.Numero();
      r.codice = win::FieldText(a.CodicePtr(), a.kCodiceWidth);
      r.barcode = win::FieldText(a.BarCodePtr(), a.kBarCodeWidth);
      r.um = win::FieldText(a.UMPtr(), a.kUMWidth);
      r.descrizione = cliente ? win::Format("Collegamento Cliente %5ld", static_cast<long>(cliente)).substr(0, 40)
                              : win::FieldText(a.DescrizionePtr(), a.kDescrizioneWidth);
      r.cliente = cliente;
      r.esistenza = esistenza;
      r.scarichi = scarichi;
      // The article's unloads count once in the totals, on its first row.
      r.scarichiTotale = contati ? 0 : scarichi;
      contati = true;
      righe.push_back(r);
      if (onRiga) onRiga(righe.back());
    };
    // The test is on the total, not on the article's own part: 50 in stock, all linked, still
    // gives an own row of 0. With links of 5 and -5 the total is 0, so there is no own row and the
    // first link's row carries the unloads.
    if (gMath.AdjustDouble(totale) != 0) riga(propria, 0);
    for (const auto& link : links) {
      const tag_QtaArt lb = link.Qta();
      const double q = gMath.AdjustDouble(mag.GetGiacenza(&lb));
      if (q != 0) riga(q, link.Cliente());
    }
    PumpMessages();
  }
  // Paging must precede the totals, because the loop below closes a group at fineGruppo, which the
  // scan leaves unset.
  Impagina(righe, sel.PerCategoria() != 0);
  double ce = 0, cs = 0;
  for (auto& r : righe) {
    ce = gMath.AdjustDouble(ce + r.esistenza);
    cs = gMath.AdjustDouble(cs + r.scarichiTotale);
    esito.esistenza = gMath.AdjustDouble(esito.esistenza + r.esistenza);
    esito.scarichi = gMath.AdjustDouble(esito.scarichi + r.scarichiTotale);
    if (r.fineGruppo) {
      if (sel.PerCategoria() != 0) {
        r.totEsistenzaCategoria = ce;
        r.totScarichiCategoria = cs;
      }
      // The group sums restart at each group end, while the totals in esito run on over all the
      // rows.
      ce = cs = 0;
    }
  }
  esito.completa = st == B_END_OF_FILE && running.load();
  return esito;
}

// ---- Sales by category ----

EsitoVendite VenditePerCategorie(double daData, double aData, std::vector<tag_VenCat>& righe, std::atomic<int>& running,
                                 const std::function<void(size_t riga, double totale)>& onRiga) {
  // Articles arrive in category order, so one change of category is enough to open a row and the
  // last row is the one being summed. For each article the sales invoice lines are then walked by
  // article and date.
  EsitoVendite esito;
  righe.clear();
  CReadRecArt reader;
  tag_SelArt sel;
  sel.SetPerCategoria(1);  // key 4: category, then number
  reader.SetFilter(&sel);
  RecArt_T a;
  int st = 0;
  // Starting from 0 means articles of category 0 open no row; their sales count only in the
  // general total.
  int32_t ultima = 0;
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    if (a.Categoria() != ultima) {
      ultima = a.Categoria();
      // Every category opens its row, a category whose record is missing too.
      tag_VenCat r;
      r.categoria = ultima;
      r.descrizione = statistiche_magazzino::Categoria20(ultima);
      righe.push_back(r);
      if (onRiga) onRiga(righe.size() - 1, esito.totale);
    }
    orv::RecordKey key;
    key.I32(a.Numero()).F64(daData).I32(0).I16(0);
    tag_DFV riga;
    int sr = 0;
    while (running.load() &&
           (sr = gBtFile.GetGreaterRec(FileOf(PB_DFV), &riga, key.b, 1, "VenditePerCategorie(b)")) == 0) {
      // Lines come in date order within the article, so the first one past aData ends its walk,
      // with sr still 0.
      if (riga.Articolo() != a.Numero() || riga.Data() > aData) break;
      const double importo = riga.ImportoScontato();
      if (ultima != 0 && !righe.empty()) righe.back().importo += importo;
      esito.totale += importo;
      if (onRiga && ultima != 0) onRiga(righe.size() - 1, esito.totale);
      PumpMessages();
    }
    // A read error is passed to st, otherwise the next article's read would hide it and the totals
    // would look complete.
    if (sr != 0 && sr != B_END_OF_FILE) {
      st = sr;
      break;
    }
    PumpMessages();
  }
  esito.completa = st == B_END_OF_FILE && running.load();
  return esito;
}

// ---- Articles by causal ----

bool ArticoliPerCausali(const tag_SelArt& selezione, const FiltroMovimenti& f, const std::vector<std::string>& causali,
                        std::vector<RigaCausali>& righe, std::atomic<int>& running) {
  // An article gives one row for movements with no linked customer, then one for each customer
  // linked to it. Each row walks the article's movements again, so two links mean three rows and
  // three walks.
  righe.clear();
  CReadRecArt reader;
  tag_SelArt sel = selezione;
  sel.SetLeggiLifo(0);
  reader.SetFilter(&sel);
  // An upper limit of 0 means none; a very high bound takes its place so the tests below need no
  // special case.
  const double aData = f.aData != 0 ? f.aData : 999999999999.0;
  const int32_t aNumero = f.aNumero != 0 ? f.aNumero : 2147483647;
  RecArt_T a;
  int st = 0;
  // The row of article a for the movements of customer c.
  auto riga = [&](int32_t c) -> bool {
    RigaCausali r;
    r.articolo = a.Numero();
    r.categoria = a.Categoria();
    r.cliente = c;
    r.codice = win::FieldText(a.CodicePtr(), a.kCodiceWidth);
    r.descrizione = win::FieldText(a.DescrizionePtr(), a.kDescrizioneWidth);
    if (c != 0) {
      tag_RecAna ana;
      if (gCommonRecord.CheckRecordAnagrafica(&ana, 0, c))
        r.nomeCliente = win::FieldText(ana.RagioneSocialePtr(), ana.kRagioneSocialeWidth);
    }
    for (const auto& k : causali) {
      ElementoCausale e;
      e.causale = k;
      // Padded with zero bytes or cut to 12, so the code can be compared byte for byte with the
      // record's fixed-width field.
      e.causale.resize(12, '\0');
      r.elementi.push_back(e);
    }
    orv::RecordKey key;
    key.I32(a.Numero()).F64(f.daData).I32(0).I16(0);
    tag_MMA m;
    int sm;
    while ((sm = gBtFile.GetGreaterRec(FileOf(PB_MMA), &m, key.b, 1, "CArticoliPerCausali(1)")) == 0) {
      if (m.Articolo() != a.Numero() || m.DataRegistrazione() > aData) break;
      PumpMessages();
      // Only the date range is bounded by the key; number, quantity and customer are tested on
      // each movement, and a mismatch skips it without ending the walk.
      if (m.Numero() < f.daNumero || m.Numero() > aNumero || m.Quantita() == 0 || m.ClienteCollegato() != c) continue;
      for (auto& e : r.elementi) {
        if (std::memcmp(e.causale.data(), m.CausalePtr(), m.kCausaleWidth) != 0) continue;
        e.quantita += m.Quantita();
        e.valore += m.Quantita() * m.Prezzo();
        // The first matching causal takes the movement, so a causal listed twice gathers amounts
        // only in its first element.
        break;
      }
    }
    if (sm != 0 && sm != B_END_OF_FILE) return false;
    // The row is kept even when no movement matched; only a read error leaves it out.
    righe.push_back(std::move(r));
    return true;
  };
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    if (!riga(0)) {
      st = -1;
      break;
    }
    orv::RecordKey key;
    key.I32(a.Numero()).I32(0);
    tag_ARC l;
    int sl;
    // The customers are gathered before their rows are built, so an error in reading the links
    // stops the scan before a partial set of customer rows is added.
    std::vector<int32_t> clienti;
    while ((sl = gBtFile.GetGreaterRec(FileOf(PB_ARC), &l, key.b, 0, "CArticoliPerCausali(1)")) == 0 &&
           l.Articolo() == a.Numero())
      clienti.push_back(l.Cliente());
    if (sl != 0 && sl != B_END_OF_FILE) {
      st = sl;
      break;
    }
    bool ok = true;
    for (int32_t c : clienti)
      if (!(ok = riga(c))) break;
    if (!ok) {
      st = -1;
      break;
    }
    PumpMessages();
  }
  return st == B_END_OF_FILE && running.load();
}

// ---- Comparison with the previous year ----

bool ArticoliUguali(const RecArt_T& a, const RecArt_T& b) {
  // The texts are compared as raw bytes, so a difference in padding counts as a change.
  // Differences outside these ranges and the three values below leave the articles equal.
  auto eq = [&](size_t off, size_t n) { return std::memcmp(a.bytes + off, b.bytes + off, n) == 0; };
  return eq(4, 20) && eq(39, 40) && eq(285, 120) && eq(24, 13) && eq(79, 2) && eq(81, 12) &&
         a.ContoAcquisti() == b.ContoAcquisti() && a.ContoVendite() == b.ContoVendite() &&
         a.Qta().PrezzoVendita() == b.Qta().PrezzoVendita();
}

// Opens the article file in the folder of the year before gEsercizio: with 2024 it looks under
// 2023. The status goes back to the caller, which must tell a missing file from a failure.
int ApriArticoliEsercizioPrecedente(DestinoAvvisi& avvisi) {
  tag_BTRVFilePrm* prm = &gPB[PB_MAG_PREC];
  const std::string path = DataFilePath(win::Format("%s/%d", gDirAzienda.c_str(), gEsercizio - 1), "Ana_Mag");
  // An equal length is refused too, since the name needs a closing zero byte, which the memset
  // below supplies. The test comes before the slot is touched.
  if (path.size() >= sizeof prm->FileName) return B_INVALID_FILENAME;
  std::memset(prm, 0, sizeof *prm);
  std::memcpy(prm->FileName, path.data(), path.size());
  // Silent: a missing file reads as empty; other failures are reported.
  const int st = gBtFile.OpenFile(prm, 0, "Anagrafica articoli esercizio precedente", BtSilenzio::Tace);
  if (st != 0 && st != B_FILE_NOT_FOUND)
    avvisi.Di(Avviso::Archivio(B_OPEN, st, "Anagrafica articoli esercizio precedente",
                               TestoErroreApertura(st, prm->FileName, "Anagrafica articoli esercizio precedente")));
  return st;
}

// The slot is cleared only after the close, which still needs its contents.
void ChiudiArticoliEsercizioPrecedente() {
  gBtFile.CloseFile(&gPB[PB_MAG_PREC], BtSilenzio::Tace);
  std::memset(&gPB[PB_MAG_PREC], 0, sizeof gPB[PB_MAG_PREC]);
}

// Merges this year's and last year's articles by number and keeps the pairs that differ. Current 3
// and 5 against previous 3 and 4 give the pairs 3 with 3, nothing with 4, and 5 with nothing.
bool ConfrontoEsercizioPrecedente(std::vector<tag_CnfArt>& righe, std::atomic<int>& running, DestinoAvvisi& avvisi) {
  righe.clear();
  const int aperto = ApriArticoliEsercizioPrecedente(avvisi);
  if (aperto != 0 && aperto != B_FILE_NOT_FOUND) return false;
  // With no file for last year that side counts as already at its end, so each current article is
  // compared with an empty one.
  const bool precedente = aperto == 0;
  // Two walks in number order, merged.
  orv::RecordKey kA, kP;
  RecArt_T a, p;
  auto leggi = [&](int pb, orv::RecordKey& k, RecArt_T& r, const char* where) {
    r.Clear();
    int st = gBtFile.GetGreaterRec(&gPB[pb], &r, k.b, 0, where);
    if (st != 0) r.Clear();
    return st;
  };
  int sa = leggi(PB_MAG, kA, a, "ConfrontoArticoli(a)");
  int sp = precedente ? leggi(PB_MAG_PREC, kP, p, "ConfrontoArticoli(p)") : B_END_OF_FILE;
  int pagina = 1, coppie = 0;
  while (running.load() && (sa == 0 || sp == 0)) {
    // The loop condition holds while either side still reads, so a failure on the other must be
    // caught here or its articles would pass for missing.
    if ((sa != 0 && sa != B_END_OF_FILE) || (sp != 0 && sp != B_END_OF_FILE)) break;
    // The lower number goes first and equal numbers set both flags. Both are fixed before the
    // reads below, which replace a and p.
    const bool usaA = sa == 0 && (sp != 0 || a.Numero() <= p.Numero());
    const bool usaP = sp == 0 && (sa != 0 || p.Numero() <= a.Numero());
    tag_CnfArt c;
    c.articolo = usaA ? a.Numero() : p.Numero();
    if (usaA) c.attuale = a;
    if (usaP) c.precedente = p;
    if (!ArticoliUguali(c.attuale, c.precedente)) {
      // Only differing pairs fill a page: the 42nd opens page 2 and counts as its first.
      if (++coppie > 41) {
        ++pagina;
        coppie = 1;
      }
      c.pagina = pagina;
      righe.push_back(c);
    }
    // Only the side just used moves on; the other keeps its article for the next comparison.
    if (usaA) sa = leggi(PB_MAG, kA, a, "ConfrontoArticoli(a)");
    if (usaP) sp = leggi(PB_MAG_PREC, kP, p, "ConfrontoArticoli(p)");
    PumpMessages();
  }
  const bool completa = sa == B_END_OF_FILE && sp == B_END_OF_FILE && running.load();
  // Reached after a stop or a read error as well, so the file opened here does not stay open.
  if (precedente) ChiudiArticoliEsercizioPrecedente();
  return completa;
}
