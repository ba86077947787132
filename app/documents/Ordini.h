// The customer and supplier orders as the shell sees them: the menu
// commands that open the order lists, and the selection dialogs of the
// orders (order lists in selection mode, pick-lists of order lines) that
// the registry serves to the other documents.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace ordini {

struct MenuDialog {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};

// Menu commands "Ordini &Clienti" and "Ordini &Fornitori".
constexpr int kComandoOrdiniClienti = 32865;
constexpr int kComandoOrdiniFornitori = 32822;

std::vector<MenuDialog> MenuDialogs();
void RegisterSelectionDialogs();

}  // namespace ordini
