// Document invariants of the data-file checker: for customer orders and
// sales delivery notes, each line's amount against its recomputation, the
// header totals against a recomputation from the
// lines (VAT rounded once per rate); for order lines the residual against
// ordered and delivered quantities, the delivered quantity as the FIFO
// share of every note line and direct invoice line referring to the order,
// the fully-delivered flag, never more covered (quantity less excess) by
// notes and direct invoice lines than ordered, nor less than the order
// can cover (the excess is what the order leaves); the stock movements of
// order and note lines, exactly the ones each line names and none astray.
#include <cmath>
#include <cstring>
#include <algorithm>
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

// Purchases, in a file of their own.
void CheckAcquisti(Problems& out);
// Called between the walk over the sales note lines and the sweep over PB_MMA, with the set of
// (movement number, row) pairs that the sweep looks up.
void MovimentiBolleAcquisto(std::set<std::pair<int32_t, int16_t>>& nominati);

using checker::Aggiungi;
using checker::Cent;
using checker::Consegna;
using checker::Consegne;
using checker::Diverso;
using checker::ForEach;
using checker::Gruppo;
using checker::Movimento;
using checker::Totali;

namespace {

using Chiave = std::pair<double, int32_t>;  // date, number

// What the lines of one document add up to, kept per Chiave until the headers are walked. Only the
// order check sums residuo. A header without lines gets a default one through operator[].
struct Riepilogo {
  std::map<std::pair<double, int16_t>, double> gruppi;  // (rate, exemption) -> taxable
  double residuo = 0;
  bool righe = false;
};

// The passes depend on their order: the note lines fill bolle, nominati and consegne, the purchase
// notes get nominati next, and only then can the sweep tell a stray movement. The headers come
// last because they need the finished sums in bolle. consegne goes on to CheckOrdiniClienti.
void CheckBolleVendita(Problems& out, std::map<Gruppo, Consegne>& consegne) {
  std::map<Chiave, Riepilogo> bolle;
  std::set<std::pair<int32_t, int16_t>> nominati;
  ForEach<tag_DBV>(PB_DBV, [&](const tag_DBV& r) {
    const std::string chi = win::Format("Bolla %d riga %d", r.Numero(), r.Riga());
    Aggiungi(bolle[{r.Data(), r.Numero()}], r);
    checker::ImportoGiusto<tag_BDV>(out, chi, PB_BDV, r);
    if (r.Articolo() > 0 && r.NumeroOrdine() != 0) Consegna(consegne, r);
    // A line with a negative quantity is held only to the lower bound, since 0 .. quantity would
    // be an empty range for it.
    if (r.QuantitaExtra() < -0.000001 || (r.Quantita() >= 0 && r.QuantitaExtra() > r.Quantita() + 0.000001))
      out.push_back(win::Format("%s: eccedenza %.5f fuori da 0 .. %.5f", chi.c_str(), r.QuantitaExtra(), r.Quantita()));
    // Recorded before the return below, so a movement named by a line that should have none is
    // reported for that line and not again as stray.
    nominati.insert({r.NumeroMMA(), r.RigaMMA()});
    nominati.insert({r.NumeroMMA2(), r.RigaMMA2()});
    // A line moves stock only with an article, a quantity and a reason that is not all blanks;
    // otherwise both of its movement numbers must be 0.
    const bool muove =
        r.Articolo() > 0 && r.Quantita() != 0 && r.CausaleMagazzino().find_first_not_of(' ') != std::string::npos;
    if (!muove) {
      if (r.NumeroMMA() != 0 || r.NumeroMMA2() != 0) out.push_back(chi + ": movimenti senza articolo o causale");
      return;
    }
    checker::PrezzoMovimento(out, chi, r.NumeroMMA(), r.RigaMMA(), r.Prezzo());
    checker::PrezzoMovimento(out, chi, r.NumeroMMA2(), r.RigaMMA2(), r.Prezzo());
    const double extra = r.QuantitaExtra();
    // The excess has a movement of its own only when it is part of the line. Quantity 10 with
    // excess 3 asks for movements of 7 and 3; excess 0 or excess 10 asks for a single movement of
    // 10.
    const bool tuttoExtra = std::fabs(r.Quantita() - extra) < 0.000001;
    const double primo = tuttoExtra ? r.Quantita() : r.Quantita() - extra;
    tag_MMA m;
    // m is compared only after Movimento has found the record, so the order of these tests
    // matters.
    if (!Movimento(r.NumeroMMA(), r.RigaMMA(), &m) || m.Articolo() != r.Articolo() || m.NumeroBolla() != r.Numero() ||
        m.DataBolla() != r.Data() || Diverso(m.Quantita(), primo, 0.000001))
      out.push_back(
          win::Format("%s: il movimento %d/%d non è quello della riga", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
    const bool secondo = extra > 0.000001 && !tuttoExtra;
    // A second movement must be there exactly when the excess is partial; its content is compared
    // only once that agrees.
    if (secondo != (r.NumeroMMA2() != 0)) {
      out.push_back(win::Format("%s: eccedenza %.5f, secondo movimento %d", chi.c_str(), extra, r.NumeroMMA2()));
    } else if (secondo && (!Movimento(r.NumeroMMA2(), r.RigaMMA2(), &m) || m.Articolo() != r.Articolo() ||
                           m.NumeroBolla() != r.Numero() || Diverso(m.Quantita(), extra, 0.000001))) {
      out.push_back(win::Format("%s: il movimento %d/%d non è l'eccedenza della riga", chi.c_str(), r.NumeroMMA2(),
                                r.RigaMMA2()));
    }
  });
  MovimentiBolleAcquisto(nominati);
  // The reverse direction: a movement that carries a note number must be named by some line. Those
  // that also carry an invoice number are left out.
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (m.NumeroBolla() != 0 && m.NumeroFattura() == 0 && !nominati.count({m.Numero(), m.Riga()}))
      out.push_back(
          win::Format("Movimento %d/%d: della bolla %d ma di nessuna sua riga", m.Numero(), m.Riga(), m.NumeroBolla()));
  });
  // Only lines without a note number count here. A line that refers to a note would otherwise add
  // the same delivery a second time, as the note's own line is already in consegne.
  ForEach<tag_DFV>(PB_DFV, [&](const tag_DFV& r) {
    if (r.Articolo() > 0 && r.NumeroOrdine() != 0 && r.NumeroBolla() == 0) Consegna(consegne, r);
  });
  ForEach<tag_BDV>(PB_BDV, [&](const tag_BDV& h) {
    Totali(out, win::Format("Bolla %d", h.Numero()), bolle[{h.Data(), h.Numero()}].gruppi, h.Imponibile(), h.IVA(),
           h.Totale(), h.SpeseIncasso());
  });
}

// Takes consegne by value because the walk over the lines uses up consegnato. The walk also builds
// ordinato and movimentiAttesi, which the later loops compare with the coverage and with the
// movements, and ordini, which the headers need.
void CheckOrdiniClienti(Problems& out, std::map<Gruppo, Consegne> consegne) {
  std::map<Chiave, Riepilogo> ordini;
  std::map<Gruppo, double> ordinato;
  // Keyed by movement number without the row, so two order lines can never share a number.
  std::map<int32_t, std::tuple<double, int32_t, int16_t, int32_t>> movimentiAttesi;  // number -> line
  ForEach<tag_DOC>(PB_DOC, [&](const tag_DOC& r) {
    const std::string chi = win::Format("Ordine cliente %d riga %d", r.Numero(), r.Riga());
    Riepilogo& o = ordini[{r.Data(), r.Numero()}];
    Aggiungi(o, r);
    checker::ImportoGiusto<tag_OCL>(out, chi, PB_OCL, r);
    o.residuo += r.Residuo();
    // Lines come in order of line number: the deliveries fill them in turn.
    if (r.Articolo() > 0) {
      const Gruppo g{r.Articolo(), r.Data(), r.Numero()};
      double& resto = consegne[g].consegnato;
      // Each line takes what the earlier ones left, up to its own quantity. With 8 delivered and
      // two lines of 5, the first must show 5 and the second 3; resto then stands at -2, and the
      // outer max makes a third line expect 0.
      const double atteso = std::min(std::max(resto, 0.0), std::max(r.Quantita(), 0.0));
      resto -= std::max(r.Quantita(), 0.0);
      ordinato[g] += std::max(r.Quantita(), 0.0);
      if (Diverso(r.Consegnato(), atteso, 0.00001))
        out.push_back(
            win::Format("%s: consegnato %.5f, le bolle e le fatture danno %.5f", chi.c_str(), r.Consegnato(), atteso));
    }
    if (Diverso(r.Residuo(), r.Quantita() - r.Consegnato(), 0.00001))
      out.push_back(win::Format("%s: residuo %.5f, ordinato %.5f - consegnato %.5f", chi.c_str(), r.Residuo(),
                                r.Quantita(), r.Consegnato()));
    if (r.Consegnato() < -0.00001 || r.Consegnato() > r.Quantita() + 0.00001)
      out.push_back(win::Format("%s: consegnato %.5f fuori da 0 .. %.5f", chi.c_str(), r.Consegnato(), r.Quantita()));
    const bool deveMuovere = r.Articolo() > 0 && r.Quantita() != 0;
    // An order line needs a movement exactly when it has an article and a quantity; unlike a note
    // line, its reason plays no part. After a mismatch there is no movement worth comparing, so
    // the line ends here.
    if (deveMuovere != (r.NumeroMMA() != 0)) {
      out.push_back(win::Format("%s: movimento %d per articolo %d quantità %.5f", chi.c_str(), r.NumeroMMA(),
                                r.Articolo(), r.Quantita()));
      return;
    }
    if (!deveMuovere) return;
    if (movimentiAttesi.count(r.NumeroMMA()))
      out.push_back(win::Format("%s: movimento %d condiviso con un'altra riga", chi.c_str(), r.NumeroMMA()));
    // When a number is shared the later line replaces the earlier one, and the sweep below
    // compares the movement with that later line.
    movimentiAttesi[r.NumeroMMA()] = {r.Data(), r.Numero(), r.Riga(), r.Articolo()};
    checker::PrezzoMovimento(out, chi, r.NumeroMMA(), r.RigaMMA(), r.Prezzo());
    tag_MMA m;
    if (!Movimento(r.NumeroMMA(), r.RigaMMA(), &m) || m.Articolo() != r.Articolo() ||
        Diverso(m.Quantita(), r.Quantita(), 0.00001))
      out.push_back(
          win::Format("%s: il movimento %d/%d non è quello della riga", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
  });

  // Coverage is bounded on both sides. With 10 ordered and positivo 12, coperto must be 10; with
  // positivo 6 it may lie between 6 and 10. A group whose order has no such lines gets 0 from
  // ordinato[g], so whatever is covered against it is reported.
  for (const auto& [g, c] : consegne)
    if (c.coperto > ordinato[g] + 0.00001)
      out.push_back(
          win::Format("Ordine cliente %d articolo %d: bolle e fatture scaricano %.5f con l'ordine, ordinati %.5f",
                      std::get<2>(g), std::get<0>(g), c.coperto, ordinato[g]));
    else if (c.coperto < std::min(c.positivo, ordinato[g]) - 0.00001)
      // The excess of a line is what the order leaves it.
      out.push_back(win::Format("Ordine cliente %d articolo %d: bolle e fatture scaricano %.5f con l'ordine, che ne "
                                "copre %.5f",
                                std::get<2>(g), std::get<0>(g), c.coperto, std::min(c.positivo, ordinato[g])));

  // Committed-quantity movements point back at their line.
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (m.SegnoOrdiniClienti() != '+' || m.NumeroOrdine() == 0) return;  // by hand, no order
    // The movement must be the one an order line names, and its date, order number and line must
    // lead back to that same line.
    auto it = movimentiAttesi.find(m.Numero());
    if (it == movimentiAttesi.end() || std::get<0>(it->second) != m.DataOrdine() ||
        std::get<1>(it->second) != m.NumeroOrdine() || std::get<2>(it->second) != m.RigaOrdine())
      out.push_back(win::Format("Movimento %d/%d: impegna per l'ordine %d riga %d che non lo conosce", m.Numero(),
                                m.Riga(), m.NumeroOrdine(), m.RigaOrdine()));
  });

  ForEach<tag_OCL>(PB_OCL, [&](const tag_OCL& h) {
    const std::string chi = win::Format("Ordine cliente %d", h.Numero());
    const Riepilogo& o = ordini[{h.Data(), h.Numero()}];
    // A header with neither lines nor a taxable amount is passed over, totals and flag alike.
    if (o.righe || h.Imponibile() != 0) {
      Totali(out, chi, o.gruppi, h.Imponibile(), h.IVA(), h.Totale(), h.SpeseIncasso());
      // The flag follows the sum of the residuals over all the lines of the order, not each line
      // by itself.
      const bool evaso = std::fabs(o.residuo) < 0.000001;
      if (evaso != ((h.Flags() & ORD_EVASO) != 0))
        out.push_back(
            win::Format("%s: evaso %d, residuo delle righe %.5f", chi.c_str(), h.Flags() & ORD_EVASO, o.residuo));
    }
  });
}

}  // namespace

// CheckBolleVendita has to come before CheckOrdiniClienti: with consegne still empty, each order
// line with a delivered quantity would be reported as having no deliveries behind it.
void CheckDocuments(Problems& out) {
  std::map<Gruppo, Consegne> consegne;
  CheckBolleVendita(out, consegne);
  CheckOrdiniClienti(out, consegne);
  CheckFattureVendita(out);
  CheckAcquisti(out);
}
