// Creation of a company and year, and the opening and closing of all its
// data files: folders, version check, the create question, the messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommonRecord.h"
#include "BtrTesting.h"
#include "CommonRoutines.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "FileSnapshot.h"
#include "FixtureRecords.h"
#include "MostraAvvisi.h"
#include "NomiRecord.h"
#include "PgTestServer.h"
#include "RecordsDocumenti.h"
#include "ZEFOrvFile.h"
#include "ZEFUtil.h"

namespace fs = std::filesystem;
using namespace win;

namespace {

TEST(DataFolders, FromTheDataSource) {
  SetDataFolders({"C:", "/srv/Dati", "ALFA", "2015"});
  EXPECT_EQ(gDirDati, "/srv/Dati");
  EXPECT_EQ(gDirAzienda, "/srv/Dati/ALFA");
  EXPECT_EQ(gDirEsercizio, "/srv/Dati/ALFA/2015");
  EXPECT_EQ(gCodiceAzienda, "ALFA");
  EXPECT_EQ(gEsercizio, 2015);
  EXPECT_EQ(DataFilePath(gDirEsercizio, "Orv_Tab"), "/srv/Dati/ALFA/2015/Orv_Tab.Btr");
  SetDataFolders({"SRV01", "Dati", "ALFA", "2015xx"});
  EXPECT_EQ(gDirDati, "SRV01/Dati");
  EXPECT_EQ(gEsercizio, 2015);
}

TEST(DataFiles, TableOfFiles) {
  EXPECT_EQ(kDataFiles[0].number, PB_TAB);
  EXPECT_STREQ(FindDataFile(PB_TXT)->description, "Archivio Testi per ordini/bolle/fatture");
  EXPECT_STREQ(FindDataFile(PB_FDV)->diskName, "FDV_INT");
  EXPECT_EQ(FindDataFile(PB_BDA)->recordLength, 1026);
  EXPECT_EQ(FindDataFile(PB_CMN)->folder, DataFolder::Root);
  EXPECT_EQ(FindDataFile(PB_PGM)->folder, DataFolder::Company);
  EXPECT_EQ(FindDataFile(31), nullptr);
  EXPECT_EQ(FindDataFile(PB_CFe), nullptr);
}

// A document and its line named as printed: the series before the number.
TEST(DataFiles, RecordsNamedAsClerksKnowThem) {
  const double data = gUtil.SecondsFromYMD(2024, 2, 1);
  tag_FDV f;
  f.SetData(data);
  f.SetNumero(1 * 10000000 + 2 * 100000 + 7);  // series "AB"
  EXPECT_EQ(NomeRecord(&gPB[PB_FDV], f.bytes, f.kSize), "la fattura di vendita n. AB 7 del 01/02/2024");
  tag_DFV r;
  r.SetData(data);
  r.SetNumero(12);
  r.SetRiga(3);
  EXPECT_EQ(NomeRecord(&gPB[PB_DBA], r.bytes, r.kSize), "la riga 3 della bolla di acquisto n. 12 del 01/02/2024");
  EXPECT_EQ(NomeRecord(&gPB[PB_TAB], r.bytes, r.kSize), "");
  // The counters a save takes, by their code.
  EXPECT_EQ(NomeRecord(&gPB[PB_TAB], "FNAB\0\0\0\0", 8), "il contatore delle fatture di vendita della serie AB");
  EXPECT_EQ(NomeRecord(&gPB[PB_TAB], "NBDV\0\0\0\0", 8), "il contatore delle bolle di vendita");
  EXPECT_EQ(NomeRecord(&gPB[PB_TAB], "PFXM\0\0\0\0", 8), "il progressivo di invio delle fatture elettroniche");
}

// On the test server each test finds the company as it was copied,
// whatever the test before it changed: in the same folder when it changed
// records, files and folders, in a new copy when it changed a table.
class ServerCompanyTest : public DataFixture {
 protected:
  void SetUp() override {
    setenv("ORV_TEST_ROOT", "server", 1);
    DataFixture::SetUp();
  }
  void TearDown() override {
    DataFixture::TearDown();
    unsetenv("ORV_TEST_ROOT");
  }
  // The end of a test and the start of the next one.
  void Next() {
    DataFixture::TearDown();
    DataFixture::SetUp();
    ChiudiTuttiIFile();
  }
};

TEST_F(ServerCompanyTest, TheNextTestFindsTheCompanyAsCopied) {
  ChiudiTuttiIFile();
  const FileSnapshot copied = FileSnapshot::Of(Root());
  const std::string root = Root();
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  AggiungiAnagrafiche({901, 902});
  AggiungiArticoli({7});
  const std::string gone = gPB[PB_FIL].FileName, remade = gPB[PB_MMA].FileName, other = gPB[PB_DFV].FileName;
  ChiudiTuttiIFile();
  ASSERT_EQ(dataroot::Remove(gone), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::Remove(remade), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::CopyFile(other, remade), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(dataroot::Join(Root(), "ALFA/Nota di Città.txt"), "Caffè €"), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::MakeFolder(dataroot::Join(Root(), "BETA/2025")), dataroot::Result::Ok);
  ASSERT_NE(copied.Diff(FileSnapshot::Of(Root())), "");
  Next();
  ASSERT_EQ(Root(), root);
  EXPECT_EQ(copied.Diff(FileSnapshot::Of(Root())), "");
  EXPECT_FALSE(dataroot::Exists(dataroot::Join(Root(), "BETA")));

  // A table's rights changed: a new copy.
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  ASSERT_TRUE(c);
  std::string at, rel;
  ASSERT_TRUE(dataroot::pg::Split(gone, at, rel));
  dataroot::pg::Res id = dataroot::pg::Exec(c.get(), "SELECT id FROM orv_entry WHERE path = $1", {rel}, true);
  ASSERT_TRUE(dataroot::pg::Ok(id.get()) && PQntuples(id.get()) == 1) << PQerrorMessage(c.get());
  const std::string grant = "GRANT SELECT ON orv_r" + std::string(PQgetvalue(id.get(), 0, 0)) + " TO PUBLIC";
  dataroot::pg::Res r = dataroot::pg::Query(c.get(), grant.c_str());
  ASSERT_TRUE(dataroot::pg::Ok(r.get())) << PQerrorMessage(c.get());
  Next();
  EXPECT_NE(Root(), root);
  EXPECT_EQ(copied.Diff(FileSnapshot::Of(Root())), "");
}

// A save the server refuses (a read-only server or transaction, its disk
// full, an I/O error of its disk: raised with the server's own state by a
// trigger on the tables file; the session lost in the middle) is said once,
// as what it is, naming the file and that nothing was saved; the transaction
// is rolled back whole and the data stay sound.
TEST_F(ServerCompanyTest, WhatTheServerRefusesAtASaveIsSaidOnceAndNothingIsWritten) {
  const FileSnapshot prima = FileSnapshot::Of(Root());
  std::string at, rel;
  ASSERT_TRUE(dataroot::pg::Split(gPB[PB_TAB].FileName, at, rel));
  auto admin = [](const std::string& sql) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
    if (!c) return std::string("no session");
    dataroot::pg::Res r = dataroot::pg::Exec(c.get(), sql.c_str(), {}, true);
    return dataroot::pg::Ok(r.get()) ? std::string(PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "")
                                     : std::string(PQresultErrorMessage(r.get()));
  };
  const std::string id = admin("SELECT id FROM orv_entry WHERE path = '" + rel + "'");
  ASSERT_FALSE(id.empty());
  const std::string table = "orv_r" + id, rifiuta = "orv_rifiuta_" + std::to_string(getpid());
  ASSERT_EQ(admin("CREATE OR REPLACE FUNCTION " + rifiuta +
                  "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'rifiutato' USING ERRCODE = "
                  "TG_ARGV[0]; END $$"),
            "");
  // A text, then the company's name: two files in one transaction.
  auto salva = [](const std::function<void()>& traIDue = {}) {
    tag_TXT testo;
    testo.SetCodice("T9");
    tag_TabD1 d1;
    EXPECT_TRUE(gCommonRecord.GetParametriAzienda(&d1));
    d1.SetRagioneSociale("Città Caffè €"_cp);
    CTransazione tran;
    EXPECT_TRUE(tran.Inizia());
    bool ok = gCommonRecord.PutRecordTesto(&testo) == 1;
    if (traIDue) traIDue();
    ok = ok && gCommonRecord.SetParametriAzienda(&d1) != 0;
    EXPECT_FALSE(tran.Chiudi(ok));
  };
  const std::string file = "il file\nTabelle della procedura\n";
  struct Caso {
    const char* state;
    std::string testo;
  };
  for (const Caso& c :
       {Caso{"25006", "Il server dei dati accetta soltanto letture (è un server di sola consultazione, o le sue "
                      "transazioni sono di sola lettura): " +
                          file +
                          "non è stato scritto.\nLe modifiche non sono state salvate: chiedere a chi amministra il "
                          "server dei dati di renderlo scrivibile, poi ripetere l'operazione."},
        Caso{"53100", "Il disco del server dei dati è pieno: " + file +
                          "non è stato scritto.\nLe modifiche non sono state salvate: chi amministra il server dei "
                          "dati deve liberare spazio sul suo disco, poi ripetere l'operazione."},
        Caso{"58030", "Il server dei dati ha dato un errore scrivendo " + file +
                          "(un errore del suo disco o del server stesso).\nLe modifiche non sono state salvate: "
                          "avvisare chi amministra il server dei dati, poi ripetere l'operazione."}}) {
    SCOPED_TRACE(c.state);
    ASSERT_EQ(admin("CREATE TRIGGER orv_rifiuto BEFORE INSERT OR UPDATE OR DELETE ON " + table +
                    " FOR EACH ROW EXECUTE FUNCTION " + rifiuta + "('" + c.state + "')"),
              "");
    box_.Clear();
    box_.Answer(IDOK);
    salva();
    ASSERT_EQ(admin("DROP TRIGGER orv_rifiuto ON " + table), "");
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.testo});
    EXPECT_DATA_SOUND();
  }
  // The session lost between the two writes (the second's locked read
  // meets it): the server rolls back what the first wrote.
  box_.Clear();
  box_.Answer(IDOK);
  salva([] { EXPECT_TRUE(pgtest::EndSessions(btr::ServerSessionPids())); });
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Il server dei dati non risponde: le modifiche al file\nArchivio Testi per "
                                     "ordini/bolle/fatture\nnon sono state salvate (il server annulla la transazione "
                                     "interrotta).\nControllare la rete, rileggere i dati e ripetere "
                                     "l'operazione."});
  EXPECT_DATA_SOUND();
  admin("DROP FUNCTION " + rifiuta);
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

// What the server holds below a data root, read with the server's own
// views: each entry's kind and bytes, and for a record file its rows with
// their ids, its next row number and its table's definition.
struct ServerEntry {
  std::string kind, data, rows, next, table;
  bool operator==(const ServerEntry&) const = default;
};
std::map<std::string, ServerEntry> ServerState(const std::string& root) {
  std::map<std::string, ServerEntry> out;
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  std::string at, rel;
  if (!c || !dataroot::pg::Split(root, at, rel)) return out;
  dataroot::pg::Res r = dataroot::pg::Exec(
      c.get(),
      "SELECT substr(e.path, length($1) + 1), e.kind, coalesce(md5(e.data), '') || '/' || coalesce(md5(e.def), ''),"
      " CASE WHEN e.kind = 'r' THEN query_to_xml('SELECT * FROM orv_r' || e.id || ' ORDER BY id', false, false, '')"
      "::text END,"
      " CASE WHEN e.kind = 'r' THEN query_to_xml('SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END"
      " FROM '"
      " || pg_get_serial_sequence('orv_r' || e.id, 'id'), false, false, '')::text END,"
      " CASE WHEN e.kind = 'r' THEN concat_ws('|', t.oid, t.relowner, t.relacl,"
      " (SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ',' ORDER BY a.attnum)"
      " FROM pg_attribute a WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT a.attisdropped),"
      " (SELECT string_agg(pg_get_indexdef(i.indexrelid), ';' ORDER BY i.indexrelid) FROM pg_index i"
      " WHERE i.indrelid = t.oid),"
      " (SELECT string_agg(pg_get_triggerdef(g.oid), ';' ORDER BY g.oid) FROM pg_trigger g WHERE g.tgrelid = t.oid))"
      " END"
      " FROM orv_entry e LEFT JOIN pg_class t ON t.oid = to_regclass('orv_r' || e.id)"
      " WHERE left(e.path, length($1)) = $1",
      {rel + "/"}, true);
  EXPECT_TRUE(dataroot::pg::Ok(r.get())) << PQerrorMessage(c.get());
  for (int i = 0; dataroot::pg::Ok(r.get()) && i < PQntuples(r.get()); ++i)
    out[PQgetvalue(r.get(), i, 0)] = {PQgetvalue(r.get(), i, 1), PQgetvalue(r.get(), i, 2), PQgetvalue(r.get(), i, 3),
                                      PQgetvalue(r.get(), i, 4), PQgetvalue(r.get(), i, 5)};
  return out;
}

// The paths whose entry differs, one a line; with sameTables false a
// record file may be in another table of the same definition.
std::string StateDiff(const std::map<std::string, ServerEntry>& was, const std::map<std::string, ServerEntry>& now,
                      bool sameTables) {
  std::string out;
  for (const auto& [path, e] : was) {
    auto it = now.find(path);
    if (it == now.end())
      out += "removed: " + path + "\n";
    else if (e.kind != it->second.kind || e.data != it->second.data || e.rows != it->second.rows)
      out += "changed: " + path + "\n";
    else if (e.next != it->second.next)
      out += "next row number: " + path + "\n";
    else if (sameTables && e.table != it->second.table)
      out += "table: " + path + "\n";
  }
  for (const auto& [path, e] : now)
    if (!was.count(path)) out += "added: " + path + "\n";
  return out;
}

// A snapshot of a server data root put back gives back what it held: the
// rows with their ids, each table's next row number (past the last row
// when the last was deleted or a row number was taken and not used) and
// the plain files, in the same tables when only records and files
// changed, in copies of them when a file was made anew or a folder went.
TEST_F(ServerCompanyTest, ARestoreGivesBackExactlyWhatWasSaved) {
  AggiungiAnagrafiche({901, 902, 903});
  const std::string names = gPB[PB_PDC].FileName, articles = gPB[PB_MAG].FileName, other = gPB[PB_DFV].FileName;
  const std::string gone = gPB[PB_FIL].FileName, remade = gPB[PB_MMA].FileName;
  ChiudiTuttiIFile();
  const std::string note = dataroot::Join(Root(), "ALFA/Nota di Città.txt");
  ASSERT_EQ(dataroot::WriteFile(note, "Caffè €"), dataroot::Result::Ok);
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  ASSERT_TRUE(c);
  auto table = [&](const std::string& file) {
    std::string at, rel;
    EXPECT_TRUE(dataroot::pg::Split(file, at, rel));
    dataroot::pg::Res id = dataroot::pg::Exec(c.get(), "SELECT id FROM orv_entry WHERE path = $1", {rel}, true);
    EXPECT_TRUE(dataroot::pg::Ok(id.get()) && PQntuples(id.get()) == 1) << PQerrorMessage(c.get());
    return "orv_r" + std::string(PQntuples(id.get()) == 1 ? PQgetvalue(id.get(), 0, 0) : "");
  };
  auto sql = [&](const std::string& text) {
    dataroot::pg::Res r = dataroot::pg::Query(c.get(), text.c_str());
    ASSERT_TRUE(dataroot::pg::Ok(r.get())) << text << ": " << PQerrorMessage(c.get());
  };
  // The next row number past the last row.
  sql("DELETE FROM " + table(names) + " WHERE id = (SELECT max(id) FROM " + table(names) + ")");
  const auto saved = ServerState(Root());
  ASSERT_FALSE(saved.empty());
  const FileSnapshot snapshot = FileSnapshot::Saved(Root());

  // Records added, changed and removed, a row number taken, a plain file
  // written, a file and a folder added.
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  AggiungiAnagrafiche({904});
  AggiungiArticoli({8});
  ChiudiTuttiIFile();
  sql("UPDATE " + table(articles) + " SET ver = ver + 1");
  sql("DELETE FROM " + table(names) + " WHERE id = (SELECT min(id) FROM " + table(names) + ")");
  sql("SELECT nextval(pg_get_serial_sequence('" + table(other) + "', 'id'))");
  ASSERT_EQ(dataroot::WriteFile(note, "Caffè €€"), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(dataroot::Join(Root(), "ALFA/Altra.txt"), "Città"), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::MakeFolder(dataroot::Join(Root(), "BETA/2025")), dataroot::Result::Ok);
  ASSERT_NE(StateDiff(saved, ServerState(Root()), false), "");
  ASSERT_TRUE(snapshot.Restore(Root()));
  EXPECT_EQ(StateDiff(saved, ServerState(Root()), true), "");
  EXPECT_EQ(snapshot.Diff(FileSnapshot::Of(Root())), "");

  // A record file removed and one made anew: copied again.
  ASSERT_EQ(dataroot::Remove(gone), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::Remove(remade), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::CopyFile(other, remade), dataroot::Result::Ok);
  sql("DELETE FROM " + table(names));
  ASSERT_TRUE(snapshot.Restore(Root()));
  auto now = ServerState(Root());
  EXPECT_EQ(StateDiff(saved, now, false), "");
  for (const std::string& file : {gone, remade}) {
    std::string at, rel, root;
    ASSERT_TRUE(dataroot::pg::Split(file, at, rel) && dataroot::pg::Split(Root(), at, root));
    now[rel.substr(root.size() + 1)].table = saved.at(rel.substr(root.size() + 1)).table;
  }
  EXPECT_EQ(StateDiff(saved, now, true), "");

  // A folder gone: the whole root copied anew, with the next row numbers.
  ASSERT_EQ(dataroot::RemoveAll(dataroot::Join(Root(), "ALFA/2024")), dataroot::Result::Ok);
  ASSERT_TRUE(snapshot.Restore(Root()));
  EXPECT_EQ(StateDiff(saved, ServerState(Root()), false), "");
  EXPECT_EQ(snapshot.Diff(FileSnapshot::Of(Root())), "");
}

// The sockets this process holds.
std::set<std::string> Sockets() {
  std::set<std::string> out;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string to = fs::read_symlink(fd.path(), ec).string();
    if (!ec && to.rfind("socket:", 0) == 0) out.insert(to);
  }
  return out;
}

// A workstation opening the company (a process of its own, as a clerk's)
// holds one session on the server: each file is opened by its name in the
// engine's session. A name the server keeps in another case (a company
// copied from elsewhere) is still found, and nothing is said.
TEST_F(ServerCompanyTest, AWorkstationOpensTheCompanyInOneSessionAndFindsANameInAnotherCase) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::set<std::string> before = Sockets();
    if (ApriTuttiIFile(Source(), 0) != 1) _exit(100);
    int opened = 0;
    for (const std::string& s : Sockets()) opened += before.count(s) ? 0 : 1;
    _exit(opened);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "sessions the workstation opened on the server (100: the company did not open)";

  ChiudiTuttiIFile();
  const std::string anno = dataroot::Join(dataroot::Join(Root(), "ALFA"), "2024");
  for (const auto& [from, to] : {std::pair{"Orv_Tab.Btr", "ORV_TAB.BTR"}, std::pair{"Mov_Con.Btr", "mov_con.btr"}})
    ASSERT_EQ(dataroot::Rename(dataroot::Join(anno, from), dataroot::Join(anno, to), false), dataroot::Result::Ok);
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(std::string(gPB[PB_TAB].FileName), dataroot::Join(anno, "ORV_TAB.BTR"));
  EXPECT_EQ(std::string(gPB[PB_MCO].FileName), dataroot::Join(anno, "mov_con.btr"));
  EXPECT_EQ(std::string(gPB[PB_PDC].FileName), dataroot::Join(anno, "Ana_PDC.Btr"));
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

class OpenDataFilesTest : public DataFixture {};

// A server that takes only reads (a standby; here a database of its own
// whose transactions are read-only by default, holding a copy of the
// company): said once at the opening, and a save refused once in the
// server's words naming the file, nothing written.
TEST_F(OpenDataFilesTest, AServerThatTakesOnlyReadsIsSaidAtTheOpeningAndOnceAtTheSave) {
  std::string why;
  if (pgtest::Address(&why).empty()) PGTEST_SKIP(why);
  ChiudiTuttiIFile();
  const std::string address = pgtest::Address();
  const std::string db = "orv_sola_lettura_" + std::to_string(getpid());
  auto admin = [address](const std::string& sql) {
    dataroot::Result esito;
    dataroot::pg::Conn c = dataroot::pg::Connect(address, esito);
    if (!c) return std::string("no session");
    dataroot::pg::Res r = dataroot::pg::Query(c.get(), sql.c_str());
    return dataroot::pg::Ok(r.get()) ? std::string() : std::string(PQresultErrorMessage(r.get()));
  };
  ASSERT_EQ(admin("CREATE DATABASE " + db), "");
  struct Elimina {
    std::function<void()> f;
    ~Elimina() { f(); }
  } elimina{[&] {
    ChiudiTuttiIFile();
    admin("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
  }};
  const std::string root = address.substr(0, address.rfind('/') + 1) + db;
  std::string error;
  ASSERT_EQ(dataroot::CopyDataRoot(Root(), root, error), dataroot::Result::Ok) << error;
  ASSERT_EQ(admin("ALTER DATABASE " + db + " SET default_transaction_read_only = on"), "");
  const FileSnapshot prima = FileSnapshot::Of(root);
  box_.Clear();
  box_.Answer(IDOK);
  ASSERT_EQ(ApriTuttiIFile(DataSource{"", root, "ALFA", "2024"}, 1), 1);
  EXPECT_TRUE(box_.Texts().empty());
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(SenzaDomande);
  AvvisaSolaLettura(avvisi);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "La ditta ALFA, esercizio 2024, si può consultare ma non modificare: il server dei dati "
                              "accetta soltanto letture (è un server di sola consultazione, o le sue transazioni sono "
                              "di sola lettura).\n\nNessuna modifica potrà essere salvata: chiedere a chi amministra "
                              "il server dei dati di renderlo scrivibile."});
  box_.Clear();
  box_.Answer(IDOK);
  tag_TabD1 d1;
  ASSERT_TRUE(gCommonRecord.GetParametriAzienda(&d1));
  d1.SetRagioneSociale("Città Caffè €"_cp);
  {
    CTransazione tran;
    ASSERT_TRUE(tran.Inizia());
    EXPECT_FALSE(tran.Chiudi(gCommonRecord.SetParametriAzienda(&d1) != 0));
  }
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Il server dei dati accetta soltanto letture (è un server di sola consultazione, o le "
                              "sue transazioni sono di sola lettura): il file\nTabelle della procedura\nnon è stato "
                              "scritto.\nLe modifiche non sono state salvate: chiedere a chi amministra il server dei "
                              "dati di renderlo scrivibile, poi ripetere l'operazione."});
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(root)), "");
}

TEST_F(OpenDataFilesTest, AllFilesOfTheYearOpenWithTheirRecordLengths) {
  for (const auto& f : kDataFiles) {
    SCOPED_TRACE(f.diskName);
    EXPECT_EQ(std::string(gPB[f.number].FileName), DataFilePath(FolderOf(f.folder), f.diskName));
    if (f.recordLength) {
      EXPECT_EQ(gPB[f.number].RecordLength(), f.recordLength);
    }
  }
  EXPECT_TRUE(fs::exists(Root() + "/Comuni.Btr"));
  EXPECT_TRUE(fs::exists(Root() + "/ALFA/CauIva.Btr"));
  EXPECT_TRUE(fs::exists(Root() + "/ALFA/2024/Orv_Tab.Btr"));
  EXPECT_EQ(gEsercizio, 2024);
  // The invoicing parameters were read (created blank) into their copy.
  EXPECT_EQ(gParametriFatturazione.CodiceTabella(), "F1  ");
  // The version record is current and the company record blank.
  int program = 0, database = 0;
  ASSERT_EQ(gOrvFile.GetDBVersion(&gPB[PB_TAB], &program, &database), 0);
  EXPECT_EQ(program, gVersioneProgramma);
  EXPECT_EQ(database, gVersioneDatabase);
  tag_TabD1 d1;
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
  EXPECT_EQ(d1.CodiceTabella(), "D  1");
  EXPECT_TRUE(IsNullField(d1.bytes + 4, 1020));

  // Closing releases every file: a record call now fails.
  EXPECT_EQ(ChiudiTuttiIFile(), 0);
  tag_CMN town;
  box_.Answer(IDOK);
  EXPECT_EQ(gCommonRecord.GetRecordComune(&town), 0);
  EXPECT_EQ(box_.shown.size(), 1u);
}

TEST_F(OpenDataFilesTest, ANewYearSharesTheCompanyAndRootFiles) {
  tag_BAN bank;
  bank.SetNumero(7);
  bank.SetDescrizione("Banca Sette");
  ASSERT_EQ(gCommonRecord.PutRecordBanca(&bank), 1);
  ChiudiTuttiIFile();
  ASSERT_EQ(CreaAziendaEsercizio(Root(), "ALFA", "2025"), 1);
  ASSERT_EQ(ApriTuttiIFile(Source("2025"), 1), 1);
  tag_BAN read;
  ASSERT_EQ(gCommonRecord.GetRecordBanca(&read, 0, 7), 1);
  EXPECT_EQ(read.Descrizione(), "Banca Sette");
  ChiudiTuttiIFile();
  // An existing year is never created again.
  box_.Answer(IDOK);
  EXPECT_EQ(CreaAziendaEsercizio(Root(), "ALFA", "2025"), 0);
  EXPECT_EQ(box_.Texts().back(), "L'esercizio 2025 dell'azienda ALFA esiste già.");
  box_.Answer(IDOK);
  box_.Answer(IDOK);
  EXPECT_EQ(CreaAziendaEsercizio(Root(), "../x", "2025"), 0);
  EXPECT_EQ(CreaAziendaEsercizio(Root(), "BETA", "25"), 0);
  EXPECT_FALSE(fs::exists(Root() + "/BETA"));
}

TEST_F(OpenDataFilesTest, MissingTablesFileIsReportedAndNeverCreated) {
  ChiudiTuttiIFile();
  box_.Answer(IDOK);
  EXPECT_EQ(ApriTuttiIFile(Source("2030"), 0), 0);
  const std::vector<std::string> report = {"File tabelle non trovato.\nControllare i seguenti dati:\nPercorso (" +
                                           Root() + ")\nCodice ditta (ALFA)\nEsercizio (2030)\n"};
  EXPECT_EQ(box_.Texts(), report);
  EXPECT_FALSE(fs::exists(Root() + "/ALFA/2030/Orv_Tab.Btr"));
  // With the version check the same one report: no version is read from a
  // file that did not open (an engine error with its numbers).
  box_.Clear();
  box_.Answer(IDOK);
  EXPECT_EQ(ApriTuttiIFile(Source("2030"), 1), 0);
  EXPECT_EQ(box_.Texts(), report);
}

TEST_F(OpenDataFilesTest, MissingDataFileIsOfferedForCreation) {
  ChiudiTuttiIFile();
  ASSERT_TRUE(fs::remove(Root() + "/Testi.Btr"));
  // The offer is asked of the caller's listener: here the program's boxes.
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  const std::string question = "Il file Archivio Testi per ordini/bolle/fatture non è stato trovato.\n"
                               "Lo vuoi creare nel percorso " +
                               Root() + " ?";
  box_.Answer(IDOK);  // the library's report of the missing file
  box_.Answer(IDNO);
  EXPECT_EQ(ApriTuttiIFile(Source(), 1, avvisi), 0);
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_NE(box_.shown[0].text.find("Archivio Testi per ordini/bolle/fatture"), std::string::npos);
  EXPECT_EQ(box_.shown[1].text, question);
  EXPECT_EQ(box_.shown[1].type, MB_YESNO | MB_ICONWARNING);
  EXPECT_FALSE(fs::exists(Root() + "/Testi.Btr"));
  ChiudiTuttiIFile();

  box_.Clear();
  box_.Answer(IDOK);
  box_.Answer(IDYES);
  EXPECT_EQ(ApriTuttiIFile(Source(), 1, avvisi), 1);
  EXPECT_EQ(box_.shown.size(), 2u);
  EXPECT_TRUE(fs::exists(Root() + "/Testi.Btr"));
  tag_TXT text;
  text.SetCodice("T1");
  EXPECT_EQ(gCommonRecord.PutRecordTesto(&text), 1);
}

TEST_F(OpenDataFilesTest, PreviousAndNextYearFiles) {
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore(MostraAvviso);
  box_.Answer(IDOK);
  box_.Answer(IDNO);
  EXPECT_EQ(OpenArticoliAnnoPrecedente(avvisi), 12);
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_EQ(box_.shown[1].text, "Il file Anagrafica Magazzino anno precedente non è stato trovato.\n"
                                "Lo vuoi creare nel percorso " +
                                    Root() + "/ALFA/2023 ?");
  ChiudiTuttiIFile();
  ASSERT_EQ(CreaAziendaEsercizio(Root(), "ALFA", "2025"), 1);
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_EQ(OpenAnagraficaAnnoSuccessivo(avvisi), 0);
  EXPECT_EQ(std::string(gPB[PB_PDC_SUCC].FileName), Root() + "/ALFA/2025/Ana_PDC.Btr");
}

TEST_F(OpenDataFilesTest, MemoryCheckAroundACommand) {
  int before = RegistraMemoria();
  ControllaMemoria(before);
  EXPECT_TRUE(box_.shown.empty());
  box_.Answer(IDOK);
  ControllaMemoria(before - 1);
  EXPECT_EQ(box_.Texts().back(), "Differenza tra blochi di memoria\nIniziali = " + std::to_string(before - 1) +
                                     "\nFinali = " + std::to_string(before));
}

}  // namespace
