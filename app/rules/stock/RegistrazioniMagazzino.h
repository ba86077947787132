// The saves of the stock edits, each in a transaction of its own: a bill of
// materials row stored or deleted, a stock movement inserted (with its bill
// components unloaded when asked), changed or deleted, an article with its
// customer link and LIFO layers, or only its block of values. Each answers true only when
// committed; a failure has been said by the record layer and leaves the
// files as they were.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Avvisi.h"
#include "RecordsMagazzino.h"

// vecchio: the row as read, nullptr for a new one.
bool MemorizzaDistintaBase(tag_DIB* riga, tag_DIB* vecchio);
bool CancellaDistintaBase(tag_DIB* riga);
// m receives the movement as written (its number and rows); a movement
// number at its last row is refused, the refusal said to avvisi.
bool InserisciMovimentoMagazzino(tag_MMA* m, bool componenti, bool ordini, DestinoAvvisi& avvisi);
// What the change of a movement has to say goes to avvisi.
bool ModificaMovimentoMagazzino(tag_MMA* vecchio, tag_MMA* nuovo, DestinoAvvisi& avvisi);
// The movement's row m (every row when tutte) deleted, each row clearing
// the movement reference of the document lines it names; refused with a
// warning said to avvisi when a line names another movement or article.
// m is the row as the window read it (its bytes and identity): the delete
// goes on only while that record is stored as it was read (else refused in
// the record layer's words, nothing deleted).
bool CancellaMovimentoMagazzino(tag_MMA* m, bool tutte, DestinoAvvisi& avvisi);

// The article edit's OK: the article when articoloVariato, its link with
// the shown customer and its LIFO layers when they differ from the copies
// loaded; on insert the link and the layers take the article's number, on
// modify a changed number is carried to every record that holds the old
// one. caricato: the article as loaded; lifoEsiste: its layers are stored.
bool MemorizzaArticolo(bool inserimento, bool articoloVariato, RecArt_T* art, const RecArt_T& caricato, tag_ARC* link,
                       const tag_ARC& linkCaricato, tag_LIF* lifo, const tag_LIF& lifoCaricato, bool lifoEsiste);
// The block of values of a stored article, or of its link with a
// customer: letto is the record as the window read it, blocco the block as
// the window holds it (kBloccoValori bytes). Only the block's fields that
// differ from letto's are written, through the record layer's merge onto
// the record as stored (a load stored meanwhile stays; the same field
// changed meanwhile refuses the save, said); blocco then holds the block
// as stored.
inline constexpr size_t kBloccoValori = 176;
bool MemorizzaBloccoArticolo(const RecArt_T& letto, unsigned char* blocco);
bool MemorizzaBloccoArticolo(const tag_ARC& letto, unsigned char* blocco);
