// The writers of outside files: the export sink (all or nothing, a failure
// at each of its steps, an unwritable target), the CSV field writer read
// back by the RFC 4180 reader, and the fixed-record writer read back by
// the fixed-record checker; the readers themselves refuse broken files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "CsvReader.h"
#include "CsvWriter.h"
#include "Cp1252.h"
#include "ExportSink.h"
#include "FailFromCall.h"
#include "FixedRecordCheck.h"
#include "FixedRecordWriter.h"
#include "LibreOffice.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"

namespace {

std::string W(const char* utf8) { return win::Utf8ToCp1252(utf8); }

std::string ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return "<none>";
  return f.readAll().toStdString();
}

class ExportFilesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CExportSink::FailStepForTesting(0, 0);
    EXPECT_EQ(box_.unexpected, 0);
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  QTemporaryDir dir_;
  win::ScopedScriptedMessageBox box_;
};

// ---- Export sink ----

TEST_F(ExportFilesTest, SinkPutsTheFileInPlaceOnlyAtCommit) {
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("lista.csv")));
  EXPECT_TRUE(sink.Write(W("Città;€\r\n")));
  EXPECT_EQ(ReadAll(Path("lista.csv")), "<none>");
  ASSERT_TRUE(sink.Commit()) << sink.Error();
  EXPECT_EQ(ReadAll(Path("lista.csv")), W("Città;€\r\n"));
  EXPECT_EQ(Files(), QStringList{"lista.csv"});
  EXPECT_EQ(sink.Error(), "");

  // An interrupted export leaves the older file and no temporary file.
  {
    CExportSink again;
    ASSERT_TRUE(again.Open(Path("lista.csv")));
    again.Write("nuovo");
  }
  EXPECT_EQ(ReadAll(Path("lista.csv")), W("Città;€\r\n"));
  EXPECT_EQ(Files(), QStringList{"lista.csv"});
}

// A committed file whose purpose failed afterwards is taken out again; a
// sink that committed nothing leaves the older file under the name.
TEST_F(ExportFilesTest, SinkRetractsOnlyTheFileItCommitted) {
  {
    CExportSink sink;
    ASSERT_TRUE(sink.Open(Path("lista.csv")));
    sink.Write(W("Città\r\n"));
    ASSERT_TRUE(sink.Commit()) << sink.Error();
  }
  CExportSink interrotta;
  ASSERT_TRUE(interrotta.Open(Path("lista.csv")));
  interrotta.Write("nuovo");
  EXPECT_TRUE(interrotta.Retract());
  interrotta.Abandon();
  EXPECT_EQ(ReadAll(Path("lista.csv")), W("Città\r\n"));

  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("lista.csv")));
  sink.Write(W("Caffè €\r\n"));
  ASSERT_TRUE(sink.Commit()) << sink.Error();
  EXPECT_TRUE(sink.Retract());
  EXPECT_EQ(Files(), QStringList{});
  EXPECT_TRUE(sink.Retract());

  // A name that cannot be taken out is said so.
  ASSERT_TRUE(sink.Open(Path("cartella")));
  ASSERT_TRUE(sink.Commit()) << sink.Error();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("cartella"))));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("cartella"));
  EXPECT_FALSE(sink.Retract());
}

// Steps: 1 open, 2 and 3 the two writes, 4 the flush, 5 sync, 6 close,
// 7 rename (8, the folder's sync: below). Whichever fails, the chosen name keeps its older content, no
// temporary file stays and the error names the path.
TEST_F(ExportFilesTest, SinkFailingAtEachStepLeavesNoFileUnderTheName) {
  {
    QFile old(dir_.filePath("Città.cbs"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("vecchio");
  }
  for (int step = 1; step <= 7; ++step) {
    SCOPED_TRACE(step);
    CExportSink::FailStepForTesting(step, step == 7 ? EACCES : ENOSPC);
    CExportSink sink;
    bool ok = sink.Open(Path("Città.cbs"));
    ok = sink.Write("IB") && ok;
    ok = sink.Write("EF") && ok;
    ok = sink.Commit() && ok;
    EXPECT_FALSE(ok);
    MostraAvviso(sink.AvvisoErrore());
    ASSERT_EQ(box_.Texts().size(), 1u);
    EXPECT_EQ(box_.Texts()[0], "Impossibile scrivere il file " + Path("Città.cbs") + ":\n" +
                                   (step == 7 ? "accesso negato." : "il disco è pieno."));
    EXPECT_EQ(box_.shown[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
    box_.Clear();
    EXPECT_EQ(ReadAll(Path("Città.cbs")), "vecchio");
    EXPECT_EQ(Files(), QStringList{"Città.cbs"});
  }
  CExportSink::FailStepForTesting(0, 0);
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("Città.cbs")));
  sink.Write("IBEF");
  ASSERT_TRUE(sink.Commit());
  EXPECT_EQ(ReadAll(Path("Città.cbs")), "IBEF");
}

TEST_F(ExportFilesTest, SinkReportsAnUnwritableTarget) {
  {
    QFile file(dir_.filePath("cartella"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // a file where the folder should be
  }
  struct Case {
    std::string path, reason;
    int cause;
  } cases[] = {
      {Path("cartella/file.csv"), "il percorso non è una cartella.", 3},
      {Path("manca/file.csv"), "la cartella non esiste.", 2},
      {"", "la cartella non esiste.", 2},
  };
  for (const auto& c : cases) {
    CExportSink sink;
    EXPECT_FALSE(sink.Open(c.path)) << c.path;
    EXPECT_FALSE(sink.Write("x"));
    EXPECT_FALSE(sink.Commit());
    EXPECT_EQ(sink.Cause(), c.cause) << c.path;
    EXPECT_EQ(win::Cp1252ToUtf8(sink.Error()), "Impossibile scrivere il file " + c.path + ":\n" + c.reason);
  }
  // A folder under the chosen name: the rename is refused, nothing changes.
  QDir().mkpath(dir_.filePath("esiste"));
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("esiste")));
  sink.Write("x");
  EXPECT_FALSE(sink.Commit());
  EXPECT_EQ(win::Cp1252ToUtf8(sink.Error()),
            "Impossibile scrivere il file " + Path("esiste") + ":\nesiste già una cartella con questo nome.");
  EXPECT_EQ(Files(), QStringList{"cartella"});
}

// The folder's sync after the rename: a failure removes the new file, so
// nothing looks written that a power cut may take away.
TEST_F(ExportFilesTest, SinkFailingToSyncTheFolderLeavesNoFile) {
  CExportSink::FailStepForTesting(7, EIO);  // open, write, flush, sync, close, rename, the folder
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("Città.cbs")));
  sink.Write("IBEF");
  EXPECT_FALSE(sink.Commit());
  EXPECT_EQ(win::Cp1252ToUtf8(sink.Error()),
            "Impossibile scrivere il file " + Path("Città.cbs") + ":\nerrore di scrittura.");
  EXPECT_EQ(Files(), QStringList{});
}

// The folder's sync fails and so does every step after it, the removal of
// the new file included: the file stays, and the error names it.
TEST_F(ExportFilesTest, SinkNamesTheFileAFailedRemovalLeaves) {
  CExportSink::FailStepForTesting(7, EIO, true);
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("Città.cbs")));
  sink.Write("IBEF");
  EXPECT_FALSE(sink.Commit());
  CExportSink::FailStepForTesting(0, 0);
  EXPECT_EQ(win::Cp1252ToUtf8(sink.Error()), "Impossibile scrivere il file " + Path("Città.cbs") +
                                                 ":\nerrore di scrittura.\nIl file " + Path("Città.cbs") +
                                                 " potrebbe essere rimasto e non vale: cancellarlo.");
  EXPECT_EQ(sink.LeftBehind(), Path("Città.cbs"));
  EXPECT_EQ(Files(), QStringList{"Città.cbs"});
}

// A disk that keeps failing from each of the sink's calls on: the file is
// in place and whole, or the error says it was not written and names any
// file left behind; nothing else stays.
TEST_F(ExportFilesTest, SinkOnADiskThatKeepsFailingNamesWhatItLeaves) {
  const std::string target = Path("Città.cbs");
  int giri = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    ASSERT_LT(n, 100);
    const faulttest::FaultRound giro = faulttest::FailFromCall(n, dir_.path().toStdString(), [&] {
      CExportSink sink;
      const bool ok = sink.Open(target) && sink.Write(W("Caffè €")) && sink.Commit();
      return ok ? std::string("ok") : sink.Error();
    });
    if (!giro.started) GTEST_SKIP() << "no trace of system calls here";
    const std::string detto = win::Cp1252ToUtf8(giro.report);
    QStringList restano = Files();
    if (detto == "ok") {
      EXPECT_EQ(giro.failed, 0);
      EXPECT_EQ(ReadAll(target), W("Caffè €"));
      EXPECT_EQ(restano, QStringList{"Città.cbs"});
      break;
    }
    ++giri;
    EXPECT_EQ(detto.rfind("Impossibile scrivere il file " + target + ":\n", 0), 0u) << detto;
    for (const QString& f : restano)
      EXPECT_NE(
          detto.find("\nIl file " + Path(f.toUtf8().constData()) + " potrebbe essere rimasto e non vale: cancellarlo."),
          std::string::npos)
          << f.toStdString() << " left unnamed: " << detto;
    for (const QString& f : restano) QFile::remove(dir_.filePath(f));
  }
  EXPECT_GE(giri, 3) << "create, write and rename at least";
}

// A sink run by another process (another container or workstation on the
// same folder), stopped between Prepare and Commit, where the e-invoice
// stores its number, until told to commit ('c') or to end as if killed.
class SinkAltrove {
 public:
  SinkAltrove(const std::string& path, const std::string& bytes) {
    if (::pipe(avanti_) != 0 || ::pipe(pronto_) != 0) return;
    pid_ = fork();
    if (pid_ != 0) return;
    CExportSink sink;
    if (!sink.Open(path) || !sink.Write(bytes) || !sink.Prepare()) _exit(3);
    const std::string temp = sink.TempPath() + "\n";
    if (::write(pronto_[1], temp.data(), temp.size()) != ssize_t(temp.size())) _exit(4);
    char c = 0;
    if (::read(avanti_[0], &c, 1) != 1 || c != 'c') _exit(2);  // no Abandon: as killed
    _exit(sink.Commit() ? 0 : 1);
  }
  ~SinkAltrove() {
    if (pid_ > 0) Fine('k');
  }
  // The temporary file, once the other process holds it prepared.
  std::string Temp() {
    std::string t;
    char c;
    while (::read(pronto_[0], &c, 1) == 1 && c != '\n') t += c;
    return t;
  }
  // Lets it go on; its exit code (0: committed).
  int Fine(char come) {
    int status = -1;
    if (::write(avanti_[1], &come, 1) != 1 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int avanti_[2] = {-1, -1};
  int pronto_[2] = {-1, -1};
};

// A process id that no process has now.
QString PidFinito() {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  return QString::number(gone);
}

// Temporary files whose lock nobody holds (sinks killed midway) are swept
// by the next sink opened in that folder, whatever process id their name
// carries; other hidden files, links and names of another shape stay.
TEST_F(ExportFilesTest, SinkSweepsTheTemporaryFilesNobodyHolds) {
  const QString morto = PidFinito(), vivo = QString::number(getppid()), io = QString::number(getpid());
  const QStringList lasciati = {".Città.cbs." + morto + "-1.tmp",
                                ".lista.csv." + morto + "-17.tmp",
                                ".a." + vivo + "-2.tmp",
                                ".b." + io + "-3.tmp",
                                ".c." + morto + ".tmp",
                                ".d." + morto + "-x.tmp",
                                ".config",
                                "e." + morto + "-4.tmp"};
  for (const QString& n : lasciati) {
    QFile f(dir_.filePath(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
  }
  // A link under a swept name is left alone, and its target too.
  ASSERT_TRUE(QFile::link(dir_.filePath(".config"), dir_.filePath(".f." + morto + "-5.tmp")));
  // A sink of another process that ended midway: the system dropped its lock.
  SinkAltrove ucciso(Path("Caffè.csv"), W("Caffè;€\r\n"));
  const QString lasciato = QFileInfo(QString::fromStdString(ucciso.Temp())).fileName();
  ASSERT_FALSE(lasciato.isEmpty());
  ASSERT_EQ(ucciso.Fine('k'), 2);
  ASSERT_TRUE(Files().contains(lasciato));

  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("nuovo.csv")));
  sink.Write("x");
  ASSERT_TRUE(sink.Commit());
  QStringList attesi = {".c." + morto + ".tmp",  ".d." + morto + "-x.tmp", ".config",
                        "e." + morto + "-4.tmp", ".f." + morto + "-5.tmp", "nuovo.csv"};
  attesi.sort();
  QStringList ora = Files();
  ora.sort();
  EXPECT_EQ(ora.join(" | ").toStdString(), attesi.join(" | ").toStdString());
}

// The temporary file of a sink alive in another process stays through a
// sweep even when the process id in its name means nothing here (another
// PID namespace: here the name is given a finished process's id), and
// that sink then commits.
TEST_F(ExportFilesTest, SinkLeavesTheLiveTemporaryFileOfAnotherProcess) {
  SinkAltrove altro(Path("Città.xml"), W("<Città>€</Città>"));
  const std::string temp = altro.Temp();
  ASSERT_FALSE(temp.empty());
  const std::string straniero = Path(("Città.xml." + PidFinito() + "-1.tmp").toUtf8().constData());
  const std::string nascosto = dir_.path().toStdString() + "/." + straniero.substr(straniero.find_last_of('/') + 1);
  ASSERT_EQ(::rename(temp.c_str(), nascosto.c_str()), 0);
  {
    CExportSink sink;
    ASSERT_TRUE(sink.Open(Path("nuovo.csv")));
    sink.Write("x");
    ASSERT_TRUE(sink.Commit());
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(nascosto))) << "a live file swept";
  ASSERT_EQ(::rename(nascosto.c_str(), temp.c_str()), 0);
  EXPECT_EQ(altro.Fine('c'), 0);
  EXPECT_EQ(ReadAll(Path("Città.xml")), W("<Città>€</Città>"));
  QStringList ora = Files();
  ora.sort();
  EXPECT_EQ(ora, (QStringList{"Città.xml", "nuovo.csv"}));
}

// A durable run (ORV_TEST_DURABLE=1) passes its syncs on to the definition
// below the program's own: a fault injector preloaded there makes the
// sink's sync fail, and the sink says so.
TEST_F(ExportFilesTest, ADurableRunLetsAPreloadedInjectorFailTheSync) {
  if (qEnvironmentVariableIsSet("ORV_SYNC_FAULT_CHILD")) {
    CExportSink sink;
    ASSERT_TRUE(sink.Open(Path("lista.csv")));
    sink.Write("x");
    EXPECT_FALSE(sink.Commit());
    EXPECT_EQ(win::Cp1252ToUtf8(sink.Error()),
              "Impossibile scrivere il file " + Path("lista.csv") + ":\nerrore di scrittura.");
    EXPECT_EQ(Files(), QStringList{});
    return;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The loader splits LD_PRELOAD at spaces: the injector goes by its name,
  // found through the library path, so a build folder with a space works.
  const QFileInfo injector(QStringLiteral(ORV_SYNC_FAULT_LIB));
  const QString libs = env.value("LD_LIBRARY_PATH");
  env.insert("LD_LIBRARY_PATH", injector.absolutePath() + (libs.isEmpty() ? QString() : ":" + libs));
  env.insert("LD_PRELOAD", injector.fileName());
  env.insert("ORV_TEST_DURABLE", "1");
  env.insert("ORV_SYNC_FAULT_CHILD", "1");
  env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  env.remove("GTEST_SHARD_INDEX");
  env.remove("GTEST_TOTAL_SHARDS");
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=ExportFilesTest.ADurableRunLetsAPreloadedInjectorFailTheSync"});
  ASSERT_TRUE(child.waitForFinished(120000));
  const std::string out = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

TEST_F(ExportFilesTest, DefaultFolderOfAServerDataRootIsTheUsersOwn) {
  EXPECT_EQ(ExportDefaultFolder("/srv/dati/ALFA"), "/srv/dati/ALFA");
  EXPECT_EQ(ExportDefaultFolder("postgresql://server/ditta/ALFA"), QDir::homePath().toStdString());
  EXPECT_EQ(ExportDefaultFolder(""), QDir::homePath().toStdString());
}

// ---- CSV ----

TEST_F(ExportFilesTest, CsvFieldsReadBackWhateverTheyHold) {
  const char* locale = std::setlocale(LC_NUMERIC, "it_IT.UTF-8");  // numbers must not follow it
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("fatture.csv")));
  CCsvWriter csv(sink);
  csv.Field("Nome");
  csv.Field("Importo");
  csv.Field("Aliquota");
  ASSERT_TRUE(csv.EndLine());
  const std::string name = W("Caffè; \"Città\"\r\nsecondo rigo €");
  csv.Field(name);
  csv.Amount(-1234.5, 2);
  csv.Integer(22);
  ASSERT_TRUE(csv.EndLine(true));
  csv.Field("");
  csv.Amount(std::nan(""), 2);
  csv.Empty(1);
  ASSERT_TRUE(csv.EndLine());
  ASSERT_TRUE(sink.Commit());
  if (locale) std::setlocale(LC_NUMERIC, "C");

  const std::string bytes = ReadAll(Path("fatture.csv"));
  std::string error;
  const auto rows = ReadCsv(bytes, ';', &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Nome", "Importo", "Aliquota"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{name, "-1234,50", "22", ""}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"", "", ""}));
  EXPECT_NE(bytes.find(W("\"Caffè; \"\"Città\"\"\r\nsecondo rigo €\";-1234,50;22;\r\n")), std::string::npos);
}

TEST_F(ExportFilesTest, CsvNumbersAndQuoting) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{-1234.5, 2, "-1234,50"},         {22, 0, "22"},    {-0.001, 2, "0,00"}, {2.675, 2, "2,67"},
               {1e15, 2, "1000000000000000,00"}, {INFINITY, 2, ""}};
  for (const auto& c : cases) EXPECT_EQ(CCsvWriter::Fixed(c.value, c.decimals, ','), c.text) << c.value;
  EXPECT_EQ(CCsvWriter::Fixed(0.5, 1), "0.5");
  struct Q {
    const char* in;
    const char* out;
  } quotes[] = {{"plain", "plain"},
                {"a;b", "\"a;b\""},
                {"a\"b", "\"a\"\"b\""},
                {"a\rb", "\"a\rb\""},
                {"a\nb", "\"a\nb\""},
                {"a,b", "a,b"},
                {"", ""},
                // what a spreadsheet would run: an apostrophe in front
                {"=1+1", "'=1+1"},
                {"@SUM(A1)", "'@SUM(A1)"},
                {"+39 02", "'+39 02"},
                {"-2+3", "'-2+3"},
                {"\tx", "'\tx"},
                {"\rx", "\"'\rx\""},
                {"=A1;B1", "\"'=A1;B1\""},
                // plain numbers and a lone sign stay as they are
                {"-12,50", "-12,50"},
                {"+3", "+3"},
                {"-", "-"},
                {"-,", "'-,"}};
  for (const auto& q : quotes) EXPECT_EQ(CCsvWriter::Quote(q.in), q.out) << q.in;
}

// Opened by LibreOffice as a clerk opens it, a name that reads as a
// formula stays a text and no formula runs; numbers stay numbers.
TEST_F(ExportFilesTest, CsvNamesThatLookLikeFormulasOpenAsText) {
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("clienti.csv")));
  CCsvWriter csv(sink);
  const std::vector<std::string> names = {
      "=1+1",         W("=HYPERLINK(\"http://x.example\";\"Caffè\")"), "@SUM(1;2)", "+39 02 1234", "-2+3", "\t=3*3",
      W("Città =4+4")};
  for (const auto& n : names) csv.Field(n);
  csv.Amount(-1234.5, 2);
  csv.Field("-12,50");
  ASSERT_TRUE(csv.EndLine());
  ASSERT_TRUE(sink.Commit());
  // Read as ';'-separated Windows-1252 in Italian, written back with every
  // text quoted and every number bare.
  std::string out = lotest::ComeCsv({Path("clienti.csv")}, dir_.path().toStdString() + "/lo",
                                    "csv:Text - txt - csv (StarCalc):59,34,76,1,,1040,true", "CSV:59,34,1,1,,1040")[0];
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  EXPECT_EQ(out, "\"'=1+1\";\"'=HYPERLINK(\"\"http://x.example\"\";\"\"Caffè\"\")\";\"'@SUM(1;2)\";\"'+39 02 1234\";"
                 "\"'-2+3\";\"'\t=3*3\";\"Città =4+4\";-1234.5;-12.5");
}

TEST_F(ExportFilesTest, CsvReaderRefusesBrokenFiles) {
  struct Case {
    const char* bytes;
    const char* error;  // its beginning
  } cases[] = {
      {"a;b\n", "line feed without carriage return"},   {"a;b\r\nc", "last record without CR LF"},
      {"a\"b;c\r\n", "quote inside an unquoted field"}, {"\"ab;c\r\n", "unterminated quoted field"},
      {"\"ab\"x;c\r\n", "text after a closing quote"},  {"a\rb\r\n", "carriage return without line feed"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_TRUE(ReadCsv(c.bytes, ';', &error).empty()) << c.bytes;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::string error;
  EXPECT_EQ(ReadCsv("\"\";\"x\"\"\"\r\n;\r\n", ';', &error),
            (std::vector<std::vector<std::string>>{{"", "x\""}, {"", ""}}));
  EXPECT_EQ(error, "");
}

// ---- Fixed records ----

FixedLayout Telematic() {
  FixedLayout l;
  l.length = 1797;
  l.end = "A\r\n";
  l.codePos = 1;
  l.codeLen = 1;
  l.header = "A";
  l.trailer = "Z";
  l.fields["B"] = {{2, 16, FixedKind::Upper}, {18, 8, FixedKind::Numeric}, {26, 12, FixedKind::Numeric}};
  l.fields["Z"] = {{16, 9, FixedKind::Numeric}};
  return l;
}

TEST_F(ExportFilesTest, FixedRecordsReadBackByTheChecker) {
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("telematico.txt")));
  CFixedRecordWriter out(sink, 1797, "A\r\n");
  ASSERT_TRUE(out.Write(CFixedRecord(1797).Code(1, "A").Text(2, 14, "IVA11")));
  CFixedRecord b(1797);
  b.Code(1, "B").Text(2, 16, W("Città €ßx\x01y"), true).Number(18, 8, 42).Cents(26, 12, 1234.5);
  EXPECT_EQ(b.Field(2, 16), "CITTA' EURSX Y  ");
  EXPECT_EQ(b.Field(26, 12), "000000123450");
  ASSERT_TRUE(out.Write(b)) << out.Error();
  ASSERT_TRUE(out.Write(CFixedRecord(1797).Code(1, "Z").Number(16, 9, out.Records() + 1)));
  ASSERT_TRUE(sink.Commit());

  const std::string bytes = ReadAll(Path("telematico.txt"));
  EXPECT_EQ(bytes.size(), 3u * 1800);
  const FixedFile f = CheckFixedFile(bytes, Telematic());
  EXPECT_TRUE(f.problems.empty()) << f.Problems();
  EXPECT_EQ(f.Field(1, 2, 7), "CITTA' ");
  EXPECT_EQ(f.Field(2, 16, 9), "000000003");
  EXPECT_EQ(f.Field(0, 2, 16), "IVA11           ");
}

// A value that does not fit is refused with the field named, and nothing
// of the record is written: the file never holds a shifted record.
TEST_F(ExportFilesTest, FixedRecordRefusesValuesThatDoNotFit) {
  struct Case {
    CFixedRecord record;
    const char* error;
  } cases[] = {
      {CFixedRecord(20).Number(5, 3, 1000), "Valore troppo grande per le posizioni 5-7: 1000."},
      {CFixedRecord(20).Number(5, 3, -1), "Valore negativo non ammesso alle posizioni 5-7: -1."},
      {CFixedRecord(20).Cents(1, 4, -0.5), "Valore negativo non ammesso alle posizioni 1-4: -50."},
      {CFixedRecord(20).Cents(1, 4, NAN), "Importo non valido alle posizioni 1-4."},
      {CFixedRecord(20).Digits(1, 6, "31/12"), "Cifre non valide alle posizioni 1-6: \"31/12\"."},
      {CFixedRecord(20).Text(19, 3, "abc"), "Posizioni 19-21 fuori dal record di 20 caratteri."},
      {CFixedRecord(20).Code(1, "A\x01"), "Codice non valido alle posizioni 1-2."},
      {CFixedRecord(20).Signed(1, 4, -1000), "Valore troppo grande per le posizioni 1-4: -1000."},
      {CFixedRecord(20).Signed(1, 4, 10000), "Valore troppo grande per le posizioni 1-4: 10000."},
  };
  CExportSink sink;
  ASSERT_TRUE(sink.Open(Path("cbi.cbs")));
  CFixedRecordWriter out(sink, 20, "");
  for (const auto& c : cases) {
    EXPECT_EQ(c.record.Error(), c.error);
    EXPECT_FALSE(out.Write(c.record));
    EXPECT_EQ(out.Error(), c.error);
  }
  EXPECT_FALSE(out.Write(CFixedRecord(21)));
  EXPECT_EQ(out.Error(), "Record di 21 caratteri invece di 20.");
  ASSERT_TRUE(out.Write(CFixedRecord(20).Number(1, 3, 999).Text(4, 4, "ab")));
  EXPECT_EQ(out.Records(), 1);
  // A signed field: the minus sign first, then the digits zero-filled.
  ASSERT_TRUE(out.Write(CFixedRecord(20).Signed(1, 9, -1234).Signed(10, 4, 999).Signed(14, 4, -999)));
  ASSERT_TRUE(sink.Commit());
  EXPECT_EQ(ReadAll(Path("cbi.cbs")), "999ab               -000012340999-999   ");
}

// The checker's own identifier and signed-field rules.
TEST_F(ExportFilesTest, FixedRecordCheckerKnowsCodesAndSigns) {
  FixedLayout l;
  l.length = 40;
  l.fields[""] = {{1, 9, FixedKind::Signed}, {10, 11, FixedKind::VatNumber}, {21, 16, FixedKind::FiscalCode}};
  struct Case {
    std::string record;
    bool sound;
  } cases[] = {
      {"-0000123401234567897RSSMRA80A01H501U    ", true},
      {"00000123401234567897RSSMRA80A01H50MM    ", true},   // a homocode
      {"00000123401234567897012345678970000     ", false},  // 16 characters, not a code
      {"0000-123401234567897RSSMRA80A01H501U    ", false},
      {"-0000123401234567890RSSMRA80A01H501U    ", false},
      {"-0000123401234567897RSSMRA80A01H501A    ", false},
      {"-0000123401234567897rssmra80a01h501u    ", false},
      {"-00001234           RSSMRA80A01H501U    ", false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.record.size(), 40u);
    EXPECT_EQ(CheckFixedFile(c.record, l).problems.empty(), c.sound) << c.record;
  }
  EXPECT_TRUE(
      CheckFixedFile("000000000" + std::string("01234567897") + "01234567897     " + "    ", l).problems.empty())
      << "a company's fiscal code";
}

TEST_F(ExportFilesTest, FixedRecordCheckerFindsBrokenFiles) {
  const std::string rec(1797, ' ');
  auto record = [&](const std::string& start, const char* end = "A\r\n") {
    return start + rec.substr(start.size()) + end;
  };
  const std::string header = record("A"), trailer = record("Z" + std::string(24, '0'));
  struct Case {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {header + trailer.substr(1), "is not a whole number of 1800-byte records"},
      {header + record("Z", "B\r\n"), "record 2: wrong record end"},
      {header + record("B" + std::string(16, 'x')) + trailer, "upper-case field 2-17"},
      {header + record("B                00000x4") + trailer, "numeric field 18-25"},
      {header + record("B\xE8") + trailer, "record 2: byte 232 at position 2"},
      {record("B") + trailer, "not the header \"A\""},
      {header + header + trailer, "header or trailer inside the file"},
      {header, "not the trailer \"Z\""},
  };
  for (const auto& c : cases) {
    const FixedFile f = CheckFixedFile(c.bytes, Telematic());
    EXPECT_NE(f.Problems().find(c.problem), std::string::npos) << c.problem << "\n" << f.Problems();
  }
}

}  // namespace
