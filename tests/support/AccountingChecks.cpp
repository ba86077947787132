// Accounting invariants of the data-file checker: every movement's rows
// numbered 1..n, every movement balanced by the posting rules of the
// ledger totals, every ledger's monthly slots equal to the sum of its
// sub-accounts, and no VAT-register reference used by two movements;
// each account's and ledger's monthly slots and each account's yearly VAT
// counters equal to what its rows post; the supplier due dates of a
// purchase movement adding up to its taxable and to what the movement
// leaves owed to the supplier (the self-assessed VAT of reverse charge and
// intra-EU purchases not among it), and none without its movement.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "Btrieve.h"
#include "CheckRecords.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "RecordsDocumenti.h"
#include "ZEFUtil.h"
#include "Format.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ZEFBtFile.h"

using win::Format;

namespace {

bool Differ(double a, double b) { return std::fabs(a - b) > 0.005; }

// Every record of a file in key-0 order, read silently from a key filled
// with the lowest values of its segments.
template <typename R, typename Fn>
void ForEachFromKey(int pb, const unsigned char* lowest, size_t len, Fn fn) {
  if (gPB[pb].FileName[0] == '\0') return;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, lowest, len);
  R rec;
  int status = gBtFile.GetGreaterEqualRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    fn(rec);
    status = gBtFile.GetGreaterRec(&gPB[pb], &rec, key, 0, nullptr, BtSilenzio::Tace);
  }
}

struct MovimentoContabile {
  int righe = 0;
  bool numerate = true;
  double dare = 0, avere = 0;
};

void CheckMovimenti(Problems& out) {
  unsigned char lowest[6];
  const int32_t n = std::numeric_limits<int32_t>::min();
  const int16_t r = std::numeric_limits<int16_t>::min();
  std::memcpy(lowest, &n, 4);
  std::memcpy(lowest + 4, &r, 2);
  std::map<int32_t, MovimentoContabile> movimenti;
  // (register, kind, reference) -> movements that carry it.
  std::map<std::tuple<int16_t, int, int16_t>, std::set<int32_t>> riferimenti;
  ForEachFromKey<tag_MCO>(PB_MCO, lowest, 6, [&](const tag_MCO& m) {
    MovimentoContabile& mv = movimenti[m.Numero()];
    ++mv.righe;
    if (m.Riga() != mv.righe) mv.numerate = false;
    const int16_t tipo = m.TipoMovimento();
    if (m.DareAvere() == 'D' && tipo != MCO_IVA_VENDITE) mv.dare += m.ImportoDare();
    if (m.DareAvere() == 'A' && tipo != MCO_IVA_ACQUISTI) mv.avere += m.ImportoAvere();
    if (m.RiferimentoVendite() > 0) riferimenti[{m.Attivita(), 1, m.RiferimentoVendite()}].insert(m.Numero());
    if (m.RiferimentoAcquisti() > 0) riferimenti[{m.Attivita(), 2, m.RiferimentoAcquisti()}].insert(m.Numero());
  });
  for (const auto& [numero, mv] : movimenti) {
    if (!mv.numerate) out.push_back(Format("movimento %d: righe non numerate 1..%d", numero, mv.righe));
    if (Differ(mv.dare, mv.avere))
      out.push_back(Format("movimento %d: Dare %.2f <> Avere %.2f", numero, mv.dare, mv.avere));
  }
  for (const auto& [rif, numeri] : riferimenti)
    if (numeri.size() > 1)
      out.push_back(Format("registro %d (%s): riferimento %d in %zu movimenti", std::get<0>(rif),
                           std::get<1>(rif) == 1 ? "vendite" : "acquisti", std::get<2>(rif), numeri.size()));
}

void CheckMastri(Problems& out) {
  unsigned char lowest[4];
  const int32_t n = std::numeric_limits<int32_t>::min();
  std::memcpy(lowest, &n, 4);
  std::map<int32_t, tag_RecAna> nomi;
  ForEachFromKey<tag_RecAna>(PB_PDC, lowest, 4, [&](const tag_RecAna& a) { nomi[a.Numero()] = a; });
  // Slot m of a names record: Dare at 275 + 16 m, Avere at 283 + 16 m.
  std::map<int32_t, std::array<double, 26>> somme;
  for (const auto& [numero, a] : nomi) {
    if (a.Mastro() == 0 || a.Mastro() == numero) continue;
    auto& s = somme[a.Mastro()];
    for (int i = 0; i < 26; ++i) s[i] += a.GetF64(275 + 8 * i);
  }
  for (const auto& [mastro, s] : somme) {
    auto it = nomi.find(mastro);
    if (it == nomi.end()) continue;
    for (int i = 0; i < 26; ++i) {
      const double v = it->second.GetF64(275 + 8 * i);
      if (Differ(v, s[i]))
        out.push_back(Format("mastro %d: %s mese %d = %.2f, somma dei conti %.2f", mastro, i % 2 ? "Avere" : "Dare",
                             i / 2, v, s[i]));
    }
  }
}

// What the rows post, by the rules of the ledger totals: a 'D' row its
// Dare unless it is a sales VAT row, an 'A' row its Avere unless it is a
// purchases VAT row, into the slot of its registration month, on its
// account and on the account's ledger; the VAT rows also into the
// account's yearly VAT counters (this year's or the previous year's by
// the document date), the invoice rows into its invoice count.
struct Attesi {
  std::array<double, 26> slot{};
  std::map<size_t, double> iva;  // offset -> amount
  std::map<size_t, int> conteggi;
};

void CheckProgressivi(Problems& out) {
  unsigned char lowest[6] = {};
  const int32_t n = std::numeric_limits<int32_t>::min();
  const int16_t r = std::numeric_limits<int16_t>::min();
  std::memcpy(lowest, &n, 4);
  std::memcpy(lowest + 4, &r, 2);
  std::map<int32_t, tag_RecAna> nomi;
  ForEachFromKey<tag_RecAna>(PB_PDC, lowest, 4, [&](const tag_RecAna& a) { nomi[a.Numero()] = a; });
  std::map<int32_t, Attesi> attesi;
  ForEachFromKey<tag_MCO>(PB_MCO, lowest, 6, [&](const tag_MCO& m) {
    if (m.Conto() == 0) return;
    const int16_t tipo = m.TipoMovimento();
    const double data = m.DataRegistrazione();
    const int mese = data == 0.0 ? 0 : gUtil.MonthFromDate(data);
    const double dare = (m.DareAvere() == 'D' && tipo != MCO_IVA_VENDITE) ? m.ImportoDare() : 0.0;
    const double avere = (m.DareAvere() == 'A' && tipo != MCO_IVA_ACQUISTI) ? m.ImportoAvere() : 0.0;
    std::vector<int32_t> conti = {m.Conto()};
    auto it = nomi.find(m.Conto());
    if (it != nomi.end() && it->second.Mastro() != 0 && it->second.Mastro() != m.Conto())
      conti.push_back(it->second.Mastro());
    for (int32_t c : conti) {
      attesi[c].slot[2 * mese] += dare;
      attesi[c].slot[2 * mese + 1] += avere;
    }
    Attesi& a = attesi[m.Conto()];
    const bool corrente = gUtil.YearFromDate(m.DataDocumento()) == gEsercizio;
    if (tipo == MCO_IVA_VENDITE || tipo == MCO_IVA_ACQUISTI) {
      // The collection fees (rate 0, no exemption, no VAT causal on an
      // issued invoice) are excluded from the base, no exempt operation:
      // with the amounts outside the VAT scope.
      const bool spese = tipo == MCO_IVA_VENDITE && m.AliquotaIVA() == 0.0 && m.ImportoIVA() == 0.0 &&
                         m.Esenzione() == 0 &&
                         std::all_of(m.CausaleIVAPtr(), m.CausaleIVAPtr() + tag_MovCon::kCausaleIVAWidth,
                                     [](char c) { return c == 0; });
      if (m.Esenzione() == 0 && !spese) {
        a.iva[corrente ? 485 : 519] += m.Imponibile();
        a.iva[corrente ? 493 : 527] += m.ImportoIVA();
      } else if (m.NonImponibile() && !spese) {
        a.iva[corrente ? 576 : 592] += m.Imponibile();
      } else if (m.FuoriCampoIVA() || spese) {
        a.iva[corrente ? 584 : 600] += m.Imponibile();
      } else {
        a.iva[corrente ? 501 : 535] += m.Imponibile();
      }
    }
    if ((m.DareAvere() == 'D' && tipo == MCO_FATTURA_EMESSA) || (m.DareAvere() == 'A' && tipo == MCO_FATTURA_RICEVUTA))
      ++a.conteggi[corrente ? 483 : 517];
  });
  for (const auto& [numero, a] : nomi) {
    const Attesi vuoto;
    auto it = attesi.find(numero);
    const Attesi& e = it == attesi.end() ? vuoto : it->second;
    for (int i = 0; i < 26; ++i) {
      const double v = a.GetF64(275 + 8 * i);
      if (Differ(v, e.slot[i]))
        out.push_back(
            Format("conto %d: %s mese %d = %.2f, righe %.2f", numero, i % 2 ? "Avere" : "Dare", i / 2, v, e.slot[i]));
    }
    // Counters of an account without VAT rows may hold the corrections
    // typed in the names edit: only accounts with VAT rows are compared.
    for (size_t off : {485u, 493u, 501u, 519u, 527u, 535u, 576u, 584u, 592u, 600u}) {
      if (e.iva.empty()) break;
      auto x = e.iva.find(off);
      const double atteso = x == e.iva.end() ? 0.0 : x->second;
      if (Differ(a.GetF64(off), atteso))
        out.push_back(
            Format("conto %d: contatore IVA a %zu = %.2f, righe IVA %.2f", numero, off, a.GetF64(off), atteso));
    }
    for (size_t off : {483u, 517u}) {
      if (e.conteggi.empty()) break;
      auto x = e.conteggi.find(off);
      const int atteso = x == e.conteggi.end() ? 0 : x->second;
      if (a.GetI16(off) != atteso)
        out.push_back(Format("conto %d: fatture a %zu = %d, righe %d", numero, off, a.GetI16(off), atteso));
    }
  }
}

// The purchase movements of a movements file, keyed by supplier, document
// date and purchases-register reference: their number, taxable and what
// each leaves owed to the supplier (its balance within the movement, by
// the rules of the totals: the self-assessed VAT debited back).
using ChiaveAcquisto = std::tuple<int32_t, double, int32_t>;
struct Acquisto {
  int32_t numero = 0;
  double imponibile = 0, chiesto = 0;
  bool precedente = false;
};
void LeggiAcquisti(tag_BTRVFilePrm* prm, bool precedente, std::map<ChiaveAcquisto, Acquisto>& acquisti) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int32_t n = std::numeric_limits<int32_t>::min();
  const int16_t r = std::numeric_limits<int16_t>::min();
  std::memcpy(key, &n, 4);
  std::memcpy(key + 4, &r, 2);
  std::vector<tag_MCO> righe;
  tag_MCO m;
  int status = gBtFile.GetGreaterEqualRec(prm, &m, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    righe.push_back(m);
    status = gBtFile.GetGreaterRec(prm, &m, key, 0, nullptr, BtSilenzio::Tace);
  }
  std::map<int32_t, std::pair<int32_t, double>> saldi;  // movement -> (supplier, owed)
  for (const tag_MCO& x : righe)
    if (x.TipoMovimento() == MCO_FATTURA_RICEVUTA && x.DareAvere() == 'A' && x.Conto() != 0)
      saldi[x.Numero()] = {x.Conto(), 0};
  for (const tag_MCO& x : righe) {
    auto it = saldi.find(x.Numero());
    if (it == saldi.end() || x.Conto() != it->second.first) continue;
    if (x.DareAvere() == 'A' && x.TipoMovimento() != MCO_IVA_ACQUISTI) it->second.second += x.ImportoAvere();
    if (x.DareAvere() == 'D' && x.TipoMovimento() != MCO_IVA_VENDITE) it->second.second -= x.ImportoDare();
  }
  for (const tag_MCO& x : righe)
    if (x.TipoMovimento() == MCO_FATTURA_RICEVUTA && x.DareAvere() == 'A' && x.Conto() != 0)
      acquisti[{x.Conto(), x.DataDocumento(), x.Riferimento()}] = {x.Numero(), x.Imponibile(), saldi[x.Numero()].second,
                                                                   precedente};
}

// Supplier due dates against the purchase movements they belong to; those
// a new year carries against the movements of the year before.
void CheckScadenzeFornitori(Problems& out) {
  if (gPB[PB_MCO].FileName[0] == '\0') return;
  std::map<ChiaveAcquisto, Acquisto> acquisti, precedenti;
  LeggiAcquisti(&gPB[PB_MCO], false, acquisti);
  bool letti = false;
  std::map<ChiaveAcquisto, std::array<double, 2>> somme;  // taxable, taxable + VAT + fees
  // Key 0 of ScaFor begins with the due date, a double: from the lowest.
  const int32_t n = std::numeric_limits<int32_t>::min();
  const double minimo = -std::numeric_limits<double>::max();
  unsigned char k[KEY_BUFFER_SIZE] = {};
  std::memcpy(k, &minimo, 8);
  const int16_t tipo = std::numeric_limits<int16_t>::min();
  std::memcpy(k + 8, &tipo, 2);
  std::memcpy(k + 10, &n, 4);
  std::memcpy(k + 14, &minimo, 8);
  std::memcpy(k + 22, &n, 4);
  ForEachFromKey<tag_SCL>(PB_SFO, k, 26, [&](const tag_SCL& s) {
    const ChiaveAcquisto c{s.Cliente(), s.DataFattura(), s.NumeroFattura()};
    if (!acquisti.count(c)) {
      if (!letti) {
        letti = true;
        tag_BTRVFilePrm prm;
        if (checker::ApriFileDellAnno(gEsercizio - 1, "Mov_Con", &prm)) {
          LeggiAcquisti(&prm, true, precedenti);
          gBtFile.CloseFile(&prm, BtSilenzio::Tace);
        }
      }
      auto p = precedenti.find(c);
      if (p == precedenti.end()) {
        out.push_back(Format("scadenza fornitore %d del %s n. %d: nessun movimento di acquisto", s.Cliente(),
                             gUtil.Format10D(s.DataFattura()).c_str(), s.NumeroFattura()));
        return;
      }
      acquisti.insert(*p);
    }
    somme[c][0] += s.Imponibile();
    somme[c][1] += s.Imponibile() + s.IVA() + s.SpeseIncasso();
  });
  for (const auto& [c, s] : somme) {
    const Acquisto& a = acquisti[c];
    if (Differ(s[0], a.imponibile) || Differ(s[1], a.chiesto))
      out.push_back(Format("movimento %d%s: scadenze fornitore %.2f (imponibile %.2f), il fornitore chiede %.2f "
                           "(imponibile %.2f)",
                           a.numero, a.precedente ? " (esercizio precedente)" : "", s[1], s[0], a.chiesto,
                           a.imponibile));
  }
}

}  // namespace

void CheckAccounting(Problems& out) {
  CheckMovimenti(out);
  CheckMastri(out);
  CheckProgressivi(out);
  CheckScadenzeFornitori(out);
  CheckChiusura(out);
  CheckPostings(out);
  CheckResidui(out);
}
