// The "Dati Fatturazione" page of the order edits: the invoicing-data
// container of the names archive when the program has it, else a page
// with the payment type alone (what the lines need), on the same block.
#pragma once

#include <cstdint>
#include <functional>

#include "RecordsTabelle.h"

class QWidget;

// Owner kinds of the invoicing-data pages.
constexpr int kDatiFattOFO = 4;
constexpr int kDatiFattOCL = 5;

// The page over the owner's 256-byte block; onModifica after every change.
QWidget* CreaDatiFatturazioneOrdine(QWidget* parent, int tipo, unsigned char* blocco, std::function<void()> onModifica,
                                    std::function<int32_t()> numeroAnagrafica);
// Shows the block again (another customer chosen, the order read).
void AggiornaDatiFatturazioneOrdine(QWidget* pagina, const unsigned char* blocco, const tag_TabTSPD* spedizioni,
                                    const tag_TabRINT* condizioni, const tag_TabZONE* zone);
// Writes the page into the block.
void LeggiDatiFatturazioneOrdine(QWidget* pagina);
