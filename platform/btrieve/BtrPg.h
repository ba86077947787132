// The record engine's files on a PostgreSQL data root (DataRoot.h): each
// record file a table of the server, shared by every process. Btrieve.cpp
// hands it the calls whose file is an address of a server root or whose
// position block it filled; all run under the engine's lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BtrKeys.h"

namespace btr::pg {

// True when the position block was filled by an Open of a server file.
bool Owns(const void* positionBlock);

int16_t Open(void* positionBlock, const std::string& name);
// Whether the session of an open file's root may only read (a standby
// server, read-only transactions by default): its writes answer
// B_ACCESS_DENIED. Asked once a session.
int16_t ReadOnly(void* positionBlock, bool* readOnly);
int16_t Create(const Definition& def, const std::string& name, int8_t keyNumber);
int16_t Close(void* positionBlock);
// Insert, Update, Delete, the Gets (op without the key-only offset), Stat
// and the percentages on an open server file.
int16_t Record(int op, bool keyOnly, void* positionBlock, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber);

// Inserts records[0 .. n) in order up to the first failure (stored counts
// those stored): inside a transaction all sent in one round trip, those
// after a failure removed again; outside one, one at a time.
int16_t InsertMany(void* positionBlock, const std::vector<std::string_view>& records, size_t& stored);

// Get Position: the row id of the current record (Btrieve.h).
int16_t Position(void* positionBlock, void* data, uint32_t* len);
// The same as a value: 0 when there is none.
int64_t Current(void* positionBlock);

// A Get Equal that, inside a transaction, locks the record (SELECT ... FOR
// UPDATE: waits for a transaction holding it) until the transaction ends.
int16_t GetEqualLocked(void* positionBlock, void* data, uint32_t* len, void* keyBuffer, int8_t keyNumber);

// Inside a transaction, waits for the file's turn and holds it until the
// transaction ends (an advisory lock of the transaction); outside, nothing.
int16_t FileTurn(void* positionBlock, bool wait = true);

// Every read after it sees every commit finished before it, on every
// server root the process reads: the pages and records read before, of
// files a commit wrote since, are dropped (one statement per root holding
// any, asking the commits that wrote them, as a lock's grant does). When
// that cannot be asked, all of that root are dropped, and the failure
// answered.
int16_t Fresh();

// The process-wide transaction, begun with the local files' one.
void Begin();
int16_t End();
int16_t Abort();
void Reset();
// In a forked child: drops the parent's connections without closing them.
void ForgetParent();
// A write the tests make fail (BtrTesting.h) fails as a statement the
// server refused: inside a transaction, the server's part is rolled back
// and every later call answers status until End or Abort.
int16_t FailPlanned(int16_t status);

}  // namespace btr::pg

namespace btr {
// Shared with the local engine (Btrieve.cpp).
// Stored length of an Insert/Update data length (see StoredLength there).
int16_t StoredLengthOf(const Definition& d, uint32_t given, int& n);
// A record written past the engine (the copy's bulk load to a server):
// counted as a write, answering the failure the tests planned for it.
int16_t CountedWrite();
// Fills the Stat area from a definition and its counts (records, then each key's).
int16_t StatArea(const Definition& d, const std::vector<int64_t>& counts, void* data, uint32_t* len);
}  // namespace btr
