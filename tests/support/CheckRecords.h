// What the checker's areas share: every record of a file in key order, a
// stock movement by number and row, amounts to the cent and a tolerance,
// a document's header totals against the taxable of its VAT groups, and a
// line's amount against its recomputation from quantity, price and
// percentages.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>

#include "Btrieve.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"

namespace checker {

// Every record of a file by key 0, in key order.
template <typename R, typename Visit>
void ForEach(int pb, Visit visit) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  R rec;
  int st = gBtFile.GetGreaterEqualRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  while (st == 0) {
    visit(rec);
    st = gBtFile.GetGreaterRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  }
}

inline double Cent(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0; }
inline bool Diverso(double a, double b, double tol) { return std::fabs(a - b) > tol; }

// A data file of an earlier year of the company opened into prm,
// silently; false when there is none. The caller closes it.
inline bool ApriFileDellAnno(int anno, const char* nome, tag_BTRVFilePrm* prm) {
  if (anno >= gEsercizio || gDirAzienda.empty()) return false;
  const std::string path = DataFilePath(win::Format("%s/%d", gDirAzienda.c_str(), anno), nome);
  if (path.size() >= BT_FILENAME_SIZE) return false;
  *prm = tag_BTRVFilePrm{};
  std::memcpy(prm->FileName, path.c_str(), path.size() + 1);
  return gBtFile.OpenFile(prm, 0, nullptr, BtSilenzio::Tace) == 0;
}

// The flags of a names record as stored (0 when missing).
inline int32_t FlagsNome(int32_t numero) {
  tag_RecAna a;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, &numero, 4);
  return gBtFile.GetEqualRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace) == 0 ? a.Flags() : 0;
}
// The VAT of a sales invoice its customer does not pay to the firm: all of
// it for a public-administration invoice or a P.A. or split-payment
// customer.
inline double IvaNonDovuta(const tag_FDV& h, int32_t flagsCliente) {
  return (h.Flags() & FDV_PA) || (flagsCliente & (ANA_CLIENTE_PA | ANA_SPLIT_PAYMENT)) ? h.IVA() : 0.0;
}
// What a sales invoice asks its customer: its total less that VAT.
inline double Chiesto(const tag_FDV& h, int32_t flagsCliente) { return h.Totale() - IvaNonDovuta(h, flagsCliente); }

// The stock movement (numero, riga) into m; false when missing.
inline bool Movimento(int32_t numero, int16_t riga, tag_MMA* m) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, &numero, 4);
  std::memcpy(key + 4, &riga, 2);
  return gBtFile.GetEqualRec(&gPB[PB_MMA], m, key, 0, nullptr, BtSilenzio::Tace) == 0;
}

// A document line's movement (numero, riga) carries the line's unit price.
inline void PrezzoMovimento(Problems& out, const std::string& chi, int32_t numero, int16_t riga, double prezzo) {
  tag_MMA m;
  if (numero != 0 && Movimento(numero, riga, &m) && Diverso(m.Prezzo(), prezzo, 0.000001))
    out.push_back(win::Format("%s: il movimento %d/%d ha prezzo %.5f, la riga %.5f", chi.c_str(), numero, riga,
                              m.Prezzo(), prezzo));
}

// The deliveries of an (article, order date, order number) group: every
// document line referring to it, and what of them the order covered (each
// line's quantity less its excess).
using Gruppo = std::tuple<int32_t, double, int32_t>;
struct Consegne {
  double consegnato = 0;
  double coperto = 0;
  double positivo = 0;  // the lines' positive quantities
};
template <typename R>
void Consegna(std::map<Gruppo, Consegne>& consegne, const R& r) {
  Consegne& c = consegne[{r.Articolo(), r.DataOrdine(), r.NumeroOrdine()}];
  c.consegnato += r.Quantita();
  c.coperto += std::max(0.0, r.Quantita() - r.QuantitaExtra());
  c.positivo += std::max(0.0, r.Quantita());
}

// A line into its document's summary d (righe, gruppi: (rate, exemption)
// -> taxable): a line with an amount and a rate or exemption.
template <typename D, typename R>
void Aggiungi(D& d, const R& r) {
  d.righe = true;
  if (r.Importo() != 0 && (r.AliquotaIVA() != 0 || r.Esenzione() != 0))
    d.gruppi[{r.AliquotaIVA(), r.AliquotaIVA() != 0 ? int16_t(0) : r.Esenzione()}] += Cent(r.Importo());
}

// The header's taxable, VAT and total against its lines' taxable per
// (rate, exemption) group: VAT rounded once per rate, the charges added.
template <typename Gruppi>
void Totali(Problems& out, const std::string& chi, const Gruppi& gruppi, double imp, double iva, double tot,
            double spese) {
  double imponibile = 0, imposta = 0;
  for (const auto& [g, v] : gruppi) {
    imponibile += Cent(v);
    if (g.first != 0) imposta += Cent(v * g.first / 100.0);
  }
  if (Diverso(imp, imponibile, 0.005) || Diverso(iva, imposta, 0.005) ||
      Diverso(tot, imponibile + imposta + spese, 0.005))
    out.push_back(win::Format("%s: totali %.2f + %.2f = %.2f, le righe danno %.2f + %.2f", chi.c_str(), imp, iva, tot,
                              imponibile, imposta));
}

// A document's header by its key (date, number); false when missing.
template <typename H>
bool Testata(int pb, double data, int32_t numero, H* h) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, &data, 8);
  std::memcpy(key + 8, &numero, 4);
  return gBtFile.GetEqualRec(&gPB[pb], h, key, 0, nullptr, BtSilenzio::Tace) == 0;
}

// v to a multiple of the company's rounding step, halves away from zero.
inline double AlPasso(long double v, double passo) {
  if (passo <= 0) passo = 0.00001;
  const long double q = std::fabs(v) / passo;
  const long double n = std::floor(q + 0.5L + 1e-7L);
  return static_cast<double>((v < 0 ? -n : n) * passo);
}

// A line's amount from quantity and price: the line's increase and
// discounts, then the header's (not for a description starting with "*"),
// then the cash discount (not when its second character is "*"), rounded
// to the step after each stage. A line of a negative article code (a
// charge) takes no percentage.
template <typename H, typename R>
double ImportoRiga(const H& h, const R& r, double sconto3, double passo) {
  long double v = static_cast<long double>(r.Prezzo()) * r.Quantita();
  if (r.Articolo() < 0) return AlPasso(v, passo);
  auto stadio = [&](std::initializer_list<double> aumenti, std::initializer_list<double> sconti) {
    for (double p : aumenti) v += v * p / 100;
    for (double p : sconti) v -= v * p / 100;
    v = AlPasso(v, passo);
  };
  const std::string des = r.Descrizione();
  stadio({r.Aumento()}, {r.Sconto1(), r.Sconto2(), sconto3});
  if (des.empty() || des[0] != '*') stadio({h.Aumento()}, {h.Sconto1(), h.Sconto2(), h.Sconto3()});
  if (des.size() < 2 || des[1] != '*') stadio({}, {h.ScontoCassa()});
  return static_cast<double>(v);
}

// A line's amount against its recomputation under its header (pb, by the
// line's date and number; the company's rounding step); a missing header
// is the orphan check's.
template <typename H, typename R>
void ImportoGiusto(Problems& out, const std::string& chi, int pb, const R& r, double sconto3 = 0) {
  H h;
  if (!Testata(pb, r.Data(), r.Numero(), &h)) return;
  const double atteso = ImportoRiga(h, r, sconto3, gArrotondamentoImporti);
  if (Diverso(r.Importo(), atteso, 0.0001))
    out.push_back(win::Format("%s: importo %.2f, quantità %.5f per prezzo %.5f con gli sconti danno %.2f", chi.c_str(),
                              r.Importo(), r.Quantita(), r.Prezzo(), atteso));
}

}  // namespace checker
