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
  void operator()(PGconn* c) const;
};
using Conn = std::unique_ptr<PGconn, ConnCloser>;

// How long a connection waits for the server, and how the server waits for
// it, so that a silent network (a pulled cable, a sleeping laptop, a
// device that keeps the connection open but forwards nothing) is said
// within seconds and never holds a window or another workstation for
// long. Chosen from the waits measured with several clerks at work (saves
// wait 5-35 ms for one another, the worst 0.4 s; no statement of the
// program runs 1 s on a working server). Times in milliseconds.
struct Limits {
  int connect = 10000;  // to connect and log in
  // An answer of the server: nothing received for this long is a lost
  // server (the session is then closed).
  int answer = 12000;
  int lock = 5000;                // a wait for a record or file another transaction holds (lock_timeout)
  int statement = 10000;          // one statement on the server (statement_timeout)
  int idleInTransaction = 30000;  // the server ends a session silent this long in a transaction
  // TCP keepalives both ways: probes after 5 s of silence, every 2 s, 3
  // unanswered end the connection; data sent and not acknowledged for
  // 10 s ends it too (tcp_user_timeout).
  int keepaliveIdle = 5000, keepaliveInterval = 2000, keepaliveCount = 3;
  int unacknowledged = 10000;
  // After a lost answer or a failed connection, the root is answered as
  // unreachable at once for this long instead of waiting again on every call.
  int quiet = 5000;
};
// The limits new connections take (tests shorten them; a connection keeps
// those it was opened with).
const Limits& CurrentLimits();
void SetLimits(const Limits& limits);

// Opens a connection to root over TLS (see SslModeOf in PgServer.cpp) with
// the limits above, in nonblocking mode (the waits below bound every
// answer), and makes its tables when they are missing (the first session
// of a database, whose role may); null with why set (Unreachable, Denied,
// NotPrepared when they are missing and the role may not make them,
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

// Sends what is queued and waits until the next result can be taken
// without waiting, at most ms (the answer limit when -1). False when the
// limit passed first: the session is then closed (its next use finds it
// lost) and its root kept quiet for a while.
bool Await(PGconn* c, int ms = -1);
// The next result of a statement sent, waited for as Await does (after an
// expired wait: the connection's failure); null when there are no more.
Res Next(PGconn* c, int ms = -1);
// Every result of what was sent: the last one (a failed one stops it),
// as PQexec would answer, each waited for as Await does.
Res Gather(PGconn* c, int ms = -1);
// A statement (or several, in text) without parameters.
Res Query(PGconn* c, const char* sql, int ms = -1);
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
// (k0, k1, ...), each with a unique index (indexes false: made later by
// CreateRecordIndexSql, after a bulk load); its rows are id, ver (raised
// by every change), rec (the record bytes) and the encoded keys.
std::string CreateRecordTableSql(const std::string& table, size_t nKeys, bool indexes = true);
std::string CreateRecordIndexSql(const std::string& table, size_t nKeys);
// The statement that has the server count every write to the table in
// orv_change (see the trigger made at connection): a table made by an
// earlier version gets it when first opened.
std::string CountWritesSql(const std::string& table);
}  // namespace dataroot::pg
