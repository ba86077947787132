// The menu commands of the invoicing summaries.
#include "ComandiRiepiloghi.h"

#include "RiepilogoFatture.h"
#include "RiepilogoPagamenti.h"
#include "RiepilogoProvvigioni.h"

namespace orv::invoicing {

// Maps each summary command to a factory that builds its dialog with the given parent and returns
// it in a unique_ptr, so nothing is created until a command's factory is called and the caller
// then owns the result.
std::vector<cmd::MenuDialog> MenuRiepiloghi() {
  return {
      {cmd::kRiepilogoFatture, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoFatture(parent)); }},
      {cmd::kRiepilogoProvvigioni,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoProvvigioni(parent)); }},
      {cmd::kRiepilogoPagamenti,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoPagamenti(parent)); }}};
}

}  // namespace orv::invoicing
