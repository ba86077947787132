// Record access by file descriptor for the generic lists, edits and searches.
#include "ArchivioGenerico.h"

#include <vector>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

// Gives screens that know a file only by its descriptor one set of record operations over the
// engine. Plain reads return the raw engine status silently, while writes turn it into true or
// false. Updates and deletes act on the file's current record, so a read must come first; the
// merged save and the checked delete do that read themselves, with a lock. The length is passed by
// value here, so the byte count the engine returns does not reach the caller.
int LeggiConOperazione(tag_BTRVFilePrm* file, int operazione, void* record, uint32_t lunghezza, unsigned char* chiave,
                       int8_t numeroChiave) {
  return gBtFile.BtrCall(static_cast<BtOperation>(operazione), file->PosBlock, record, &lunghezza, chiave, numeroChiave,
                         "GetRecord", BtSilenzio::Tace);
}

bool LeggiRecordUguale(tag_BTRVFilePrm* file, void* record, unsigned char* chiave, int8_t numeroChiave,
                       const char* where, int64_t* identita) {
  return gBtFile.GetEqualRec(file, record, chiave, numeroChiave, where, BtSilenzio::Segnala, identita) == 0;
}

bool InserisciRecord(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, const char* where) {
  // The insert call takes no length of its own: it is handed over in the descriptor, which may
  // still hold that of an earlier operation.
  file->DataLen = lunghezza;
  return gBtFile.InsertRec(file, record, where) == 0;
}

bool AggiornaRecord(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, const char* where) {
  file->DataLen = lunghezza;
  return gBtFile.UpdateRec(file, record, where) == 0;
}

bool AggiornaRecordUnito(tag_BTRVFilePrm* file, void* record, const void* letto, int64_t* identita, uint32_t lunghezza,
                         unsigned char* chiave, int8_t numeroChiave, const char* where) {
  // The file's number selects its field layout; a negative one means the descriptor has none, and
  // the whole record then counts as one field.
  const int pb = NumeroDelFile(file);
  const orv::CampiRecord* campi = pb >= 0 ? orv::CampiDelFile(pb) : nullptr;
  // A file of no known layout merges as one field: a change made
  // meanwhile refuses the save.
  const orv::CampiRecord intero{{0, lunghezza, false}};
  // The locked read works on this copy, so the caller's key stays as it was. The caller's buffer
  // must have KEY_BUFFER_SIZE readable bytes, however short the key.
  std::vector<unsigned char> chiaveLetta(chiave, chiave + KEY_BUFFER_SIZE);
  return orv::UnisciSalvato(
             pb, static_cast<unsigned char*>(record), static_cast<const unsigned char*>(letto), lunghezza, identita,
             where, campi ? *campi : intero,
             [&](unsigned char* salvato) {
               // A fresh length for each read, because the engine writes the returned size back
               // into it.
               uint32_t len = lunghezza;
               // Besides fetching the stored bytes, this read makes the record current and locks
               // it, which the update in the next callback depends on.
               return gBtFile.GetEqualLockRec(file, salvato, &len, chiaveLetta.data(), numeroChiave, where,
                                              BtSilenzio::TaceMancante);
             },
             [&](unsigned char* unito) { return AggiornaRecord(file, unito, lunghezza, where) ? 1 : 0; }, file) != 0;
}

bool CancellaRecordLetto(tag_BTRVFilePrm* file, const void* letto, int64_t identita, uint32_t lunghezza,
                         unsigned char* chiave, int8_t numeroChiave, const char* where) {
  std::vector<unsigned char> chiaveLetta(chiave, chiave + KEY_BUFFER_SIZE);
  return orv::CancellaLetto(
             NumeroDelFile(file), static_cast<const unsigned char*>(letto), lunghezza, identita, where,
             [&](unsigned char* salvato) {
               uint32_t len = lunghezza;
               // Makes the stored record current under a lock, so that the delete below hits the
               // record that was compared.
               return gBtFile.GetEqualLockRec(file, salvato, &len, chiaveLetta.data(), numeroChiave, where,
                                              BtSilenzio::TaceMancante);
             },
             [&] { return CancellaRecord(file, where) ? 1 : 0; }, file) != 0;
}

bool CancellaRecord(tag_BTRVFilePrm* file, const char* where) { return gBtFile.DeleteRec(file, where) == 0; }

int StatisticheArchivio(tag_BTRVFilePrm* file) {
  unsigned char scratch[KEY_BUFFER_SIZE] = {};
  uint32_t len = BT_STATAREA_SIZE;
  return gBtFile.BtrCall(B_STAT, file->PosBlock, file->StatBuf, &len, scratch, -1, nullptr, BtSilenzio::Tace);
}

int PercentualeChiave(tag_BTRVFilePrm* file, unsigned char* chiave, int8_t numeroChiave, int32_t* percentuale) {
  uint32_t len = sizeof *percentuale;
  return gBtFile.BtrCall(B_FIND_PERCENTAGE, file->PosBlock, percentuale, &len, chiave, numeroChiave, nullptr,
                         BtSilenzio::Tace);
}

int LeggiAPercentuale(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, unsigned char* chiave,
                      int8_t numeroChiave) {
  return gBtFile.BtrCall(B_GET_BY_PERCENTAGE, file->PosBlock, record, &lunghezza, chiave, numeroChiave, nullptr,
                         BtSilenzio::Tace);
}

void ScorriArchivio(tag_BTRVFilePrm* file, void* record, uint32_t lunghezza, const char* where,
                    const std::function<void()>& visita) {
  orv::RecordKey chiave;
  for (;;) {
    // Set again on every turn, since visita may use the same descriptor for a write of another
    // length.
    file->DataLen = lunghezza;
    // The walk resumes from the key kept here and not from the file's position, so visita may move
    // that position. Being strictly greater, it relies on key 0 having no duplicates. End of file
    // and a failed read both end it, and the caller cannot tell them apart.
    if (gBtFile.GetGreaterRec(file, record, chiave.b, 0, where) != 0) return;
    visita();
  }
}
