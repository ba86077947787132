// CDettagliOrdineCliente: the "Dettagli" page of the customer-order edit,
// on the customer-order lines, with column widths kept in the profile.
#pragma once

#include "DettagliOrdine.h"

class CEditDettaglioOrdineCliente;

class CDettagliOrdineCliente : public CDettagliOrdine<tag_DOC, tag_OCL, CEditDettaglioOrdineCliente> {
  Q_OBJECT
 public:
  explicit CDettagliOrdineCliente(QWidget* parent = nullptr) : CDettagliOrdine(parent) {}
};
