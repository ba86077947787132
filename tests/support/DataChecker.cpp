// The checker's entry point.
#include "DataChecker.h"

Problems CheckDataFiles() {
  Problems out;
  CheckStock(out);
  CheckDocuments(out);
  CheckAccounting(out);
  CheckVat(out);
  CheckOrphans(out);
  return out;
}
