// CEditOrdineFornitore: the edit of one supplier-order header, the shared
// order edit on the supplier side, without reference, causal and notes.
#pragma once

#include "EditOrdine.h"

class CDettagliOrdineFornitore;

class CEditOrdineFornitore : public CEditOrdine<tag_OFO, CDettagliOrdineFornitore> {
  Q_OBJECT
 public:
  explicit CEditOrdineFornitore(QWidget* parent = nullptr);

  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572,
                       kFiliale = 1392;

  void OnLostFocusFornitore(bool perCodice) { OnLostFocusAnagrafica(perCodice); }
};
