// VAT invariants of the data-file checker: the VAT due each month by the
// register rows equals the movement of the VAT accounts; no progressives
// record without any amount, and every month slot of the progressives
// that holds amounts equal to what the movements of that month (or
// quarter, for a quarterly firm) give when summed by register, exemption
// and rate here, apart from the program's collector.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "Btrieve.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using win::Format;

namespace vat_checks {
namespace {

constexpr int kImporti = 10;  // (taxable, VAT) of five blocks
using Importi = std::array<double, kImporti>;
// (kind, slot, exemption, rate) -> amounts in the record's block order.
using Somme = std::map<std::tuple<int, int, int16_t, double>, Importi>;

const size_t kOffset[kImporti] = {12, 20, 204, 212, 396, 404, 588, 596, 780, 788};

bool Trimestrale() {
  tag_TabC1 c1;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, "C1  ", 4);
  uint32_t len = tag_TabC1::kSize;
  if (gPB[PB_TAB].FileName[0] == '\0') return false;
  return gBtFile.GetEqualTabRec(&gPB[PB_TAB], &c1, &len, key, 0, nullptr, BtSilenzio::Tace) == 0 &&
         c1.IVATrimestrale() != 0;
}

// To the nearest cent, halves away from zero (a product's last binary
// digits don't turn 11.005 into 11.00).
double Centesimi(double x) { return std::round(std::round(x * 1e6) / 1e4) / 100; }

void SommaRiga(Somme& s, int tipo, const tag_MCO& r, bool trimestrale) {
  const int16_t t = r.TipoMovimento();
  const char da = r.DareAvere();
  bool tiene = false;
  if (tipo == 0)
    tiene =
        r.RiferimentoVendite() != 0 && ((t == MCO_IVA_VENDITE && da == 'D') || (t == MCO_IVA_ACQUISTI && da == 'A'));
  else if (tipo == 1)
    tiene = r.RiferimentoAcquisti() != 0 && t == MCO_IVA_ACQUISTI && da == 'A';
  else
    tiene = t == MCO_CORRISPETTIVI && da == 'D';
  if (!tiene) return;
  // The collection fees are excluded from the base: in no progressive.
  if (t == MCO_IVA_VENDITE && r.AliquotaIVA() == 0.0 && r.ImportoIVA() == 0.0 && r.Esenzione() == 0 &&
      std::all_of(r.CausaleIVAPtr(), r.CausaleIVAPtr() + tag_MovCon::kCausaleIVAWidth, [](char c) { return c == 0; }))
    return;
  const int mese = gUtil.MonthFromDate(r.DataRegistrazione());
  const int slot = trimestrale ? (mese + 2) / 3 * 3 : mese;
  const double aliquota = tipo == 2 ? r.AliquotaCausale() : r.AliquotaIVA();
  Importi& x = s[{tipo, slot, r.Esenzione(), aliquota}];
  // Only purchases deduct less: the sales register takes a reverse-charge
  // row's whole VAT.
  const double T = r.Imponibile(), V = r.ImportoIVA(), p = tipo == 1 ? r.Indetraibile() : 0.0;
  if (r.Esenzione() != 0) {
    x[0] += T;
    return;
  }
  int blocco = p == 0 ? 0 : p == 100 ? 2 : p == 50 ? 4 : p == 60 ? 6 : -1;
  if (blocco < 0) return;
  if (blocco == 4 || blocco == 6) {
    // The non-deductible part to the nearest cent in its block, the rest
    // in the ordinary one.
    const double t = Centesimi(T * p / 100), v = Centesimi(V * p / 100);
    x[blocco] += t;
    x[blocco + 1] += v;
    x[0] += T - t;
    x[1] += V - v;
    return;
  }
  x[blocco] += T;
  if (blocco == 0 && tipo == 0 && r.SplitPayment())
    x[9] += V;
  else
    x[blocco + 1] += V;
}

// The VAT accounts of the accounting parameters: sales, purchases, sales
// to public administrations; none when the parameters don't name the
// first two.
std::set<int32_t> ContiIVA() {
  tag_TabC1 c1;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, "C1  ", 4);
  uint32_t len = tag_TabC1::kSize;
  if (gPB[PB_TAB].FileName[0] == '\0' ||
      gBtFile.GetEqualTabRec(&gPB[PB_TAB], &c1, &len, key, 0, nullptr, BtSilenzio::Tace) != 0)
    return {};
  if (c1.ContoIVAVendite() == 0 || c1.ContoIVAAcquisti() == 0) return {};
  std::set<int32_t> conti{c1.ContoIVAVendite(), c1.ContoIVAAcquisti()};
  if (c1.ContoIVAVenditePA() != 0) conti.insert(c1.ContoIVAVenditePA());
  return conti;
}

// Every accounting movement row in key order, from the lowest number.
template <typename Visit>
void ForEachRigaMovimento(Visit visit) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int32_t n = std::numeric_limits<int32_t>::min();
  const int16_t r16 = std::numeric_limits<int16_t>::min();
  std::memcpy(key, &n, 4);
  std::memcpy(key + 4, &r16, 2);
  tag_MCO m;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    visit(m);
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, key, 0, nullptr, BtSilenzio::Tace);
  }
}

// Per month, the VAT the settlement counts from the register rows (sales
// and receipts VAT less the deductible purchase VAT, split payment apart)
// equals what the movements with VAT rows post on the VAT accounts
// (Avere − Dare): one VAT figure in the registers and in the accounts.
void CheckLiquidazioneConti(Problems& out) {
  const std::set<int32_t> conti = ContiIVA();
  if (conti.empty()) return;
  Somme somme;
  std::map<int, double> dovuta, contabile;  // month -> VAT due
  std::vector<tag_MCO> movimento;
  auto chiudi = [&] {
    bool conIva = false;
    for (const tag_MCO& r : movimento) {
      const int16_t t = r.TipoMovimento();
      conIva = conIva || t == MCO_IVA_VENDITE || t == MCO_IVA_ACQUISTI || t == MCO_IVA_CORRISPETTIVI;
    }
    if (conIva)
      for (const tag_MCO& r : movimento) {
        if (!conti.count(r.Conto())) continue;
        const int16_t t = r.TipoMovimento();
        const double dare = r.DareAvere() == 'D' && t != MCO_IVA_VENDITE ? r.ImportoDare() : 0;
        const double avere = r.DareAvere() == 'A' && t != MCO_IVA_ACQUISTI ? r.ImportoAvere() : 0;
        contabile[gUtil.MonthFromDate(r.DataRegistrazione())] += avere - dare;
      }
    movimento.clear();
  };
  ForEachRigaMovimento([&](const tag_MCO& m) {
    if (!movimento.empty() && movimento.front().Numero() != m.Numero()) chiudi();
    movimento.push_back(m);
    for (int tipo = 0; tipo < 3; ++tipo) SommaRiga(somme, tipo, m, false);
  });
  chiudi();
  for (const auto& [k, x] : somme) dovuta[std::get<1>(k)] += std::get<0>(k) == 1 ? -x[1] : x[1];
  std::set<int> mesi;
  for (const auto& [mese, v] : dovuta) mesi.insert(mese);
  for (const auto& [mese, v] : contabile) mesi.insert(mese);
  for (int mese : mesi)
    if (std::fabs(dovuta[mese] - contabile[mese]) > 0.005)
      out.push_back(
          Format("liquidazione IVA mese %d: registri %.2f, conti IVA %.2f", mese, dovuta[mese], contabile[mese]));
}

}  // namespace
}  // namespace vat_checks

void CheckVat(Problems& out) {
  if (gPB[PB_MCO].FileName[0] != '\0') vat_checks::CheckLiquidazioneConti(out);
  if (gPB[PB_PIV].FileName[0] == '\0' || gPB[PB_MCO].FileName[0] == '\0') return;
  std::map<std::tuple<int, int16_t, double>, tag_PIV> progressivi;
  {
    unsigned char key[KEY_BUFFER_SIZE] = {};
    const int16_t i16 = std::numeric_limits<int16_t>::min();
    const double d = -DBL_MAX;
    std::memcpy(key, &i16, 2);
    std::memcpy(key + 2, &i16, 2);
    std::memcpy(key + 4, &d, 8);
    tag_PIV p;
    int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PIV], &p, key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0) {
      progressivi[{p.TipoIVA(), p.Esenzione(), p.Aliquota()}] = p;
      status = gBtFile.GetGreaterRec(&gPB[PB_PIV], &p, key, 0, nullptr, BtSilenzio::Tace);
    }
  }
  if (progressivi.empty()) return;

  // Slots that hold amounts, by kind.
  std::set<std::pair<int, int>> aggiornati;
  for (const auto& [k, p] : progressivi) {
    bool vuoto = true;
    for (int m = 0; m < 12; ++m)
      for (size_t off : vat_checks::kOffset)
        if (p.GetF64(off + 16 * m) != 0.0) {
          vuoto = false;
          aggiornati.insert({std::get<0>(k), m + 1});
        }
    if (vuoto)
      out.push_back(
          Format("progressivi IVA %d/%d/%.2f: record senza importi", std::get<0>(k), std::get<1>(k), std::get<2>(k)));
  }

  const bool trimestrale = vat_checks::Trimestrale();
  vat_checks::Somme somme;
  vat_checks::ForEachRigaMovimento([&](const tag_MCO& m) {
    for (int tipo = 0; tipo < 3; ++tipo) vat_checks::SommaRiga(somme, tipo, m, trimestrale);
  });

  for (const auto& [tipo, slot] : aggiornati) {
    std::set<std::pair<int16_t, double>> chiavi;
    for (const auto& [k, p] : progressivi)
      if (std::get<0>(k) == tipo) chiavi.insert({std::get<1>(k), std::get<2>(k)});
    for (const auto& [k, x] : somme)
      if (std::get<0>(k) == tipo && std::get<1>(k) == slot) chiavi.insert({std::get<2>(k), std::get<3>(k)});
    for (const auto& [ese, aliquota] : chiavi) {
      vat_checks::Importi attesi{};
      if (auto it = somme.find({tipo, slot, ese, aliquota}); it != somme.end()) attesi = it->second;
      vat_checks::Importi letti{};
      if (auto it = progressivi.find({tipo, ese, aliquota}); it != progressivi.end())
        for (int i = 0; i < vat_checks::kImporti; ++i)
          letti[i] = it->second.GetF64(vat_checks::kOffset[i] + 16 * (slot - 1));
      for (int i = 0; i < vat_checks::kImporti; ++i)
        if (std::fabs(attesi[i] - letti[i]) > 0.005)
          out.push_back(Format("progressivi IVA %d/%d/%.2f mese %d, importo %d: %.2f, registro %.2f", tipo, ese,
                               aliquota, slot, i, letti[i], attesi[i]));
    }
  }
}
