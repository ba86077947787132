// The delivery-note menu commands.
#include "BolleMenu.h"

#include "BolleAcquisto.h"
#include "BolleVendita.h"
#include "ProspettoMerceConsegnata.h"
#include "RiepilogoAcquistiPerMese.h"

namespace orv::documents {

// Pairs each menu command with a function that creates its dialog under the given parent. No
// dialog exists until its function is called, and the unique_ptr returned makes the caller its
// owner, to be destroyed before the parent.
std::vector<cmd::MenuDialog> MenuBolle() {
  return {
      {cmd::kBolleVendita, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CBolleVendita(parent)); }},
      {cmd::kBolleAcquisto, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CBolleAcquisto(parent)); }},
      {cmd::kRiepilogoAcquistiPerMese,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CRiepilogoAcquistiPerMese(parent)); }},
      {cmd::kProspettoMerceConsegnata,
       [](QWidget* parent) { return std::unique_ptr<QDialog>(new CProspettoMerceConsegnata(parent)); }},
  };
}

}  // namespace orv::documents
