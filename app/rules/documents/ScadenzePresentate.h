// Customer due dates presented to the bank. Saving a bank-receipt list
// marks its due dates presented with the presentation date and the bank;
// the list and its CBI flow are named after those two. A due date whose row
// the clerk excluded is marked presented and suspended, without the list's
// date, bank and number: no flow holds it. Whatever would
// delete or change such a due date (the due-date edit, the regeneration
// of an invoice's due dates, the postings) says which list and flow the
// bank holds it in.
#pragma once

#include <cstdint>
#include <string>

#include "RecordsDocumenti.h"

// The lists of one presentation date and bank are told apart by a
// progressive: 0 the first (no mark), then one character each, "2" to "9"
// and "A" to "Z".
constexpr int kUltimoProgressivoRiBa = 34;
// "LRB20240402_00602", the second "LRB20240402_00602_2": the list of a
// presentation date and bank.
std::string NomeListaRiBa(double dataPresentazione, int32_t banca, int progressivo = 0);
// "CBSTII2024040200602", the second "CBSTII20240402006022" (20 characters,
// the length of the flow's name in its records): the CBI flow of the same
// presentation.
std::string NomeFlussoCBI(double dataPresentazione, int32_t banca, int progressivo = 0);
// "" for the first, else "_" and the progressive's character.
std::string SuffissoListaRiBa(int progressivo);
// "CBSTII20240402_00602", the second "CBSTII20240402_00602_2": the name
// the flow's file is proposed under, its extension apart.
std::string NomeFileFlussoCBI(double dataPresentazione, int32_t banca, int progressivo = 0);
// The extensions the list's and the flow's files are saved with.
constexpr const char* kEstensioneListaRiBa = "lrb";
constexpr const char* kEstensioneFlussoCBI = "cbs";

// "LRB20240402_00602.lrb (flusso CBI CBSTII20240402_00602.cbs)": the files
// of the list and flow that hold the presented due date, as saved, by its
// presentation date, bank and progressive.
std::string ListaEFlussoScadenza(const tag_SCL& s);

// The customer due dates' turn, first in the lock order: a save that
// writes customer due dates, or decides whether they are presented, takes it
// before any other shared record, and reads them after it as stored; a
// bank-receipt list being saved and such a save wait for each other. The
// engine status, said by the record layer unless 0.
int TurnoScadenze();

// Whether the due date went to the bank in a presented list.
bool ScadenzaPresentata(const tag_SCL& s);
// Whether its presentation is one the program writes: a date of 1980 to
// 2080, a bank number and a progressive a list can have. Not when it was marked
// before the date was recorded, ticked by hand, excluded from its list, or
// its bytes hold what an older file left there. Only then do its list and
// flow have a name.
bool DataPresentazioneRegistrata(const tag_SCL& s);
// Whether the due date was left out of a list (its row excluded): marked
// presented and suspended with no presentation recorded. No flow holds it.
bool ScadenzaEsclusa(const tag_SCL& s);
// "La scadenza del ... della fattura ... è stata presentata alla banca\n
// nella lista Ri.Ba. ... (flusso CBI ...)."; for one excluded from its
// list, that no flow holds it; empty when not presented.
std::string PresentazioneScadenza(const tag_SCL& s);

// The refusal of a delete of a presented due date; empty when it may go.
std::string CancellazioneScadenzaRifiutata(const tag_SCL& s);
// The question before a change of a presented due date, naming its list
// and flow; empty when nothing the bank holds changes (only the paid,
// suspended or printed marks).
std::string DomandaModificaScadenza(const tag_SCL& prima, const tag_SCL& dopo);
// The due-date edit's write, in a transaction of its own under the due
// dates' turn: vista is the due date as the clerk saw it (nullptr for a new
// one), nuova what is saved (nullptr to delete). The due date as stored,
// read under its lock, must still be vista: one another workstation changed
// meanwhile (a list that presented it) is neither changed nor deleted, and
// *rifiuto says so (naming the list that holds it); one presented is never
// deleted. 1 when written; 0 when not (*rifiuto, or the record layer, said
// why).
int ScriviScadenzaCliente(const tag_SCL* vista, tag_SCL* nuova, std::string* rifiuto);

// The refusal of a regeneration, re-keying or delete of an invoice's due
// dates while one of them is presented.
std::string ScadenzeFatturaBloccate(const tag_SCL& s);
