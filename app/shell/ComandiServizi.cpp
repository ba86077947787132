// Registration of the services commands in the main frame.
#include "ComandiServizi.h"

#include "ChiusureContabiliDlg.h"
#include "AggiornaFattureInContabilita.h"
#include "CreaNuovoEsercizio.h"
#include "ElencoMovimentiContabili.h"
#include "ElencoMovimentiEsteso.h"
#include "MovimentiContabili.h"
#include "ParametriContabilita.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "NumerazioneFogli.h"
#include "StampaControlloFatture.h"
#include "StampaGiornaleContabile.h"
#include "StampaMovimentiContabili.h"
#include "TotaliPDCDlg.h"

namespace {
constexpr int kAzzeramentoSaldiPDC = 32872;
constexpr int kRiaggiornamentoImportiPDC = 32920;
constexpr int kMovimentiContabili = 32885;
constexpr int kParametriContabili = 32851;
constexpr int kGiornaleContabile = 32897;
constexpr int kElencoMovimentiContabili = 32927;
constexpr int kElencoMovimentiEsteso = 33021;
constexpr int kStampaMovimentiContabili = 32929;
constexpr int kStampaControlloFatture = 32931;
constexpr int kChiusuraContabile = 32968;
constexpr int kAperturaContabile = 32970;
constexpr int kCancellaGruppoMovCon = 33002;
constexpr int kRiallineaCauIVAInMovCon = 33017;
constexpr int kAggiornaFattureInContabilita = 32923;
constexpr int kForzaScadenzeRiBa = 33024;
}  // namespace

void RegistraComandiServizi(CMainFrame& frame) {
  using Kind = CMainFrame::CommandKind;
  frame.RegisterDialog(cmd::kCreaNuovoEsercizio, Kind::NoDataFiles, [&frame](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CCreaNuovoEsercizio(&frame, parent));
  });
  frame.RegisterDialog(cmd::kNumerazioneFogli, Kind::NoDataFiles,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CNumerazioneFogli(parent)); });
  frame.RegisterDialog(kAzzeramentoSaldiPDC, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAzzeraTotaliPDC(parent)); });
  frame.RegisterDialog(kRiaggiornamentoImportiPDC, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiaggiornaImportiPDC(parent)); });
  frame.RegisterDialog(kMovimentiContabili, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CMovimentiContabili(parent)); });
  frame.RegisterDialog(kParametriContabili, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriContabilita(parent)); });
  frame.RegisterDialog(kGiornaleContabile, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CStampaGiornaleContabile(parent)); });
  frame.RegisterDialog(kElencoMovimentiContabili, Kind::Wrapped, [](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CElencoMovimentiContabili(parent));
  });
  frame.RegisterDialog(kElencoMovimentiEsteso, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CCNTElencoMovimenti(parent)); });
  frame.RegisterDialog(kStampaMovimentiContabili, Kind::Wrapped, [](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CStampaMovimentiContabili(parent));
  });
  frame.RegisterDialog(kStampaControlloFatture, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CStampaControlloFatture(parent)); });
  frame.RegisterDialog(kChiusuraContabile, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CChiusuraContabile(parent)); });
  frame.RegisterDialog(kAperturaContabile, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAperturaContabile(parent)); });
  frame.RegisterDialog(kCancellaGruppoMovCon, Kind::Wrapped,
                       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CCancellaGruppoMovCon(parent)); });
  frame.RegisterDialog(kRiallineaCauIVAInMovCon, Kind::Wrapped, [](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CRiallineaCauIVAInMovCon(parent));
  });
  frame.RegisterDialog(kAggiornaFattureInContabilita, Kind::Wrapped, [](QWidget* parent) {
    return std::unique_ptr<QDialog>(new CAggiornaFattureInContabilita(parent));
  });
  frame.RegisterDialog(kForzaScadenzeRiBa, Kind::Wrapped, [](QWidget* parent) {
    auto d = std::make_unique<CAggiornaFattureInContabilita>(parent);
    d->m_bForzato = 1;
    return std::unique_ptr<QDialog>(d.release());
  });
}
