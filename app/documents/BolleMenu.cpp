// The delivery-note menu commands.
#include "BolleMenu.h"

#include "BolleAcquisto.h"
#include "BolleVendita.h"
#include "ProspettoMerceConsegnata.h"
#include "RiepilogoAcquistiPerMese.h"

namespace bolle {

std::vector<ComandoMenu> ComandiMenu() {
  return {
      {kBolleVendita, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CBolleVendita(parent)); }},
      {kBolleAcquisto, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CBolleAcquisto(parent)); }},
      {kRiepilogoAcquistiPerMese,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoAcquistiPerMese(parent)); }},
      {kProspettoMerceConsegnata,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CProspettoMerceConsegnata(parent)); }},
  };
}

}  // namespace bolle
