// The menu commands of the delivery notes, each with the factory of the
// dialog it runs, for the main frame to register.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace bolle {

struct ComandoMenu {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};
std::vector<ComandoMenu> ComandiMenu();

// Command numbers of the sales menu set.
constexpr int kBolleVendita = 32867;
constexpr int kBolleAcquisto = 32824;
constexpr int kRiepilogoAcquistiPerMese = 32996;
constexpr int kProspettoMerceConsegnata = 32961;

}  // namespace bolle
