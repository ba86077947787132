// Server addresses, connections and statement helpers of a PostgreSQL data root.
#include "PgServer.h"

#include <libintl.h>
#include <endian.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace dataroot::pg {
namespace {

const char* kSchema = "CREATE TABLE IF NOT EXISTS orv_entry ("
                      " id bigserial PRIMARY KEY,"
                      " path text NOT NULL UNIQUE,"  // names below the root, '/' between them
                      " kind char(1) NOT NULL,"      // d = folder, f = plain file, r = record file
                      " data bytea,"                 // a plain file's bytes
                      " def bytea)";                 // a record file's definition
// Commits that wrote each record file (by its entry's id), each raising its
// row by one inside the transaction that commits: a session that locked
// something knows from it which files changed since it read them.
const char* kChanges = "CREATE TABLE IF NOT EXISTS orv_change (id bigint PRIMARY KEY, n bigint NOT NULL)";
// The server counts a write itself, and tells the sessions listening on
// the file, unless the session says it counts its commits (orv.counts, set
// by this program at connection): whatever program wrote, a session that
// locked something sees that the file changed. Made once per database.
const char* kCounter = "DO $o$ BEGIN IF to_regprocedure('orv_count()') IS NULL THEN "
                       "CREATE FUNCTION orv_count() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                       "IF coalesce(current_setting('orv.counts', true), '') <> '1' THEN "
                       "INSERT INTO orv_change (id, n) VALUES (substr(TG_TABLE_NAME, 6)::bigint, 1) "
                       "ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1; "
                       "PERFORM pg_notify(TG_TABLE_NAME, ''); "
                       "END IF; RETURN NULL; END $f$; END IF; END $o$";
// Whether the tables above and the function are there.
const char* kPrepared = "SELECT to_regclass('orv_entry') IS NOT NULL AND to_regclass('orv_change') IS NOT NULL"
                        " AND to_regprocedure('orv_count()') IS NOT NULL";

bool StartsWith(const std::string& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

// The server's notices ("already exists, skipping" and the like) are for
// its log, not for the program's standard error.
void IgnoreNotice(void*, const char*) {}

// The TLS mode of a connection to root: the one libpq settles on from the
// address, the service file it names and the environment when that one
// asks for TLS (require, verify-ca, verify-full), require otherwise; never
// a connection that may fall back to plain text. libpq reads the service
// file while gathering the options and checks them only afterwards, so an
// option it refuses stops it right there, before any connection is tried,
// with the options gathered so far readable.
std::string SslModeOf(const std::string& root) {
  const char* keys[] = {"dbname", "gssencmode", nullptr};
  const char* values[] = {root.c_str(), "-", nullptr};
  std::string mode;
  if (PGconn* probe = PQconnectStartParams(keys, values, 1)) {
    if (PQconninfoOption* opts = PQconninfo(probe)) {
      for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (std::strcmp(o->keyword, "sslmode") == 0 && o->val) mode = o->val;
      PQconninfoFree(opts);
    }
    PQfinish(probe);
  }
  return mode == "verify-full" || mode == "verify-ca" ? mode : "require";
}

// Whether libpq's message says the server offers no TLS, in English or in
// the desktop's language (libpq translates it through its own domain).
bool NoTlsMessage(const std::string& msg) {
  static const char* kMsgid = "server does not support SSL, but SSL was required\n";
  const std::string domain = "libpq5-" + std::to_string(PQlibVersion() / 10000);
  for (std::string t : {std::string(kMsgid), std::string(dgettext(domain.c_str(), kMsgid))}) {
    while (!t.empty() && t.back() == '\n') t.pop_back();
    if (!t.empty() && msg.find(t) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool Split(const std::string& path, std::string& root, std::string& rel) {
  size_t scheme = StartsWith(path, "postgresql://") ? 13 : StartsWith(path, "postgres://") ? 11 : 0;
  if (scheme == 0) return false;
  size_t slash = path.find('/', scheme);  // after the server
  if (slash == std::string::npos) return false;
  size_t end = path.find('/', slash + 1);  // after the database
  if (end == slash + 1) return false;
  root = path.substr(0, end);
  rel = end == std::string::npos ? std::string() : path.substr(end + 1);
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  // Empty names, "." and ".." have no meaning below a server root.
  size_t from = 0;
  while (from < rel.size()) {
    size_t to = rel.find('/', from);
    if (to == std::string::npos) to = rel.size();
    std::string name = rel.substr(from, to - from);
    if (name.empty() || name == "." || name == "..") return false;
    from = to + 1;
  }
  return root.size() > slash + 1;
}

namespace {

using Clock = std::chrono::steady_clock;

std::mutex gMu;  // the limits, the roots kept quiet and the roots of the connections
Limits gLimits;
std::map<std::string, Clock::time_point> gQuietUntil;
std::map<const PGconn*, std::string> gRootOf;

// Whether root is kept quiet (a wait for it expired or it could not be
// reached a moment ago).
bool Quiet(const std::string& root) {
  std::lock_guard<std::mutex> lock(gMu);
  auto it = gQuietUntil.find(root);
  if (it == gQuietUntil.end()) return false;
  if (Clock::now() < it->second) return true;
  gQuietUntil.erase(it);
  return false;
}

void KeepQuiet(const std::string& root) {
  std::lock_guard<std::mutex> lock(gMu);
  gQuietUntil[root] = Clock::now() + std::chrono::milliseconds(gLimits.quiet);
}

int Left(Clock::time_point deadline) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return ms > 0 ? int(ms) : 0;
}

// As PQconnectdbParams, but the server's errors come with their SQLSTATE
// in the message (libpq keeps no other trace of a failed login): a refused
// login is told by its code whatever language the server writes in. The
// wait is bounded here, since libpq leaves connect_timeout to the caller
// of its polling form.
PGconn* ConnectShowingStates(const char* const* keys, const char* const* values, Clock::time_point deadline,
                             bool& expired) {
  expired = false;
  PGconn* c = PQconnectStartParams(keys, values, 1);
  if (!c || PQstatus(c) == CONNECTION_BAD) return c;
  PQsetErrorVerbosity(c, PQERRORS_VERBOSE);
  PostgresPollingStatusType st = PGRES_POLLING_WRITING;
  while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
    const int left = Left(deadline);
    pollfd p{PQsocket(c), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
    const int n = left > 0 ? ::poll(&p, 1, left) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      expired = n == 0;
      break;
    }
    st = PQconnectPoll(c);
  }
  PQsetErrorVerbosity(c, PQERRORS_DEFAULT);
  return c;
}

// The SQLSTATE a verbose server error carries after its severity
// ("FATAL:  28P01: ..."), in any language; empty when there is none.
std::string StateInMessage(const std::string& msg) {
  for (size_t at = msg.find(":  "); at != std::string::npos; at = msg.find(":  ", at + 1)) {
    const size_t c = at + 3;
    if (c + 6 > msg.size() || msg[c + 5] != ':') continue;
    bool code = true;
    for (size_t i = c; i < c + 5; ++i) code = code && (std::isdigit(uint8_t(msg[i])) || std::isupper(uint8_t(msg[i])));
    if (code) return msg.substr(c, 5);
  }
  return {};
}

// Login refused: bad credentials or no pg_hba entry (28), no such database
// (3D000), no right to connect to it (42501).
bool LoginRefused(const std::string& state) {
  return state.rfind("28", 0) == 0 || state == "3D000" || state == "42501";
}

}  // namespace

const Limits& CurrentLimits() {
  std::lock_guard<std::mutex> lock(gMu);
  return gLimits;
}

void SetLimits(const Limits& limits) {
  std::lock_guard<std::mutex> lock(gMu);
  gLimits = limits;
  gQuietUntil.clear();
}

void ConnCloser::operator()(PGconn* c) const {
  if (!c) return;
  {
    std::lock_guard<std::mutex> lock(gMu);
    gRootOf.erase(c);
  }
  PQfinish(c);
}

Conn Connect(const std::string& root, Result& why) {
  if (Quiet(root)) {
    why = Result::Unreachable;
    return nullptr;
  }
  const Limits l = CurrentLimits();
  const std::string ssl = SslModeOf(root);
  auto secs = [](int ms) { return std::to_string(std::max(1, (ms + 999) / 1000)); };
  const std::string idle = secs(l.keepaliveIdle), interval = secs(l.keepaliveInterval),
                    count = std::to_string(l.keepaliveCount), unacked = std::to_string(l.unacknowledged);
  // The server's side of the same limits, for this session only.
  const std::string options =
      "-c lock_timeout=" + std::to_string(l.lock) + " -c statement_timeout=" + std::to_string(l.statement) +
      " -c idle_in_transaction_session_timeout=" + std::to_string(l.idleInTransaction) +
      " -c tcp_keepalives_idle=" + idle + " -c tcp_keepalives_interval=" + interval +
      " -c tcp_keepalives_count=" + count + " -c tcp_user_timeout=" + unacked + " -c orv.counts=1";
  const char* keys[] = {"dbname",           "sslmode",
                        "application_name", "keepalives",
                        "keepalives_idle",  "keepalives_interval",
                        "keepalives_count", "tcp_user_timeout",
                        "options",          nullptr};
  const char* values[] = {root.c_str(),  ssl.c_str(),     "OrviaBtrv",     "1",    idle.c_str(), interval.c_str(),
                          count.c_str(), unacked.c_str(), options.c_str(), nullptr};
  // A server with every connection slot taken (many workstations and
  // their helpers starting at once) is asked again until the limit.
  const auto deadline = Clock::now() + std::chrono::milliseconds(l.connect);
  Conn c;
  for (int pause = 50;; pause = std::min(pause * 2, 500)) {
    bool expired = false;
    c.reset(ConnectShowingStates(keys, values, deadline, expired));
    if (c && PQstatus(c.get()) == CONNECTION_OK) break;
    why = Why(c.get(), nullptr);
    // No answer within the limit: kept quiet a moment, so that the calls
    // that follow do not each wait as long again.
    if (expired) KeepQuiet(root);
    const std::string msg = c ? PQerrorMessage(c.get()) : "";
    if (expired || StateInMessage(msg) != "53300" || Left(deadline) <= pause) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
  PQsetNoticeProcessor(c.get(), IgnoreNotice, nullptr);
  PQsetnonblocking(c.get(), 1);
  {
    std::lock_guard<std::mutex> lock(gMu);
    gRootOf[c.get()] = root;
  }
  // The catalogue, the count and its function are made once per database,
  // by the first session whose role may (the copy to the server, the first
  // company): a clerk's role needs only to read and write them.
  Res there = Query(c.get(), kPrepared);
  if (!Ok(there.get())) {
    why = Why(c.get(), there.get());
    return nullptr;
  }
  if (PQgetvalue(there.get(), 0, 0)[0] != 't') {
    for (const char* sql : {kSchema, kChanges, kCounter}) {
      Res r = Query(c.get(), sql);
      // Two first connections at once: the other one made the table (its
      // row type, its name) or the function.
      const std::string st = State(r.get());
      if (!Ok(r.get()) && st != "23505" && st != "42P07" && st != "42710" && st != "42723") {
        why = st == "42501" ? Result::NotPrepared : Why(c.get(), r.get());
        return nullptr;
      }
    }
  }
  why = Result::Ok;
  return c;
}

namespace {
// A wait that expired: the session is closed here (the server sees it end
// when the network comes back, or ends it by its own limits) and its root
// kept quiet.
void Expire(PGconn* c) {
  ::shutdown(PQsocket(c), SHUT_RDWR);
  while (PQstatus(c) == CONNECTION_OK && PQconsumeInput(c)) {
  }
  std::string root;
  {
    std::lock_guard<std::mutex> lock(gMu);
    auto it = gRootOf.find(c);
    if (it != gRootOf.end()) root = it->second;
  }
  if (!root.empty()) KeepQuiet(root);
}
}  // namespace

bool Await(PGconn* c, int ms) {
  if (ms < 0) ms = CurrentLimits().answer;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (PQstatus(c) != CONNECTION_OK) return true;  // PQgetResult tells the failure at once
    const int unsent = PQflush(c);
    if (unsent < 0) return true;
    if (unsent == 0 && !PQisBusy(c)) return true;
    const int left = Left(deadline);
    if (left <= 0) {
      Expire(c);
      return false;
    }
    pollfd p{PQsocket(c), short(POLLIN | (unsent ? POLLOUT : 0)), 0};
    const int n = ::poll(&p, 1, left);
    if (n < 0 && errno != EINTR) return true;
    if (n > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(c)) return true;
  }
}

Res Next(PGconn* c, int ms) {
  Await(c, ms);
  return Res(PQgetResult(c));
}

Res Gather(PGconn* c, int ms) {
  Res last;
  for (;;) {
    Res r = Next(c, ms);
    if (!r) break;
    const ExecStatusType st = PQresultStatus(r.get());
    const bool stop = st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH;
    // A failure is kept over what follows it (nothing, in one round trip).
    if (!last || Ok(last.get())) last = std::move(r);
    if (stop || PQstatus(c) != CONNECTION_OK) break;
  }
  return last;
}

Res Query(PGconn* c, const char* sql, int ms) {
  if (!PQsendQuery(c, sql)) return Res(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR));
  return Gather(c, ms);
}

bool Alive(PGconn* c) {
  if (!c || PQstatus(c) != CONNECTION_OK) return false;
  // Whatever the server sent while idle (its last message, then the end of
  // the stream) is read without waiting.
  for (int i = 0; i < 8 && PQstatus(c) == CONNECTION_OK; ++i) {
    pollfd p{PQsocket(c), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) break;
    if (!PQconsumeInput(c)) break;
  }
  return PQstatus(c) == CONNECTION_OK;
}

Res Exec(PGconn* c, const char* sql, const std::vector<std::string>& params, bool text) {
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const auto& p : params) {
    values.push_back(p.data());
    lengths.push_back(int(p.size()));
    formats.push_back(1);
  }
  if (!PQsendQueryParams(c, sql, int(params.size()), nullptr, values.data(), lengths.data(), formats.data(),
                         text ? 0 : 1))
    return Res(PQmakeEmptyPGresult(c, PGRES_FATAL_ERROR));
  return Gather(c);
}

bool Ok(const PGresult* r) {
  if (!r) return false;
  auto s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

std::string State(const PGresult* r) {
  const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return s ? s : "";
}

Result Why(PGconn* c, const PGresult* r) {
  if (!c || PQstatus(c) != CONNECTION_OK) {
    // A login the server refused carries its SQLSTATE (see
    // ConnectShowingStates); libpq's own refusals (a password it has not
    // got) and a server without TLS are told only in words.
    const std::string msg = c ? PQerrorMessage(c) : "";
    if (NoTlsMessage(msg)) return Result::NoTls;
    if (const std::string st = StateInMessage(msg); !st.empty())
      return LoginRefused(st) ? Result::Denied : Result::Unreachable;
    for (const char* denied : {"authentication", "password", "no pg_hba.conf"})
      if (msg.find(denied) != std::string::npos) return Result::Denied;
    return Result::Unreachable;
  }
  const std::string st = State(r);
  if (st.rfind("28", 0) == 0) return Result::Denied;
  // A right the role lacks on a table or a sequence.
  if (st == "42501") return Result::NoRights;
  // No schema the role may use (it sees no table, and may create nowhere).
  if (st == "3F000") return Result::NoSchema;
  // A statement the server stopped at its time limit: it is not answering
  // in time either.
  if (st.rfind("08", 0) == 0 || st.rfind("57P", 0) == 0 || st == "57014") return Result::Unreachable;
  return Result::Failed;
}

std::string Bytes(const PGresult* r, int row, int col) {
  return std::string(PQgetvalue(r, row, col), size_t(PQgetlength(r, row, col)));
}

int64_t Int64(const PGresult* r, int row, int col) {
  uint64_t v;
  std::memcpy(&v, PQgetvalue(r, row, col), 8);
  return int64_t(be64toh(v));
}

std::string Int64Param(int64_t v) {
  std::string s(8, '\0');
  for (int i = 7; i >= 0; --i) {
    s[size_t(i)] = char(uint64_t(v) & 0xFF);
    v = int64_t(uint64_t(v) >> 8);
  }
  return s;
}

std::string TableName(int64_t id) { return "orv_r" + std::to_string(id); }

}  // namespace dataroot::pg

namespace dataroot::pg {
std::string CreateRecordTableSql(const std::string& table, size_t nKeys, bool indexes) {
  std::string sql = "CREATE TABLE " + table +
                    " (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, ver bigint NOT NULL DEFAULT 1,"
                    " rec bytea NOT NULL";
  for (size_t k = 0; k < nKeys; ++k) sql += ", k" + std::to_string(k) + " bytea";
  sql += ");" + CountWritesSql(table);
  return indexes ? sql + CreateRecordIndexSql(table, nKeys) : sql;
}

std::string CountWritesSql(const std::string& table) {
  // The condition, tested by the server before the trigger's event is even
  // queued, spares this program's sessions a call of the function on
  // every statement (they count their commits themselves).
  return "CREATE TRIGGER orv_count AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " + table +
         " FOR EACH STATEMENT WHEN (current_setting('orv.counts', true) IS DISTINCT FROM '1')"
         " EXECUTE FUNCTION orv_count();";
}

std::string CreateRecordIndexSql(const std::string& table, size_t nKeys) {
  std::string sql;
  for (size_t k = 0; k < nKeys; ++k)
    sql +=
        "CREATE UNIQUE INDEX " + table + "_k" + std::to_string(k) + " ON " + table + " (k" + std::to_string(k) + ");";
  return sql;
}
}  // namespace dataroot::pg
