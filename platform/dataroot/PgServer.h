// Connections to a data root on a PostgreSQL server: splitting a data path
// into the server address and the names below it, opening a connection
// (the password from the standard password file or the server's own
// authentication, never from us), the tables every server root holds, and
// small helpers for parameterised statements.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DataRoot.h"

namespace dataroot::pg {

// "postgresql://server/firm/ALFA/2024/X.BTR" -> root "postgresql://server/firm",
// rel "ALFA/2024/X.BTR" ("" for the root itself). False when path is not a
// server address or names no database.
bool Split(const std::string& path, std::string& root, std::string& rel);

// Closes a connection on scope exit.
struct ConnCloser {
  void operator()(PGconn* c) const {
    if (c) PQfinish(c);
  }
};
using Conn = std::unique_ptr<PGconn, ConnCloser>;

// Opens a connection to root over TLS (see SslModeOf in PgServer.cpp) and
// makes sure its tables exist; null with why set (Unreachable, Denied,
// Failed) when it cannot.
Conn Connect(const std::string& root, Result& why);

// True when the connection is still up. A session the server ended while
// idle (a restart, a dropped network) only shows when its input is read:
// this reads what is there without waiting.
bool Alive(PGconn* c);

// A result, cleared on scope exit.
struct ResultCloser {
  void operator()(PGresult* r) const {
    if (r) PQclear(r);
  }
};
using Res = std::unique_ptr<PGresult, ResultCloser>;

// A statement with binary parameters; results in binary unless text is set.
Res Exec(PGconn* c, const char* sql, const std::vector<std::string>& params = {}, bool text = false);
// True when r ended as a command or with rows.
bool Ok(const PGresult* r);
// The SQLSTATE of a failed result ("" when none).
std::string State(const PGresult* r);
// Result of a broken connection or a failed statement.
Result Why(PGconn* c, const PGresult* r);

// Binary fields of a row.
std::string Bytes(const PGresult* r, int row, int col);
int64_t Int64(const PGresult* r, int row, int col);  // an int8 column in binary form
std::string Int64Param(int64_t v);                   // an int8 parameter in binary form

// The name of the table of a record file from its entry number.
std::string TableName(int64_t id);

}  // namespace dataroot::pg

namespace dataroot::pg {
// Statements creating the table of a record file with nKeys key columns
// (k0, k1, ...), each with a unique index; its rows are id, ver (raised by
// every change), rec (the record bytes) and the encoded keys.
std::string CreateRecordTableSql(const std::string& table, size_t nKeys);
}  // namespace dataroot::pg
