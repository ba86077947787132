// Purchase invariants of the data-file checker: supplier orders and
// purchase delivery notes. Each line's amount against its recomputation;
// header totals against a recomputation from the lines (VAT rounded once per rate) and the total quantity of a note;
// for supplier-order lines the residual against ordered and delivered, the delivered quantity as the FIFO share of
// every note line referring to the order, the fully-delivered flag, the one movement of the ordered quantity; for note
// lines their movements (the covered part and the excess) and, per (article, order) group, never more covered than
// ordered; a plain note number given to one note only; no order or note
// movement that its line does not name.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"

using checker::Aggiungi;
using checker::Cent;
using checker::Consegna;
using checker::Consegne;
using checker::Diverso;
using checker::ForEach;
using checker::Gruppo;
using checker::Movimento;
using checker::Totali;

namespace purchase_checks {
namespace {

using Chiave = std::pair<double, int32_t>;  // date, number

struct Documento {
  std::map<std::pair<double, int16_t>, double> gruppi;  // (rate, exemption) -> taxable
  double quantita = 0, residuo = 0;
  bool righe = false;
};

void CheckBolleAcquisto(Problems& out, std::map<Gruppo, Consegne>& consegne,
                        std::set<std::pair<int32_t, int16_t>>& nominati) {
  std::map<Chiave, Documento> bolle;
  ForEach<tag_DBA>(PB_DBA, [&](const tag_DBA& r) {
    const std::string chi = win::Format("Bolla di acquisto %d riga %d", r.Numero(), r.Riga());
    Documento& d = bolle[{r.Data(), r.Numero()}];
    Aggiungi(d, r);
    checker::ImportoGiusto<tag_BDA>(out, chi, PB_BDA, r, r.Sconto3());
    if (r.Quantita() != 0) d.quantita += r.Quantita();
    const double extra = r.QuantitaExtra();
    if (extra < -0.000001 || (r.Quantita() >= 0 && extra > r.Quantita() + 0.000001))
      out.push_back(win::Format("%s: eccedenza %.5f fuori da 0 .. %.5f", chi.c_str(), extra, r.Quantita()));
    if (r.Articolo() > 0 && r.NumeroOrdine() != 0) {
      Consegna(consegne, r);
    }
    const bool muove = r.Articolo() > 0 && r.CausaleMagazzino().find_first_not_of(' ') != std::string::npos;
    if (!muove) {
      if (r.NumeroMMA() != 0 || r.NumeroMMA2() != 0) out.push_back(chi + ": movimenti senza articolo o causale");
      return;
    }
    nominati.insert({r.NumeroMMA(), r.RigaMMA()});
    if (r.NumeroMMA2() != 0) nominati.insert({r.NumeroMMA2(), r.RigaMMA2()});
    checker::PrezzoMovimento(out, chi, r.NumeroMMA(), r.RigaMMA(), r.Prezzo());
    checker::PrezzoMovimento(out, chi, r.NumeroMMA2(), r.RigaMMA2(), r.Prezzo());
    const bool tuttoExtra = std::fabs(r.Quantita() - extra) < 0.000001;
    const double primo = tuttoExtra ? r.Quantita() : r.Quantita() - extra;
    tag_MMA m;
    if (!Movimento(r.NumeroMMA(), r.RigaMMA(), &m) || m.Articolo() != r.Articolo() || m.NumeroBolla() != r.Numero() ||
        m.DataBolla() != r.Data() || m.RigaBolla() != r.Riga() || Diverso(m.Quantita(), primo, 0.000001))
      out.push_back(
          win::Format("%s: il movimento %d/%d non è quello della riga", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
    const bool secondo = extra > 0.000001 && !tuttoExtra;
    if (secondo != (r.NumeroMMA2() != 0)) {
      out.push_back(win::Format("%s: eccedenza %.5f, secondo movimento %d", chi.c_str(), extra, r.NumeroMMA2()));
    } else if (secondo &&
               (!Movimento(r.NumeroMMA2(), r.RigaMMA2(), &m) || m.Articolo() != r.Articolo() ||
                m.NumeroBolla() != r.Numero() || m.RigaBolla() != r.Riga() || Diverso(m.Quantita(), extra, 0.000001))) {
      out.push_back(win::Format("%s: il movimento %d/%d non è l'eccedenza della riga", chi.c_str(), r.NumeroMMA2(),
                                r.RigaMMA2()));
    }
  });
  std::map<int32_t, double> numeri;  // plain number -> date of the note holding it
  ForEach<tag_BDA>(PB_BDA, [&](const tag_BDA& h) {
    const std::string chi = win::Format("Bolla di acquisto %d", h.Numero());
    if (h.Numero() > 0 && h.Numero() < 100000 && !numeri.emplace(h.Numero(), h.Data()).second)
      out.push_back(chi + ": numero già dato a un'altra bolla");
    const Documento& d = bolle[{h.Data(), h.Numero()}];
    Totali(out, chi, d.gruppi, h.Imponibile(), h.IVA(), h.Totale(), h.SpeseIncasso());
    if (Diverso(h.TotaleQuantita(), d.quantita, 0.00001))
      out.push_back(
          win::Format("%s: quantità totale %.5f, le righe danno %.5f", chi.c_str(), h.TotaleQuantita(), d.quantita));
  });
}

void CheckOrdiniFornitori(Problems& out, std::map<Gruppo, Consegne> consegne,
                          std::set<std::pair<int32_t, int16_t>>& nominati) {
  std::map<Chiave, Documento> ordini;
  std::map<Gruppo, double> ordinato;
  std::set<int32_t> numeri;
  ForEach<tag_DOF>(PB_DOF, [&](const tag_DOF& r) {
    const std::string chi = win::Format("Ordine fornitore %d riga %d", r.Numero(), r.Riga());
    Documento& o = ordini[{r.Data(), r.Numero()}];
    Aggiungi(o, r);
    checker::ImportoGiusto<tag_OFO>(out, chi, PB_OFO, r);
    o.residuo += r.Residuo();
    // Lines come in order of line number: the deliveries fill them in turn.
    if (r.Articolo() > 0) {
      const Gruppo g{r.Articolo(), r.Data(), r.Numero()};
      double& resto = consegne[g].consegnato;
      const double atteso = std::min(std::max(resto, 0.0), std::max(r.Quantita(), 0.0));
      resto -= std::max(r.Quantita(), 0.0);
      ordinato[g] += std::max(r.Quantita(), 0.0);
      if (Diverso(r.Consegnato(), atteso, 0.00001))
        out.push_back(win::Format("%s: consegnato %.5f, le bolle danno %.5f", chi.c_str(), r.Consegnato(), atteso));
    }
    if (Diverso(r.Residuo(), r.Quantita() - r.Consegnato(), 0.00001))
      out.push_back(win::Format("%s: residuo %.5f, ordinato %.5f - consegnato %.5f", chi.c_str(), r.Residuo(),
                                r.Quantita(), r.Consegnato()));
    const bool deveMuovere = r.Articolo() > 0 && r.Quantita() != 0;
    if (deveMuovere != (r.NumeroMMA() != 0)) {
      out.push_back(win::Format("%s: movimento %d per articolo %d quantità %.5f", chi.c_str(), r.NumeroMMA(),
                                r.Articolo(), r.Quantita()));
      return;
    }
    if (!deveMuovere) return;
    if (!numeri.insert(r.NumeroMMA()).second)
      out.push_back(win::Format("%s: movimento %d condiviso con un'altra riga", chi.c_str(), r.NumeroMMA()));
    nominati.insert({r.NumeroMMA(), r.RigaMMA()});
    checker::PrezzoMovimento(out, chi, r.NumeroMMA(), r.RigaMMA(), r.Prezzo());
    tag_MMA m;
    if (!Movimento(r.NumeroMMA(), r.RigaMMA(), &m) || m.Articolo() != r.Articolo() || m.DataOrdine() != r.Data() ||
        m.NumeroOrdine() != r.Numero() || m.RigaOrdine() != r.Riga() || Diverso(m.Quantita(), r.Quantita(), 0.00001))
      out.push_back(
          win::Format("%s: il movimento %d/%d non è quello della riga", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
  });
  for (const auto& [g, c] : consegne)
    if (c.coperto > ordinato[g] + 0.00001)
      out.push_back(win::Format("Ordine fornitore %d articolo %d: le bolle caricano %.5f con l'ordine, ordinati %.5f",
                                std::get<2>(g), std::get<0>(g), c.coperto, ordinato[g]));
    else if (c.coperto < std::min(c.positivo, ordinato[g]) - 0.00001)
      out.push_back(win::Format("Ordine fornitore %d articolo %d: le bolle caricano %.5f con l'ordine, che ne copre "
                                "%.5f",
                                std::get<2>(g), std::get<0>(g), c.coperto, std::min(c.positivo, ordinato[g])));
  ForEach<tag_OFO>(PB_OFO, [&](const tag_OFO& h) {
    const std::string chi = win::Format("Ordine fornitore %d", h.Numero());
    const Documento& o = ordini[{h.Data(), h.Numero()}];
    if (!o.righe && h.Imponibile() == 0) return;
    Totali(out, chi, o.gruppi, h.Imponibile(), h.IVA(), h.Totale(), h.SpeseIncasso());
    const bool evaso = std::fabs(o.residuo) < 0.000001;
    if (evaso != ((h.Flags() & ORD_EVASO) != 0))
      out.push_back(
          win::Format("%s: evaso %d, residuo delle righe %.5f", chi.c_str(), h.Flags() & ORD_EVASO, o.residuo));
  });
}

}  // namespace
}  // namespace purchase_checks

void CheckAcquisti(Problems& out) {
  std::map<Gruppo, Consegne> consegne;
  std::set<std::pair<int32_t, int16_t>> nominati;
  purchase_checks::CheckBolleAcquisto(out, consegne, nominati);
  purchase_checks::CheckOrdiniFornitori(out, consegne, nominati);
  // Movements of a purchase (loads of a note, ordered quantities of an
  // order) that no line names.
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (nominati.count({m.Numero(), m.Riga()})) return;
    if (m.SegnoOrdiniFornitori() == '+' && m.NumeroOrdine() != 0 && m.NumeroBolla() == 0)
      out.push_back(win::Format("Movimento %d/%d: ordina per l'ordine fornitore %d riga %d che non lo conosce",
                                m.Numero(), m.Riga(), m.NumeroOrdine(), m.RigaOrdine()));
  });
}

// The purchase-note movements, for the check of the sales-note movements
// that no line names.
void MovimentiBolleAcquisto(std::set<std::pair<int32_t, int16_t>>& nominati) {
  ForEach<tag_DBA>(PB_DBA, [&](const tag_DBA& r) {
    if (r.NumeroMMA() != 0) nominati.insert({r.NumeroMMA(), r.RigaMMA()});
    if (r.NumeroMMA2() != 0) nominati.insert({r.NumeroMMA2(), r.RigaMMA2()});
  });
}
