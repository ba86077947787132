// The bank-receipt lists and CBI flows a firm handed over, against its
// customer due dates, read without the program's own readers: the list
// files and flows found in the folders given (files named as the program
// names them: "LRB<yyyymmdd>_<bank>[_<mark>]" and any "*.CBS").
#pragma once

#include <string>
#include <vector>

#include "DataChecker.h"

// One line per fault: a receipt asked in two flows of different names
// (the same debtor, receipt number and due date); a due date held by two
// lists; a presented due date whose list is not there, or is there and
// does not hold it; a row of a list, sent to the bank, whose due date is
// not presented in that list.
Problems CheckListeRiBa(const std::vector<std::string>& cartelle);
