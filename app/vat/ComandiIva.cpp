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

namespace iva {

std::vector<ComandoMenu> MenuDialogs() {
  auto registro = [](int tipo) {
    return [tipo](QWidget* parent) {
      auto d = std::make_unique<CStampaRegistriIVA>(parent);
      d->m_nTipoRegistro = tipo;
      return std::unique_ptr<QDialog>(d.release());
    };
  };
  auto estrazione = [](int tipo) {
    return [tipo](QWidget* parent) {
      auto d = std::make_unique<CEstrazioneFatture>(parent);
      d->m_nTipo = tipo;
      return std::unique_ptr<QDialog>(d.release());
    };
  };
  return {{kRegistroVendite, registro(0)},
          {kRegistroAcquisti, registro(1)},
          {kRegistroCorrispettivi, registro(2)},
          {kChiusuraPeriodo, [](QWidget* p) { return std::unique_ptr<QDialog>(new CChiusuraIVAPeriodo(p)); }},
          {kProgressiviIVA, [](QWidget* p) { return std::unique_ptr<QDialog>(new CProgressiviIVA(p)); }},
          {kCreditiIVA, [](QWidget* p) { return std::unique_ptr<QDialog>(new CCreditiIVA(p)); }},
          {kSituazioneCliFor, [](QWidget* p) { return std::unique_ptr<QDialog>(new CSituazioneCliFor(p)); }},
          {kBilancioMastri, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaBilanci(p)); }},
          {kRendicontoEconomico,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaRendicontoEconomico(p)); }},
          {kSituazionePatrimoniale,
           [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaSituazionePatrimoniale(p)); }},
          {kPianoDeiConti, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaPianoDeiConti(p)); }},
          {kAllegatiCliFor, [](QWidget* p) { return std::unique_ptr<QDialog>(new CStampaAllegatiCliFor(p)); }},
          {kEstrazioneFattureAttive, estrazione(0)},
          {kEstrazioneFatturePassive, estrazione(1)},
          {kSpesometro, [](QWidget* p) { return std::unique_ptr<QDialog>(new CSpesometro(p)); }}};
}

}  // namespace iva
