// CDettagliOrdineFornitore: the "Dettagli" page of the supplier-order edit,
// on the supplier-order lines, with fixed column widths.
#pragma once

#include "DettagliOrdine.h"

class CEditDettaglioOrdineFornitore;

class CDettagliOrdineFornitore : public CDettagliOrdine<tag_DOF, tag_OFO, CEditDettaglioOrdineFornitore> {
  Q_OBJECT
 public:
  explicit CDettagliOrdineFornitore(QWidget* parent = nullptr) : CDettagliOrdine(parent) {}
};
