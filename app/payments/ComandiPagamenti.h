// The menu commands of due dates and bank receipts, each with its dialog's
// factory.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace pagamenti {

struct ComandoMenu {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};
std::vector<ComandoMenu> MenuDialogs();

constexpr int kScadenzeClienti = 32882;
constexpr int kScadenzeFornitori = 32916;
constexpr int kListaRiBa = 32893;
constexpr int kStampaScadenzario = 32940;
constexpr int kScadenzarioClienti = 32942;
constexpr int kScadenzarioFornitori = 32944;
constexpr int kResiduoPagamentiPerZona = 32992;
constexpr int kElencoPagamenti = 32987;
constexpr int kRiallineamentoPagamenti = 32891;
constexpr int kAggiornaPagamentiInContabilita = 33019;
constexpr int kControlloPagamentiContabilizzati = 33030;

}  // namespace pagamenti
