// The document counters of the tables file: the last number ("NFDV",
// "NBDV", "NBDA", "FN" + series) and the last date ("DFDV", "DBDV",
// "DBDA", "FD" + series) of sales invoices per series, sales and purchase
// delivery notes. Each is read (created with 0 when missing), proposed +1
// or rewritten; no lock and no transaction of their own.
#pragma once

#include <cstdint>

// The counters are members of their document classes.
#include "CommonBDA.h"
#include "CommonBDV.h"
#include "CommonFDV.h"
