// Journals of the record engine's multi-file commit. Before the files of a
// transaction are committed, each file but the last gets a journal of the
// images its rows had when the transaction began, naming the last file,
// the decider, and the transaction; the decider's commit, which stores a
// record of the transaction, is the commit point.
//
// Journals are ours only: a file journal sits beside its data file under a
// fixed name, carries the data file's name and a keyed hash made with the
// journal key kept inside the data file, and names the decider relative to
// itself, so a folder reached by another path recovers whole. Journals
// are created exclusively, never through a link, with the permissions of
// the data file they protect, and read only when they are plain files.
//
// Journals of the earlier format name a super-journal instead (in the
// folder of a file of the transaction, under a name of a fixed pattern,
// listing the files), whose removal was the commit point; they are still
// recovered.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BtrTesting.h"

namespace btr {

constexpr size_t kJournalKeySize = 32;

// The journal of one data file sits beside it under this name.
std::string JournalPath(const std::string& file);
// True when name (a bare file name) has the pattern of our super-journals.
bool IsSuperJournalName(const std::string& name);
// Random bytes from the system's source; false when it fails.
bool RandomBytes(void* out, size_t n);
// Lower-case hex of n random bytes ("" on failure).
std::string RandomHex(size_t n);

struct Journal {
  std::string decider;    // the deciding file, relative to the journal's folder
  std::string txName;     // the transaction, as the decider's record names it
  std::string superName;  // earlier format: the super-journal, relative to the journal's folder
  int64_t startMax = 0;   // rows above this id did not exist at the start
  std::vector<std::pair<int64_t, std::string>> rows;  // earlier images
};

// How a journal read ended.
enum class JournalState {
  Ok,
  Missing,     // no such file
  Incomplete,  // cut short while it was written: never part of a commit
  Unreadable,  // could not be opened or read (descriptors, I/O): left alone
  Foreign,     // not one of ours: a link, not a plain file, forged or damaged
};

// Where a journal goes and what it must look like.
struct JournalTarget {
  std::string path;
  std::string key;  // the data file's journal key
  mode_t mode = 0600;
  gid_t gid = gid_t(-1);
};

// Writes and syncs a file's journal, created exclusively (removed on any
// failure): the decider's path and the transaction's name, the highest row
// id and the earlier images. created: whether it made the file (which a
// disk refusing the removal too leaves behind). Failed, errno says why.
bool WriteJournal(const JournalTarget& target, const std::string& dataFile, const std::string& deciderPath,
                  const std::string& txName, int64_t startMax, const std::unordered_map<int64_t, std::string>& before,
                  bool* created = nullptr);
// Reads the journal of dataFile.
JournalState ReadJournal(const std::string& dataFile, const std::string& key, Journal& j);

// Reads a super-journal (earlier format); files come back as absolute paths.
JournalState ReadSuperJournal(const std::string& path, std::vector<std::string>& files);

// Whether a path exists; Unknown when the check fails for any reason but
// "no such file" (a folder we may not search, an I/O or stale-handle error).
enum class Presence { Absent, Present, Unknown };
Presence Probe(const std::string& path);
// Makes a directory entry change (create, rename, unlink) durable.
bool SyncDirOf(const std::string& path);
// Removes path; true when it is gone (or was not there).
bool Unlink(const std::string& path);
bool Rename(const std::string& from, const std::string& to);
// True, with errno set, when the test injector fails this operation.
bool InjectedFault(IoOp op, const std::string& path);
// True, with errno set, when the test injector fails that step of the
// opening of a data file.
bool InjectedOpenFault(OpenStep step, const std::string& path);

}  // namespace btr
