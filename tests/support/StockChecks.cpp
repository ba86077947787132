// The stock invariant: for every article and every article/customer link,
// each quantity total equals the sum over its movements of sign x quantity
// (a link counts the movements that name its customer). Computed here from
// the raw records, independently of the posting code it checks.
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"

using checker::ForEach;

namespace {

// The quantity totals of a block and the movement byte of each sign.
struct Totale {
  const char* nome;
  size_t offset;  // in the quantity block
  size_t segno;   // in the movement
};
constexpr std::array<Totale, 9> kTotali{{{"Carichi", 72, 76},
                                         {"Scarichi", 80, 77},
                                         {"CarichiNonValorizzati", 88, 78},
                                         {"ScarichiNonValorizzati", 96, 79},
                                         {"RimanenzeIniziali", 104, 80},
                                         {"OrdiniClienti", 120, 81},
                                         {"OrdiniFornitori", 128, 82},
                                         {"ContoDeposito", 40, 85},
                                         {"Scarti", 136, 86}}};
using Somme = std::array<double, kTotali.size()>;

void Confronta(Problems& out, const std::string& chi, const tag_QtaArt& b, const Somme& s) {
  for (size_t i = 0; i < kTotali.size(); ++i) {
    double v = b.GetF64(kTotali[i].offset);
    if (std::fabs(v - s[i]) > 1e-6 * std::max(1.0, std::fabs(s[i])))
      out.push_back(win::Format("%s: %s %.6f, movements say %.6f", chi.c_str(), kTotali[i].nome, v, s[i]));
  }
}

}  // namespace

void CheckStock(Problems& out) {
  std::map<int32_t, Somme> articoli;
  std::map<std::pair<int32_t, int32_t>, Somme> links;
  std::map<int32_t, bool> esiste;
  ForEach<RecArt_T>(PB_MAG, [&](const RecArt_T& a) { esiste[a.Numero()] = true; });
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (!esiste.count(m.Articolo()))
      out.push_back(win::Format("movement %d/%d: article %d does not exist", m.Numero(), m.Riga(), m.Articolo()));
    Somme& sa = articoli[m.Articolo()];
    Somme* sl = m.ClienteCollegato() != 0 ? &links[{m.Articolo(), m.ClienteCollegato()}] : nullptr;
    for (size_t i = 0; i < kTotali.size(); ++i) {
      char segno = m.GetChar(kTotali[i].segno);
      double q = segno == '+' ? m.Quantita() : segno == '-' ? -m.Quantita() : 0;
      sa[i] += q;
      if (sl) (*sl)[i] += q;
    }
  });
  ForEach<RecArt_T>(PB_MAG, [&](const RecArt_T& a) {
    Confronta(out, win::Format("article %d", a.Numero()), a.Qta(), articoli[a.Numero()]);
  });
  ForEach<tag_ARC>(PB_ARC, [&](const tag_ARC& l) {
    Confronta(out, win::Format("link %d/%d", l.Articolo(), l.Cliente()), l.Qta(), links[{l.Articolo(), l.Cliente()}]);
  });
}

double GiacenzaDaMovimenti(int32_t articolo, int32_t cliente, double finoA) {
  // Loads, unloads, non-valued loads and unloads, initial stock.
  constexpr double kPeso[] = {1, -1, 1, -1, 1};
  double g = 0;
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (m.Articolo() != articolo || m.DataRegistrazione() > finoA) return;
    if (cliente != 0 && m.ClienteCollegato() != cliente) return;
    for (size_t i = 0; i < 5; ++i) {
      char segno = m.GetChar(kTotali[i].segno);
      double q = segno == '+' ? m.Quantita() : segno == '-' ? -m.Quantita() : 0;
      g += kPeso[i] * q;
    }
  });
  return g;
}
