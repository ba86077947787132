// The menu commands of data exchange.
#include "ComandiScambio.h"

#include "EstrazioneFattureXML.h"
#include "ParametriMail.h"

namespace scambio {

std::vector<ComandoMenu> MenuDialogs() {
  return {{kEstrazioneFattureXML,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CEstrazioneFattureXML(parent)); }},
          {kParametriMailFatture, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriMailFat(parent)); }},
          {kParametriMailBolle, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriMailBdv(parent)); }}};
}

}  // namespace scambio
