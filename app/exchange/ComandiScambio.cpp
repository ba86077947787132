// The menu commands of data exchange.
#include "ComandiScambio.h"

#include <vector>

#include "AcquisizioneTXT.h"
#include "EstrazioneFattureXML.h"
#include "Importazioni.h"
#include "MostraAvvisi.h"
#include "ParametriMail.h"

namespace orv::exchange {

namespace {
// Builds the table that ties each data-exchange command to a factory for its dialog. The plain
// text imports share CAcquisizioneTXT and differ in the function that creates the import and in
// the title, while the dialogs with controls of their own are constructed directly. Nothing is
// created when the table is built: import and dialog come into being when a factory is called.
cmd::MenuDialog Acquisizione(cmd::Command command, std::unique_ptr<orv::exchange::Importazione> (*crea)(),
                             const char* titolo) {
  // Each call creates a new import, so no rows or counts carry over from an earlier dialog. The
  // title is captured as a bare pointer and must outlive the table, which string literals do.
  return {command, [crea, titolo](QWidget* parent) {
            return std::unique_ptr<QDialog>(new CAcquisizioneTXT(crea(), titolo, parent));
          }};
}
}  // namespace

std::vector<cmd::MenuDialog> MenuDialogs() {
  return {Acquisizione(
              cmd::kAcquisizioneClienti,
              [] {
                // The lambda captures nothing, as it must to convert to the plain function pointer
                // that Acquisizione takes. Its notices go straight to MostraAvviso.
                DestinoAvvisi avvisi;
                avvisi.SetInterlocutore(MostraAvviso);
                return orv::exchange::ImportazioneClienti(std::move(avvisi));
              },
              "Acquisizione Clienti da File TXT"),
          Acquisizione(cmd::kAcquisizioneTipiPagamento, orv::exchange::ImportazioneTipiPagamento,
                       "Acquisizione Pagamenti da File TXT"),
          Acquisizione(
              cmd::kAcquisizioneFatture,
              [] {
                DestinoAvvisi avvisi;
                avvisi.SetInterlocutore(MostraAvviso);
                return orv::exchange::ImportazioneFatture(std::move(avvisi));
              },
              "Acquisizione Fatture da File TXT"),
          Acquisizione(
              cmd::kAcquisizioneScadenze,
              [] {
                DestinoAvvisi avvisi;
                avvisi.SetInterlocutore(MostraAvviso);
                return orv::exchange::ImportazioneScadenze(std::move(avvisi));
              },
              "Acquisizione Scadenze da File TXT"),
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

}  // namespace orv::exchange
