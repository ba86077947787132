// The data-root fixture. The company and year are created once per run and
// copied for each test: a closed data file is a plain file. Also the
// customers, suppliers and articles a test adds for its documents.
#include "DataFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Btrieve.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "PgTestServer.h"
#include "Cp1252.h"
#include "FixtureRecords.h"
#include "Format.h"
#include "RecordsMagazzino.h"
#include "SmtpSecret.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<QTemporaryDir> gTemplate;

// Stores rec under key 0 = its number unless a record has that number.
template <typename R>
void Aggiungi(int pb, R rec) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int32_t numero = rec.Numero();
  std::memcpy(key, &numero, sizeof numero);
  R letto;
  if (gBtFile.GetEqualRec(&gPB[pb], &letto, key, 0, nullptr, BtSilenzio::Tace) == 0) return;
  EXPECT_EQ(gBtFile.InsertRec(&gPB[pb], &rec, nullptr, BtSilenzio::Tace), 0)
      << "record " << numero << " of file " << pb;
}

std::string TemplateRoot() {
  if (!gTemplate) {
    gTemplate = std::make_unique<QTemporaryDir>();
    std::string root = gTemplate->path().toStdString() + "/dati";
    if (CreaAziendaEsercizio(root, "ALFA", "2024") != 1) return std::string();
  }
  return gTemplate->path().toStdString() + "/dati";
}

// The same company copied once to a folder of the test server with the
// program's own routine; each test's company is copied from that folder.
std::string ServerTemplate(const std::string& source, std::string& error) {
  static std::string root;
  if (root.empty()) {
    const std::string fresh = pgtest::FreshRoot(&error);
    if (fresh.empty()) return std::string();
    if (dataroot::CopyDataRoot(source, fresh, error) != dataroot::Result::Ok) return std::string();
    root = fresh;
  }
  return root;
}

// The company the tests of this program take in turn on the test server:
// copied from the template once, and after each test put back as the copy
// left it (the record files a test changed filled again from the
// template, a file it removed or made anew copied again, the files and
// folders it added removed, the plain files it wrote given their bytes
// back), or removed, to be copied anew, when the test changed more (a
// folder, a table's columns, indexes, triggers, owner or rights). Making
// every table with its indexes for each test and dropping it after was
// most of the test server's work, and each test's new tables had every
// statement prepared and planned again. Like the template, it stays on
// the server until the server stops.
namespace reuse {
namespace pg = dataroot::pg;

struct Entry {
  char kind = 0;
  std::string id, data, def;  // data and def as digests
  bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;  // by path below the company's folder

// A record file's table, its rows with its next row number, and its
// columns, indexes, triggers, owner and rights.
struct Print {
  std::string table, rows, def;
  bool operator==(const Print&) const = default;
};
using Prints = std::map<std::string, Print>;  // by path below the company's folder

struct Kept {
  std::string folder;  // the company's folder ("" when none is kept)
  Listing listing;     // as copied
  Prints prints;
};
Kept gKept;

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
// once); results in text.
pg::Res Ask(const std::string& name, const std::string& sql, const std::vector<std::string>& params = {}) {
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
  if (!PQsendQueryPrepared(c, name.c_str(), int(params.size()), values.data(), nullptr, nullptr, 0)) return nullptr;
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

// The prints of the listing's record files but those of skip, in two
// statements (each prepared once for a set of tables).
bool Take(const Listing& listing, const std::set<std::string>& skip, Prints& out) {
  static std::map<std::string, std::string> names;  // of the statements, by their text
  out.clear();
  std::string rows, tables;
  for (const auto& [path, e] : listing) {
    if (e.kind != 'r' || skip.count(path)) continue;
    const std::string t = pg::TableName(std::stoll(e.id));
    rows += std::string(out.empty() ? "" : " UNION ALL ") + "SELECT '" + t + "', md5(string_agg(x::text, ','" +
            " ORDER BY x.id)) || ':' || coalesce(pg_sequence_last_value(pg_get_serial_sequence('" + t +
            "', 'id')::regclass)::text, '-') FROM " + t + " x";
    tables += (tables.empty() ? "{" : ",") + t;
    out[path].table = t;
  }
  if (out.empty()) return true;
  std::map<std::string, Print*> by;
  for (auto& [path, p] : out) by[p.table] = &p;
  std::string& name = names[rows];
  if (name.empty()) name = "orv_test_rows" + std::to_string(names.size());
  pg::Res r = Ask(name, rows);
  if (!pg::Ok(r.get()) || PQntuples(r.get()) != int(out.size())) return false;
  for (int i = 0; i < PQntuples(r.get()); ++i) by[PQgetvalue(r.get(), i, 0)]->rows = PQgetvalue(r.get(), i, 1);
  pg::Res d = Ask("orv_test_tables",
                  "SELECT c.relname, concat_ws('|', c.oid, c.relowner, c.relacl, c.relnatts,"
                  " (SELECT string_agg(a.attname || a.atttypid, ',' ORDER BY a.attnum) FROM pg_attribute a"
                  " WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped),"
                  " (SELECT string_agg(concat_ws(':', g.oid, g.tgname, g.tgenabled, g.tgtype, g.tgfoid,"
                  " md5(g.tgqual)), ',' ORDER BY g.oid) FROM pg_trigger g WHERE g.tgrelid = c.oid),"
                  " (SELECT string_agg(concat_ws(':', i.indexrelid, i.indkey, i.indisunique), ',' ORDER BY"
                  " i.indexrelid) FROM pg_index i WHERE i.indrelid = c.oid))"
                  " FROM pg_class c WHERE c.oid = ANY($1::regclass[])",
                  {tables + "}"});
  if (!pg::Ok(d.get()) || PQntuples(d.get()) != int(out.size())) return false;
  for (int i = 0; i < PQntuples(d.get()); ++i) by[PQgetvalue(d.get(), i, 0)]->def = PQgetvalue(d.get(), i, 1);
  return true;
}

// Takes the company copied to folder as the one to put back.
void Keep(std::string folder) {
  gKept = {};
  Kept k;
  k.folder = std::move(folder);
  if (List(k.folder, k.listing) && Take(k.listing, {}, k.prints)) gKept = std::move(k);
}

// Puts the kept company back as it was copied from the template at from;
// false when it cannot.
bool PutBack(const std::string& from) {
  static Listing source;
  Listing now;
  if ((source.empty() && !List(from, source)) || !List(gKept.folder, now)) return false;
  // What the test added, removed from the top down.
  std::vector<std::string> added;
  for (const auto& [path, e] : now)
    if (!gKept.listing.count(path) &&
        (added.empty() || path.compare(0, added.back().size() + 1, added.back() + "/") != 0))
      added.push_back(path);
  for (const auto& path : added)
    if (dataroot::RemoveAll(dataroot::Join(gKept.folder, path)) != dataroot::Result::Ok) return false;
  // A file gone or made anew is copied again; a folder so, the whole
  // company.
  std::vector<std::string> files;
  std::set<std::string> remade;
  for (const auto& [path, was] : gKept.listing) {
    auto it = now.find(path);
    const bool same =
        it != now.end() && it->second.kind == was.kind && it->second.id == was.id && it->second.def == was.def;
    if (!source.count(path) || (!same && (was.kind == 'd' || (it != now.end() && it->second.kind == 'd'))))
      return false;
    if (!same)
      remade.insert(path);
    else if (it->second.data != was.data)
      files.push_back(path);
  }
  for (const auto& path : remade) {
    const std::string at = dataroot::Join(gKept.folder, path);
    if ((now.count(path) && dataroot::RemoveAll(at) != dataroot::Result::Ok) ||
        dataroot::CopyFile(dataroot::Join(from, path), at) != dataroot::Result::Ok)
      return false;
  }
  Prints prints;
  if (!Take(gKept.listing, remade, prints)) return false;
  auto literal = [](const std::string& text) {
    std::string q = "'";
    for (char ch : text) q += ch == '\'' ? std::string("''") : std::string(1, ch);
    return q + "'";
  };
  std::string sql, ids;
  for (const auto& path : files)
    sql += "UPDATE orv_entry SET data = (SELECT data FROM orv_entry WHERE path = " + literal(Rel(from) + "/" + path) +
           ") WHERE path = " + literal(Rel(gKept.folder) + "/" + path) + ";";
  for (const auto& [path, p] : prints) {
    const Print& was = gKept.prints.at(path);
    if (p.def != was.def) return false;
    if (p.rows == was.rows) continue;
    sql += "DELETE FROM " + p.table + "; INSERT INTO " + p.table + " SELECT * FROM " +
           pg::TableName(std::stoll(source.at(path).id)) + "; SELECT setval(pg_get_serial_sequence('" + p.table +
           "', 'id'), (SELECT coalesce(max(id), 0) + 1 FROM " + p.table + "), false);";
    ids += (ids.empty() ? "" : ",") + ("(" + now.at(path).id + ", 1)");
  }
  // Written: every session counts it as a commit that wrote them.
  if (!ids.empty())
    sql += "INSERT INTO orv_change (id, n) VALUES " + ids + " ON CONFLICT (id) DO UPDATE SET n = orv_change.n + 1;";
  if (!sql.empty() && !Run("BEGIN;" + sql + "COMMIT")) {
    Run("ROLLBACK");
    return false;
  }
  if (!remade.empty()) {
    // The files copied again as they were copied the first time.
    const Prints before = gKept.prints;
    Keep(gKept.folder);
    if (gKept.folder.empty()) return false;
    for (const auto& [path, p] : before)
      if (!gKept.prints.count(path) || gKept.prints.at(path).rows != p.rows ||
          (!remade.count(path) && gKept.prints.at(path).def != p.def))
        return false;
    return true;
  }
  return sql.empty() || (Take(gKept.listing, {}, prints) && prints == gKept.prints);
}
}  // namespace reuse
}  // namespace

void DataFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  SetSecretStoreFolder(dir_.path().toStdString() + "/secrets");
  // Reports and work files go to the test's own folder, never the working one.
  savedTemp_ = gDirTemp;
  gDirTemp = dir_.path().toStdString() + "/tmp/";
  fs::create_directories(gDirTemp);
  std::string source = TemplateRoot();
  ASSERT_FALSE(source.empty()) << ::testing::PrintToString(box_.Texts());
  if (OnServer()) {
    std::string why;
    pgtest::Address(&why);
    if (pgtest::Address().empty()) PGTEST_SKIP(why);
    std::string error;
    const std::string company = ServerTemplate(source, error);
    ASSERT_FALSE(company.empty()) << "no company on the test server: " << error;
    if (reuse::gKept.folder.empty()) {
      const std::string root = pgtest::FreshRoot(&error);
      ASSERT_FALSE(root.empty()) << "no folder on the test server: " << error;
      // Into the fresh folder's place: the copy makes its target.
      ASSERT_EQ(dataroot::RemoveAll(root), dataroot::Result::Ok);
      ASSERT_EQ(dataroot::CopyFolder(company, root), dataroot::Result::Ok);
      reuse::Keep(root);
      server_ = root;
    } else {
      server_ = reuse::gKept.folder;
    }
  } else {
    fs::copy(source, Root(), fs::copy_options::recursive);
  }
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

bool DataFixture::OnServer() {
  const char* root = std::getenv("ORV_TEST_ROOT");
  return root && std::string(root) == "server";
}

void DataFixture::TearDown() {
  ChiudiTuttiIFile();
  SetSecretStoreFolder("");
  gDirTemp = savedTemp_;
  // The next test finds the company as copied, or the server keeps no
  // test's tables after it.
  if (!server_.empty()) {
    BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0);
    std::string error;
    if (server_ != reuse::gKept.folder || !reuse::PutBack(ServerTemplate(TemplateRoot(), error))) {
      reuse::gKept = {};
      EXPECT_EQ(dataroot::RemoveAll(server_), dataroot::Result::Ok) << server_;
    }
  }
}

void AggiungiAnagrafiche(std::initializer_list<int32_t> numeri, int16_t tipo) {
  for (int32_t n : numeri) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetTipo(tipo);
    r.SetCodice(win::Format("C%d", n));
    r.SetRagioneSociale(tipo == ANA_FORNITORE ? "Caffè Città fornitore S.p.A."_cp : "Caffè Città S.r.l."_cp);
    r.SetCitta("Forlì"_cp);
    Aggiungi(PB_PDC, r);
  }
}

void AggiungiArticoli(std::initializer_list<int32_t> numeri) {
  for (int32_t n : numeri) {
    RecArt_T a;
    a.SetNumero(n);
    a.SetCodice(win::Format("A%d", n));
    a.SetDescrizione("Caffè in grani €"_cp);
    Aggiungi(PB_MAG, a);
  }
}
