// A folder of the test server taken as it is (its entries, and each record
// file's rows, row ids, next row number and table definition as digests)
// and put back in place as taken, from a folder that holds the same paths
// as they were: only what changed is written again, and the tables keep
// their names, so the sessions keep their prepared statements. Used for the
// company the tests of a program take in turn (DataFixture) and for the
// snapshots of a data root (FileSnapshot).
#pragma once

#include <map>
#include <string>

namespace putback {

struct Entry {
  char kind = 0;
  std::string id, data, def;  // data and def as digests
  bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;  // by path below the folder

// A record file's table, its rows (with their ids), its next row number,
// and its columns, indexes, triggers, owner and rights.
struct Print {
  std::string table, rows, next, def;
  bool operator==(const Print&) const = default;
};
using Prints = std::map<std::string, Print>;  // by path below the folder

struct Taken {
  std::string folder;  // "" when nothing is taken
  Listing listing;
  Prints prints;
};

// The folder as it is now (data files closed); false, out emptied, when it
// cannot be read.
bool Take(const std::string& folder, Taken& out);

// The files below folder by their paths: a plain file's bytes, a record
// file's records along key 0 (as the engine reads them), each after its
// length. False when it cannot read them so.
bool Contents(const std::string& folder, std::map<std::string, std::string>& files);

// Puts t.folder back as t holds it. from holds every path of t as it was
// taken (copied from it, or t.folder copied from there); fromListing is its
// listing, read on first use. What was added since is removed, a file
// removed or made anew is copied again from from, a plain file written
// again, a table's rows refilled from from and its next row number set.
// False when it cannot, or when what it wrote does not give back t: a
// folder changed, a table's definition changed; the folder is then to be
// copied anew.
bool PutBack(Taken& t, const std::string& from, Listing& fromListing);

}  // namespace putback
