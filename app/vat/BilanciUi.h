// What the balance, statement, situation and chart dialogs share: a
// labelled field and a button in a grid, a list with its columns, the texts
// of record fields and amounts, the month names, and the rule of the two
// month fields of a range.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "CampiGriglia.h"

class CReportList;
class QGridLayout;

namespace orv::vat {

using orv::ui::Bottone;
using orv::ui::Campo;
using orv::ui::F;

struct Colonna {
  const char* titolo;  // UTF-8
  int formato, larghezza;
};
// A report list (full-row select, grid lines) as item id, with columns.
CReportList* Lista(win::CDialog* dlg, int id, std::initializer_list<Colonna> colonne);

// An amount by FormatNumberStr (width 15, 2 decimals), and without its
// leading blanks for the page.
std::string Importo(double v);
std::string ImportoStampa(double v);
// "Gennaio" .. "Dicembre" for 1..12.
const char* NomeMese(int mese);

// The from/to month fields with their name statics. Leaving a field: a
// value outside 1..12 shows "Valore fuori dai limiti (1 - 12)" and the held
// month comes back; a to month below the from month becomes the from month.
struct CampiMesi {
  int idDa, idA, idNomeDa, idNomeA;
  int da = 1, a = 12;
  // "Da Mese" and "A Mese" with their name statics on the grid's first row.
  void Crea(win::CDialog* dlg, QGridLayout* g) const;
  void Mostra(win::CDialog* dlg) const;
  void Esci(win::CDialog* dlg, bool campoDa);
};

}  // namespace orv::vat
