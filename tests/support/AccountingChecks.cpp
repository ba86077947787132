// Accounting invariants of the data-file checker: every movement's rows
// numbered 1..n, every movement balanced by the posting rules of the
// ledger totals, every ledger's monthly slots equal to the sum of its
// sub-accounts, and no VAT-register reference used by two movements.
#include <cmath>
#include <cstring>
#include <limits>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "Btrieve.h"
#include "DataChecker.h"
#include "DataFiles.h"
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
void ForEach(int pb, const unsigned char* lowest, size_t len, Fn fn) {
  if (gPB[pb].FileName[0] == '\0') return;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, lowest, len);
  R rec;
  int status = gBtFile.GetGreaterEqualRec(&gPB[pb], &rec, key, 0, nullptr, 1);
  while (status == 0) {
    fn(rec);
    status = gBtFile.GetGreaterRec(&gPB[pb], &rec, key, 0, nullptr, 1);
  }
}

struct Movimento {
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
  std::map<int32_t, Movimento> movimenti;
  // (register, kind, reference) -> movements that carry it.
  std::map<std::tuple<int16_t, int, int16_t>, std::set<int32_t>> riferimenti;
  ForEach<tag_MCO>(PB_MCO, lowest, 6, [&](const tag_MCO& m) {
    Movimento& mv = movimenti[m.Numero()];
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
  ForEach<tag_RecAna>(PB_PDC, lowest, 4, [&](const tag_RecAna& a) { nomi[a.Numero()] = a; });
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

}  // namespace

void CheckAccounting(Problems& out) {
  CheckMovimenti(out);
  CheckMastri(out);
}
