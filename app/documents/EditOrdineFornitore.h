// CEditOrdineFornitore: the edit of one supplier-order header, the shared
// order edit on the supplier side, without reference, causal and notes.
#pragma once

#include "EditOrdine.h"
#include "VociOrdine.h"

class CDettagliOrdineFornitore;

class CEditOrdineFornitore : public CEditOrdine<tag_OFO, CDettagliOrdineFornitore>, public VociOrdineFornitore {
  Q_OBJECT
 public:
  explicit CEditOrdineFornitore(QWidget* parent = nullptr);

  void OnLostFocusFornitore(bool perCodice) { OnLostFocusAnagrafica(perCodice); }
};
