// Stock valuations by article, by LIFO layers and by category.
#include "ValorizzazioniMagazzino.h"

#include <cstring>

#include "Btrieve.h"
#include "CommonLifo.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ReadRecArt.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

namespace valorizzazioni_magazzino {
namespace {

// Picks the unit price by the selection's valuation basis; an unknown basis gives 0, so the rows
// still appear but with no value.
double Prezzo(const tag_QtaArt& b, int32_t base) {
  switch (base) {
    case 0:
      return b.CostoMedioAnnuo();
    case 1:
      return b.UltimoPrezzoAcquisto();
    case 2:
      return b.PrezzoVendita();
    default:
      return 0;
  }
}

// The customer links of an article, each recomputed as of the date when
// the date differs from today: false after a read error or a failed
// recomputation.
bool LeggiLinks(int32_t articolo, double data, double oggi, std::vector<tag_ARC>& links) {
  // Used by both the article and the category valuation, which subtract these links from the
  // article's stock. The links must therefore be as of the same date as the article.
  CCommonMagazzino mag;
  links.clear();
  orv::RecordKey key;
  key.I32(articolo).I32(0);
  tag_ARC link;
  int st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_ARC), &link, key.b, 0, "GetARC")) == 0 && link.Articolo() == articolo) {
    if (data != oggi && mag.RiagArtCliAData(&link, data) != 1) return false;
    links.push_back(link);
  }
  // Status 0 means that the loop stopped at another article's link, which is as good an end as the
  // end of the file.
  return st == 0 || st == B_END_OF_FILE;
}

// Fills only what identifies the article; quantities, prices and the customer are left to the
// caller, which reuses it for the link rows.
void RigaArticolo(tag_PrnValo& r, const RecArt_T& a) {
  r.categoria = a.Categoria();
  r.articolo = a.Numero();
  r.codice = win::FieldText(a.CodicePtr(), a.kCodiceWidth);
  r.barcode = win::FieldText(a.BarCodePtr(), a.kBarCodeWidth);
  r.descrizione = win::FieldText(a.DescrizionePtr(), a.kDescrizioneWidth);
  r.um = win::FieldText(a.UMPtr(), a.kUMWidth);
}

// Category totals on the rows that end a category (by category only).
void TotaliCategoria(std::vector<tag_PrnValo>& righe, bool perCategoria) {
  // Relies on fineGruppo, so it runs after Impagina. Values 10, 5 (group end) and 7 (group end)
  // give totals of 15 and 7; the sum restarts at each group end even when no totals are shown.
  double t = 0;
  for (auto& r : righe) {
    r.totaleCategoria = 0;
    t = gMath.AdjustDouble(t + gMath.AdjustDouble(r.valoreTotale));
    if (r.fineGruppo) {
      if (perCategoria) r.totaleCategoria = t;
      t = 0;
    }
  }
}

}  // namespace
}  // namespace valorizzazioni_magazzino

bool ValorizzaMagazzino(const tag_SelArt& selezione, double oggi, std::vector<tag_PrnValo>& righe,
                        std::atomic<int>& running, const OnRigaValo& onRiga) {
  CCommonMagazzino mag;
  CReadRecArt reader;
  // A copy, because the LIFO switch is set on it while the caller's selection stays constant.
  tag_SelArt sel = selezione;
  sel.SetLeggiLifo(0);
  reader.SetFilter(&sel);
  const double data = sel.Data();
  const bool zero = sel.IncludiZero() != 0;
  const int32_t base = sel.BaseValorizzazione();
  righe.clear();
  // Starts at a value different from category 0, so the first article of that category also goes
  // through the description step.
  int16_t categoriaLetta = -1;
  std::string desCategoria;
  std::vector<tag_ARC> links;
  RecArt_T a;
  int st = 0;
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    // Both the article and its links are brought to the date before any subtraction; mixing dates
    // would give a wrong own stock.
    if (data != oggi && mag.RiagArticoloAData(&a, data) != 1) {
      st = -1;
      break;
    }
    if (!valorizzazioni_magazzino::LeggiLinks(a.Numero(), data, oggi, links)) {
      st = -1;
      break;
    }
    double qLinks = 0, scartiLinks = 0;
    for (auto& l : links) {
      const tag_QtaArt b = l.Qta();
      qLinks += mag.GetGiacenza(&b);
      scartiLinks += b.Scarti();
    }
    const tag_QtaArt b = a.Qta();
    // The article's stock includes that of its links: with 100 in all and links of 30 and 20, the
    // article row shows 50. Scrap is split the same way below.
    const double propria = mag.GetGiacenza(&b) - qLinks;
    // The category record is read when the category changes, not per article; category 0 has an
    // empty description.
    if (a.Categoria() != categoriaLetta) {
      categoriaLetta = a.Categoria();
      tag_CTG ctg;
      desCategoria = categoriaLetta > 0 && gCommonRecord.CheckRecordCategoria(&ctg, categoriaLetta)
                         ? win::FieldText(ctg.DescrizionePtr(), ctg.kDescrizioneWidth)
                         : std::string();
    }
    // The test is on the whole stock, so an article with everything at its customers still gets a
    // row, with quantity 0, ahead of its link rows.
    if (zero || propria + qLinks != 0) {
      tag_PrnValo r;
      valorizzazioni_magazzino::RigaArticolo(r, a);
      r.desCategoria = desCategoria;
      r.quantita = propria;
      r.valoreUnitario = valorizzazioni_magazzino::Prezzo(b, base);
      r.valoreTotale = r.valoreUnitario * propria;
      r.scarti = b.Scarti() - scartiLinks;
      righe.push_back(r);
      if (onRiga) onRiga(righe.back());
    }
    for (auto& l : links) {
      const tag_QtaArt lb = l.Qta();
      const double q = mag.GetGiacenza(&lb);
      if (!zero && q == 0) continue;
      tag_PrnValo r;
      valorizzazioni_magazzino::RigaArticolo(r, a);
      r.barcode.clear();
      char des[48];
      std::snprintf(des, sizeof des, "Collegamento Cliente %5ld", static_cast<long>(l.Cliente()));
      r.descrizione = win::FieldText(des, 40);
      r.cliente = l.Cliente();
      r.quantita = q;
      // A link is valued at its own prices, not the article's.
      r.valoreUnitario = valorizzazioni_magazzino::Prezzo(lb, base);
      r.valoreTotale = r.valoreUnitario * q;
      r.scarti = lb.Scarti();
      righe.push_back(r);
      if (onRiga) onRiga(righe.back());
    }
    PumpMessages();
  }
  const bool perCategoria = sel.PerCategoria() != 0;
  Impagina(righe, perCategoria);
  // The totals need the group ends, hence this order. It also runs after an error or an
  // interruption, so the partial rows are complete in form, but the answer is false.
  valorizzazioni_magazzino::TotaliCategoria(righe, perCategoria);
  return st == B_END_OF_FILE && running.load();
}

bool ValorizzaLifo(const tag_SelArt& selezione, bool esercizioAttuale, std::vector<tag_PrnValo>& righe,
                   std::atomic<int>& running, const OnRigaValo& onRiga) {
  CCommonMagazzino mag;
  CCommonLifo lifo;
  CReadRecArt reader;
  tag_SelArt sel = selezione;
  sel.SetLeggiLifo(1);
  reader.SetFilter(&sel);
  righe.clear();
  RecArt_T a;
  tag_LIF rec;
  tag_LifoCalc calc;
  int st = 0;
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    // Fetches the LIFO record that goes with the article just read, so it must follow
    // ReadNextRecArt.
    reader.GetRecLifo(&rec);
    const tag_QtaArt b = a.Qta();
    const double giacenza = mag.GetGiacenza(&b);
    // A negative stock leaves the stored layers as they are.
    if (esercizioAttuale && giacenza >= 0) {
      for (int i = 0; i < 10; ++i) {
        // Takes the first slot that holds the current year or is empty. With years 2001, 2002, 0
        // and gEsercizio 2003 the third slot is filled; if all ten hold other years, nothing is
        // changed. The change is made in memory, before the layers are computed.
        if (rec.Anno(i) != gEsercizio && rec.Anno(i) != 0) continue;
        rec.SetAnno(i, static_cast<int16_t>(gEsercizio));
        rec.SetQuantita(i, giacenza);
        rec.SetCostoUnitario(i, b.CostoMedioAnnuo());
        break;
      }
    }
    lifo.LifoRecToArray(&rec, &calc);
    lifo.CalcLifo(&calc);
    const double q = calc.TotaleQuantita();
    // The quantity is the total of the layers, not the article's stock; when it is 0 there is no
    // row.
    if (q != 0) {
      double u = calc.ValoreUnitarioMedio();
      double v = calc.TotaleValore();
      const double p = b.CostoMedioAnnuo();
      // The annual average cost caps the LIFO value: 10 pieces at 5 with an average of 4 are worth
      // 40. An average of 0 sets no cap.
      if (p != 0 && u > p) {
        u = p;
        v = q * p;
      }
      tag_PrnValo r;
      valorizzazioni_magazzino::RigaArticolo(r, a);
      r.quantita = q;
      r.valoreUnitario = u;
      r.valoreTotale = v;
      righe.push_back(r);
      if (onRiga) onRiga(righe.back());
    }
    PumpMessages();
  }
  const bool perCategoria = sel.PerCategoria() != 0;
  Impagina(righe, perCategoria);
  valorizzazioni_magazzino::TotaliCategoria(righe, perCategoria);
  return st == B_END_OF_FILE && running.load();
}

double TotaleValorizzazione(const std::vector<tag_PrnValo>& righe) {
  double t = 0;
  // Adjusts at each step as TotaliCategoria does, so both sums are built in the same way.
  for (const auto& r : righe) t = gMath.AdjustDouble(t + gMath.AdjustDouble(r.valoreTotale));
  return t;
}

bool ValorizzaCategorie(double data, double oggi, std::vector<tag_ArrayValo>& righe, std::atomic<int>& running,
                        const std::function<void(size_t riga)>& onRiga) {
  CCommonMagazzino mag;
  CReadRecArt reader;
  tag_SelArt sel;
  sel.SetPerCategoria(1);  // key 4: category, then number
  reader.SetFilter(&sel);
  righe.clear();
  std::vector<tag_ARC> links;
  RecArt_T a;
  int st = 0;
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    if (!valorizzazioni_magazzino::LeggiLinks(a.Numero(), data, oggi, links) ||
        (data != oggi && mag.RiagArticoloAData(&a, data) != 1)) {
      st = -1;
      break;
    }
    // Compares with the last row only, which works because the articles arrive in category order;
    // otherwise a category would open several rows.
    if (righe.empty() || righe.back().categoria != a.Categoria()) {
      tag_ArrayValo r;
      r.categoria = a.Categoria();
      tag_CTG ctg;
      r.descrizione = gCommonRecord.CheckRecordCategoria(&ctg, a.Categoria())
                          ? win::FieldText(ctg.DescrizionePtr(), ctg.kDescrizioneWidth)
                          : std::string(20, '.');
      righe.push_back(r);
    }
    double qLinks = 0, venditaLinks = 0;
    for (auto& l : links) {
      const tag_QtaArt lb = l.Qta();
      const double q = mag.GetGiacenza(&lb);
      qLinks += q;
      // The links' stock counts in the sales value alone, at each link's price; the three cost
      // columns take the article's own stock.
      venditaLinks += q * lb.PrezzoVendita();
    }
    const tag_QtaArt b = a.Qta();
    const double propria = mag.GetGiacenza(&b) - qLinks;
    tag_ArrayValo& r = righe.back();
    r.annuo += propria * b.CostoMedioAnnuo();
    r.medio += propria * b.CostoMedio();
    r.ultimo += propria * b.UltimoPrezzoAcquisto();
    // With 5 own pieces at 10 and a link of 2 at 9, the article adds 68.
    r.vendita += propria * b.PrezzoVendita() + venditaLinks;
    // Called once per article with the index of the row in progress, so the same row is announced
    // again as its figures grow.
    if (onRiga) onRiga(righe.size() - 1);
    PumpMessages();
  }
  return st == B_END_OF_FILE && running.load();
}

tag_ArrayValo TotaleCategorie(const std::vector<tag_ArrayValo>& righe) {
  // The category and description keep their initial values; the sums alone are filled in.
  tag_ArrayValo t;
  for (const auto& r : righe) {
    t.annuo += r.annuo;
    t.medio += r.medio;
    t.ultimo += r.ultimo;
    t.vendita += r.vendita;
  }
  return t;
}
