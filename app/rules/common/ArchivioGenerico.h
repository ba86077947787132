// Record access by file descriptor for the generic record lists, edits and
// searches, which work on whatever file they are given: keyed reads in
// either direction, a record by its full key, insert, update and delete of
// the record read last, the file's place in a key as a percentage and the
// jump to one, and a walk over the whole file.
#pragma once

#include <cstdint>
#include <functional>

struct tag_BTRVFilePrm;

// One keyed read (operation: the engine's get operation) of lunghezza
// bytes into record; silent, the engine status.
int LeggiConOperazione(tag_BTRVFilePrm* file, int operazione, void* record, uint32_t lunghezza, unsigned char* chiave,
                       int8_t numeroChiave);

// The record whose key numeroChiave equals chiave (with identita, the
// stored record's identity, when given); a failed read is reported by the
// engine with where. True when read.
bool LeggiRecordUguale(tag_BTRVFilePrm* file, void* record, unsigned char* chiave, int8_t numeroChiave,
                       const char* where, int64_t* identita = nullptr);

// Insert of a record of lunghezza bytes, update of the record read last
// with lunghezza bytes, delete of the record read last; each failure
// reported by the engine with where. True when done.
bool InserisciRecord(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, const char* where);
bool AggiornaRecord(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, const char* where);
// The record read as letto (the stored record of *identita, its key in
// chiave), saved as record through the record layer's merge
// (orv::UnisciSalvato): only the fields changed since letto are written onto
// the record as stored; *identita then the stored record's.
bool AggiornaRecordUnito(tag_BTRVFilePrm* file, void* record, const void* letto, int64_t* identita, uint32_t lunghezza,
                         unsigned char* chiave, int8_t numeroChiave, const char* where);
bool CancellaRecord(tag_BTRVFilePrm* file, const char* where);
// The record read as letto (the stored record of identita, its key in
// chiave) deleted through the record layer's delete (orv::CancellaLetto):
// only while it is that record, stored as read.
bool CancellaRecordLetto(tag_BTRVFilePrm* file, const void* letto, int64_t identita, uint32_t lunghezza,
                         unsigned char* chiave, int8_t numeroChiave, const char* where);

// The file's statistics into its status area; silent, the engine status.
int StatisticheArchivio(tag_BTRVFilePrm* file);

// Where the record of chiave stands in key numeroChiave, in hundredths of a
// percent; silent, the engine status.
int PercentualeChiave(tag_BTRVFilePrm* file, unsigned char* chiave, int8_t numeroChiave, int32_t* percentuale);

// The record at the place given in hundredths of a percent in the first
// two bytes of record, read into record (lunghezza bytes) with its key
// into chiave; silent, the engine status.
int LeggiAPercentuale(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, unsigned char* chiave,
                      int8_t numeroChiave);

// Every record of the file in key-0 order (lunghezza bytes each) handed to
// visita; a failed read is reported by the engine with where and ends the
// walk.
void ScorriArchivio(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, const char* where,
                    const std::function<void()>& visita);
