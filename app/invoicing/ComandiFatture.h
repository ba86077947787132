// The menu commands of sales invoicing and the pickers it offers: each
// command's dialog factory (the four document lists and the batch print),
// and the sales-document list registered for selection.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace fatture {

struct ComandoMenu {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};
std::vector<ComandoMenu> MenuDialogs();
// "CFattureVendita": record = a 1182-byte header buffer (date and number
// preset the position), filled with the chosen header.
void RegisterSelectionDialogs();

// Menu command ids.
constexpr int kFattureVendita = 32870;
constexpr int kFattureAccompagnatorie = 32877;
constexpr int kBuoniConsegna = 32933;
constexpr int kNoteAccredito = 32935;
constexpr int kStampaFattureVendita = 32901;
constexpr int kGenerazioneFattureDaBolle = 32879;

}  // namespace fatture
