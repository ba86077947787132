// The checker's entry point, and the soundness of each open data file.
#include "DataChecker.h"

#include "Btrieve.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"

void CheckFilesWhole(Problems& out) {
  for (int pb = 0; pb < PB_SIZE; ++pb) {
    char fault[256];
    if (BtrCheckFile(gPB[pb].PosBlock, fault, sizeof fault) == B_NOT_A_DATA_FILE)
      out.push_back(std::string(gPB[pb].FileName) + ": file danneggiato: " + fault);
  }
}

Problems CheckDataFiles() {
  Problems out;
  CheckFilesWhole(out);
  CheckStock(out);
  CheckDocuments(out);
  CheckAccounting(out);
  CheckVat(out);
  CheckOrphans(out);
  return out;
}
