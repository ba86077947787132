// The checker's entry point and the areas that have no invariant yet.
#include "DataChecker.h"

Problems CheckDataFiles() {
  Problems out;
  CheckStock(out);
  CheckDocuments(out);
  CheckAccounting(out);
  CheckOrphans(out);
  return out;
}

// Areas not yet built: nothing to check.
void CheckOrphans(Problems&) {}
