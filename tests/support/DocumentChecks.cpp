// Document invariants of the data-file checker: for customer orders, the
// header totals against a recomputation from the lines (VAT rounded once
// per rate), each line's residual against its ordered and delivered
// quantities, the fully-delivered flag, and the committed-quantity
// movements of the lines, one movement per article line and none astray.
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "Btrieve.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"

namespace {

template <typename R, typename Visit>
void ForEach(int pb, Visit visit) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  R rec;
  int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &rec, key, 0, nullptr, 1);
  while (st == 0) {
    visit(rec);
    st = gBtFile.GetGreaterRec(&gPB[pb], &rec, key, 0, nullptr, 1);
  }
}

double Cent(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0; }
bool Diverso(double a, double b, double tol) { return std::fabs(a - b) > tol; }

using Chiave = std::pair<double, int32_t>;  // date, number

struct Riepilogo {
  std::map<std::pair<double, int16_t>, double> gruppi;  // (rate, exemption) -> taxable
  double residuo = 0;
  bool righe = false;
};

void CheckOrdiniClienti(Problems& out) {
  std::map<Chiave, Riepilogo> ordini;
  std::map<int32_t, std::tuple<double, int32_t, int16_t, int32_t>> movimentiAttesi;  // number -> line
  ForEach<tag_DOC>(PB_DOC, [&](const tag_DOC& r) {
    const std::string chi = win::Format("Ordine cliente %d riga %d", r.Numero(), r.Riga());
    Riepilogo& o = ordini[{r.Data(), r.Numero()}];
    o.righe = true;
    if (r.Importo() != 0 && (r.AliquotaIVA() != 0 || r.Esenzione() != 0))
      o.gruppi[{r.AliquotaIVA(), r.AliquotaIVA() != 0 ? int16_t(0) : r.Esenzione()}] += Cent(r.Importo());
    o.residuo += r.Residuo();
    if (Diverso(r.Residuo(), r.Quantita() - r.Consegnato(), 0.00001))
      out.push_back(win::Format("%s: residuo %.5f, ordinato %.5f - consegnato %.5f", chi.c_str(), r.Residuo(),
                                r.Quantita(), r.Consegnato()));
    if (r.Consegnato() < -0.00001 || r.Consegnato() > r.Quantita() + 0.00001)
      out.push_back(win::Format("%s: consegnato %.5f fuori da 0 .. %.5f", chi.c_str(), r.Consegnato(), r.Quantita()));
    const bool deveMuovere = r.Articolo() > 0 && r.Quantita() != 0;
    if (deveMuovere != (r.NumeroMMA() != 0)) {
      out.push_back(win::Format("%s: movimento %d per articolo %d quantità %.5f", chi.c_str(), r.NumeroMMA(),
                                r.Articolo(), r.Quantita()));
      return;
    }
    if (!deveMuovere) return;
    if (movimentiAttesi.count(r.NumeroMMA()))
      out.push_back(win::Format("%s: movimento %d condiviso con un'altra riga", chi.c_str(), r.NumeroMMA()));
    movimentiAttesi[r.NumeroMMA()] = {r.Data(), r.Numero(), r.Riga(), r.Articolo()};
    tag_MMA m;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, r.bytes + 207, 6);  // number and row
    if (gBtFile.GetEqualRec(&gPB[PB_MMA], &m, key, 0, nullptr, 1) != 0 || m.Articolo() != r.Articolo() ||
        Diverso(m.Quantita(), r.Quantita(), 0.00001))
      out.push_back(win::Format("%s: il movimento %d/%d non è quello della riga", chi.c_str(), r.NumeroMMA(),
                                r.RigaMMA()));
  });

  // Committed-quantity movements point back at their line.
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (m.SegnoOrdiniClienti() != '+') return;
    auto it = movimentiAttesi.find(m.Numero());
    if (it == movimentiAttesi.end() || std::get<0>(it->second) != m.DataOrdine() ||
        std::get<1>(it->second) != m.NumeroOrdine() || std::get<2>(it->second) != m.RigaOrdine())
      out.push_back(win::Format("Movimento %d/%d: impegna per l'ordine %d riga %d che non lo conosce", m.Numero(),
                                m.Riga(), m.NumeroOrdine(), m.RigaOrdine()));
  });

  ForEach<tag_OCL>(PB_OCL, [&](const tag_OCL& h) {
    const std::string chi = win::Format("Ordine cliente %d", h.Numero());
    const Riepilogo& o = ordini[{h.Data(), h.Numero()}];
    double imponibile = 0, iva = 0;
    for (const auto& [g, imp] : o.gruppi) {
      imponibile += Cent(imp);
      if (g.first != 0) iva += Cent(imp * g.first / 100.0);
    }
    if (o.righe || h.Imponibile() != 0) {
      if (Diverso(h.Imponibile(), imponibile, 0.005) || Diverso(h.IVA(), iva, 0.005) ||
          Diverso(h.Totale(), imponibile + iva + h.SpeseIncasso(), 0.005))
        out.push_back(win::Format("%s: totali %.2f + %.2f = %.2f, le righe danno %.2f + %.2f", chi.c_str(),
                                  h.Imponibile(), h.IVA(), h.Totale(), imponibile, iva));
      const bool evaso = std::fabs(o.residuo) < 0.000001;
      if (evaso != ((h.Flags() & ORD_EVASO) != 0))
        out.push_back(win::Format("%s: evaso %d, residuo delle righe %.5f", chi.c_str(), h.Flags() & ORD_EVASO,
                                  o.residuo));
    }
  });
}

}  // namespace

void CheckDocuments(Problems& out) { CheckOrdiniClienti(out); }
