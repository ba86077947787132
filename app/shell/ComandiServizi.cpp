// The services commands, for the main frame to register.
#include "ComandiServizi.h"

#include "CreaNuovoEsercizio.h"
#include "NumerazioneFogli.h"

// The first factory holds ds by reference, so the data source must outlive the returned entries,
// while archivi is copied into it. Each call builds a new dialog.
std::vector<cmd::MenuDialog> MenuServizi(CDataSource& ds, const ArchiviDitta& archivi) {
  return {{cmd::kCreaNuovoEsercizio,
           [&ds, archivi](QWidget* parent) {
             return std::unique_ptr<QDialog>(new CCreaNuovoEsercizio(ds, archivi, parent));
           }},
          {cmd::kNumerazioneFogli,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CNumerazioneFogli(parent)); }}};
}
