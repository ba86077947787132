// The menu commands of the invoicing summaries.
#include "ComandiRiepiloghi.h"

#include "RiepilogoFatture.h"
#include "RiepilogoProvvigioni.h"

namespace fatture {

std::vector<ComandoMenu> MenuRiepiloghi() {
  return {{kRiepilogoFatture, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoFatture(parent)); }},
          {kRiepilogoProvvigioni,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoProvvigioni(parent)); }}};
}

}  // namespace fatture
