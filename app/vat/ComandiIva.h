// The menu commands of the VAT dialogs, each with its dialog's factory.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

namespace iva {

struct ComandoMenu {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};
std::vector<ComandoMenu> MenuDialogs();

constexpr int kRegistroVendite = 32904, kRegistroAcquisti = 32905, kRegistroCorrispettivi = 32914;
constexpr int kChiusuraPeriodo = 32919, kCreditiIVA = 32981, kProgressiviIVA = 32974;
constexpr int kSituazioneCliFor = 33028, kBilancioMastri = 32921, kRendicontoEconomico = 32925,
              kSituazionePatrimoniale = 32924, kPianoDeiConti = 32977;
constexpr int kAllegatiCliFor = 32976;
constexpr int kEstrazioneFattureAttive = 33053, kEstrazioneFatturePassive = 33054, kSpesometro = 33044;

}  // namespace iva
