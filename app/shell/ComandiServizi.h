// The services commands that run with no data file open: new fiscal year
// and sheet numbering. The main frame registers them with its data source
// and the opening and closing of its files.
#pragma once

#include <vector>

#include "ArchiviDitta.h"
#include "DataSource.h"
#include "MenuCommands.h"

std::vector<cmd::MenuDialog> MenuServizi(CDataSource& ds, const ArchiviDitta& archivi);
