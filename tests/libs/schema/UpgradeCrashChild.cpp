// Helper program of the upgrade tests: runs the start-up check with upgrade
// on the data folder given as argument, answering Yes to every question, so
// the test can kill it at any instant.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "ZEFBtFile.h"
#include "ZEFOrvFile.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string company = argv[1], year = argv[2];
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore([](const Avviso&) { return true; });
  std::vector<tag_BTRVFilePrm> pb(128, tag_BTRVFilePrm{});
  std::snprintf(pb[0].FileName, sizeof pb[0].FileName, "%s/Orv_Tab.Btr", year.c_str());
  if (gBtFile.OpenFile(&pb[0], 0, nullptr, BtSilenzio::Tace) != 0) return 3;
  int ok = gOrvFile.CheckDB(&pb[0], year, company, 461, 114, 1, avvisi);
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  return ok ? 0 : 1;
}
