// The server data root's folders and plain files: rows of its entry table
// (record files are entries too, each with a table of its own).
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>

#include "PgServer.h"

namespace dataroot {
namespace {

using namespace pg;

// Set in a forked child: the parent's connections are not its own.
std::atomic<bool> gForked{false};

// Everything below a folder: its path and a '/' as the prefix.
std::string Below(const std::string& rel) { return rel.empty() ? "" : rel + "/"; }

// Keeps one connection per data root and turns folder operations into statements on orv_entry. The
// overrides other than IsServer take mu_, let Get turn the path into a connection and a path below
// the root, then work through the private static helpers. Those never lock: mu_ is not recursive,
// so an override that called another would block on itself. RenameIn, RemoveIn and CopyIn neither
// begin nor end a transaction; the caller opens one and commits only when the result is Ok.
class Server final : public DataRoot {
 public:
  bool IsServer() const override { return true; }

  bool Exists(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    PGconn* c = Get(path, rel);
    if (!c) return false;
    // The root has no row of its own: once its server is reached, it exists.
    if (rel.empty()) return true;
    Res r = Exec(c, "SELECT 1 FROM orv_entry WHERE path = $1", {rel});
    return Ok(r.get()) && PQntuples(r.get()) == 1;
  }

  bool IsFolder(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    PGconn* c = Get(path, rel);
    // A yes or no only: a failed connection or query also reads as "not a folder". Callers that
    // need the reason use Folder.
    return c && FolderLocked(c, rel);
  }

  Result List(const std::string& folder, std::vector<Entry>& out) override {
    out.clear();
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(folder, rel, &why);
    if (!c) return why;
    if (const Result f = Folder(c, rel); f != Result::Ok) return f;
    // For folder "a/b" the prefix is "a/b/": row "a/b/c" leaves "c" and is listed, while "a/b/c/d"
    // leaves "c/d", whose slash drops it. For the root the prefix is empty and top-level names
    // match. Comparing with left() rather than LIKE keeps '%' and '_' in names literal, and the
    // "C" collation sorts by bytes, whatever the database's own language order.
    const std::string prefix = Below(rel);
    Res r = Exec(c,
                 "SELECT substr(path, length($1) + 1), kind FROM orv_entry"
                 " WHERE left(path, length($1)) = $1 AND length(path) > length($1)"
                 " AND strpos(substr(path, length($1) + 1), '/') = 0 ORDER BY path COLLATE \"C\"",
                 {prefix}, true);
    if (!Ok(r.get())) return Why(c, r.get());
    // Only kind 'd' counts as a folder; plain files ('f') and record files ('r') are both listed
    // as files.
    for (int i = 0; i < PQntuples(r.get()); ++i)
      out.push_back({PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1)[0] == 'd'});
    return Result::Ok;
  }

  Result MakeFolder(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(path, rel, &why);
    if (!c) return why;
    size_t from = 0;
    // Makes the missing ancestors from the top down: for "a/b/c" the parts are "a", "a/b" and
    // "a/b/c", with from going 0, 2, 4 and then 6, past the length of 5. The root needs no pass.
    // There is no transaction around the loop, so a failure midway leaves the folders already
    // made.
    while (from <= rel.size() && !rel.empty()) {
      size_t to = rel.find('/', from);
      if (to == std::string::npos) to = rel.size();
      const std::string part = rel.substr(0, to);
      // A row already there is left alone whatever its kind, so two programs making the same
      // folder both succeed. The Folder check that follows finds out whether the name belongs to a
      // folder.
      Res r = Exec(c, "INSERT INTO orv_entry (path, kind) VALUES ($1, 'd') ON CONFLICT (path) DO NOTHING", {part});
      if (!Ok(r.get())) return Why(c, r.get());
      if (const Result f = Folder(c, part); f != Result::Ok)
        return f == Result::NotFound ? Result::Exists : f;  // a file of that name
      from = to + 1;
    }
    return Result::Ok;
  }

  Result ReadFile(const std::string& path, std::string& bytes) override {
    bytes.clear();
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(path, rel, &why);
    if (!c) return why;
    Res r = Exec(c, "SELECT data, kind FROM orv_entry WHERE path = $1", {rel});
    if (!Ok(r.get())) return Why(c, r.get());
    if (PQntuples(r.get()) != 1) return Result::NotFound;
    // A row that is there but is a folder or a record file is not readable as bytes: a record
    // file's content is in its own table, not in data.
    if (PQgetvalue(r.get(), 0, 1)[0] != 'f') return Result::NotPlain;
    bytes = Bytes(r.get(), 0, 0);
    return Result::Ok;
  }

  // The mode is ignored, as rows have no file permissions. The parent folder must exist already;
  // it is not made here.
  Result WriteFile(const std::string& path, const std::string& bytes, unsigned) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(path, rel, &why);
    if (!c) return why;
    if (rel.empty()) return Result::Exists;
    if (const Result f = Folder(c, ParentRel(rel)); f != Result::Ok) return f;
    // One statement: readers see the old bytes or the new ones.
    Res r = Exec(c,
                 "INSERT INTO orv_entry (path, kind, data) VALUES ($1, 'f', $2) ON CONFLICT (path)"
                 " DO UPDATE SET data = excluded.data WHERE orv_entry.kind = 'f' RETURNING id",
                 {rel, bytes});
    if (!Ok(r.get())) return Why(c, r.get());
    // RETURNING gives one row for an insert or an overwrite. When the name belongs to a folder or
    // a record file, the WHERE stops the update, no row comes back, and the caller gets Exists
    // with nothing changed.
    return PQntuples(r.get()) == 1 ? Result::Ok : Result::Exists;
  }

  Result Rename(const std::string& from, const std::string& to, bool replace) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel, relTo, rootFrom, rootTo;
    Result why;
    PGconn* c = Get(from, rel, &why);
    if (!c) return why;
    // Get has opened only from's root, and one connection can't move rows to another, so both
    // paths must share a root. The root itself can be neither moved nor used as the new name.
    if (!Split(from, rootFrom, rel) || !Split(to, rootTo, relTo) || rootFrom != rootTo || rel.empty() || relTo.empty())
      return Result::Failed;
    if (const Result f = Folder(c, ParentRel(relTo)); f != Result::Ok) return f;
    if (!Transaction(c, "BEGIN")) return Why(c, nullptr);
    Result res = RenameIn(c, rel, relTo, replace);
    // A failed COMMIT turns Ok into an error, since the change did not last. A failed ROLLBACK
    // does not replace the reason already in res.
    if (!Transaction(c, res == Result::Ok ? "COMMIT" : "ROLLBACK") && res == Result::Ok) res = Why(c, nullptr);
    return res;
  }

  Result Remove(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(path, rel, &why);
    if (!c) return why;
    // The root has no row to delete and is refused before a transaction opens.
    if (rel.empty()) return Result::Failed;
    if (!Transaction(c, "BEGIN")) return Why(c, nullptr);
    Result res = RemoveIn(c, rel);
    if (!Transaction(c, res == Result::Ok ? "COMMIT" : "ROLLBACK") && res == Result::Ok) res = Why(c, nullptr);
    return res;
  }

  Result RemoveAll(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(path, rel, &why);
    if (!c) return why;
    if (rel.empty()) return Result::Failed;
    // One transaction for the whole tree: if a single entry can't go, such as a record file open
    // elsewhere, the rollback brings back the rows and tables already removed.
    if (!Transaction(c, "BEGIN")) return Why(c, nullptr);
    Result res = Result::Ok;
    // Deepest first, so every folder is empty when its turn comes.
    Res r =
        Exec(c, "SELECT path FROM orv_entry WHERE path = $1 OR left(path, length($2)) = $2 ORDER BY length(path) DESC",
             {rel, Below(rel)}, true);
    if (!Ok(r.get())) res = Why(c, r.get());
    // The query includes the folder's own row, so no rows at all means that nothing by that name
    // exists.
    if (res == Result::Ok && PQntuples(r.get()) == 0) res = Result::NotFound;
    for (int i = 0; res == Result::Ok && i < PQntuples(r.get()); ++i) res = RemoveIn(c, PQgetvalue(r.get(), i, 0));
    if (!Transaction(c, res == Result::Ok ? "COMMIT" : "ROLLBACK") && res == Result::Ok) res = Why(c, nullptr);
    return res;
  }

  Result CopyFile(const std::string& from, const std::string& to) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel, relTo, rootFrom, rootTo;
    Result why;
    PGconn* c = Get(from, rel, &why);
    if (!c) return why;
    if (!Split(from, rootFrom, rel) || !Split(to, rootTo, relTo) || rootFrom != rootTo || rel.empty() || relTo.empty())
      return Result::Failed;
    // NotFound is the answer that lets the copy go on: it means "no folder here", either a file or
    // no row. The SELECT inside the transaction then tells those two apart. A folder gives
    // NotPlain, and a server error is passed on as it is.
    if (const Result f = Folder(c, rel); f != Result::NotFound) return f == Result::Ok ? Result::NotPlain : f;
    if (const Result f = Folder(c, ParentRel(relTo)); f != Result::Ok) return f;
    if (!Transaction(c, "BEGIN")) return Why(c, nullptr);
    Res r = Exec(c, "SELECT 1 FROM orv_entry WHERE path = $1", {rel});
    // CopyIn copies plain and record files alike, and refuses a target name that is taken.
    Result res = !Ok(r.get()) ? Why(c, r.get()) : PQntuples(r.get()) == 1 ? CopyIn(c, rel, relTo) : Result::NotFound;
    if (!Transaction(c, res == Result::Ok ? "COMMIT" : "ROLLBACK") && res == Result::Ok) res = Why(c, nullptr);
    return res;
  }

  // The connection of a copy within one data root, with the folders of
  // from and to below it; null (why in *why) when they are not of one root.
  PGconn* CopyEnds(const std::string& from, const std::string& to, std::string& rel, std::string& relTo, Result* why) {
    // The caller must hold mu_, as Get uses conns_, and must pass a why that is not null: Get
    // accepts null, but the mismatch branch below writes through it.
    PGconn* c = Get(from, rel, why);
    if (!c) return nullptr;
    std::string rootFrom, rootTo;
    // Only the target is refused when it is the root; from may be the root, with rel left empty.
    if (!Split(from, rootFrom, rel) || !Split(to, rootTo, relTo) || rootFrom != rootTo || relTo.empty()) {
      *why = Result::Failed;
      return nullptr;
    }
    return c;
  }

  Result CopyFolder(const std::string& from, const std::string& to) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel, relTo;
    Result why;
    PGconn* c = CopyEnds(from, to, rel, relTo, &why);
    if (!c) return why;
    if (const Result f = Folder(c, rel); f != Result::Ok) return f;
    // Only the target's parent must exist. The target itself must be free, which CopyIn checks
    // inside the transaction.
    if (const Result f = Folder(c, ParentRel(relTo)); f != Result::Ok) return f;
    if (!Transaction(c, "BEGIN")) return Why(c, nullptr);
    Result res = CopyIn(c, rel, relTo);
    if (!Transaction(c, res == Result::Ok ? "COMMIT" : "ROLLBACK") && res == Result::Ok) res = Why(c, nullptr);
    return res;
  }

  // One transaction of one snapshot: the files as the commits before it
  // left them, never one before and one after another's commit.
  Result CopyFiles(const std::string& from, const std::vector<std::string>& names, const std::string& to) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel, relTo;
    Result why;
    PGconn* c = CopyEnds(from, to, rel, relTo, &why);
    if (!c) return why;
    if (const Result f = Folder(c, rel); f != Result::Ok) return f;
    // Here the target folder must exist already, unlike in CopyFolder, which makes its target.
    if (const Result f = Folder(c, relTo); f != Result::Ok) return f;
    // The snapshot is taken by the first query after this BEGIN, so the kinds, rows and record
    // tables read in the loop are all of one moment. The two folder checks above run before it.
    if (!Transaction(c, "BEGIN ISOLATION LEVEL REPEATABLE READ")) return Why(c, nullptr);
    Result res = Result::Ok;
    // Stops at the first name that fails, and the rollback then takes back the copies made before
    // it: the caller gets all the names or none.
    for (size_t i = 0; i < names.size() && res == Result::Ok; ++i) {
      const std::string file = Below(rel) + names[i];
      Res r = Exec(c, "SELECT kind FROM orv_entry WHERE path = $1", {file});
      res = !Ok(r.get())                          ? Why(c, r.get())
            : PQntuples(r.get()) != 1             ? Result::NotFound
            : PQgetvalue(r.get(), 0, 0)[0] == 'd' ? Result::NotPlain
                                                  : CopyIn(c, file, Below(relTo) + names[i]);
    }
    if (!Transaction(c, res == Result::Ok ? "COMMIT" : "ROLLBACK") && res == Result::Ok) res = Why(c, nullptr);
    return res;
  }

  // Tables are made in the schema the sessions use: a role that may not
  // create there only reads and writes the data.
  Result MayCreate(const std::string& path) override {
    std::lock_guard<std::mutex> lock(mu_);
    std::string rel;
    Result why;
    PGconn* c = Get(path, rel, &why);
    if (!c) return why;
    Res r = Query(
        c, "SELECT current_schema() IS NOT NULL, coalesce(has_schema_privilege(current_schema(), 'CREATE'), false)");
    if (!Ok(r.get())) return Why(c, r.get());
    // Checked first because without a current schema the privilege is also reported false, through
    // coalesce, and the caller would be told OwnerOnly instead of NoSchema.
    if (PQgetvalue(r.get(), 0, 0)[0] != 't') return Result::NoSchema;
    return PQgetvalue(r.get(), 0, 1)[0] == 't' ? Result::Ok : Result::OwnerOnly;
  }

 private:
  // "a/b/c" gives "a/b", and a top-level "a" gives the empty path, which Folder takes as the root.
  static std::string ParentRel(const std::string& rel) {
    size_t slash = rel.rfind('/');
    return slash == std::string::npos ? "" : rel.substr(0, slash);
  }

  // Gives only success or failure, and the result is freed on return; that is why callers ask Why
  // with a null result.
  static bool Transaction(PGconn* c, const char* sql) {
    Res r = Query(c, sql);
    return Ok(r.get());
  }

  // Ok when rel is a folder, NotFound when it is not, or why the server
  // would not say (a right the role lacks is never taken for no folder).
  static Result Folder(PGconn* c, const std::string& rel) {
    if (rel.empty()) return Result::Ok;
    Res r = Exec(c, "SELECT 1 FROM orv_entry WHERE path = $1 AND kind = 'd'", {rel});
    if (!Ok(r.get())) return Why(c, r.get());
    // NotFound covers both a missing row and a file of that name. Callers that care must tell them
    // apart: MakeFolder can, having just made sure that a row exists.
    return PQntuples(r.get()) == 1 ? Result::Ok : Result::NotFound;
  }
  static bool FolderLocked(PGconn* c, const std::string& rel) { return Folder(c, rel) == Result::Ok; }

  // Why making or dropping a table failed: a role that may not is told it
  // is the owner's work.
  static Result TableWhy(PGconn* c, const PGresult* r) { return State(r) == "42501" ? Result::OwnerOnly : Why(c, r); }

  static Result RenameIn(PGconn* c, const std::string& rel, const std::string& relTo, bool replace) {
    // FOR UPDATE holds the row until the transaction ends, so another session can't rename or
    // delete it between this check and the UPDATE.
    Res r = Exec(c, "SELECT kind FROM orv_entry WHERE path = $1 FOR UPDATE", {rel}, true);
    if (!Ok(r.get())) return Why(c, r.get());
    if (PQntuples(r.get()) != 1) return Result::NotFound;
    const bool folder = PQgetvalue(r.get(), 0, 0)[0] == 'd';
    Res t = Exec(c, "SELECT kind FROM orv_entry WHERE path = $1", {relTo}, true);
    if (!Ok(t.get())) return Why(c, t.get());
    if (PQntuples(t.get()) == 1) {
      // Replacing is for files only: neither a folder being moved nor a folder in the way is
      // accepted. A record file in the way is replaced too, and RemoveIn drops its table; if it is
      // open elsewhere the answer is Denied and nothing moves.
      if (!replace || folder || PQgetvalue(t.get(), 0, 0)[0] == 'd') return Result::Exists;
      Result gone = RemoveIn(c, relTo);
      if (gone != Result::Ok) return gone;
    }
    // The row keeps its id, and a record file's table is named by that id, so a rename never
    // touches the table.
    Res u = Exec(c, "UPDATE orv_entry SET path = $2 WHERE path = $1", {rel, relTo});
    if (!Ok(u.get())) return Why(c, u.get());
    if (folder) {
      // Moves the paths below the folder. With "a/b" renamed to "x", the prefixes are "a/b/" and
      // "x/": for "a/b/c" the prefix is 4 long, substr from 5 gives "c", and the row becomes
      // "x/c".
      Res v = Exec(c,
                   "UPDATE orv_entry SET path = $2 || substr(path, length($1) + 1)"
                   " WHERE left(path, length($1)) = $1",
                   {Below(rel), Below(relTo)});
      if (!Ok(v.get())) return Why(c, v.get());
    }
    return Result::Ok;
  }

  // Needs an open transaction: the row lock and the advisory lock last until it ends, and a
  // rollback also undoes the DROP TABLE.
  static Result RemoveIn(PGconn* c, const std::string& rel) {
    Res r = Exec(c, "SELECT id, kind FROM orv_entry WHERE path = $1 FOR UPDATE", {rel});
    if (!Ok(r.get())) return Why(c, r.get());
    if (PQntuples(r.get()) != 1) return Result::NotFound;
    const int64_t id = Int64(r.get(), 0, 0);
    const char kind = PQgetvalue(r.get(), 0, 1)[0];
    if (kind == 'd') {
      Res e = Exec(c, "SELECT 1 FROM orv_entry WHERE left(path, length($1)) = $1 LIMIT 1", {Below(rel)});
      if (!Ok(e.get())) return Why(c, e.get());
      // A folder that still has entries is refused with Exists, the same answer the local root
      // gives for a folder that is not empty. RemoveAll avoids it by going deepest first.
      if (PQntuples(e.get()) > 0) return Result::Exists;
    }
    if (kind == 'r') {
      // Asks for the lock without waiting, so a record file in use gives an answer at once. The
      // one-argument form has its own key space on the server, apart from the two-key marks of
      // HoldOnServer, so an id can't clash with a folder's mark.
      Res lock = Exec(c, "SELECT pg_try_advisory_xact_lock($1)", {Int64Param(id)}, true);
      if (!Ok(lock.get())) return Why(c, lock.get());
      if (PQgetvalue(lock.get(), 0, 0)[0] != 't') return Result::Denied;  // open elsewhere
      Res d = Query(c, ("DROP TABLE IF EXISTS " + TableName(id)).c_str());
      if (!Ok(d.get())) return TableWhy(c, d.get());
    }
    Res d = Exec(c, "DELETE FROM orv_entry WHERE id = $1", {Int64Param(id)});
    return Ok(d.get()) ? Result::Ok : Why(c, d.get());
  }

  // Copies one entry, or a folder with everything below it, to a name that must be free. It needs
  // an open transaction, since a failure midway leaves rows and tables for the caller's rollback
  // to clear.
  static Result CopyIn(PGconn* c, const std::string& rel, const std::string& relTo) {
    Res t = Exec(c, "SELECT 1 FROM orv_entry WHERE path = $1", {relTo});
    if (!Ok(t.get())) return Why(c, t.get());
    if (PQntuples(t.get()) == 1) return Result::Exists;
    // Byte order puts a folder before its contents, as "a" is a prefix of "a/b", so parents are
    // inserted before their children.
    Res r = Exec(c,
                 "SELECT id, substr(path, length($1) + 1), kind, data, def FROM orv_entry"
                 " WHERE path = $2 OR left(path, length($1)) = $1 ORDER BY path COLLATE \"C\"",
                 {Below(rel), rel});
    if (!Ok(r.get())) return Why(c, r.get());
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      // The folder itself, then everything below it.
      const std::string sub = Bytes(r.get(), i, 1);
      // Copying "a" to "z": the row "a" leaves nothing after the prefix "a/" and becomes "z"
      // itself, while "a/b" leaves "b" and becomes "z/b".
      const std::string target = PQgetlength(r.get(), i, 1) == 0 ? relTo : Below(relTo) + sub;
      const std::string kind = Bytes(r.get(), i, 2);
      Res ins = Exec(c, "INSERT INTO orv_entry (path, kind, data, def) VALUES ($1, $2, $3, $4) RETURNING id",
                     {target, kind, Bytes(r.get(), i, 3), Bytes(r.get(), i, 4)});
      if (!Ok(ins.get())) return Why(c, ins.get());
      // The INSERT passes data and def as strings, which can't say NULL, so a column that was NULL
      // in the source is set back to NULL here and below.
      if (PQgetisnull(r.get(), i, 3)) Exec(c, "UPDATE orv_entry SET data = NULL WHERE path = $1", {target});
      if (PQgetisnull(r.get(), i, 4)) Exec(c, "UPDATE orv_entry SET def = NULL WHERE path = $1", {target});
      if (kind != "r") continue;
      // The copy's row has a new id, so its records go into a table of their own and the two files
      // share nothing afterwards.
      const std::string src = TableName(Int64(r.get(), i, 0)), dst = TableName(Int64(ins.get(), 0, 0));
      // The key columns from the catalog itself (its information_schema
      // view walks every column of the database).
      Res n = Exec(c,
                   "SELECT count(*) FROM pg_attribute WHERE attrelid = to_regclass($1) AND attname LIKE 'k%'"
                   " AND attnum > 0 AND NOT attisdropped",
                   {src}, true);
      if (!Ok(n.get())) return Why(c, n.get());
      // The number of columns whose names begin with 'k'; the new table is made with as many keys
      // as the source has.
      const size_t keys = size_t(std::stoul(PQgetvalue(n.get(), 0, 0)));
      // SELECT * pairs columns by position, so both tables must have the same columns in the same
      // order. Rows keep their ids, which does not advance the new table's sequence, so setval
      // does: with a highest id of 7 the next is 8, and an empty table starts at 1. The false
      // makes the given number itself the next one handed out.
      const std::string sql = CreateRecordTableSql(dst, keys) + "INSERT INTO " + dst + " SELECT * FROM " + src +
                              ";SELECT setval(pg_get_serial_sequence('" + dst +
                              "', 'id'), (SELECT coalesce(max(id), 0) + 1 FROM " + dst + "), false)";
      Res cp = Query(c, sql.c_str());
      if (!Ok(cp.get())) return TableWhy(c, cp.get());
    }
    return Result::Ok;
  }

  // The connection of path's root (made on first use) and the names below it.
  PGconn* Get(const std::string& path, std::string& rel, Result* why = nullptr) {
    // The first call after a fork, in the child. exchange clears the flag, so the inherited
    // connections are dropped once and those the child opens afterwards are kept.
    if (gForked.exchange(false)) {
      for (auto& [root, conn] : conns_) (void)conn.release();  // closing would end the parent's sessions
      conns_.clear();
    }
    std::string root;
    if (!Split(path, root, rel)) {
      if (why) *why = Result::Failed;
      return nullptr;
    }
    // A session the server ended, or closed here after a wait that
    // expired: a new one.
    auto it = conns_.find(root);
    if (it != conns_.end() && !Alive(it->second.get())) {
      conns_.erase(it);
      it = conns_.end();
    }
    if (it == conns_.end()) {
      Result w;
      // Connects with mu_ held, so other calls on the server root wait meanwhile, even those for
      // another root.
      Conn c = Connect(root, w);
      if (!c) {
        if (why) *why = w;
        return nullptr;
      }
      it = conns_.emplace(root, std::move(c)).first;
    }
    // conns_ still owns the connection. Use it only while mu_ is held: a later Get may find it
    // dead and erase it.
    return it->second.get();
  }

  // Guards conns_ and the use of its connections, as a libpq connection must not be used by two
  // threads at once.
  std::mutex mu_;
  std::map<std::string, Conn> conns_;
};

}  // namespace

namespace {
// The class of the folders' marks among the server's advisory locks; the
// other half of a mark is the hash of the folder's path below the root.
constexpr const char* kMarkClass = "20306";

// This program as another one names it: "name su computer (processo pid)",
// printable ASCII, within the server's 63 bytes of an application name.
std::string ThisProgram() {
  std::string name, host;
  std::getline(std::ifstream("/proc/self/comm"), name);
  // Zeroed, and gethostname is given one byte less, so the name ends in a null even when it is
  // cut.
  char h[256] = {};
  if (::gethostname(h, sizeof h - 1) == 0) host = h;
  auto plain = [](std::string s) {
    // Bytes above 0x7e go on either kind of char: where char is signed, those from 0x80 up are
    // negative and fall under the first test.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c < 0x20 || c > 0x7e; }), s.end());
    return s;
  };
  name = plain(name);
  // The cut keeps the whole within 63 bytes. Linux gives at most 15 bytes in comm, so the longest
  // is 15 + 4 for " su " + 24 + 11 for " (processo " + 7 digits + 1 = 62.
  host = plain(host).substr(0, 24);
  return (name.empty() ? std::string("un programma") : name) + (host.empty() ? "" : " su " + host) + " (processo " +
         std::to_string(::getpid()) + ")";
}
}  // namespace

// Returns the mark as an object to keep: when the last copy goes, the session closes and the
// server frees the mark. It doesn't wait for a mark that is taken; why is then Exists.
std::shared_ptr<void> HoldOnServer(const std::string& folder, Result& why) {
  why = Result::Failed;
  std::string root, rel;
  if (!Split(folder, root, rel)) return nullptr;
  // A session of its own: the mark lasts as long as it, whatever the
  // program's other sessions go through.
  Conn c = Connect(root, why);
  if (!c) return nullptr;
  // Names the session for its whole life, not just one transaction; this is the text
  // HolderOnServer later reads back to say who holds the folder.
  Res named = Exec(c.get(), "SELECT set_config('application_name', $1, false)", {ThisProgram()}, true);
  Res r = Exec(c.get(), (std::string("SELECT pg_try_advisory_lock(") + kMarkClass + ", hashtext($1))").c_str(), {rel},
               true);
  if (!Ok(named.get()) || !Ok(r.get()) || PQntuples(r.get()) != 1) {
    why = Why(c.get(), r.get());
    // When only the naming failed, the lock query's own result may show no error, and a null
    // return must never come with Ok.
    if (why == Result::Ok) why = Result::Failed;
    return nullptr;
  }
  if (PQgetvalue(r.get(), 0, 0)[0] != 't') {
    why = Result::Exists;
    return nullptr;
  }
  why = Result::Ok;
  // The session passes from c to the shared pointer, whose deleter closes it. As a void pointer it
  // can be held by code that knows nothing of libpq.
  return std::shared_ptr<void>(c.release(), [](void* s) { ConnCloser()(static_cast<PGconn*>(s)); });
}

// Gives the name its holder set in HoldOnServer. An empty answer means either that nobody holds
// the folder or that the server could not be asked.
std::string HolderOnServer(const std::string& folder) {
  std::string root, rel;
  Result why;
  if (!Split(folder, root, rel)) return {};
  Conn c = Connect(root, why);
  if (!c) return {};
  // Finds the mark as the server lists it: objsubid 2 is the two-key form, classid the class and
  // objid the hash. hashtext is signed and objid is not, so the cast to oid is needed: -1 becomes
  // 4294967295. pg_locks covers all the server's databases, hence the filter on the current one.
  Res r = Exec(c.get(),
               (std::string("SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid"
                            " WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2"
                            " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
                            " AND l.classid = ") +
                kMarkClass + " AND l.objid = hashtext($1)::oid LIMIT 1")
                   .c_str(),
               {rel}, true);
  return Ok(r.get()) && PQntuples(r.get()) == 1 ? std::string(PQgetvalue(r.get(), 0, 0)) : std::string();
}

DataRoot& ServerRoot() {
  static Server* server = [] {
    // Registered once, with the one Server. The handler only sets a flag, as little else may be
    // done in a child just after a fork; the next Get does the clearing.
    pthread_atfork(nullptr, nullptr, [] { gForked.store(true); });
    return new Server;  // connections live as long as the process
  }();
  return *server;
}

}  // namespace dataroot
