// Taking a folder of the test server and putting it back in place.
#include "ServerPutBack.h"

#include <unistd.h>

#include <set>
#include <utility>
#include <vector>

#include "DataRoot.h"
#include "PgServer.h"
#include "PgTestServer.h"

namespace putback {
namespace {
namespace pg = dataroot::pg;

// A session of this process for the machinery, with the statements it
// prepared (a process a test forked makes its own: closing the parent's
// would end it).
struct Session {
  PGconn* conn = nullptr;
  pid_t owner = 0;
  std::set<std::string> prepared;
};
PGconn* Connection(Session*& out) {
  static Session s;
  out = &s;
  if (s.conn && s.owner == getpid() && pg::Alive(s.conn)) return s.conn;
  dataroot::Result why;
  s.conn = pg::Connect(pgtest::Address(), why).release();
  s.owner = getpid();
  s.prepared.clear();
  return s.conn;
}

// A statement prepared on the session's first use of its name (planned
// once); results in text, or in binary.
pg::Res Ask(const std::string& name, const std::string& sql, const std::vector<std::string>& params = {},
            bool binary = false) {
  Session* s;
  PGconn* c = Connection(s);
  if (!c) return nullptr;
  if (!s->prepared.count(name)) {
    if (!PQsendPrepare(c, name.c_str(), sql.c_str(), int(params.size()), nullptr)) return nullptr;
    pg::Res made = pg::Gather(c);
    if (!pg::Ok(made.get())) return made;
    s->prepared.insert(name);
  }
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  if (!PQsendQueryPrepared(c, name.c_str(), int(params.size()), values.data(), nullptr, nullptr, binary ? 1 : 0))
    return nullptr;
  return pg::Gather(c);
}

// Statements without parameters, several at once.
bool Run(const std::string& sql) {
  Session* s;
  PGconn* c = Connection(s);
  pg::Res r = c ? pg::Query(c, sql.c_str()) : nullptr;
  return pg::Ok(r.get());
}

std::string Rel(const std::string& folder) {
  std::string root, rel;
  return pg::Split(folder, root, rel) ? rel : std::string();
}

std::string Literal(const std::string& text) {
  std::string q = "'";
  for (char ch : text) q += ch == '\'' ? std::string("''") : std::string(1, ch);
  return q + "'";
}

bool List(const std::string& folder, Listing& out) {
  const std::string rel = Rel(folder);
  pg::Res r = Ask("orv_test_list",
                  "SELECT substr(path, length($1) + 1), kind, id, md5(data), md5(def) FROM orv_entry"
                  " WHERE left(path, length($1)) = $1",
                  {rel + "/"});
  if (rel.empty() || !pg::Ok(r.get())) return false;
  out.clear();
  for (int i = 0; i < PQntuples(r.get()); ++i)
    out[PQgetvalue(r.get(), i, 0)] = {PQgetvalue(r.get(), i, 1)[0], PQgetvalue(r.get(), i, 2),
                                      PQgetvalue(r.get(), i, 3), PQgetvalue(r.get(), i, 4)};
  return true;
}

// The prints of the listing's record files, in two statements: the
// definitions with the row-number sequences, then the rows and next row
// numbers (prepared once for a set of tables).
bool Read(const Listing& listing, Prints& out) {
  static std::map<std::string, std::string> names;  // of the statements, by their text
  out.clear();
  std::string tables;
  std::map<std::string, Print*> by;
  for (const auto& [path, e] : listing) {
    if (e.kind != 'r') continue;
    Print& p = out[path];
    p.table = pg::TableName(std::stoll(e.id));
    by[p.table] = &p;
    tables += (tables.empty() ? "{" : ",") + p.table;
  }
  if (out.empty()) return true;
  pg::Res d = Ask("orv_test_tables",
                  "SELECT c.relname, concat_ws('|', c.oid, c.relowner, c.relacl, c.relnatts,"
                  " (SELECT string_agg(a.attname || a.atttypid, ',' ORDER BY a.attnum) FROM pg_attribute a"
                  " WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped),"
                  " (SELECT string_agg(concat_ws(':', g.oid, g.tgname, g.tgenabled, g.tgtype, g.tgfoid,"
                  " md5(g.tgqual)), ',' ORDER BY g.oid) FROM pg_trigger g WHERE g.tgrelid = c.oid),"
                  " (SELECT string_agg(concat_ws(':', i.indexrelid, i.indkey, i.indisunique), ',' ORDER BY"
                  " i.indexrelid) FROM pg_index i WHERE i.indrelid = c.oid)),"
                  " coalesce(pg_get_serial_sequence(c.oid::regclass::text, 'id'), '')"
                  " FROM pg_class c WHERE c.oid = ANY($1::regclass[])",
                  {tables + "}"});
  if (!pg::Ok(d.get()) || PQntuples(d.get()) != int(out.size())) return false;
  std::string rows;
  for (int i = 0; i < PQntuples(d.get()); ++i) {
    const std::string table = PQgetvalue(d.get(), i, 0), sequence = PQgetvalue(d.get(), i, 2);
    if (sequence.empty()) return false;
    by[table]->def = PQgetvalue(d.get(), i, 1);
    // The next row number whether or not the sequence gave one yet.
    rows += std::string(rows.empty() ? "" : " UNION ALL ") + "SELECT '" + table +
            "', md5(string_agg(x::text, ',' ORDER BY x.id)), (SELECT CASE WHEN is_called THEN last_value + 1"
            " ELSE last_value END FROM " +
            sequence + ") FROM " + table + " x";
  }
  std::string& name = names[rows];
  if (name.empty()) name = "orv_test_rows" + std::to_string(names.size());
  pg::Res r = Ask(name, rows);
  if (!pg::Ok(r.get()) || PQntuples(r.get()) != int(out.size())) return false;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    Print* p = by[PQgetvalue(r.get(), i, 0)];
    p->rows = PQgetvalue(r.get(), i, 1);
    p->next = PQgetvalue(r.get(), i, 2);
  }
  return true;
}
}  // namespace

bool Take(const std::string& folder, Taken& out) {
  out = {};
  Taken t;
  t.folder = folder;
  if (!List(folder, t.listing) || !Read(t.listing, t.prints)) return false;
  out = std::move(t);
  return true;
}

bool Contents(const std::string& folder, std::map<std::string, std::string>& files) {
  static std::map<std::string, std::string> names;  // of the statements, by their text
  files.clear();
  const std::string rel = Rel(folder);
  pg::Res r = Ask("orv_test_contents",
                  "SELECT substr(path, length($1) + 1), kind, id, coalesce(data, '') FROM orv_entry"
                  " WHERE left(path, length($1)) = $1 AND kind <> 'd'",
                  {rel + "/"}, true);
  if (rel.empty() || !pg::Ok(r.get())) return false;
  std::string rows;
  std::map<std::string, std::string> by;  // path by table
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    const std::string path = pg::Bytes(r.get(), i, 0);
    if (pg::Bytes(r.get(), i, 1) != "r") {
      files[path] = pg::Bytes(r.get(), i, 3);
      continue;
    }
    // Each record after its length, along key 0 as the engine reads them.
    const std::string table = pg::TableName(pg::Int64(r.get(), i, 2));
    by[table] = path;
    rows += std::string(rows.empty() ? "" : " UNION ALL ") + "SELECT '" + table +
            "'::text, (SELECT string_agg(convert_to(length(rec)::text || ':', 'UTF8') || rec, ''::bytea ORDER BY k0)"
            " FROM " +
            table + " WHERE k0 IS NOT NULL)";
  }
  if (by.empty()) return true;
  std::string& name = names[rows];
  if (name.empty()) name = "orv_test_records" + std::to_string(names.size());
  pg::Res d = Ask(name, rows, {}, true);
  if (!pg::Ok(d.get()) || PQntuples(d.get()) != int(by.size())) return false;
  for (int i = 0; i < PQntuples(d.get()); ++i) files[by[pg::Bytes(d.get(), i, 0)]] = pg::Bytes(d.get(), i, 1);
  return true;
}

bool PutBack(Taken& t, const std::string& from, Listing& fromListing) {
  Listing now;
  if (t.folder.empty() || (fromListing.empty() && !List(from, fromListing)) || !List(t.folder, now)) return false;
  // What was added, removed from the top down.
  std::vector<std::string> added;
  for (const auto& [path, e] : now)
    if (!t.listing.count(path) && (added.empty() || path.compare(0, added.back().size() + 1, added.back() + "/") != 0))
      added.push_back(path);
  for (const auto& path : added)
    if (dataroot::RemoveAll(dataroot::Join(t.folder, path)) != dataroot::Result::Ok) return false;
  // A file gone or made anew is copied again; a folder so, the whole
  // folder.
  std::vector<std::string> files;
  std::set<std::string> remade;
  for (const auto& [path, was] : t.listing) {
    auto it = now.find(path);
    const bool same =
        it != now.end() && it->second.kind == was.kind && it->second.id == was.id && it->second.def == was.def;
    if (!fromListing.count(path) || (!same && (was.kind == 'd' || (it != now.end() && it->second.kind == 'd'))))
      return false;
    if (!same)
      remade.insert(path);
    else if (it->second.data != was.data)
      files.push_back(path);
  }
  for (const auto& path : remade) {
    const std::string at = dataroot::Join(t.folder, path);
    if ((now.count(path) && dataroot::RemoveAll(at) != dataroot::Result::Ok) ||
        dataroot::CopyFile(dataroot::Join(from, path), at) != dataroot::Result::Ok)
      return false;
  }
  // The files copied again take the place of those taken.
  Taken was = t;
  if (!remade.empty()) {
    if (!List(t.folder, now)) return false;
    for (const auto& path : remade) was.listing[path] = now[path];
  }
  Prints prints;
  if (!Read(was.listing, prints)) return false;
  std::string sql, ids;
  for (const auto& path : files)
    sql += "UPDATE orv_entry SET data = (SELECT data FROM orv_entry WHERE path = " + Literal(Rel(from) + "/" + path) +
           ") WHERE path = " + Literal(Rel(t.folder) + "/" + path) + ";";
  for (const auto& [path, p] : prints) {
    if (!was.prints.count(path)) return false;
    Print& kept = was.prints[path];
    if (remade.count(path)) {
      kept.table = p.table;
      kept.def = p.def;
    }
    if (p.def != kept.def) return false;
    if (p.rows != kept.rows) {
      sql += "DELETE FROM " + p.table + "; INSERT INTO " + p.table + " SELECT * FROM " +
             pg::TableName(std::stoll(fromListing.at(path).id)) + ";";
      ids += (ids.empty() ? "" : ",") + ("(" + was.listing.at(path).id + ", 1)");
    }
    if (p.rows != kept.rows || p.next != kept.next)
      sql += "SELECT setval(pg_get_serial_sequence('" + p.table + "', 'id'), " + kept.next + ", false);";
  }
  // Written: every session counts it as a commit that wrote them.
  if (!ids.empty())
    sql += "INSERT INTO orv_change (id, n) VALUES " + ids + " ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1;";
  if (!sql.empty() && !Run("BEGIN;" + sql + "COMMIT")) {
    Run("ROLLBACK");
    return false;
  }
  t = std::move(was);
  if (sql.empty()) return true;
  // What it wrote gives back what was taken.
  Listing after;
  return List(t.folder, after) && after == t.listing && Read(t.listing, prints) && prints == t.prints;
}

}  // namespace putback
