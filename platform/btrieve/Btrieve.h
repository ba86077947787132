// The record engine's single entry point, BTRCALL, with its operation codes
// and statuses. Callers pass a 128-byte position block per open file; the
// engine keeps every file's state behind it.
//
// How the engine behaves where callers may notice:
// - A data file is one file at the given path; once closed it holds no
//   pending journal and a plain copy of it is a valid data file. A file
//   that is not one of ours opens with B_NOT_A_DATA_FILE.
// - Every key is unique and ascending. String segments compare bytewise
//   unsigned; case-insensitive ones fold the Windows-1252 letters to upper
//   case (the key handed back keeps the stored case). Integer segments are
//   signed little-endian (1, 2, 4 or 8 bytes); float segments are IEEE
//   doubles (or 4-byte floats) in numeric order, with -0.0 the same key
//   value as 0.0. Null-all keys leave out records whose key bytes are all
//   the null value; null-any keys those with any such segment.
// - Fixed-length files store the definition's record length; files with
//   the variable-length flag store any length from the end of the last key
//   to the definition's record length. A Get into a shorter buffer copies
//   what fits, positions on the record and answers B_DATA_BUFFER_TOO_SHORT.
// - Gets search from the key buffer and write the found record's key back
//   into it. Insert makes the new record current; a failed Get leaves no
//   current record, so Update and Delete then answer B_INVALID_POSITIONING.
// - One transaction spans every file of the process. Its reads see its own
//   writes; a written file closed inside it stays held until End or Abort;
//   Create inside it is not undone by Abort (the file stays, empty). End is
//   atomic across files even if the process dies at any instant: the next
//   Open of a file finishes or undoes an interrupted End, as the
//   transaction's last written file (which keeps a record of each such
//   End) says; while another process holds that file, Open answers
//   B_FILE_LOCKED and changes nothing.
// - Stat fills record length, page size, number of keys, record count,
//   file flags and the segment descriptors, each with the number of
//   records present in its key (all segments of a key carry the same count).
// - Percentages are hundredths of a percent of a key's records: the record
//   of rank r among n is at r * 10000 / (n - 1).
// - A journal of an interrupted commit that is not the engine's own (a
//   link, not a plain file, forged, damaged, naming a foreign path) leaves
//   its file unopened with B_JOURNAL_REFUSED and is neither applied nor
//   removed; one that cannot be read (I/O) with B_IO_ERROR. A deciding
//   file (or an earlier-format super-journal) that cannot be checked (no
//   permission on its folder, an I/O error) is never taken for absent: the
//   file stays closed with B_IO_ERROR and its journal stays. With no file
//   descriptor left, Open answers B_FILE_TABLE_FULL.
// - A commit that fails may have reached the disk (a failed sync): the
//   engine then puts back the rows the write or transaction changed, so a
//   failed End or write leaves every file as before and a successful one
//   leaves every file changed. When the disk refuses that too, the commit's
//   mark (written inside it) read back tells: B_NO_ERROR when it landed,
//   the failure when it did not, B_COMMIT_UNKNOWN when that cannot be read.
//   Either way the counts Stat gives are those stored before the next call.
// - Open checks the file's tables and indexes and its counts:
//   B_NOT_A_DATA_FILE when they are not what Create made.
// - Operation codes that are not operations answer B_INVALID_OPERATION.
// - A process holds an exclusive lock on every local file it has open:
//   another process's Open or Create of it answers B_FILE_LOCKED.
// - A path that is a PostgreSQL connection address followed by the names
//   below the root ("postgresql://server/firm/ALFA/2024/X.BTR") is a record
//   file on that server (DataRoot.h): many processes share it. Reads never
//   wait; an Update or Delete of a record changed by another process since
//   this one read it answers B_CONFLICT and changes nothing; a transaction
//   the server must stop (conflict, deadlock) is rolled back whole, its
//   failing call answers B_CONFLICT or B_DEADLOCK, and its later calls up
//   to End (which answers the same) or Abort change nothing. A server that
//   cannot be reached answers B_SERVER_UNREACHABLE, a refused login
//   B_LOGIN_REFUSED. Abort does not drop a file Create made on the server.
//   A Get Equal with B_MULTIPLE_WAIT_LOCK inside a transaction waits for
//   another transaction holding the record and keeps it locked, so a record
//   every save updates (a counter, a total) is updated without conflict;
//   B_FILE_TURN serializes the transactions that take it on a file. A wait
//   for a record or a file's turn another transaction holds ends after a
//   few seconds with B_RECORD_IN_USE; a server that stops answering (a
//   silent network) answers B_SERVER_UNREACHABLE within seconds too (the
//   limits: dataroot::pg::Limits).
#pragma once

#include <cstdint>
#include <cstring>

// Operation codes.
constexpr int16_t B_OPEN = 0;
constexpr int16_t B_CLOSE = 1;
constexpr int16_t B_INSERT = 2;
constexpr int16_t B_UPDATE = 3;
constexpr int16_t B_DELETE = 4;
constexpr int16_t B_GET_EQUAL = 5;
constexpr int16_t B_GET_NEXT = 6;  // along the key from the current record
constexpr int16_t B_GET_PREVIOUS = 7;
constexpr int16_t B_GET_GREATER = 8;
constexpr int16_t B_GET_GT_OR_EQ = 9;
constexpr int16_t B_GET_LESS_THAN = 10;
constexpr int16_t B_GET_LT_OR_EQ = 11;
constexpr int16_t B_GET_FIRST = 12;
constexpr int16_t B_GET_LAST = 13;
constexpr int16_t B_CREATE = 14;
constexpr int16_t B_STAT = 15;
constexpr int16_t B_BEGIN_TRAN = 19;
constexpr int16_t B_END_TRAN = 20;
constexpr int16_t B_ABORT_TRAN = 21;
// The identity of the position block's current record (the one last read
// or written through it), 8 bytes into the data buffer: it stays with the
// record through every Update, key changes included, and a record deleted
// and entered again under the same key has another. On a server root the
// row's id, never given again; on a local file the row's id, never given
// again while the process has the file (it alone opens it).
// B_INVALID_POSITIONING without a current record.
constexpr int16_t B_GET_POSITION = 22;
constexpr int16_t B_RESET = 28;
// Several records in one call (a document's lines): the data buffer holds
// their count (uint16) and then each record's length (uint16) and bytes.
// They are stored in order up to the first that fails, whose status is
// answered, with the number stored before it written over the count; the
// current record is the last one stored. Each record counts as one write.
// On a server root inside a transaction they travel in one round trip.
constexpr int16_t B_INSERT_EXTENDED = 40;
constexpr int16_t B_GET_BY_PERCENTAGE = 44;
constexpr int16_t B_FIND_PERCENTAGE = 45;
constexpr int16_t B_GET_KEY = 50;       // added to a Get: key only, no record
constexpr int16_t B_CONCURRENT = 1000;  // added to Begin Transaction
// Added to a Get Equal: inside a transaction on a server root, the record
// read is locked until the transaction ends, read as last committed once
// another transaction holding it has ended (that one waits). Elsewhere a
// plain Get Equal (a local file is held by one process alone).
constexpr int16_t B_MULTIPLE_WAIT_LOCK = 300;
// Inside a transaction on a server root: the file's turn, held until the
// transaction ends; another transaction asking the same file's turn waits
// for it. For records a transaction updates in an order the data decides
// (the account totals of a posting run): taken before them, no two
// transactions can wait for each other on them. No buffers are used. A
// local file answers B_NO_ERROR (one process holds it).
constexpr int16_t B_FILE_TURN = B_MULTIPLE_WAIT_LOCK + B_STAT;
// The file's turn as B_FILE_TURN when it is free; when another transaction
// holds it, B_RECORD_IN_USE at once, the transaction going on whole (the
// caller may ask again).
constexpr int16_t B_NOWAIT_LOCK = 200;
constexpr int16_t B_FILE_TURN_NOWAIT = B_NOWAIT_LOCK + B_STAT;
// Every read after it sees every commit another process finished before
// it: on a server root a read outside a lock is otherwise answered from
// what was read before until the other's notice arrives. The pages of
// files a commit wrote since are dropped; one statement asks which, per
// server root the process holds pages of. No position block nor buffers;
// local files are held by one process alone (nothing to do). A failure
// leaves no page kept of that root (the reads go to the server) and is
// answered.
constexpr int16_t B_FRESH_READS = 400;

// Statuses. Files are single files at the given path; a process holds an
// exclusive lock on each file it has open, so a second process gets
// B_FILE_LOCKED rather than sharing it.
constexpr int16_t B_NO_ERROR = 0;
constexpr int16_t B_INVALID_OPERATION = 1;
constexpr int16_t B_IO_ERROR = 2;
constexpr int16_t B_FILE_NOT_OPEN = 3;
constexpr int16_t B_KEY_VALUE_NOT_FOUND = 4;
constexpr int16_t B_DUPLICATE_KEY_VALUE = 5;
constexpr int16_t B_INVALID_KEY_NUMBER = 6;
constexpr int16_t B_DIFFERENT_KEY_NUMBER = 7;
constexpr int16_t B_INVALID_POSITIONING = 8;
constexpr int16_t B_END_OF_FILE = 9;
constexpr int16_t B_INVALID_FILENAME = 11;
constexpr int16_t B_JOURNAL_REFUSED = 14;  // Open: a transaction journal beside the file is not ours
constexpr int16_t B_FILE_NOT_FOUND = 12;
constexpr int16_t B_DISK_FULL = 18;               // a write (or a Create) the disk had no room for; nothing written
constexpr int16_t B_DATA_BUFFER_TOO_SHORT = 22;   // also on Insert/Update shorter than the record
constexpr int16_t B_PAGE_SIZE_ERROR = 24;         // Create: page size not a multiple of 512
constexpr int16_t B_INVALID_NUMBER_OF_KEYS = 26;  // Create: too many keys or segments
constexpr int16_t B_INVALID_KEY_POSITION = 27;    // Create: a segment lies outside the record
constexpr int16_t B_INVALID_RECORD_LENGTH = 28;   // Create: record length 0
constexpr int16_t B_INVALID_KEY_LENGTH = 29;      // Create: integer/float length, key over 255 bytes
constexpr int16_t B_NOT_A_DATA_FILE = 30;         // Open: the file is not one of ours
constexpr int16_t B_TRANSACTION_ACTIVE = 37;      // Begin while a transaction is open
constexpr int16_t B_NO_TRANSACTION = 39;          // End/Abort with no transaction open
constexpr int16_t B_ACCESS_DENIED = 46;           // write on a file the system lets us only read
constexpr int16_t B_NOT_A_FILE = 47;              // Open: the path names a folder (or a device), not a file
constexpr int16_t B_READ_DENIED = 48;             // Open: the system lets us neither read nor write the file
// Open: a folder above the file may not be looked into (its permissions);
// BtrDeniedFolder names it.
constexpr int16_t B_FOLDER_DENIED = 51;
// A write of a file the system lets us write in a folder it does not let
// us write: the journal a save makes beside the file cannot be made.
constexpr int16_t B_FOLDER_WRITE_DENIED = 52;
constexpr int16_t B_INVALID_KEY_TYPE = 49;  // Create: unknown extended key type
constexpr int16_t B_FILE_EXISTS = 59;       // Create with key number -1 on an existing file
// End, or a write outside a transaction, whose commit failed where the
// engine could neither put it back nor read whether it landed: the change
// may be stored or not. The file's next call reads what is.
constexpr int16_t B_COMMIT_UNKNOWN = 99;
// A server root: another transaction held the record (or the file's turn)
// beyond the wait limit; a transaction is rolled back whole.
constexpr int16_t B_RECORD_IN_USE = 84;
constexpr int16_t B_FILE_LOCKED = 85;      // Open/Create: another process has the file open
constexpr int16_t B_FILE_TABLE_FULL = 86;  // Open: the system has no file descriptor left
// Statuses of a data root on a database server.
constexpr int16_t B_SERVER_UNREACHABLE = 20;  // the server cannot be reached
constexpr int16_t B_DEADLOCK = 78;            // the server stopped a deadlock: transaction rolled back
constexpr int16_t B_CONFLICT = 80;            // the record changed elsewhere since it was read
constexpr int16_t B_LOGIN_REFUSED = 94;       // the server refused the login
// The login's role lacks a right on the data it needs (its administrator
// grants it), or the database holds none of the program's tables and the
// role may not make them.
constexpr int16_t B_NO_RIGHTS = 95;
constexpr int16_t B_NOT_PREPARED = 96;
// The role may not use the data's schema; the role may only read and write
// the data, and making or removing a record file is the owner's work.
constexpr int16_t B_NO_SCHEMA = 97;
constexpr int16_t B_OWNER_ONLY = 98;

constexpr int POS_BLOCK_SIZE = 128;
constexpr int KEY_BUFFER_SIZE = 255;

// One key segment descriptor of a Create or Stat buffer. The descriptors
// follow the 16-byte file descriptor, 16 bytes each: 1-based position,
// length, flags, the number of records in the key (Stat), the extended
// type and the null value.
struct KeySegmentSpec {
  uint16_t position = 0;
  uint16_t length = 0;
  uint16_t flags = 0;
  uint32_t distinct = 0;
  uint8_t type = 0;
  uint8_t nullValue = 0;
};
constexpr int KEY_SEGMENT_SPEC_SIZE = 16;
constexpr int KEY_SEGMENT_SPEC_START = 16;
constexpr uint16_t KEY_SEGMENT_FOLLOWS = 0x0010;  // flag: the next segment belongs to the same key
constexpr uint16_t KEY_EXTENDED_TYPE = 0x0100;    // flag: the type byte holds the key type

inline KeySegmentSpec ReadKeySegment(const void* definition, int segment) {
  const auto* p =
      static_cast<const unsigned char*>(definition) + KEY_SEGMENT_SPEC_START + KEY_SEGMENT_SPEC_SIZE * segment;
  KeySegmentSpec s;
  std::memcpy(&s.position, p, 2);
  std::memcpy(&s.length, p + 2, 2);
  std::memcpy(&s.flags, p + 4, 2);
  std::memcpy(&s.distinct, p + 6, 4);
  s.type = p[10];
  s.nullValue = p[11];
  return s;
}

// The index of the first segment of key number `key` among the first
// `segments` descriptors (the keys follow one another); `segments` when
// they end first.
inline int FirstKeySegment(const void* definition, int segments, int key) {
  int s = 0;
  for (int k = 0; k < key && s < segments; ++k) {
    while (s < segments && (ReadKeySegment(definition, s).flags & KEY_SEGMENT_FOLLOWS) != 0) ++s;
    ++s;  // the key's last segment
  }
  return s < segments ? s : segments;
}

// The engine call: operation, position block, data buffer, in/out data
// length, key buffer, key length (always 255), key number. Returns the status.
int16_t BTRCALL(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength, void* keyBuffer,
                uint8_t keyLength, int8_t keyNumber);
// BTRCALL that gives in the same call, whatever the status, the identity
// of the position block's current record after it (as B_GET_POSITION
// gives it; 0 when there is none): a Get that transfers a record, an
// Insert or an Update tells which stored record it read or wrote.
int16_t BtrCallIdentity(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength,
                        void* keyBuffer, uint8_t keyLength, int8_t keyNumber, int64_t* identity);

// Checks an open file whole: every row and every index entry of a local
// file against each other and the counts Stat gives against the rows (a
// server root's tables are kept whole by the server). B_NO_ERROR, or
// B_NOT_A_DATA_FILE with the first fault found in `fault` (for a
// person); B_FILE_NOT_OPEN.
int16_t BtrCheckFile(void* positionBlock, char* fault, size_t faultSize);

// After an Open of a local path that answered B_FOLDER_DENIED: the folder
// that refused it, the highest one above path that this process may not
// look into (path's own folder when none answers so any more), into
// folder (cut to folderSize).
void BtrDeniedFolder(const char* path, char* folder, size_t folderSize);
// Whether an open file may only be read: the system let this process open
// it for reading alone (a read-only file or disk), or its server takes only
// reads (a standby, read-only transactions), so its writes answer
// B_ACCESS_DENIED. B_NO_ERROR, B_FILE_NOT_OPEN, or the server's failure.
int16_t BtrReadOnly(void* positionBlock, bool* readOnly);
