// The menu commands of data exchange.
#include "ComandiScambio.h"

#include "AcquisizioneTXT.h"
#include "EstrazioneFattureXML.h"
#include "Importazioni.h"
#include "ParametriMail.h"

namespace scambio {

namespace {
ComandoMenu Importazione(int command, std::unique_ptr<importa::Importazione> (*crea)(), const char* titolo) {
  return {command, [crea, titolo](QWidget* parent) {
            return std::unique_ptr<QDialog>(new CAcquisizioneTXT(crea(), titolo, parent));
          }};
}
}  // namespace

std::vector<ComandoMenu> MenuDialogs() {
  return {Importazione(kAcquisizioneClienti, importa::ImportazioneClienti, "Acquisizione Clienti da File TXT"),
          Importazione(kAcquisizioneTipiPagamento, importa::ImportazioneTipiPagamento,
                       "Acquisizione Pagamenti da File TXT"),
          Importazione(kAcquisizioneFatture, importa::ImportazioneFatture, "Acquisizione Fatture da File TXT"),
          Importazione(kAcquisizioneScadenze, importa::ImportazioneScadenze, "Acquisizione Scadenze da File TXT"),
          {kAcquisizionePagamenti,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAcquisizioneTXTPagamenti(parent)); }},
          {kAcquisizioneArticoli,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAcquisizioneArticoli(parent)); }},
          {kEstrazioneFattureXML,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CEstrazioneFattureXML(parent)); }},
          {kParametriMailFatture, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriMailFat(parent)); }},
          {kParametriMailBolle, [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriMailBdv(parent)); }}};
}

}  // namespace scambio
