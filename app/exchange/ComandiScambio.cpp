// The menu commands of data exchange.
#include "ComandiScambio.h"

#include "AcquisizioneTXT.h"
#include "EstrazioneFattureXML.h"
#include "Importazioni.h"
#include "ParametriMail.h"

namespace scambio {

namespace {
cmd::MenuDialog Importazione(cmd::Command command, std::unique_ptr<importa::Importazione> (*crea)(),
                             const char* titolo) {
  return {command, [crea, titolo](QWidget* parent) {
            return std::unique_ptr<QDialog>(new CAcquisizioneTXT(crea(), titolo, parent));
          }};
}
}  // namespace

std::vector<cmd::MenuDialog> MenuDialogs() {
  return {Importazione(cmd::kAcquisizioneClienti, importa::ImportazioneClienti, "Acquisizione Clienti da File TXT"),
          Importazione(cmd::kAcquisizioneTipiPagamento, importa::ImportazioneTipiPagamento,
                       "Acquisizione Pagamenti da File TXT"),
          Importazione(cmd::kAcquisizioneFatture, importa::ImportazioneFatture, "Acquisizione Fatture da File TXT"),
          Importazione(cmd::kAcquisizioneScadenze, importa::ImportazioneScadenze, "Acquisizione Scadenze da File TXT"),
          {cmd::kAcquisizionePagamenti,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAcquisizioneTXTPagamenti(parent)); }},
          {cmd::kAcquisizioneArticoli,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CAcquisizioneArticoli(parent)); }},
          {cmd::kEstrazioneFattureXML,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CEstrazioneFattureXML(parent)); }},
          {cmd::kParametriMailFatture,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriMailFat(parent)); }},
          {cmd::kParametriMailBolle,
           [](QWidget* parent) { return std::unique_ptr<QDialog>(new CParametriMailBdv(parent)); }}};
}

}  // namespace scambio
