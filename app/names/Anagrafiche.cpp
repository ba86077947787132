// Menu entry and picker of the names archive.
#include "Anagrafiche.h"

#include "ArchivioAnagrafica.h"

namespace orv::names {

std::vector<cmd::MenuDialog> MenuDialogs() {
  return {{cmd::kArchivioAnagrafica,
           [](QWidget* parent) -> std::unique_ptr<QDialog> { return std::make_unique<CArchivioAnagrafica>(parent); }}};
}

void RegisterSelectionDialogs() { RegisterSelection(); }

}  // namespace orv::names
