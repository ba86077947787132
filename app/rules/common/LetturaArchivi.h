// Reads of a whole data file for the lists and edits: how many records it
// holds, its last record by a key, one record by its full key and the
// first number that no record of a key holds yet. Each read is silent: the
// caller reports a status that is not an answer.
#pragma once

#include <cstddef>
#include <cstdint>

// Records of the file pb (chiave -1) or distinct values of key chiave; -1
// when the file could not be asked.
long ContaRecord(int pb, int chiave);

// The last record of pb in the order of key chiave: true when there is one.
bool LeggiUltimoRecord(int pb, void* record, int8_t chiave);

// The record of pb whose key chiave equals the first lunghezza bytes of
// valore: true when found.
bool LeggiRecordChiave(int pb, void* record, int8_t chiave, const void* valore, size_t lunghezza);

// The tables-file record `codice` (4 characters) into its size bytes of
// record, left as it is when missing; the engine reports any other failed
// read with where. True when read.
bool LeggiTabellaSeEsiste(const char* codice, void* record, size_t size, const char* where);

// The first number from `da` (at least 1) that no key-0 value of pb holds,
// the key being the lunghezza bytes of prefisso followed by the number:
// 0 with *numero set, or the status of the read that failed.
int PrimoNumeroLibero(int pb, const void* prefisso, size_t lunghezza, int32_t da, int32_t* numero);
