// The supplier-order header edit.
#include "EditOrdineFornitore.h"

#include <QVBoxLayout>

// Builds the supplier order's dialog from the shared parts alone, connecting the events last, once
// the controls exist.
CEditOrdineFornitore::CEditOrdineFornitore(QWidget* parent) : CEditOrdine(parent) {
  auto* outer = new QVBoxLayout(this);
  QGridLayout* grid = CreaGriglia(outer);
  CreaAnagrafica(grid);
  CreaFiliale(grid, 2);
  CreaFondo(outer, 0);
  CollegaEventi();
}
