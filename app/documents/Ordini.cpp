// Menu entries and selection dialogs of the orders.
#include "Ordini.h"

#include "HelpArtFromOrd.h"
#include "OrdiniClienti.h"

namespace orv::documents {

// Ties the order dialogs to the shell through factory lambdas, so a dialog is built when its
// factory is called and belongs to the parent given then.
std::vector<cmd::MenuDialog> MenuDialogs() {
  return {
      {cmd::kOrdiniClienti, [](QWidget* parent) { return std::unique_ptr<QDialog>(new COrdiniClienti(parent)); }},
      {cmd::kOrdiniFornitori, [](QWidget* parent) { return std::unique_ptr<QDialog>(new COrdiniFornitori(parent)); }},
  };
}

void RegisterSelectionDialogs() {
  RegisterHelpArtFromOrd();
  // The string must stay equal to the className that DeclOrdini sets for the same list.
  RegisterTableSelection("COrdiniClienti", [](QWidget* parent) { return std::make_unique<COrdiniClienti>(parent); });
  RegisterTableSelection("COrdiniFornitori",
                         [](QWidget* parent) { return std::make_unique<COrdiniFornitori>(parent); });
}

}  // namespace orv::documents
