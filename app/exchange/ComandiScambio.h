// The menu commands of data exchange: "Estrazione Fatture XML", "Parametri
// Mail Fatture", "Parametri Mail Bolle" and the text-file imports, each
// with its dialog's factory.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace scambio {

struct ComandoMenu {
  int command;
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};
std::vector<ComandoMenu> MenuDialogs();

constexpr int kEstrazioneFattureXML = 33056;
constexpr int kParametriMailFatture = 33060;
constexpr int kParametriMailBolle = 33062;
constexpr int kAcquisizioneClienti = 33006;
constexpr int kAcquisizioneTipiPagamento = 33013;
constexpr int kAcquisizioneFatture = 33004;
constexpr int kAcquisizioneScadenze = 33012;
constexpr int kAcquisizionePagamenti = 33015;
constexpr int kAcquisizioneArticoli = 33042;

}  // namespace scambio
