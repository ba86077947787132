// The supplier-order header edit, run from the supplier-order list.
#pragma once

#include "RecordsTabelle.h"

class QWidget;

// Runs the edit in a mode over the list's header buffer; its result.
int EseguiEditOrdineFornitore(QWidget* parent, int modo, unsigned char* testata, const tag_TabF1* parametri);
