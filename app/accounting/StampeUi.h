// What the accounting report dialogs build alike: their buttons, the list,
// and the date and movement-number ranges kept in order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "CampiGriglia.h"
#include "Dialog.h"

class CReportFrame;
class CReportList;
class QBoxLayout;
class QKeyEvent;
class QWidget;
struct tag_CCO;

namespace orv::accounting {

// A push button as item id with its tooltip (UTF-8); never the default.
using orv::ui::Bottone;
// The report list as item id: full rows, grid lines.
CReportList* Lista(win::CDialog* d, int id);
// An account row of the movement lists' selection: label, number, code and
// read-only name fields, search button with its tooltip.
struct RigaConto {
  const char* etichetta;
  int numero, codice, descrizione, cerca;
  const char* tip;
};
// The selection grid of the movement lists, added to outer: "Data Inizio"
// and "Data Fine" (items da, a), a row per account, then "Filtro causale"
// (items causale, its read-only description and its search button).
void SelezioneMovimenti(win::CDialog* d, QBoxLayout* outer, int da, int a, std::initializer_list<RigaConto> conti,
                        int causale, int desCausale, int cercaCausale);
// "&Elabora" (tooltip given), the three print buttons when asked, "Esci".
void Bottoni(win::CDialog* d, QBoxLayout* l, int elabora, const char* tipElabora, bool stampe);
// Dates of a range from their fields; an end before the start becomes the
// start and is shown.
void DateInOrdine(win::CDialog* d, int idDa, int idA, double* da, double* a);
// The first and last day of the working year, kept and shown in the fields.
void DateEsercizio(win::CDialog* d, int idDa, int idA, double* da, double* a);
// Movement numbers brought within the file's first and last; an end below
// the start becomes the start.
void NumeriEntro(win::CDialog* d, int idDa, int idA, int32_t primo, int32_t ultimo);
// The causal filter field left: an empty code clears the filter; a code
// not in the causals file stays the filter as typed.
void CausaleFiltro(win::CDialog* d, int idCodice, int idDescrizione, tag_CCO* causale);
// Enter, which these dialogs leave to the focused field.
bool Invio(const QKeyEvent* event);
// F1 on one of the fields (item id, search number) posts WM_FIELD_SEARCH
// with its search number, unless a scan runs.
void F1Ricerca(CReportFrame* d, QWidget* target, const QKeyEvent* event,
               std::initializer_list<std::pair<int, int>> campi);
// The causals search from the filter field and its description.
void CercaCausale(win::CDialog* d, int idCodice, int idDescrizione, tag_CCO* causale);

}  // namespace orv::accounting
