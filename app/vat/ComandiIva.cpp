// The menu commands of the VAT dialogs.
#include "ComandiIva.h"

#include "ChiusuraIVAPeriodo.h"
#include "CreditiIVA.h"
#include "EstrazioneFatture.h"
#include "ProgressiviIVA.h"
#include "SituazioneCliFor.h"
#include "StampaAllegatiCliFor.h"
#include "Spesometro.h"
#include "StampaBilanci.h"
#include "StampaPianoDeiConti.h"
#include "StampaRendiconti.h"
#include "StampaRegistriIVA.h"

namespace orv::vat {

// Pairs the VAT menu commands with functions that build their dialogs on demand. No dialog exists
// until its function is called with a parent window, and the caller then owns the result through
// the unique_ptr. Dialogs that serve several commands get their kind from a number set before they
// are handed over.
std::vector<cmd::MenuDialog> MenuDialogs() {
  // Returns a factory, not a dialog. tipo is captured by value because the factory outlives this
  // call.
  auto registro = [](int tipo) {
    return [tipo](QWidget* parent) {
      // Held by its own class first, since m_nTipoRegistro cannot be reached through a QDialog
      // pointer; release() then passes ownership on without deleting the dialog.
      auto d = std::make_unique<CStampaRegistriIVA>(parent);
      d->m_nTipoRegistro = tipo;
      return std::unique_ptr<QDialog>(d.release());
    };
  };
  // Same scheme as registro, for the invoice extraction: 0 for the sales side, 1 for the purchase
  // side, as the commands below pair them.
  auto estrazione = [](int tipo) {
    return [tipo](QWidget* parent) {
      auto d = std::make_unique<CEstrazioneFatture>(parent);
      d->m_nTipo = tipo;
      return std::unique_ptr<QDialog>(d.release());
    };
  };
  return {{cmd::kRegistroVendite, registro(0)},
          {cmd::kRegistroAcquisti, registro(1)},
          {cmd::kRegistroCorrispettivi, registro(2)},
          {cmd::kChiusuraPeriodo, [](QWidget* p) { return std::unique_ptr<QDialog>(new CChiusuraIVAPeriodo(p)); }},
          {cmd::kProgressiviIVA, [](QWidget* p) { return std::unique_ptr<QDialog>(new CProgressiviIVA(p)); }},
          {cmd::kCreditiIVA, [](QWidget* p) { return std::unique_ptr<QDialog>(new CCreditiIVA(p)); }},
          {cmd::kSituazioneCliFor, [](QWidget* p) { return std::unique_ptr<QDialog>(new CSituazioneCliFor(p)); }},
          {cmd::kBilancioMastri, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaBilanci(p)); }},
          {cmd::kRendicontoEconomico,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaRendicontoEconomico(p)); }},
          {cmd::kSituazionePatrimoniale,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaSituazionePatrimoniale(p)); }},
          {cmd::kPianoDeiConti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaPianoDeiConti(p)); }},
          {cmd::kAllegatiCliFor, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaAllegatiCliFor(p)); }},
          {cmd::kEstrazioneFattureAttive, estrazione(0)},
          {cmd::kEstrazioneFatturePassive, estrazione(1)},
          {cmd::kSpesometro, [](QWidget* p) { return std::unique_ptr<QDialog>(new CSpesometro(p)); }}};
}

}  // namespace orv::vat
