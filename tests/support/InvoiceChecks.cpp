// Sales-invoice invariants of the data-file checker: header totals against
// a recomputation from the lines (VAT rounded once per rate) and no line
// with an amount outside the VAT summary; each direct article line's stock
// movement exactly the one it names, none astray, a line made from a
// delivery note naming the note's movement; each line's amount as its
// quantity, price and percentages give (a line made from a note: as the
// note's header gives it, unless edited here); due dates that add up to the
// invoice's taxable and the VAT its customer pays (none under split
// payment or for a public administration) and, with the fees, to what the
// invoice asks, and belong to a stored invoice of their customer (the
// due dates carried into a new year to the invoice of the year they came
// from), and an invoice with lines whose payment type has instalments
// with its due dates (unless it keeps none); the paid amount of invoices
// with lines as their payments give (a bank receipt paid in full unless taken
// back, a credit note by its payments alone);
// series counters never behind a number already given; delivery notes
// invoiced only by stored invoices, and a note an invoice line was made
// from linked to that invoice.
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using checker::Cent;
using checker::Diverso;
using checker::ForEach;
using checker::Movimento;

namespace invoice_checks {
namespace {

using Chiave = std::pair<double, int32_t>;  // date, number

struct Fattura {
  std::map<std::pair<double, int16_t>, double> gruppi;  // (rate, exemption) -> taxable
  bool righe = false;
};

template <typename R>
bool Tabella(const std::string& codice, R* rec) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, codice.data(), 4);
  uint32_t len = R::kSize;
  return gBtFile.GetEqualTabRec(&gPB[PB_TAB], rec->bytes, &len, key, 0, nullptr, BtSilenzio::Tace) == 0;
}

// Paid amount of the payments, in their key order, under a payment kind.
double Pagato(int16_t tipo, double totale, const std::vector<double>& importi) {
  double p = 0, n = 0;
  for (double a : importi) {
    if (tipo != PGM_RICEVUTA_BANCARIA || gParametriFatturazione.RiBaNonPagate() || a >= 0) {
      p += a;
    } else {
      if (p > 0) p += a;
      n += a;
    }
  }
  if (tipo != PGM_RICEVUTA_BANCARIA || gParametriFatturazione.RiBaNonPagate()) return p;
  if (std::fabs(n) < 0.000001 || totale <= p + n + 0.000001) return totale;
  return std::max(0.0, totale + p + n);
}

// The invoice's payment type exists and has an instalment.
bool ConRate(const tag_FDV& h) {
  tag_PGM pgm;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, h.PagamentoPtr(), 16);
  if (std::string(h.PagamentoPtr(), 16).find_first_not_of(std::string(" \0", 2)) == std::string::npos ||
      gBtFile.GetEqualRec(&gPB[PB_PGM], &pgm, key, 0, nullptr, BtSilenzio::Tace) != 0)
    return false;
  for (int i = 0; i < 12; ++i)
    if (pgm.Giorni(i) != 0 || pgm.PercImponibile(i) != 0 || pgm.PercIVA(i) != 0) return true;
  return false;
}

}  // namespace

double IvaNonDovuta(const tag_FDV& h) { return checker::IvaNonDovuta(h, checker::FlagsNome(h.Cliente())); }
double Chiesto(const tag_FDV& h) { return checker::Chiesto(h, checker::FlagsNome(h.Cliente())); }

// The invoice of an earlier year, read from that year's folder: the due
// dates a new year carries answer to it.
bool FatturaDellAnno(double data, int32_t numero, tag_FDV* f) {
  tag_BTRVFilePrm prm;
  if (!checker::ApriFileDellAnno(gUtil.YearFromDate(data), "FDV_INT", &prm)) return false;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, &data, 8);
  std::memcpy(key + 8, &numero, 4);
  const bool trovata = gBtFile.GetEqualRec(&prm, f, key, 0, nullptr, BtSilenzio::Tace) == 0;
  gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  return trovata;
}

// Due dates of an invoice against what it asks.
void ScadenzeDellaFattura(Problems& out, const std::string& chi, const tag_FDV& h, const std::array<double, 3>& v) {
  if (h.Flags() & FDV_NO_SCADENZE) return;
  const double iva = h.IVA() - IvaNonDovuta(h);
  if (Diverso(v[0], h.Imponibile(), 0.005) || Diverso(v[1], iva, 0.005))
    out.push_back(win::Format("%s: le scadenze danno %.2f + %.2f, la fattura %.2f + %.2f", chi.c_str(), v[0], v[1],
                              h.Imponibile(), iva));
  // The due dates ask what the invoice asks, the fees included.
  if (Diverso(v[0] + v[1] + v[2], Chiesto(h), 0.005))
    out.push_back(win::Format("%s: le scadenze sommano %.2f, la fattura chiede %.2f", chi.c_str(), v[0] + v[1] + v[2],
                              Chiesto(h)));
}

}  // namespace invoice_checks

void CheckFattureVendita(Problems& out) {
  std::map<invoice_checks::Chiave, invoice_checks::Fattura> fatture;
  std::set<std::pair<int32_t, int16_t>> nominati;
  std::map<invoice_checks::Chiave, std::set<invoice_checks::Chiave>> fatturate;  // note -> invoices made from it
  tag_TabF1 f1;
  const bool scarica =
      invoice_checks::Tabella("F1  ", &f1) && f1.CausaleScaricoVendita().find_first_not_of(' ') != std::string::npos;
  ForEach<tag_DFV>(PB_DFV, [&](const tag_DFV& r) {
    const std::string chi = win::Format("Fattura %d riga %d", r.Numero(), r.Riga());
    if (r.NumeroBolla() != 0) fatturate[{r.DataBolla(), r.NumeroBolla()}].insert({r.Data(), r.Numero()});
    invoice_checks::Fattura& f = fatture[{r.Data(), r.Numero()}];
    f.righe = true;
    // A line made from a note keeps the note's amount unless edited here.
    tag_BDV nota;
    if (r.NumeroBolla() == 0 || !checker::Testata(PB_BDV, r.DataBolla(), r.NumeroBolla(), &nota) ||
        checker::Diverso(r.Importo(), checker::ImportoRiga(nota, r, 0, gArrotondamentoImporti), 0.0001))
      checker::ImportoGiusto<tag_FDV>(out, chi, PB_FDV, r);
    if (Cent(r.Importo()) != 0) {
      if (r.AliquotaIVA() == 0 && r.Esenzione() == 0) out.push_back(chi + ": importo senza aliquota né esenzione");
      f.gruppi[{r.AliquotaIVA(), r.AliquotaIVA() != 0 ? int16_t(0) : r.Esenzione()}] += Cent(r.Importo());
    }
    if (r.NumeroMMA() == 0) {
      if (r.Articolo() > 0 && r.NumeroBolla() == 0 && scarica && r.Quantita() != 0)
        out.push_back(chi + ": riga di articolo senza movimento di magazzino");
      return;
    }
    tag_MMA m;
    if (!Movimento(r.NumeroMMA(), r.RigaMMA(), &m)) {
      out.push_back(win::Format("%s: il movimento %d/%d non esiste", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
      return;
    }
    if (r.NumeroBolla() != 0) {
      if (m.NumeroBolla() != r.NumeroBolla() || m.DataBolla() != r.DataBolla())
        out.push_back(win::Format("%s: il movimento %d/%d non è della bolla %d", chi.c_str(), r.NumeroMMA(),
                                  r.RigaMMA(), r.NumeroBolla()));
      // Every movement of the note line, its excess included, is invoiced by this line.
      tag_DBV b;
      unsigned char key[KEY_BUFFER_SIZE] = {};
      const double data = r.DataBolla();
      const int32_t numero = r.NumeroBolla();
      const int16_t riga = r.RigaBolla();
      std::memcpy(key, &data, 8);
      std::memcpy(key + 8, &numero, 4);
      std::memcpy(key + 12, &riga, 2);
      if (gBtFile.GetEqualRec(&gPB[PB_DBV], &b, key, 0, nullptr, BtSilenzio::Tace) != 0 ||
          b.NumeroMMA() != r.NumeroMMA())
        return;
      if (b.NumeroMMA2() != r.NumeroMMA2() || b.RigaMMA2() != r.RigaMMA2()) {
        out.push_back(win::Format("%s: l'eccedenza %d/%d della bolla %d non è della riga", chi.c_str(), b.NumeroMMA2(),
                                  b.RigaMMA2(), r.NumeroBolla()));
        return;
      }
      for (const auto& [n, rg] : {std::pair{r.NumeroMMA(), r.RigaMMA()}, std::pair{r.NumeroMMA2(), r.RigaMMA2()}})
        if (n != 0 && Movimento(n, rg, &m) && (m.NumeroFattura() != r.Numero() || m.DataFattura() != r.Data()))
          out.push_back(win::Format("%s: il movimento %d/%d della bolla non porta la fattura", chi.c_str(), n, rg));
      return;
    }
    checker::PrezzoMovimento(out, chi, r.NumeroMMA(), r.RigaMMA(), r.Prezzo());
    checker::PrezzoMovimento(out, chi, r.NumeroMMA2(), r.RigaMMA2(), r.Prezzo());
    if (!nominati.insert({r.NumeroMMA(), r.RigaMMA()}).second)
      out.push_back(win::Format("%s: movimento %d/%d condiviso", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
    // With an excess row the first holds what the order covered.
    const double primo = r.NumeroMMA2() != 0 ? r.Quantita() - r.QuantitaExtra() : r.Quantita();
    if (r.Articolo() <= 0 || m.NumeroBolla() != 0 || m.Articolo() != r.Articolo() || m.NumeroFattura() != r.Numero() ||
        m.DataFattura() != r.Data() || m.RigaFattura() != r.Riga() || Diverso(m.Quantita(), primo, 0.000001))
      out.push_back(
          win::Format("%s: il movimento %d/%d non è quello della riga", chi.c_str(), r.NumeroMMA(), r.RigaMMA()));
    if (r.NumeroMMA2() == 0) return;
    nominati.insert({r.NumeroMMA2(), r.RigaMMA2()});
    if (!Movimento(r.NumeroMMA2(), r.RigaMMA2(), &m) || m.Articolo() != r.Articolo() ||
        m.NumeroFattura() != r.Numero() || m.DataFattura() != r.Data() ||
        Diverso(m.Quantita(), r.QuantitaExtra(), 0.000001))
      out.push_back(win::Format("%s: il movimento %d/%d non è l'eccedenza della riga", chi.c_str(), r.NumeroMMA2(),
                                r.RigaMMA2()));
  });
  ForEach<tag_MMA>(PB_MMA, [&](const tag_MMA& m) {
    if (m.NumeroFattura() != 0 && m.NumeroBolla() == 0 && !nominati.count({m.Numero(), m.Riga()}))
      out.push_back(win::Format("Movimento %d/%d: della fattura %d ma di nessuna sua riga", m.Numero(), m.Riga(),
                                m.NumeroFattura()));
  });

  // Due dates per invoice key and customer.
  // (taxable, VAT, collection fees)
  std::map<std::tuple<double, int32_t, int32_t>, std::array<double, 3>> scadenze;
  ForEach<tag_SCL>(PB_SCL, [&](const tag_SCL& s) {
    auto& v = scadenze[{s.DataFattura(), s.NumeroFattura(), s.Cliente()}];
    v[0] += s.Imponibile();
    v[1] += s.IVA();
    v[2] += s.SpeseIncasso();
  });
  std::map<invoice_checks::Chiave, std::vector<double>> pagamenti;
  ForEach<tag_PFV>(PB_PFV, [&](const tag_PFV& p) {
    pagamenti[{p.DataFattura(), p.NumeroFattura()}].push_back(p.Importo());
  });

  std::map<std::string, int32_t> ultimi;  // series -> greatest number given
  std::set<invoice_checks::Chiave> testate;
  ForEach<tag_FDV>(PB_FDV, [&](const tag_FDV& h) {
    const std::string chi = win::Format("Fattura %d del %.0f", h.Numero(), h.Data());
    testate.insert({h.Data(), h.Numero()});
    const invoice_checks::Fattura& f = fatture[{h.Data(), h.Numero()}];
    if (f.righe) {
      double imponibile = 0, imposta = 0;
      for (const auto& [g, v] : f.gruppi) {
        imponibile += Cent(v);
        if (g.first != 0) imposta += Cent(v * g.first / 100.0);
      }
      const double spese = (h.Flags() & FDV_NO_SCADENZE) ? 0 : h.SpeseIncasso();
      if (Diverso(h.Imponibile(), imponibile, 0.005) || Diverso(h.IVA(), imposta, 0.005) ||
          Diverso(h.Totale(), imponibile + imposta + spese, 0.005))
        out.push_back(win::Format("%s: totali %.2f + %.2f = %.2f, le righe danno %.2f + %.2f", chi.c_str(),
                                  h.Imponibile(), h.IVA(), h.Totale(), imponibile, imposta));
      tag_PGM pgm;
      pgm.SetCodice(h.Pagamento());
      unsigned char key[KEY_BUFFER_SIZE] = {};
      std::memcpy(key, h.PagamentoPtr(), 16);
      if (gBtFile.GetEqualRec(&gPB[PB_PGM], &pgm, key, 0, nullptr, BtSilenzio::Tace) == 0) {
        // A credit note, or an invoice asking nothing, has no bank receipt:
        // only its payments pay it.
        const bool riba = pgm.Tipo() == PGM_RICEVUTA_BANCARIA && !(h.Flags() & FDV_NOTA_CREDITO) &&
                          invoice_checks::Chiesto(h) > 0.005;
        const double atteso = invoice_checks::Pagato(riba ? PGM_RICEVUTA_BANCARIA : PGM_RIMESSA_DIRETTA,
                                                     invoice_checks::Chiesto(h), pagamenti[{h.Data(), h.Numero()}]);
        if (Diverso(h.Pagato(), atteso, 0.005))
          out.push_back(win::Format("%s: pagato %.2f, i pagamenti danno %.2f", chi.c_str(), h.Pagato(), atteso));
      }
    }
    auto it = scadenze.find({h.Data(), h.Numero(), h.Cliente()});
    if (it == scadenze.end() && f.righe && !(h.Flags() & FDV_NO_SCADENZE) && Cent(h.Totale()) != 0 &&
        invoice_checks::ConRate(h))
      out.push_back(chi + ": tipo di pagamento " + h.Pagamento() + " senza scadenze");
    if (it != scadenze.end()) {
      invoice_checks::ScadenzeDellaFattura(out, chi, h, it->second);
      scadenze.erase(it);
    }
    const int32_t v = h.Numero();
    char serie[3] = {' ', ' ', 0};
    if (v > 9999999) serie[0] = static_cast<char>(64 + v / 10000000);
    if (v % 10000000 > 99999) serie[1] = static_cast<char>(64 + (v % 10000000) / 100000);
    int32_t& u = ultimi[serie];
    u = std::max(u, v % 100000);
  });
  for (const auto& [k, v] : scadenze) {
    tag_FDV h;
    if (invoice_checks::FatturaDellAnno(std::get<0>(k), std::get<1>(k), &h) && h.Cliente() == std::get<2>(k)) {
      invoice_checks::ScadenzeDellaFattura(
          out, win::Format("Fattura %d del %.0f (esercizio precedente)", h.Numero(), h.Data()), h, v);
      continue;
    }
    out.push_back(win::Format("Scadenze del cliente %d per la fattura %d del %.0f, che non esiste", std::get<2>(k),
                              std::get<1>(k), std::get<0>(k)));
  }
  for (const auto& [serie, ultimo] : ultimi) {
    tag_TabNum n;
    const std::string codice = serie == "  " ? "NFDV" : "FN" + serie;
    if (invoice_checks::Tabella(codice, &n) && n.Numero() < ultimo)
      out.push_back(win::Format("Contatore %s a %d, ma la fattura %d è già data", codice.c_str(), n.Numero(), ultimo));
  }
  ForEach<tag_BDV>(PB_BDV, [&](const tag_BDV& b) {
    if (b.NumeroFattura() != 0 && !testate.count({b.DataFattura(), b.NumeroFattura()}))
      out.push_back(win::Format("Bolla %d: fatturata dalla fattura %d, che non esiste", b.Numero(), b.NumeroFattura()));
    auto it = fatturate.find({b.Data(), b.Numero()});
    if (it != fatturate.end() &&
        (it->second.size() != 1 || *it->second.begin() != invoice_checks::Chiave{b.DataFattura(), b.NumeroFattura()}))
      out.push_back(win::Format("Bolla %d: righe nella fattura %d, collegata alla fattura %d", b.Numero(),
                                it->second.begin()->second, b.NumeroFattura()));
  });
}
