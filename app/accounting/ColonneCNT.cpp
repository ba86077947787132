// Column widths of the accounting lists in the profile section "CNT".
#include "ColonneCNT.h"

#include <cstdint>
#include <memory>

#include "ReportList.h"
#include "Settings.h"

namespace colonne_cnt {
namespace {
// Loads and saves list column widths as numbers in the user's settings, one entry per column;
// columns with a null entry always start at their default width.
std::unique_ptr<win::SettingsKey> Cnt() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\CNT"));
}
}  // namespace
}  // namespace colonne_cnt

int LarghezzaColonnaCNT(const char* voce, int predefinita) {
  auto key = colonne_cnt::Cnt();
  uint32_t v = 0;
  // A missing key or entry, 0, or a value from 4000 up gives the default; 3999 is still accepted.
  if (key && key->GetDword(voce, &v) && v > 0 && v < 4000) return static_cast<int>(v);
  return predefinita;
}

void SalvaLarghezzaColonnaCNT(const char* voce, int larghezza) {
  // A width of 0 is not saved, so the last usable one stays stored.
  if (auto key = colonne_cnt::Cnt(); key && larghezza > 0) key->SetDword(voce, static_cast<uint32_t>(larghezza));
}

void CreaColonneCNT(CReportList* l, const ColonnaCNT* c, int n) {
  for (int i = 0; i < n; ++i)
    l->InsertColumn(i, c[i].titolo, c[i].formato,
                    c[i].voce ? LarghezzaColonnaCNT(c[i].voce, c[i].larghezza) : c[i].larghezza);
}
void SalvaColonneCNT(CReportList* l, const ColonnaCNT* c, int n) {
  for (int i = 0; i < n; ++i)
    if (c[i].voce) SalvaLarghezzaColonnaCNT(c[i].voce, l->columnWidth(i));
}
