// The row list of the VAT registers, shared by the register print and the
// invoice extraction: the thirteen columns and one line per register row,
// with the counterpart's identifier and the row's special mark.
#pragma once

#include <string>

#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

class CReportList;

namespace orv::vat {

// The counterpart's identifier: VAT number, else fiscal code, else the
// further identifier, the first one not all zero bytes.
std::string Identificativo(const tag_RegIVA& r);
// The last applicable mark of a row (0..6), -1 when none.
int Segno(const tag_MovCon& r, bool split);

void Colonne(CReportList* lista);
void AggiungiRiga(CReportList* lista, const tag_RegIVA& reg, double aliquota, bool split, const tag_TabESE1& esenzioni);

}  // namespace orv::vat
