// The data-root interface on both kinds of root: folders, plain files,
// rename, remove and copy of a folder with its record files, folder marks.
#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "PgServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

using namespace bt;
using dataroot::Result;

namespace {

class DataRootTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    dir.Init(GetParam());
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
  }
  void TearDown() override { BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0); }
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<dataroot::Entry> entries;
    EXPECT_EQ(dataroot::List(folder, entries), Result::Ok) << folder;
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name + (e.folder ? "/" : ""));
    return out;
  }
  TestRoot dir;
};
INSTANTIATE_TEST_SUITE_P(Roots, DataRootTest, ::testing::Values(Backend::Local, Backend::Server), BackendName);

TEST_P(DataRootTest, FoldersAndPlainFiles) {
  const std::string year = dir / "ALFA/2024";
  ASSERT_EQ(dataroot::MakeFolder(year), Result::Ok);
  EXPECT_EQ(dataroot::MakeFolder(year), Result::Ok) << "already there";
  EXPECT_TRUE(dataroot::IsFolder(dir / "ALFA"));
  // Bytes as they are, accented Windows-1252 text and a NUL among them.
  const std::string text = std::string("Citt\xE0 Caff\xE8 \x80\n", 15) + std::string(1, '\0') + "fine";
  ASSERT_EQ(dataroot::WriteFile(dir / "Utenti.ini", text), Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(dir / "ALFA/Logo.bmp", "BM"), Result::Ok);
  std::string back;
  ASSERT_EQ(dataroot::ReadFile(dir / "Utenti.ini", back), Result::Ok);
  EXPECT_EQ(back, text);
  ASSERT_EQ(dataroot::WriteFile(dir / "Utenti.ini", "nuovo"), Result::Ok);
  ASSERT_EQ(dataroot::ReadFile(dir / "Utenti.ini", back), Result::Ok);
  EXPECT_EQ(back, "nuovo");
  EXPECT_TRUE(dataroot::Exists(dir / "ALFA/Logo.bmp"));
  EXPECT_FALSE(dataroot::IsFolder(dir / "ALFA/Logo.bmp"));
  EXPECT_FALSE(dataroot::Exists(dir / "BETA"));
  // A record file is an entry of its folder too.
  File f(dir / "ALFA/2024/Ana_Art.Btr");
  Def d(16, 1);
  d.Seg(1, 4, I);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  EXPECT_EQ(Names(dir.root), (std::vector<std::string>{"ALFA/", "Utenti.ini"}));
  EXPECT_EQ(Names(dir / "ALFA"), (std::vector<std::string>{"2024/", "Logo.bmp"}));
  EXPECT_EQ(Names(year), (std::vector<std::string>{"Ana_Art.Btr"}));
  // Errors.
  EXPECT_EQ(dataroot::ReadFile(dir / "none.ini", back), Result::NotFound);
  EXPECT_EQ(dataroot::WriteFile(dir / "BETA/x.ini", "x"), Result::NotFound);
  std::vector<dataroot::Entry> entries;
  EXPECT_EQ(dataroot::List(dir / "BETA", entries), Result::NotFound);
  EXPECT_EQ(dataroot::Remove(dir / "ALFA"), Result::Exists) << "not empty";
  EXPECT_EQ(dataroot::Remove(dir / "ALFA/Logo.bmp"), Result::Ok);
  EXPECT_FALSE(dataroot::Exists(dir / "ALFA/Logo.bmp"));
  EXPECT_EQ(dataroot::Remove(dir / "ALFA/Logo.bmp"), Result::NotFound);
}

// A folder's mark, held by another process: this one cannot take it, is
// told who holds it and leaves the folder; once that process is killed the
// mark is gone with it and the folder can go.
TEST_P(DataRootTest, AFolderMarkLastsAsLongAsItsProcess) {
  const std::string folder = dir / "ALFA/2025.nuovo-0123456789abcdef";
  ASSERT_EQ(dataroot::MakeFolder(folder), Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(folder + "/Città.txt", "Caffè"), Result::Ok);
  int pronto[2];
  ASSERT_EQ(pipe(pronto), 0);
  const pid_t altro = fork();
  if (altro == 0) {
    const dataroot::FolderHold mark(folder);
    (void)!write(pronto[1], mark.Outcome() == Result::Ok ? "1" : "0", 1);
    for (;;) pause();
  }
  close(pronto[1]);
  char c = 0;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  close(pronto[0]);
  EXPECT_EQ(c, '1');
  EXPECT_EQ(dataroot::FolderHold(folder).Outcome(), Result::Exists);
  EXPECT_NE(dataroot::FolderHolder(folder).find("(processo " + std::to_string(altro) + ")"), std::string::npos)
      << dataroot::FolderHolder(folder);
  EXPECT_EQ(dataroot::RemoveUnheld(folder), Result::Exists);
  EXPECT_TRUE(dataroot::Exists(folder + "/Città.txt"));
  kill(altro, SIGKILL);
  ASSERT_EQ(waitpid(altro, nullptr, 0), altro);
  // Until the server has ended the killed process's session.
  while (!dataroot::FolderHolder(folder).empty()) std::this_thread::yield();
  EXPECT_EQ(dataroot::FolderHold(folder).Outcome(), Result::Ok);
  EXPECT_EQ(dataroot::RemoveUnheld(folder), Result::Ok);
  EXPECT_FALSE(dataroot::Exists(folder));
}

// Another process holding a record file is named from its open files when
// the system's table of locks, read while others lock and unlock, misses
// its line (here a table without it).
TEST(HeldByTest, AHolderMissingFromTheLockTableIsNamed) {
  TestRoot dir;
  dir.Init(Backend::Local);
  const std::string path = dir / "Caffè.Btr";
  File f(path);
  Def d(16, 1);
  d.Seg(1, 4, I);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  int pronto[2];
  ASSERT_EQ(pipe(pronto), 0);
  const pid_t altro = fork();
  if (altro == 0) {
    File held(path);
    (void)!write(pronto[1], held.Open() == B_NO_ERROR ? "1" : "0", 1);
    for (;;) pause();
  }
  close(pronto[1]);
  char c = 0;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  close(pronto[0]);
  EXPECT_EQ(c, '1');
  EXPECT_EQ(f.Open(), B_FILE_LOCKED);
  const std::string nome = "(processo " + std::to_string(altro) + ")";
  EXPECT_NE(dataroot::HeldBy(path).find(nome), std::string::npos) << dataroot::HeldBy(path);
  ASSERT_EQ(dataroot::WriteFile(dir / "locks", "1: FLOCK  ADVISORY  WRITE 1 00:00:1 0 EOF\n"), Result::Ok);
  dataroot::SetLockTable((dir / "locks").c_str());
  EXPECT_NE(dataroot::HeldBy(path).find(nome), std::string::npos) << dataroot::HeldBy(path);
  dataroot::SetLockTable(nullptr);
  kill(altro, SIGKILL);
  ASSERT_EQ(waitpid(altro, nullptr, 0), altro);
  EXPECT_EQ(dataroot::HeldBy(path), "");
}

TEST_P(DataRootTest, RenameAndCopyKeepRecordFilesWhole) {
  const std::string year = dir / "ALFA/2024";
  ASSERT_EQ(dataroot::MakeFolder(year), Result::Ok);
  File f(year + "/Ana_Art.Btr");
  Def d(16, 1);
  d.Seg(1, 4, I);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  for (int32_t i = 1; i <= 3; ++i) {
    std::vector<uint8_t> r(16, 0);
    Put32(r, 0, i);
    PutS(r, 4, "Caff\xE8");
    ASSERT_EQ(f.Insert(r), B_NO_ERROR);
  }
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  ASSERT_EQ(dataroot::WriteFile(year + "/Note.txt", "note"), Result::Ok);
  // A new year from the old one.
  ASSERT_EQ(dataroot::CopyFolder(year, dir / "ALFA/2025"), Result::Ok);
  EXPECT_EQ(dataroot::CopyFolder(year, dir / "ALFA/2025"), Result::Exists);
  EXPECT_EQ(Names(dir / "ALFA/2025"), (std::vector<std::string>{"Ana_Art.Btr", "Note.txt"}));
  File copy(dir / "ALFA/2025/Ana_Art.Btr");
  ASSERT_EQ(copy.Open(), B_NO_ERROR);
  std::vector<uint8_t> r(16, 0);
  Put32(r, 0, 4);
  ASSERT_EQ(copy.Insert(r), B_NO_ERROR) << "the copy numbers its own rows";
  EXPECT_EQ(Get32(copy.Stat().data() + 6), 4);
  ASSERT_EQ(copy.Close(), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  EXPECT_EQ(Get32(f.Stat().data() + 6), 3) << "the original is untouched";
  ASSERT_EQ(f.Close(), B_NO_ERROR);
  // Rename a record file as an upgrade does; a target is replaced only on request.
  EXPECT_EQ(dataroot::Rename(year + "/Note.txt", year + "/Ana_Art.Btr"), Result::Exists);
  ASSERT_EQ(dataroot::Rename(year + "/Ana_Art.Btr", year + "/Ana_Art.Old"), Result::Ok);
  File moved(year + "/Ana_Art.Old");
  ASSERT_EQ(moved.Open(), B_NO_ERROR);
  EXPECT_EQ(Get32(moved.Stat().data() + 6), 3);
  ASSERT_EQ(moved.Close(), B_NO_ERROR);
  EXPECT_EQ(f.Open(), B_FILE_NOT_FOUND);
  ASSERT_EQ(dataroot::Rename(year + "/Note.txt", year + "/Ana_Art.Old", true), Result::Ok);
  std::string back;
  ASSERT_EQ(dataroot::ReadFile(year + "/Ana_Art.Old", back), Result::Ok);
  EXPECT_EQ(back, "note");
  EXPECT_EQ(moved.Open(), B_NOT_A_DATA_FILE);
}

}  // namespace

namespace {

// Every record of a file along each of its keys.
std::string Records(const std::string& path, int keys) {
  File f(path);
  if (f.Open() != B_NO_ERROR) return "not open";
  std::string out;
  std::vector<uint8_t> rec;
  for (int k = 0; k < keys; ++k) {
    for (int16_t st = f.Get(B_GET_FIRST, rec, int8_t(k)); st == B_NO_ERROR; st = f.Get(B_GET_NEXT, rec, int8_t(k)))
      out.append(reinterpret_cast<const char*>(rec.data()), rec.size()) += '|';
    out += '#';
  }
  f.Close();
  return out;
}

// Creates the file from d and stores the records make(1..n) gives.
template <class Make>
void Fill(File& f, Def& d, int32_t n, Make make) {
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(f.Insert(make(i)), B_NO_ERROR) << i;
  ASSERT_EQ(f.Close(), B_NO_ERROR);
}

// A copy between roots: a local one, one on the test server and a local
// one to copy back into.
class CopyDataRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local.Init(Backend::Local);
    server.Init(Backend::Server);
    if (!server.skip.empty()) PGTEST_SKIP(server.skip);
    back.Init(Backend::Local);
  }
  TestRoot local, server, back;
};

TEST_F(CopyDataRootTest, FoldersToServerAndBackRecordByRecord) {
  back.root += "/copia";
  ASSERT_EQ(dataroot::MakeFolder(local / "ALFA/2024"), Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(local / "Utenti.ini", "[Utenti]\nCitt\xE0=\x80\n"), Result::Ok);
  // Key 0 the code; key 1 a name left out when blank: a record only key 0 has.
  File f(local / "ALFA/2024/Ana_Cli.Btr");
  Def d(40, 2, 0x0001);
  d.Seg(1, 4, I);
  d.Seg(5, 10, S, false, 0x0008);
  Fill(f, d, 50, [](int32_t i) {
    std::vector<uint8_t> r(20 + i % 20, 0);
    Put32(r, 0, i);
    if (i % 7) PutS(r, 4, "Caff\xE8" + std::to_string(i));
    return r;
  });
  const std::string want = Records(f.name, 2);

  std::string error;
  ASSERT_EQ(dataroot::CopyDataRoot(local.root, server.root, error), Result::Ok) << error;
  EXPECT_EQ(Records(server / "ALFA/2024/Ana_Cli.Btr", 2), want);
  EXPECT_EQ(dataroot::CopyDataRoot(local.root, server.root, error), Result::Exists) << "never over data";
  ASSERT_EQ(dataroot::CopyDataRoot(server.root, back.root, error), Result::Ok) << error;
  EXPECT_EQ(Records(back / "ALFA/2024/Ana_Cli.Btr", 2), want);
  std::string a, b;
  ASSERT_EQ(dataroot::ReadFile(local / "Utenti.ini", a), Result::Ok);
  ASSERT_EQ(dataroot::ReadFile(back / "Utenti.ini", b), Result::Ok);
  EXPECT_EQ(a, b);
  std::vector<dataroot::Entry> entries;
  ASSERT_EQ(dataroot::List(back.root, entries), Result::Ok);
  EXPECT_EQ(entries.size(), 2u);
}

// A copy in transactions of a few records each: every record of two files
// (some only along key 1, their key 0 left out) arrives whole, there and
// back; a write failing at any step leaves the target as it was found.
TEST_F(CopyDataRootTest, InBatchesWholeOrNothing) {
  btr::SetCopyBatch(4);
  ASSERT_EQ(dataroot::MakeFolder(local / "ALFA/2024"), Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(local / "Utenti.ini", "Citt\xE0 \x80"), Result::Ok);
  // Key 0 a name left out when blank, key 1 the code; variable length.
  File cli(local / "ALFA/2024/Ana_Cli.Btr");
  Def dc(30, 2, 0x0001);
  dc.Seg(5, 12, S, false, 0x0008);
  dc.Seg(1, 4, I);
  Fill(cli, dc, 23, [](int32_t i) {
    std::vector<uint8_t> r(18 + i % 9, 0);
    Put32(r, 0, i);
    if (i % 5) PutS(r, 4, "Caff\xE8 " + std::to_string(i));
    return r;
  });
  File mag(local / "ALFA/2024/Ana_Mag.Btr");
  Def dm(20, 1);
  dm.Seg(1, 4, I);
  Fill(mag, dm, 9, [](int32_t i) {
    std::vector<uint8_t> r(20, uint8_t(0x80 + i));
    Put32(r, 0, i * 7);
    return r;
  });
  const std::string wantCli = Records(cli.name, 2), wantMag = Records(mag.name, 1);
  auto same = [&](const std::string& root) {
    EXPECT_EQ(Records(dataroot::Join(root, "ALFA/2024/Ana_Cli.Btr"), 2), wantCli);
    EXPECT_EQ(Records(dataroot::Join(root, "ALFA/2024/Ana_Mag.Btr"), 1), wantMag);
    std::string ini;
    EXPECT_EQ(dataroot::ReadFile(dataroot::Join(root, "Utenti.ini"), ini), Result::Ok);
    EXPECT_EQ(ini, "Citt\xE0 \x80");
  };

  std::string error;
  const std::string there = server / "copia";
  btr::CountWrites();
  ASSERT_EQ(dataroot::CopyDataRoot(local.root, there, error), Result::Ok) << error;
  const int writes = btr::WritesCounted();
  EXPECT_EQ(writes, 32) << "each record written once";
  same(there);
  ASSERT_EQ(dataroot::CopyDataRoot(there, back.root, error), Result::Ok) << error;
  same(back.root);
  ASSERT_EQ(dataroot::RemoveAll(back.root), Result::Ok);

  // To the server into a folder not there yet, back into an empty one.
  ASSERT_EQ(dataroot::MakeFolder(back.root), Result::Ok);
  for (const auto& [from, to] : {std::pair{local.root, server / "parziale"}, std::pair{there, back.root}}) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(to + " write " + std::to_string(n));
      btr::FailWriteAt(n, B_IO_ERROR);
      EXPECT_EQ(dataroot::CopyDataRoot(from, to, error), Result::Failed);
      EXPECT_NE(error.find("Scrittura non riuscita (stato 2)"), std::string::npos) << error;
      std::vector<dataroot::Entry> left;
      if (to == back.root) {
        ASSERT_EQ(dataroot::List(to, left), Result::Ok);
        EXPECT_TRUE(left.empty());
      } else {
        EXPECT_FALSE(dataroot::Exists(to));
      }
    }
  }
  btr::CountWrites();
  btr::SetCopyBatch(0);
  same(local.root);
  same(there);
}

// Record 2 of a server file takes record 1's bytes from pos (1-based) for
// len, and its entry of key k, whose unique index goes: a key value twice,
// made behind the engine's back.
void Twice(const std::string& name, int k, int pos, int len) {
  std::string root, rel;
  ASSERT_TRUE(dataroot::pg::Split(name, root, rel));
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(root, why);
  ASSERT_TRUE(c);
  dataroot::pg::Res e = dataroot::pg::Exec(c.get(), "SELECT id FROM orv_entry WHERE path = $1", {rel});
  ASSERT_EQ(PQntuples(e.get()), 1);
  const std::string t = dataroot::pg::TableName(dataroot::pg::Int64(e.get(), 0, 0)), key = "k" + std::to_string(k);
  const std::string first = " WHERE id = (SELECT min(id) FROM " + t + ")";
  const std::string forge =
      "DROP INDEX " + t + "_" + key + "; UPDATE " + t + " SET rec = overlay(rec placing (SELECT substr(rec, " +
      std::to_string(pos) + ", " + std::to_string(len) + ") FROM " + t + first + ") from " + std::to_string(pos) +
      "), " + key + " = (SELECT " + key + " FROM " + t + first + ") WHERE id = (SELECT min(id) + 1 FROM " + t + ")";
  dataroot::pg::Res r = dataroot::pg::Query(c.get(), forge.c_str());
  ASSERT_TRUE(dataroot::pg::Ok(r.get())) << PQresultErrorMessage(r.get());
}

// A key value twice in the source (a table of the server changed behind
// the engine's back) is named by the copy's file, key and value, into
// either kind of root, and nothing of the copy stays; a server lost during
// a copy is said as such; what a copy cut off left is cleared only when
// asked, and never data that is not such a copy.
TEST_F(CopyDataRootTest, FailuresAreSaidInPlainWords) {
  const std::string src = server / "origine";
  ASSERT_EQ(dataroot::MakeFolder(src + "/ALFA"), Result::Ok);
  File f(src + "/ALFA/Ana_Cli.Btr");
  Def d(30, 2);
  d.Seg(1, 4, I);
  d.Seg(5, 12, S);
  Fill(f, d, 5, [](int32_t i) {
    std::vector<uint8_t> r(30, 0);
    Put32(r, 0, i);
    PutS(r, 4, "Caff\xE8 " + std::to_string(i));
    return r;
  });
  ASSERT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
  Twice(f.name, 1, 5, 12);  // record 2 takes record 1's name
  std::string error;
  for (const std::string& to : {server / "copia", local / "copia"}) {
    SCOPED_TRACE(to);
    EXPECT_EQ(dataroot::CopyDataRoot(src, to, error), Result::Failed);
    EXPECT_EQ(error, "Copia non riuscita: nel file\n" + to +
                         "/ALFA/Ana_Cli.Btr\nla chiave 1 con il valore \"Caff\xE8 1\" \xE8 di pi\xF9 record.");
    EXPECT_FALSE(dataroot::Exists(to));
  }

  // Keys read as a clerk reads them: a date as a date, whole numbers
  // without decimals, others with a decimal comma.
  const std::string date = server / "date", to = server / "chiavi";
  ASSERT_EQ(dataroot::MakeFolder(date), Result::Ok);
  File m(date + "/Mov_Con.Btr");
  Def dd(30, 1);
  dd.Seg(1, 8, F, true);  // date, number, line, amount
  dd.Seg(9, 8, F, true);
  dd.Seg(17, 2, I, true);
  dd.Seg(19, 8, F);
  Fill(m, dd, 2, [](int32_t i) {
    std::vector<uint8_t> r(30, 0);
    PutD(r, 0, 1735362000.0);  // 28/12/2024
    PutD(r, 8, 4600);
    Put16(r, 16, int16_t(9 + i));
    PutD(r, 18, 12.5 * i);
    return r;
  });
  ASSERT_EQ(BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0), B_NO_ERROR);
  Twice(m.name, 0, 1, 26);
  EXPECT_EQ(dataroot::CopyDataRoot(date, to, error), Result::Failed);
  EXPECT_EQ(error,
            "Copia non riuscita: nel file\n" + to +
                "/Mov_Con.Btr\nla chiave 0 con il valore \"28/12/2024 / 4600 / 10 / 12,5\" \xE8 di pi\xF9 record.");

  // Planned losses of the server at the first record written.
  const std::string good = local / "buona";
  ASSERT_EQ(dataroot::MakeFolder(good), Result::Ok);
  File g(good + "/Ana_Mag.Btr");
  Def dm(20, 1);
  dm.Seg(1, 4, I);
  Fill(g, dm, 3, [](int32_t i) {
    std::vector<uint8_t> r(20, 0);
    Put32(r, 0, i);
    return r;
  });
  btr::FailWriteAt(1, B_SERVER_UNREACHABLE);
  EXPECT_EQ(dataroot::CopyDataRoot(good, server / "persa", error), Result::Failed);
  btr::CountWrites();
  EXPECT_EQ(error,
            "Il server dei dati non risponde: la copia si \xE8 interrotta (" + server / "persa/Ana_Mag.Btr" + ").");
  // A server that does not answer at all: nothing of the copy is there,
  // and nothing is said to be.
  const std::string nowhere = "postgresql://orv@%2Fnonexistent-orv-socket:1/orvtest/copia";
  EXPECT_EQ(dataroot::CopyDataRoot(good, nowhere, error), Result::Unreachable);
  EXPECT_EQ(error, dataroot::Describe(Result::Unreachable, nowhere));

  // What a cut copy left (its marker) in either kind of root.
  for (const std::string& to : {server / "interrotta", local / "interrotta"}) {
    SCOPED_TRACE(to);
    ASSERT_EQ(dataroot::MakeFolder(to), Result::Ok);
    ASSERT_EQ(dataroot::WriteFile(dataroot::Join(to, "Utenti.ini"), "x"), Result::Ok);
    EXPECT_FALSE(dataroot::UnfinishedCopy(to));
    EXPECT_EQ(dataroot::CopyDataRoot(good, to, error), Result::Exists);
    EXPECT_EQ(error, "La destinazione deve essere vuota: " + to);
    EXPECT_EQ(dataroot::CopyDataRoot(good, to, error, true), Result::Exists) << "not a copy: never cleared";
    ASSERT_EQ(dataroot::WriteFile(dataroot::Join(to, "OrviaBtrv-copia-incompleta"), ""), Result::Ok);
    EXPECT_TRUE(dataroot::UnfinishedCopy(to));
    EXPECT_EQ(dataroot::CopyDataRoot(good, to, error), Result::Exists);
    EXPECT_EQ(error, "La destinazione contiene una copia interrotta, da eliminare prima di copiare di nuovo: " + to);
    ASSERT_EQ(dataroot::CopyDataRoot(good, to, error, true), Result::Ok) << error;
    EXPECT_FALSE(dataroot::UnfinishedCopy(to));
    std::vector<dataroot::Entry> entries;
    ASSERT_EQ(dataroot::List(to, entries), Result::Ok);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Ana_Mag.Btr");
    EXPECT_EQ(Records(dataroot::Join(to, "Ana_Mag.Btr"), 1), Records(g.name, 1));
  }
}

// A program killed with its files open leaves a journal beside each file
// it wrote: one copy takes them all back through the files' own opening
// (the records as last committed, in the source too), into either kind of
// root, and copies no journal. Killed with a transaction open, and killed
// in a commit of three files after the first.
TEST_F(CopyDataRootTest, JournalsAStoppedProgramLeftAreTakenBackInOneCopy) {
  const std::vector<std::string> nomi = {"ALFA/2024/AnaFat.Btr", "ALFA/2024/Ana_Cli.Btr", "ALFA/Tabelle.Btr"};
  ASSERT_EQ(dataroot::MakeFolder(local / "ALFA/2024"), Result::Ok);
  Def d(24, 1);
  d.Seg(1, 4, I);
  auto rec = [](int32_t i) {
    std::vector<uint8_t> r(24, 0);
    Put32(r, 0, i);
    PutS(r, 4, "Citt\xE0 " + std::to_string(i));
    return r;
  };
  std::vector<std::string> want;
  for (const auto& n : nomi) {
    File f(local / n);
    Fill(f, d, 3, rec);
    want.push_back(Records(f.name, 1));
  }
  auto journals = [&] {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(local.root))
      if (e.is_regular_file() && e.path().extension() != ".Btr") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const int stage : {0, 1}) {
    SCOPED_TRACE(stage ? "killed in the commit" : "killed in the transaction");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      btr::SetCommitHook([](int s) {
        if (s == 1) raise(SIGKILL);
      });
      std::vector<std::unique_ptr<File>> files;
      for (const auto& n : nomi) {
        files.push_back(std::make_unique<File>(local / n));
        if (files.back()->Open() != B_NO_ERROR) _exit(3);
      }
      BTRCALL(B_BEGIN_TRAN + B_CONCURRENT, nullptr, nullptr, nullptr, nullptr, 255, 0);
      for (auto& f : files)
        if (f->Insert(rec(9)) != B_NO_ERROR) _exit(4);
      if (stage == 0) raise(SIGKILL);
      BTRCALL(B_END_TRAN, nullptr, nullptr, nullptr, nullptr, 255, 0);
      _exit(5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ASSERT_GE(journals().size(), 3u) << ::testing::PrintToString(journals());
    for (const std::string& to :
         {server / ("copia" + std::to_string(stage)), back / ("copia" + std::to_string(stage))}) {
      SCOPED_TRACE(to);
      std::string error;
      ASSERT_EQ(dataroot::CopyDataRoot(local.root, to, error), Result::Ok) << error;
      for (size_t i = 0; i < nomi.size(); ++i) EXPECT_EQ(Records(dataroot::Join(to, nomi[i]), 1), want[i]) << nomi[i];
      std::vector<dataroot::Entry> entries;
      ASSERT_EQ(dataroot::List(dataroot::Join(to, "ALFA/2024"), entries), Result::Ok);
      EXPECT_EQ(entries.size(), 2u);
    }
    EXPECT_EQ(journals(), std::vector<std::string>{});
    for (size_t i = 0; i < nomi.size(); ++i) EXPECT_EQ(Records(local / nomi[i], 1), want[i]) << nomi[i];
  }
}

}  // namespace

TEST(DataRootDescribeTest, SaysWhatWentWrongInItalian) {
  EXPECT_EQ(dataroot::Describe(Result::Exists, "/dati/ROSSI"), "Esiste gi\xE0: /dati/ROSSI");
  EXPECT_EQ(dataroot::Describe(Result::NotFound, "/dati"), "Percorso non trovato: /dati");
  EXPECT_EQ(dataroot::Describe(Result::Ok, "/dati"), "");
}
