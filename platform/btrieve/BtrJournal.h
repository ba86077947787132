// Journals of the record engine's multi-file commit. Before the files of a
// transaction are committed one by one, a super-journal lists them and each
// file gets a journal of the images its rows had when the transaction
// began; the super-journal's removal is the commit point.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace btr {

// The journal of one data file sits beside it under this name.
std::string JournalPath(const std::string& file);

struct Journal {
  std::string superPath;  // the transaction's super-journal
  int64_t startMax = 0;   // rows above this id did not exist at the start
  std::vector<std::pair<int64_t, std::string>> rows;  // earlier images
};

// Writes and syncs a file's journal; false on any failure.
bool WriteJournal(const std::string& path, const std::string& superPath, int64_t startMax,
                  const std::unordered_map<int64_t, std::string>& before);
// Reads a journal; false when it is missing, incomplete or damaged.
bool ReadJournal(const std::string& path, Journal& j);

// Writes and syncs the super-journal listing the files of a transaction.
bool WriteSuperJournal(const std::string& path, const std::vector<std::string>& files);
bool ReadSuperJournal(const std::string& path, std::vector<std::string>& files);

bool FileExists(const std::string& path);
// Makes a directory entry change (create, rename, unlink) durable.
void SyncDirOf(const std::string& path);

}  // namespace btr
