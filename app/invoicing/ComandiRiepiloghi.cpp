// The menu commands of the invoicing summaries.
#include "ComandiRiepiloghi.h"

#include "RiepilogoFatture.h"
#include "RiepilogoPagamenti.h"
#include "RiepilogoProvvigioni.h"

namespace fatture {

std::vector<ComandoMenu> MenuRiepiloghi() {
  return {{kRiepilogoFatture, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoFatture(parent)); }},
          {kRiepilogoProvvigioni,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoProvvigioni(parent)); }},
          {kRiepilogoPagamenti,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoPagamenti(parent)); }}};
}

}  // namespace fatture
