// The menu commands of accounting.
#include "ComandiContabilita.h"

#include "AggiornaFattureInContabilita.h"
#include "ChiusureContabiliDlg.h"
#include "ElencoMovimentiContabili.h"
#include "ElencoMovimentiEsteso.h"
#include "MovimentiContabili.h"
#include "ParametriContabilita.h"
#include "StampaControlloFatture.h"
#include "StampaGiornaleContabile.h"
#include "StampaMovimentiContabili.h"
#include "TotaliPDCDlg.h"

namespace orv::accounting {

// Pairs each accounting menu command with a function that builds its dialog. The table holds
// functions and not dialogs, so calling MenuDialogs creates no window; a dialog exists only once
// its function is called with a parent. Each function returns the dialog as a QDialog owned by the
// caller, who also has to show it. Two commands share the invoice posting class and differ only in
// the forced flag.
std::vector<cmd::MenuDialog> MenuDialogs() {
  return {
      {cmd::kAzzeramentoSaldiPDC,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAzzeraTotaliPDC(parent)); }},
      {cmd::kRiaggiornamentoImportiPDC,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiaggiornaImportiPDC(parent)); }},
      {cmd::kMovimentiContabili,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CMovimentiContabili(parent)); }},
      {cmd::kParametriContabili,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriContabilita(parent)); }},
      {cmd::kGiornaleContabile,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CStampaGiornaleContabile(parent)); }},
      {cmd::kElencoMovimentiContabili,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CElencoMovimentiContabili(parent)); }},
      {cmd::kElencoMovimentiEsteso,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CCNTElencoMovimenti(parent)); }},
      {cmd::kStampaMovimentiContabili,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CStampaMovimentiContabili(parent)); }},
      {cmd::kStampaControlloFatture,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CStampaControlloFatture(parent)); }},
      {cmd::kChiusuraContabile,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CChiusuraContabile(parent)); }},
      {cmd::kAperturaContabile,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAperturaContabile(parent)); }},
      {cmd::kCancellaGruppoMovCon,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CCancellaGruppoMovCon(parent)); }},
      {cmd::kRiallineaCauIVAInMovCon,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiallineaCauIVAInMovCon(parent)); }},
      {cmd::kAggiornaFattureInContabilita,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAggiornaFattureInContabilita(parent)); }},
      {cmd::kForzaScadenzeRiBa,
       [](QWidget* parent) {
         auto d = std::make_unique<CAggiornaFattureInContabilita>(parent);
         // The flag has to be set between construction and OnInitDialog, because the search
         // started there already reads it to choose the range. The constructor does not look at
         // it, so setting it afterwards is early enough.
         d->m_bForzato = 1;
         // Ownership passes from the derived pointer to the base one, so the dialog has a single
         // owner throughout.
         return std::unique_ptr<QDialog>(d.release());
       }},
  };
}

}  // namespace orv::accounting
