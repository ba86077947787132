// Record-file access over the engine's BTRCALL: open, create and close data
// files, keyed reads with and without the record, insert, update, delete,
// transactions, file statistics and one uniform error message. The class
// holds no data; the program keeps one instance, gBtFile.
#pragma once

#include <cstdint>
#include <concepts>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "Avvisi.h"

using BtOperation = uint16_t;  // the engine's operation code
using BtStatus = int16_t;      // the engine's status, 0 = success

constexpr int BT_FILENAME_SIZE = 256;   // file-name field of a descriptor
constexpr int BT_POSBLOCK_SIZE = 128;   // engine position block
constexpr int BT_STATAREA_SIZE = 2064;  // Stat / Create buffer

struct tag_FileDefinition;  // the Create buffer, defined by the schema library

// What the engine and the data files have to tell the clerk is a notice
// (Avvisi.h): its operation and status (0 for a message not tied to one),
// where it failed, and the text as the clerk reads it (cp1252). The
// reporter that says it answers true when a question was answered Yes: the
// application installs one that shows it; with none, the text goes to the
// program's log (qWarning) and a question is answered No. Called on
// whatever thread made the engine call.

// What a commit came to: stored, not stored, or not known (the disk failed
// where the engine could neither undo it nor read back whether it landed,
// or the server was lost with the changes on their way: the clerk checks
// the data before doing it again).
enum class EsitoCommit { Salvato, NonSalvato, Incerto };

// What a call says through the reporter when it fails: every failure but
// the status it expects (Segnala), none (Tace), or, for GetEqualLockRec,
// every failure but a missing record and, for OpenFile, every failure but
// a missing file (TaceMancante; the other calls keep quiet on every
// failure with it).
enum class BtSilenzio { Segnala, Tace, TaceMancante };

// Descriptor of one data file, owned by the caller.
struct tag_BTRVFilePrm {
  char FileName[BT_FILENAME_SIZE];  // zero-terminated path
  unsigned char PosBlock[BT_POSBLOCK_SIZE];
  char KeyNum;  // key number kept for the list control; unused here
  // The record transfers' length word shares its four bytes with the start
  // of the status area: right after Open it reads as record length plus
  // 65536 times the page size; after a transfer, the length transferred.
  union {
    uint32_t DataLen;
    unsigned char StatBuf[BT_STATAREA_SIZE];
  };

  // Record length of the open file: the low 16 bits of the length word.
  uint16_t RecordLength() const { return static_cast<uint16_t>(DataLen & 0xFFFF); }
};

// A typed record copy that carries the identity of the stored record it
// was read from (the record layer's records).
template <typename R>
concept CopiaConIdentita = requires(R* r) {
  r->bytes;
  { r->identita } -> std::same_as<int64_t&>;
};

class CZEFBtFile {
 public:
  // A read or write of a typed record copy gives it the identity of the
  // record read or stored, which the engine hands back with the record; a
  // failed one leaves it, as it leaves the bytes.
  template <CopiaConIdentita R>
  int GetEqualRec(tag_BTRVFilePrm* prm, R* record, void* key, int8_t keyNumber, const char* where = nullptr,
                  BtSilenzio silent = BtSilenzio::Segnala) {
    return GetEqualRec(prm, static_cast<void*>(record), key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetEqualTabRec(tag_BTRVFilePrm* prm, R* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                     const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala) {
    return GetEqualTabRec(prm, static_cast<void*>(record), dataLen, key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int CheckExistRec(tag_BTRVFilePrm* prm, R* record, void* key, int8_t keyNumber, const char* where = nullptr,
                    BtSilenzio silent = BtSilenzio::Segnala) {
    return CheckExistRec(prm, static_cast<void*>(record), key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetGreaterRec(tag_BTRVFilePrm* prm, R* record, void* key, int8_t keyNumber, const char* where = nullptr,
                    BtSilenzio silent = BtSilenzio::Segnala) {
    return GetGreaterRec(prm, static_cast<void*>(record), key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetGreaterEqualRec(tag_BTRVFilePrm* prm, R* record, void* key, int8_t keyNumber, const char* where = nullptr,
                         BtSilenzio silent = BtSilenzio::Segnala) {
    return GetGreaterEqualRec(prm, static_cast<void*>(record), key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetLessThanRec(tag_BTRVFilePrm* prm, R* record, void* key, int8_t keyNumber, const char* where = nullptr,
                     BtSilenzio silent = BtSilenzio::Segnala) {
    return GetLessThanRec(prm, static_cast<void*>(record), key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetLessEqualRec(tag_BTRVFilePrm* prm, R* record, void* key, int8_t keyNumber, const char* where = nullptr,
                      BtSilenzio silent = BtSilenzio::Segnala) {
    return GetLessEqualRec(prm, static_cast<void*>(record), key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetLastRec(tag_BTRVFilePrm* prm, R* record, int8_t keyNumber, const char* where = nullptr,
                 BtSilenzio silent = BtSilenzio::Segnala) {
    return GetLastRec(prm, static_cast<void*>(record), keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int GetEqualLockRec(tag_BTRVFilePrm* prm, R* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                      const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala) {
    return GetEqualLockRec(prm, static_cast<void*>(record), dataLen, key, keyNumber, where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int InsertRec(tag_BTRVFilePrm* prm, R* record, const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala) {
    return InsertRec(prm, static_cast<void*>(record), where, silent, &record->identita);
  }
  template <CopiaConIdentita R>
  int InsertNewNumberRec(tag_BTRVFilePrm* prm, R* record, const char* where = nullptr, uint32_t* dataLen = nullptr) {
    return InsertNewNumberRec(prm, static_cast<void*>(record), where, dataLen, &record->identita);
  }
  template <CopiaConIdentita R>
  int UpdateRec(tag_BTRVFilePrm* prm, R* record, const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala) {
    return UpdateRec(prm, static_cast<void*>(record), where, silent, &record->identita);
  }

  // Reads by key: the key buffer is the value searched and receives the key
  // of the record found. Get Equal reports every failure; the existence
  // tests keep quiet on 4 (missing) and the scans on 9 (end of file).
  // Given identita, a read or write that transfers a record puts there the
  // identity of the record read or stored (0: none), a failed one leaves
  // it.
  int GetEqualRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where = nullptr,
                  BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int GetEqualTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                     const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int CheckExistRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where = nullptr,
                    BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int CheckExistTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                       const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala);
  int GetGreaterRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where = nullptr,
                    BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int GetGreaterEqualRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where = nullptr,
                         BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int GetLessThanRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where = nullptr,
                     BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int GetLessEqualRec(tag_BTRVFilePrm* prm, void* record, void* key, int8_t keyNumber, const char* where = nullptr,
                      BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int GetLastRec(tag_BTRVFilePrm* prm, void* record, int8_t keyNumber, const char* where = nullptr,
                 BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);

  // Get Equal that, inside a transaction on a server root, keeps the record
  // locked until the transaction ends (waiting for another that holds it):
  // for the records every save updates (counters, totals). Quiet on 4 with
  // BtSilenzio::TaceMancante.
  int GetEqualLockRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, void* key, int8_t keyNumber,
                      const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala,
                      int64_t* identita = nullptr);

  // Inside a transaction on a server root, waits for the file's turn and
  // holds it until the transaction ends (B_FILE_TURN); elsewhere nothing.
  // After either lock is granted every read sees what other workstations
  // committed before it (the engine drops what it read earlier).
  int TurnoFile(tag_BTRVFilePrm* prm, const char* where = nullptr);
  // Every read after it sees what other workstations committed before it
  // (B_FRESH_READS), as after a lock: for a check that calls data
  // unchanged since it was collected, outside a lock. The engine reads
  // again only the files written since; a failure says nothing (the next
  // reads go to the server, and say what fails).
  int LettureFresche();
  // How a turn another workstation holds is waited for (on the thread of
  // the transaction): called with what is busy ("l'archivio \"...\"") about
  // every tenth of a second while the turn is not free, true to go on
  // waiting; called with "" when the wait is over. None installed: the
  // engine's wait, which ends after a few seconds.
  void SetAttesaTurno(std::function<bool(const std::string& cosa)> attesa);

  // Key-only reads: no record is transferred.
  int GetEqualKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where = nullptr,
                  BtSilenzio silent = BtSilenzio::Segnala);
  int GetGraterKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where = nullptr,
                   BtSilenzio silent = BtSilenzio::Segnala);
  int GetGreaterEqualKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where = nullptr,
                         BtSilenzio silent = BtSilenzio::Segnala);
  int GetLessThanKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where = nullptr,
                     BtSilenzio silent = BtSilenzio::Segnala);
  int GetLessEqualKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where = nullptr,
                      BtSilenzio silent = BtSilenzio::Segnala);
  int GetLastKey(tag_BTRVFilePrm* prm, void* key, int8_t keyNumber, const char* where = nullptr,
                 BtSilenzio silent = BtSilenzio::Segnala);

  // Writes. Update and Delete act on the record of the last Get.
  int InsertRec(tag_BTRVFilePrm* prm, void* record, const char* where = nullptr,
                BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  // Insert of a record under a number the program chose itself: a duplicate
  // key (another workstation took the number meanwhile) is left to the
  // caller, which takes the next number; any other failure is reported.
  // A record of the tables file gives its length in dataLen.
  int InsertNewNumberRec(tag_BTRVFilePrm* prm, void* record, const char* where = nullptr, uint32_t* dataLen = nullptr,
                         int64_t* identita = nullptr);
  int InsertTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, const char* where = nullptr,
                   BtSilenzio silent = BtSilenzio::Segnala);
  // Records of the file's length, stored in order in one call (on a server
  // inside a transaction, in one round trip); stops at the first failure,
  // reported as InsertRec reports it.
  int InsertRecs(tag_BTRVFilePrm* prm, const std::vector<const void*>& records, const char* where = nullptr,
                 BtSilenzio silent = BtSilenzio::Segnala);
  int UpdateRec(tag_BTRVFilePrm* prm, void* record, const char* where = nullptr,
                BtSilenzio silent = BtSilenzio::Segnala, int64_t* identita = nullptr);
  int UpdateTabRec(tag_BTRVFilePrm* prm, void* record, uint32_t* dataLen, const char* where = nullptr,
                   BtSilenzio silent = BtSilenzio::Segnala);
  int DeleteRec(tag_BTRVFilePrm* prm, const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala);

  // Files. OpenFile fills the status area; CreateFileA leaves the new file
  // open. A mode below -3 creates only when no file exists and opens with
  // mode + 100.
  int OpenFile(tag_BTRVFilePrm* prm, int8_t openMode, const char* where = nullptr,
               BtSilenzio silent = BtSilenzio::Segnala);
  int CreateFileA(tag_BTRVFilePrm* prm, tag_FileDefinition* definition, int8_t mode);
  int CloseFile(tag_BTRVFilePrm* prm, BtSilenzio silent = BtSilenzio::Segnala);
  int Reset(const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala);
  // Stat into the status area: 1 = done, 0 = failed (always reported).
  int GetFileDefinition(tag_BTRVFilePrm* prm);
  // Records of the file (key -1) or distinct values of key k; -1 when the
  // Stat failed.
  long GetRecordCount(tag_BTRVFilePrm* prm, int keyNumber);

  // Transactions span every open file; each call answers true when done
  // and reports a failure. A failed End is rolled back. Given a refusal,
  // InitTran says that text instead when a transaction is already open.
  // Callers hold a CTransazione rather than pair these themselves.
  bool InitTran(const char* refusal = nullptr);
  // True when the commit is stored, also where the disk failed at its end
  // but the engine read back that it landed. False when it is not stored,
  // or when that could not be told (EsitoUltimoCommit then answers
  // Incerto, and the clerk is told so in place of a failure).
  bool EndTran();
  // What the last commit (EndTran, or a write outside a transaction) came to.
  EsitoCommit EsitoUltimoCommit() const;
  // How many commits of this thread had an outcome not known (EsitoDelPasso).
  long CommitIncerti() const;
  bool AbortTran();
  // True while a transaction is open.
  bool TransazioneAperta() const;
  // Called on the thread of the open transaction: dire runs once it has
  // ended (committed or rolled back), after what the engine had to say;
  // false (nothing kept) on any other thread or with none open.
  bool DopoTransazione(std::function<void()> dire);
  // The open transaction is rolled back at its end instead of committed
  // (its End answers false, saying nothing): a routine asked something
  // inside it that is to be asked once it ended.
  void NonConfermare();
  // Ends the transaction begun by InitTran with the caller's outcome: abort
  // 0 commits and answers 0, or 1 when the commit failed and was rolled
  // back; any other abort rolls back and answers it unchanged.
  int CloseTran(int abort);

  // The raw engine call, reported unless the status is 0 or silent says
  // otherwise.
  int BtrCall(BtOperation operation, void* posBlock, void* data, uint32_t* dataLen, void* key, int8_t keyNumber,
              const char* where = nullptr, BtSilenzio silent = BtSilenzio::Segnala);
  // The error message for callers that call the engine themselves.
  void MessageBtError(BtOperation operation, int status, const char* where = nullptr,
                      BtSilenzio silent = BtSilenzio::Segnala);
  // Says "Operazione ... Error status ..." as a stop; what the server's
  // login may not do, in words (once in a transaction).
  void BtError(int operation, int status, const char* where);
  // Says a failed call on prm's file: what the disk or the server refused
  // (a file, disk, server or transaction that may only be read, a folder
  // that may not be written, a full disk, an I/O error, a right the
  // server's login lacks) in plain words naming the file and that nothing
  // was saved, once in a transaction; anything else as BtError.
  void ErroreDelFile(int operation, int status, const tag_BTRVFilePrm* prm, const char* where);
  // Says why the file at path (its description where, or none) did not
  // open: in plain words what TestoErroreApertura says; otherwise BtError's
  // report.
  void ErroreApertura(int status, const char* path, const char* where);
  // Hands a message to this thread's SegnalazioniVerso, or else to the
  // installed reporter (or the log); true when a question was answered Yes.
  bool Segnala(const Avviso& avviso);
  // Installs the reporter of every message above; an empty one restores
  // the log. Installed once at start, before any worker runs.
  void SetSegnalatore(Interlocutore segnalatore);
  // The identity of the record on which prm is positioned (the engine's
  // Get Position): false when there is none.
  bool IdentitaCorrente(tag_BTRVFilePrm* prm, int64_t* id);

  // The one plain message of a save that collided with another
  // workstation's: said once per transaction.
  void MessageSalvataggioConcorrente();
  // How a file is named in the messages of a collision or of a server that
  // stopped answering (its path when none is set or it answers "").
  void SetNomeArchivio(std::string (*nome)(const tag_BTRVFilePrm*));
  // How a record is named to a clerk in the refusal of a change another
  // workstation made first ("l'ordine cliente n. 12 del 03/04/2024"), given
  // its file and its bytes (the record an Update carried, or the one last
  // read on the file in the transaction for a Delete); "" leaves the
  // archive's name.
  void SetDescriviRecord(std::string (*descrivi)(const tag_BTRVFilePrm*, const void* record, uint32_t length));
};

extern CZEFBtFile gBtFile;

// A save merged onto (or a delete or stamp of) a record whose copy carries
// no identity of the record it was read from: a fault of the program,
// reported to the check installed here (test programs fail the test),
// written to the error log (win::FileErroriImprevisti) and said once
// through the reporter as an unexpected error that names the log; the
// caller refuses the save and says nothing more. Answers the check it
// replaces.
std::function<void(const std::string&)> SetControlloIdentita(std::function<void(const std::string&)> guasto);
void GuastoIdentita(const std::string& where);

// In plain words why the file at path (its description where, or none)
// did not open, for a folder in its place, permissions missing on it or on
// a folder above it (the folder named), an error of the disk or of the
// server, a full disk; "" for any other status.
std::string TestoErroreApertura(int status, const char* path, const char* where);

// While it lives, the messages of this thread's record-layer calls go to
// avvisi instead of the installed reporter (the innermost one when
// nested): a routine that writes inside a transaction keeps them for its
// caller, who says them once the transaction ended, rather than a box in
// the middle of it.
class SegnalazioniVerso {
 public:
  explicit SegnalazioniVerso(DestinoAvvisi& avvisi);
  ~SegnalazioniVerso();
  SegnalazioniVerso(const SegnalazioniVerso&) = delete;
  SegnalazioniVerso& operator=(const SegnalazioniVerso&) = delete;

 private:
  DestinoAvvisi* m_pPrima;
};

// One transaction of the engine, rolled back when it goes out of scope
// unless confirmed.
class CTransazione {
 public:
  CTransazione() = default;
  CTransazione(const CTransazione&) = delete;
  CTransazione& operator=(const CTransazione&) = delete;
  ~CTransazione() { Annulla(); }

  // Takes over the transaction already begun with InitTran, to end it.
  struct InCorso {};
  explicit CTransazione(InCorso) : m_bAperta(true) {}

  // Begins; false (already reported) when it could not.
  bool Inizia() { return m_bAperta = gBtFile.InitTran(); }
  // Begins a routine's own transaction: one already open (the caller's) is
  // refused with the given text, so nothing is written half inside it.
  bool Inizia(const std::string& rifiuto) { return m_bAperta = gBtFile.InitTran(rifiuto.c_str()); }
  // Commits: true when committed; a failed commit is reported and rolled
  // back. Esito tells a commit that failed from one not known.
  bool Conferma() {
    if (!m_bAperta) return false;
    m_bAperta = false;
    const bool ok = gBtFile.EndTran();
    m_Esito = gBtFile.EsitoUltimoCommit();
    return ok;
  }
  // What the last Conferma (or Chiudi) came to; NonSalvato when none ran.
  EsitoCommit Esito() const { return m_Esito; }
  bool Incerto() const { return m_Esito == EsitoCommit::Incerto; }
  // Commits when ok, otherwise rolls back: true only when committed.
  bool Chiudi(bool ok) {
    if (ok) return Conferma();
    Annulla();
    return false;
  }
  // Rolls back now, when begun and not yet ended.
  void Annulla() {
    if (!m_bAperta) return;
    m_bAperta = false;
    gBtFile.AbortTran();
  }

 private:
  bool m_bAperta = false;
  EsitoCommit m_Esito = EsitoCommit::NonSalvato;
};

// Made before a step that commits (a rule or dialog step, whatever
// transactions it holds): whether one of its commits on this thread had an
// outcome not known. The engine has said so and asked the clerk to check
// the data; the caller then says nothing of its own about what was or was
// not stored. A caller holding the CTransazione asks it (Incerto) instead.
class EsitoDelPasso {
 public:
  EsitoDelPasso() : m_nInizio(gBtFile.CommitIncerti()) {}
  bool Incerto() const { return gBtFile.CommitIncerti() != m_nInizio; }

 private:
  long m_nInizio;
};

// Runs passi inside one transaction, committed when it answers true; true
// only when committed.
template <typename F>
bool InTransazione(F passi) {
  CTransazione tran;
  return tran.Inizia() && tran.Chiudi(passi());
}
