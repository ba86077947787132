// Test hooks of the record engine: a call at each step of a multi-file
// commit, so tests can stop the process exactly between two file commits;
// a planned failure of the N-th write, so tests can show that an operation
// failing half way changes nothing; the size of the rank buckets; and the
// engine's server sessions, so a test can have the server drop them;
// system failures injected below the engine; and the size of the copy's
// transactions.
#pragma once

#include <cstdint>
#include <vector>

namespace btr {

// stage: 0 = journals written, n = n files committed, -1 = commit point
// passed (the last file, which decides, committed). With a hook set the
// files commit one after another (otherwise all but the last at once), so
// a stage falls between two of them.
using CommitHook = void (*)(int stage);
void SetCommitHook(CommitHook hook);

// Writes (Insert, Update, Delete) counted from the last call of
// FailWriteAt or CountWrites. FailWriteAt(n, status) makes the n-th of them
// answer `status` without touching the file (n = 1 is the next write); it
// fires once. FailWriteAt(0, 0) disarms it and restarts the count.
void FailWriteAt(int n, int16_t status);
inline void CountWrites() { FailWriteAt(0, 0); }
int WritesCounted();

// File operations below the engine: SQLite's and the engine's own writes,
// syncs (files and folders), truncates, renames and unlinks, and the
// engine's checks and reads of its journals and of a failed commit's mark.
enum class IoOp { Write, Sync, Truncate, Rename, Unlink, Check };
// Asked before each such operation with its path (one call at a time,
// from whichever thread does it); a nonzero answer is the
// errno the operation fails with (SQLite gets its I/O error), untouched.
using IoFault = int (*)(IoOp op, const char* path);
// Set it before the files are opened: SQLite files opened earlier are not
// seen. nullptr disarms it.
void SetIoFault(IoFault hook);
// Asked with the path at each step of the Open of a local data file: the
// look at it (and, when the look is refused, at each folder above it, for
// BtrDeniedFolder), its opening for reading and writing, and for reading
// alone when that is refused; and of its Create: the look, then the making
// of the new file in its folder (Make); SQLite's own opening of a file for
// writing (Write: a data file, its journal; refused, SQLite tries it again
// for reading alone, as it does); and, after a write that failed without
// saying why, the look at whether the file's folder may be written
// (Folder, asked with the folder). A nonzero answer is the errno the step
// fails with. nullptr disarms it.
enum class OpenStep { Look, ReadWrite, Read, Make, Write, Folder };
using OpenFault = int (*)(OpenStep step, const char* path);
void SetOpenFault(OpenFault hook);

// Size above which a rank bucket is split (2048); small values let tests
// reach many buckets with few records.
void SetBucketSplit(int64_t entries);

// Server process ids of the engine's sessions on PostgreSQL data roots, so
// a test can have the server end them between two calls.
std::vector<int> ServerSessionPids();
// Statements the engine sent to servers so far (each a round trip).
long long ServerStatements();

// What a lock granted inside a transaction on a server root does with the
// pages and records read before it. Ask (the engine's way): the statement
// granting it asks the server, in the same round trip, which of the files
// read changed since; the pages of the others are kept. Drop: every page
// dropped (each read again after the lock). Trust: every page kept unasked
// (a commit made before the lock may go unseen: what the engine sent
// before it asked, for the benchmarks only). Stale: every page kept as read
// before the lock, so the check that no such page answers a read after it
// must fail that read (for its test).
enum class AfterLock { Ask, Drop, Trust, Stale };
void SetAfterLock(AfterLock mode);

// Records the copy of a data root (dataroot::CopyDataRoot) writes in one
// transaction into a folder: 10000, or fewer when they are large; 1
// commits each record by itself. 0 restores the default.
void SetCopyBatch(int records);

}  // namespace btr
