// Registration of the services commands in the main frame.
#include "ComandiServizi.h"

#include "CreaNuovoEsercizio.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "NumerazioneFogli.h"

void RegistraComandiServizi(CMainFrame& frame) {
  using Kind = CMainFrame::CommandKind;
  frame.RegisterDialog(cmd::kCreaNuovoEsercizio, Kind::NoDataFiles, [&frame](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CCreaNuovoEsercizio(&frame, parent));
  });
  frame.RegisterDialog(cmd::kNumerazioneFogli, Kind::NoDataFiles,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CNumerazioneFogli(parent)); });
}
