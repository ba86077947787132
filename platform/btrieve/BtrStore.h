// One open data file of the record engine: a SQLite database holding the
// definition, the record table with one encoded column per key, the counts
// Stat reports and the rank buckets behind percentage positioning. The
// engine (Btrieve.cpp) shares one Store per file among its position blocks.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BtrKeys.h"

namespace btr {

// Rank buckets of one key: ascending lower bounds (the first is the empty
// value, below every key) and the number of entries from each bound up to
// the next, so a key's rank is a short sum plus one small counted range.
struct Buckets {
  std::vector<std::string> lo;
  std::vector<int64_t> n;
  std::vector<int64_t> id;  // row id in orv_bkt, 0 = not stored yet
  std::vector<bool> dirty;
  int Find(const std::string& enc) const;  // bucket holding enc
};

class Store {
 public:
  // Statements per key.
  enum KeyStmt {
    K_EQ,
    K_GT,
    K_GE,
    K_LT,
    K_LE,
    K_FIRST,
    K_LAST,
    K_NTH,
    K_NTHKEY,
    K_RANGE,
    K_TAIL,
    K_SCAN_GT,
    K_SCAN_LT,
    K_BYID,
    K_SCAN_GE,
    K_COUNT
  };
  // Statements per file.
  enum FileStmt {
    F_INSERT,
    F_INSERT_ID,
    F_UPDATE,
    F_DELETE,
    F_BYID,
    F_MAXID,
    F_SAVEMETA,
    F_BEGIN,
    F_COMMIT,
    F_ROLLBACK,
    F_BKT_INS,
    F_BKT_UPD,
    F_CACHE_TX,
    F_CACHE_NORMAL,
    F_MARK_SET,
    F_MARK_ADD,
    F_COUNT
  };

  ~Store();

  // Opens an existing file already locked by the caller; returns a status.
  int16_t Open(const std::string& absPath, bool readOnly);
  // Creates a new file at path from a definition; returns a status.
  static int16_t Create(const std::string& path, const Definition& def);

  sqlite3_stmt* Key(int k, KeyStmt s);
  sqlite3_stmt* File(FileStmt s);
  // UPDATE of the record and of the key columns in `changed` (bit k = key
  // k): ?1 the record, ?(k + 2) key k, ?(keys + 2) the row id. Unchanged
  // keys keep their index entries untouched.
  sqlite3_stmt* Update(uint64_t changed);

  // Write bracket: outside an engine transaction each write is its own
  // SQLite transaction; inside, the first write begins one kept to End.
  int16_t BeginWrite(bool inTransaction);
  // What puts one write back: rows above `above` go, `rows` get their
  // images back.
  struct Undo {
    int64_t above = INT64_MAX;
    std::vector<std::pair<int64_t, std::string>> rows;
  };
  // Outside a transaction: commits the write with a new mark (Mark), or
  // rolls it back; a failed commit answers what CommitFailed found:
  // B_NO_ERROR when it landed after all, B_COMMIT_UNKNOWN, or its status.
  int16_t EndWrite(bool inTransaction, bool ok, const Undo* undo = nullptr);
  // Inside the open SQLite transaction: stores mark as this file's commit
  // mark, in place of the one before (a commit of this file alone).
  int16_t Mark(const std::string& mark);
  // After a COMMIT that failed: rolls back a transaction still open, or,
  // when SQLite already ended it, puts the rows back without the mark
  // (Restore); when that fails too, the mark read back says whether the
  // commit landed.
  enum class Outcome { NotCommitted, Committed, Unknown };
  Outcome CommitFailed(int64_t above, const std::vector<std::pair<int64_t, std::string>>& rows,
                       const std::string& mark);
  // Whether the file as stored holds the mark (a commit record of that
  // name): 1 yes, 0 no, -1 cannot tell. Read apart from the file's own
  // connection, which a failed commit may leave unable to read; a commit
  // whose SQLite journal is still hot reads as absent (every reader puts
  // the file back first).
  int Landed(const std::string& mark);
  // In one SQLite transaction of its own: removes the rows above startMax
  // and writes rows back with their ids, then recounts; drops the commit
  // record of dropRecord too, when given.
  int16_t Restore(int64_t startMax, const std::vector<std::pair<int64_t, std::string>>& rows,
                  const std::string& dropRecord = {});

  // Commit records: rows of orv_meta past the first, one per multi-file
  // transaction this file decided, holding the transaction's name and the
  // paths of its journals from this file's folder.
  struct CommitRecord {
    int64_t id = 0;
    std::string name, rel;
  };
  bool CommitRecords(std::vector<CommitRecord>& out);
  // Inside the open transaction: adds the record of name, drops those of drop.
  int16_t RecordCommit(const std::string& name, const std::string& rel, const std::vector<int64_t>& drop);
  // Whether the record of name is stored: 1 yes, 0 no, -1 could not tell.
  int HasCommitRecord(const std::string& name);
  static const std::vector<std::pair<int64_t, std::string>>& NoRows();
  int16_t Exec(FileStmt s);

  // Counts and buckets after a change of one record (old or new may be null).
  void Account(const uint8_t* oldRec, const uint8_t* newRec);
  // The same from keys already encoded: oldEnc[k] where oldKeyIn[k],
  // enc[k] where keyIn[k], none where keySame[k] (the key did not change);
  // hadOld/hasNew say whether the record was and is there.
  void AccountEncoded(bool hadOld, bool hasNew);
  int16_t SaveMeta();  // writes counts and dirty buckets
  // Reloads counts, drops buckets (after rollback); on opening also checks
  // the file's structure and loads its journal key. Whatever fails, the
  // counts are then marked stale (metaStale) until a reload succeeds.
  int16_t LoadMeta(bool opening = false);
  int16_t RebuildMeta();    // recounts everything from the records
  int16_t EnsureBuckets();  // loads the rank buckets of every key

  // Scan cursors: a Get Greater (Less Than) asked from the key the previous
  // one handed back just steps the open statement, also when a Get Greater
  // or Equal opened it. Any write drops them.
  struct Scan {
    std::string last;  // encoded key of the row last handed out
    bool live = false;
    sqlite3_stmt* st = nullptr;  // the statement open while live
  };
  // Key k's forward (backward) scan, to see where it stopped.
  const Scan& ScanOf(int k, bool backward) const { return scans_[size_t(k) * 2 + (backward ? 1 : 0)]; }
  // Steps key k's scan past (before) enc, or forward to enc itself when
  // inclusive: the statement on its row, left open, or nullptr with the
  // SQLite result in rc.
  sqlite3_stmt* ScanStep(int k, bool backward, const std::string& enc, int& rc, bool inclusive = false);
  void ResetScans();

  int64_t Rank(int k, const std::string& enc, int16_t& status);
  // Steps K_NTH of key k to the record at rank r; returns the statement
  // with a row, or nullptr (status set).
  sqlite3_stmt* Nth(int k, int64_t r, int16_t& status);

  std::string path;
  std::string journalKey;  // keys the hash of this file's journals
  mode_t mode = 0600;      // permissions and group its journals get
  gid_t gid = gid_t(-1);
  dev_t dev = 0;
  ino_t ino = 0;
  int lockFd = -1;
  sqlite3* db = nullptr;
  Definition def;
  bool readOnly = false;
  int refs = 0;
  // counts[0] = records, counts[1 + k] = entries of key k
  std::vector<int64_t> counts;
  std::vector<Buckets> buckets;
  bool bucketsLoaded = false;

  // Transaction state: first-write marker, highest row id at that moment,
  // and the image at that moment of every older row changed since.
  bool txWritten = false;
  int64_t txStartMax = 0;
  std::unordered_map<int64_t, std::string> txBefore;
  // A journal of a multi-file transaction that ended (committed or undone)
  // and could not be removed: it goes before the file's next write, which
  // fails while it stays.
  bool journalLeft = false;
  // A journal of a multi-file transaction whose undo failed: the next call
  // on the file outside a transaction's writes decides it (Recover), as the
  // next open would.
  bool journalPending = false;
  // Counts and buckets not reloaded after a rollback (the disk refused the
  // read): the next call on the file reloads them first.
  bool metaStale = false;
  // SQLite ended the transaction the engine's is writing in (an I/O error
  // rolls it back whole): later writes would commit one by one.
  bool TxLost() const { return txWritten && sqlite3_get_autocommit(db) != 0; }

  // Raised by every write, begin and rollback: a row read at one count is
  // still the stored one while the count stays.
  uint64_t changes = 1;

  // Scratch buffers reused by every call.
  std::string scratch;
  std::vector<std::string> enc;
  std::vector<std::string> oldEnc;
  std::vector<char> keyIn;
  std::vector<char> oldKeyIn;
  std::vector<char> keySame;
  std::vector<uint8_t> recBuf;
  std::vector<uint8_t> oldRec;

 private:
  void SplitIfNeeded(int k, int b);
  // B_NOT_A_DATA_FILE unless the file has exactly our tables and indexes.
  int16_t CheckSchema(sqlite3_stmt* st);
  std::vector<sqlite3_stmt*> keyStmts_;
  std::vector<Scan> scans_;
  bool anyScan_ = false;
  sqlite3_stmt* fileStmts_[F_COUNT] = {};
  // Locking mode and syncs set (Settle), on the file's first statement
  // after the open rather than at it.
  bool settled_ = true;
  void Settle();
  std::unordered_map<uint64_t, sqlite3_stmt*> updateStmts_;
};

// A new commit mark: unique to this process and this commit.
std::string NewMark();

// Maps SQLite results to engine statuses.
int16_t StatusOf(int rc);
// The same for a write on db: a write or a journal the system refused as
// read-only (a disk remounted so, permissions taken away while the file is
// open) is B_ACCESS_DENIED, as a file opened read-only answers.
int16_t StatusOf(int rc, sqlite3* db);
// The status of a write the system refused with errno err: no room on the
// disk (B_DISK_FULL), a read-only disk or missing permissions
// (B_ACCESS_DENIED), no descriptor left; B_IO_ERROR for a disk error.
int16_t WriteRefusal(int err);

}  // namespace btr
