// The menu commands of due dates and bank receipts.
#include "ComandiPagamenti.h"

#include "Scadenze.h"

namespace pagamenti {

std::vector<ComandoMenu> MenuDialogs() {
  return {{kScadenzeClienti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CScadenzeClienti(p)); }},
          {kScadenzeFornitori, [](QWidget* p) { return std::unique_ptr<QDialog>(new CScadenzeFornitori(p)); }}};
}

}  // namespace pagamenti
