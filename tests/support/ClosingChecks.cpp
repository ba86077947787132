// Year-end invariants of the data-file checker. A closing movement (every
// row described "Chiusura", type 0, in pairs of an account and its closing
// contra-account) is the year's last movement and leaves every sub-account
// but its contra-accounts at a zero balance over the twelve months; the year's closing file "CNT_CHCO"
// holds exactly its balance-sheet rows, the balance-sheet contra-account
// written -1 and each row numbered by its place in the movement.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Btrieve.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "Format.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ZEFBtFile.h"

using win::Format;

namespace {

bool RigaDiChiusura(const tag_MCO& r) { return r.Descrizione() == "Chiusura" && r.TipoMovimento() == 0; }

// The movements made of closing rows only, by number; altri the others.
std::map<int32_t, std::vector<tag_MCO>> MovimentiDiChiusura(std::set<int32_t>& altri) {
  std::map<int32_t, std::vector<tag_MCO>> tutti;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  tag_MCO r;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &r, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    if (RigaDiChiusura(r))
      tutti[r.Numero()].push_back(r);
    else
      altri.insert(r.Numero());
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &r, key, 0, nullptr, BtSilenzio::Tace);
  }
  for (int32_t n : altri) tutti.erase(n);
  return tutti;
}

}  // namespace

void CheckChiusura(Problems& out) {
  if (gPB[PB_MCO].FileName[0] == '\0' || gPB[PB_PDC].FileName[0] == '\0') return;
  std::set<int32_t> altri;
  const auto chiusure = MovimentiDiChiusura(altri);
  if (chiusure.empty()) return;
  const auto& [numero, righe] = *chiusure.rbegin();
  // A closed year takes no movement after its closing.
  for (auto it = altri.upper_bound(numero); it != altri.end(); ++it)
    out.push_back(Format("closing %d: movement %d saved after it", numero, *it));
  std::set<int32_t> contropartite;
  int32_t patrimoniale = 0;
  for (size_t i = 0; i + 1 < righe.size(); i += 2) {
    const tag_MCO& a = righe[i];
    const tag_MCO& c = righe[i + 1];
    if (a.Contropartita() != c.Conto() || c.Contropartita() != a.Conto() || a.DareAvere() == c.DareAvere() ||
        std::fabs(a.ImportoDare() - c.ImportoDare()) > 0.005)
      out.push_back(Format("closing %d: rows %d and %d are not a pair", numero, a.Riga(), c.Riga()));
    contropartite.insert(c.Conto());
    if (c.Flags() & MCO_RIGHE_EXTRA) patrimoniale = c.Conto();
  }
  if (righe.size() % 2) out.push_back(Format("closing %d: odd number of rows", numero));

  unsigned char key[KEY_BUFFER_SIZE] = {};
  tag_RecAna a;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    if (a.Tipo() != ANA_MASTRO && !contropartite.count(a.Numero())) {
      double saldo = 0;
      for (int m = 0; m < 12; ++m) saldo += a.Dare(m) - a.Avere(m);
      if (std::fabs(saldo) > 0.005)
        out.push_back(Format("account %d: balance %.2f after the closing %d", a.Numero(), saldo, numero));
    }
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, key, 0, nullptr, BtSilenzio::Tace);
  }

  // The closing file against the balance-sheet rows of the movement.
  tag_BTRVFilePrm f{};
  const std::string path = gDirEsercizio + "/CNT_CHCO";
  std::memcpy(f.FileName, path.c_str(), std::min(path.size() + 1, sizeof f.FileName));
  if (gBtFile.OpenFile(&f, 0, nullptr, BtSilenzio::Tace) != 0) {
    out.push_back(Format("closing %d: no closing file", numero));
    return;
  }
  std::map<int, tag_MovCon> attese;
  for (size_t i = 0; i < righe.size(); ++i)
    if (righe[i].Conto() == patrimoniale || righe[i].Contropartita() == patrimoniale)
      attese[static_cast<int>(i + 1)] = righe[i].MovCon();
  std::memset(key, 0, sizeof key);
  tag_MovCon r;
  status = gBtFile.GetGreaterEqualRec(&f, &r, key, 0, nullptr, BtSilenzio::Tace);
  while (status == 0) {
    auto it = attese.find(r.Riga());
    const int32_t conto = r.Conto() == -1 ? patrimoniale : r.Conto();
    const int32_t contro = r.Contropartita() == -1 ? patrimoniale : r.Contropartita();
    if (it == attese.end() || r.Numero() != 0 || conto != it->second.Conto() || contro != it->second.Contropartita() ||
        r.DareAvere() != it->second.DareAvere() || r.ImportoDare() != it->second.ImportoDare() ||
        r.Flags() != it->second.Flags() || (r.Conto() != -1 && r.Contropartita() != -1))
      out.push_back(Format("closing file row %d: not the balance-sheet row of the closing %d", r.Riga(), numero));
    else
      attese.erase(it);
    status = gBtFile.GetGreaterRec(&f, &r, key, 0, nullptr, BtSilenzio::Tace);
  }
  gBtFile.CloseFile(&f, BtSilenzio::Tace);
  for (const auto& [riga, m] : attese)
    out.push_back(Format("closing %d: row %d missing from the closing file", numero, riga));
}
