// An exception escaping an event handler: logged with its time in the
// user's private data folder and shown with one message; the program goes on.
// So is one thrown by a report's scan, on its worker or on the dialog's
// thread.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Applicazione.h"
#include "MessageBox.h"
#include "ReportFrame.h"

namespace {

// One receiver for both outcomes: the User event throws, the next type is handled and answers
// true, the rest goes to QObject. The accented text lets the test follow UTF-8 from the exception
// to the log.
class Lanciatore : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("indice fuori dai limiti: Città");
    if (e->type() == QEvent::User + 1) return true;
    return QObject::event(e);
  }
};

// The user's data folder moved under a temporary one for the test.
class CartellaDati {
 public:
  // Keeps the old value before replacing it. The object must exist before the log's path is asked
  // for, since that path is worked out from this variable.
  explicit CartellaDati(const QString& path) : before_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(path));
  }
  // Puts the environment back for the tests that follow. An empty old value counts as not set, so
  // the variable is removed.
  ~CartellaDati() {
    if (before_.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", before_);
  }

 private:
  QByteArray before_;
};

TEST(ErroriImprevistiTest, EccezioneDiUnGestoreScrittaNelLogEMostrata) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // An accented folder name, so the path's encoding is tested in the log's name and in the message
  // as well.
  const QString dati = dir.filePath("Però");
  CartellaDati cartella(dati);
  const std::string file = orv::shell::FileErroriImprevisti();
  EXPECT_TRUE(QFile::decodeName(QByteArray::fromStdString(file)).startsWith(dati + "/"));

  win::ScopedScriptedMessageBox box;
  // The answer is queued before the delivery, because the message box opens inside it.
  box.Answer(win::IDOK);
  Lanciatore target;
  QEvent ev(QEvent::User);
  const QDateTime start = QDateTime::currentDateTime();
  // The delivery the application's notify wraps.
  EXPECT_FALSE(orv::shell::ConsegnaProtetta([&] { return QCoreApplication::sendEvent(&target, &ev); }));
  // Ordinary events still go through and answer as before.
  QEvent altro(static_cast<QEvent::Type>(QEvent::User + 1));
  EXPECT_TRUE(orv::shell::ConsegnaProtetta([&] { return QCoreApplication::sendEvent(&target, &altro); }));

  ASSERT_EQ(box.Texts().size(), 1u);
  EXPECT_EQ(box.unexpected, 0);
  EXPECT_EQ(box.Texts()[0], "Si è verificato un errore imprevisto. Il dettaglio è stato scritto in " + file + ".");
  // The type also holds the button bits, so it is masked down to the icon.
  EXPECT_EQ(box.shown[0].type & win::MB_ICONMASK, win::MB_ICONSTOP);

  QFile log(QFile::decodeName(QByteArray::fromStdString(file)));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString line = QString::fromUtf8(log.readAll());
  ASSERT_TRUE(line.endsWith(QStringLiteral(" indice fuori dai limiti: Città\n"))) << line.toStdString();
  EXPECT_EQ(line.count(QLatin1Char('\n')), 1);
  // The time takes the first 19 characters of the line, as in "2026-03-05 10:20:30", and a space
  // divides it from the text.
  const QDateTime when = QDateTime::fromString(line.left(19), "yyyy-MM-dd hh:mm:ss");
  ASSERT_TRUE(when.isValid()) << line.toStdString();
  // The log keeps whole seconds and the write comes a little after start, so a small gap is
  // allowed either way.
  EXPECT_LE(std::abs(when.secsTo(start)), 2);
  EXPECT_EQ(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(ErroriImprevistiTest, DaUnAltroThreadIlMessaggioLoMostraIlThreadPrincipale) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CartellaDati cartella(dir.filePath("dati"));
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  std::unique_ptr<QThread> worker(QThread::create(
      [] { orv::shell::ConsegnaProtetta([]() -> bool { throw std::logic_error("stato non valido"); }); }));
  worker->start();
  ASSERT_TRUE(worker->wait(10000));
  // wait() blocks this thread without running its events, so the message asked for by the worker
  // is still queued here. The processEvents call that follows shows it.
  EXPECT_TRUE(box.shown.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Texts(),
            std::vector<std::string>{"Si è verificato un errore imprevisto. Il dettaglio è stato scritto in " +
                                     orv::shell::FileErroriImprevisti() + "."});
}

namespace fs = std::filesystem;

// The message when the log could not be written. When it could, a second sentence with the file's
// path follows.
const std::string kNonScritto = "Si è verificato un errore imprevisto.";

// Throws what from a delivery: the message shown.
std::string Segnala(const std::string& what) {
  // Has its own scripted box, so each call sees only the message it caused. With no message at all
  // it returns an empty string.
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  orv::shell::ConsegnaProtetta([&]() -> bool { throw std::runtime_error(what); });
  return box.Texts().empty() ? "" : box.Texts()[0];
}

std::string Leggi(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ErroriImprevistiTest, CartellaSoloDellUtenteEUnErrorePerRiga) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CartellaDati cartella(dir.filePath("dati"));
  const std::string file = orv::shell::FileErroriImprevisti();
  const fs::path folder = fs::path(file).parent_path();
  // A folder made before with the default mask is narrowed.
  fs::create_directories(folder);
  // Opened to the other users on purpose, so the 0700 found later can only come from the code that
  // writes the log.
  fs::permissions(folder, fs::perms(0755));
  EXPECT_EQ(Segnala("riga uno\nriga due\r\\fine: Città"),
            kNonScritto + " Il dettaglio è stato scritto in " + file + ".");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms(0700));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  const std::string log = Leggi(file);
  // A newline, a carriage return and a backslash are written as \n, \r and \\. An error thus stays
  // on one line, and a backslash in the text cannot be taken for one of these codes.
  EXPECT_TRUE(log.ends_with(" riga uno\\nriga due\\r\\\\fine: Città\n")) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

// Nothing in a message reaches the terminal that shows the log as a
// control: escape sequences of an imported text, other C0 and C1
// characters and DEL are written as codes; accented letters and € stay,
// a byte that is no UTF-8 character (a cp1252 text) is written as a code.
TEST(ErroriImprevistiTest, OgniCarattereDiControlloScrittoComeCodice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CartellaDati cartella(dir.filePath("dati"));
  const std::string file = orv::shell::FileErroriImprevisti();
  const struct {
    std::string messaggio, riga;
  } casi[] = {
      {"Caffè \x1B]0;titolo\x07\x1B[2J fine", "Caffè \\u001B]0;titolo\\u0007\\u001B[2J fine"},
      {"soh \x01 tab\t bs\b del\x7F", "soh \\u0001 tab\\t bs\\u0008 del\\u007F"},
      {"csi \xC2\x9B"
       "31m nel \xC2\x85 nbsp\xC2\xA0€ Città",
       "csi \\u009B31m nel \\u0085 nbsp\xC2\xA0€ Città"},
      {"cp1252 Citt\xE0 \x80 \x9B"
       "1m \xC2",
       "cp1252 Citt\\xE0 \\x80 \\x9B1m \\xC2"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.riga);
    Segnala(c.messaggio);
    const std::string log = Leggi(file);
    // Every case adds to the same log, so only the last line is read. The search starts before the
    // final newline; with a single line rfind finds nothing, and npos + 1 is 0, the start of the
    // text.
    const size_t inizio = log.rfind('\n', log.size() - 2) + 1;
    // Skips the 19 characters of the time and the space after them.
    EXPECT_EQ(log.substr(inizio + 20), c.riga + "\n");
  }
}

TEST(ErroriImprevistiTest, LogCheNonEDellUtenteRifiutato) {
  struct Caso {
    const char* nome;
    // Receives the folder where the log belongs and a file outside it, and sets up the obstacle
    // before the error is raised.
    std::function<void(const fs::path& folder, const fs::path& altro)> prepara;
    bool soloRoot;
  };
  const Caso casi[] = {
      {"a link to another file", [](const fs::path& c, const fs::path& a) { fs::create_symlink(a, c / "errori.log"); },
       false},
      {"a second name of another file",
       [](const fs::path& c, const fs::path& a) { fs::create_hard_link(a, c / "errori.log"); }, false},
      {"a folder, not a file", [](const fs::path& c, const fs::path&) { fs::create_directory(c / "errori.log"); },
       false},
      {"a folder that is a link",
       [](const fs::path& c, const fs::path& a) {
         // The folder is still empty here and must go first, since the link takes its name. The
         // link leads to the other file's folder, where a log written through it would appear.
         fs::remove(c);
         fs::create_directory_symlink(a.parent_path(), c);
       },
       false},
      {"another user's file",
       [](const fs::path& c, const fs::path&) {
         std::ofstream(c / "errori.log") << "";
         // Runs only as root, so an owner with any other id makes the file someone else's.
         ASSERT_EQ(::chown((c / "errori.log").c_str(), 65534, 65534), 0);
       },
       true},
      {"another user's folder",
       [](const fs::path& c, const fs::path&) { ASSERT_EQ(::chown(c.c_str(), 65534, 65534), 0); }, true},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    if (caso.soloRoot && ::geteuid() != 0) continue;  // only root gives a file away
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CartellaDati cartella(dir.filePath("dati"));
    const fs::path file = orv::shell::FileErroriImprevisti();
    const fs::path altro = fs::path(dir.filePath("altro").toStdString()) / "altro.txt";
    // Both folders must exist before prepara runs, because it creates links and files in them or
    // replaces them.
    fs::create_directories(file.parent_path());
    fs::create_directories(altro.parent_path());
    std::ofstream(altro) << "di altri\n";
    caso.prepara(file.parent_path(), altro);
    // The user is still told of the error, but without the sentence that names a log.
    EXPECT_EQ(Segnala("indice fuori dai limiti"), kNonScritto);
    EXPECT_EQ(Leggi(altro), "di altri\n");
    // Catches the case of the linked folder: nothing may have been created at the other end of the
    // link.
    EXPECT_FALSE(fs::exists(altro.parent_path() / "errori.log"));
  }
}

// A report whose scan throws, on a worker or on the dialog's thread.
class ReportCheLancia : public CReportFrame {
 public:
  static constexpr int kElabora = 2086;
  ReportCheLancia(std::function<bool()> scan, bool worker)
      : CReportFrame(9001), scan_(std::move(scan)), worker_(worker) {
    auto* layout = new QVBoxLayout(this);
    // The frame finds its buttons by id, so each is registered with SetDlgItem before SetElabora
    // and SetStampe name them.
    for (auto [id, text] : {std::pair{kElabora, "&Elabora"}, {ID_FILE_PRINT, "&Stampa"}}) {
      auto* b = new QPushButton(QString::fromUtf8(text), this);
      SetDlgItem(id, b);
      layout->addWidget(b);
    }
    SetElabora(kElabora);
    SetStampe({ID_FILE_PRINT});
  }
  // Counts the ends of a run, whatever their outcome, so the test can require exactly one.
  int fini = 0;

 protected:
  // The same scan goes through either of the frame's two ways of running it, on a worker or on the
  // calling thread.
  void Avvia() override {
    if (worker_)
      AvviaLavoro([this](std::atomic<int>&) { return scan_(); });
    else
      EseguiQui([this](std::atomic<int>&) { return scan_(); });
  }
  // Always claims to have rows, so a print button found disabled is due to the run that did not
  // complete and not to an empty report.
  bool HaRighe() const override { return true; }
  void FineElaborazione(bool) override { ++fini; }

 private:
  std::function<bool()> scan_;
  bool worker_;
};

TEST(ErroriImprevistiTest, UnaScansioneCheLanciaFinisceNelLogENonTerminaIlProgramma) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CartellaDati cartella(dir.filePath("dati"));
  const std::string file = orv::shell::FileErroriImprevisti();
  // A standard exception is logged with its own text, while a thrown int has none and gets a fixed
  // one.
  struct Caso {
    bool worker;
    std::function<bool()> scan;
    std::string riga;
  } casi[] = {
      {true, []() -> bool { throw std::runtime_error("lettura interrotta: Città"); }, "lettura interrotta: Città"},
      {true, []() -> bool { throw 42; }, "eccezione sconosciuta"},
      {false, []() -> bool { throw std::out_of_range("riga 7"); }, "riga 7"},
  };
  // The log is kept from case to case, so it must hold 1, 2 and then 3 lines.
  size_t righe = 0;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.riga);
    win::ScopedScriptedMessageBox box;
    box.Answer(win::IDOK);
    ReportCheLancia dlg(c.scan, c.worker);
    // The click on "Elabora" and the wait for its end, as the application
    // delivers them.
    EXPECT_FALSE(orv::shell::ConsegnaProtetta([&] {
      dlg.OnElabora();
      dlg.AttendiFine();
      return true;
    }));
    // The run ended as stopped, the dialog free for the next one.
    EXPECT_FALSE(dlg.InElaborazione());
    EXPECT_FALSE(dlg.Completa());
    EXPECT_EQ(dlg.fini, 1);
    EXPECT_EQ(dlg.GetDlgItemText(ReportCheLancia::kElabora), "&Elabora");
    EXPECT_FALSE(dlg.GetDlgItem(ID_FILE_PRINT)->isEnabled());
    EXPECT_EQ(box.Texts(), std::vector<std::string>{
                               "Si è verificato un errore imprevisto. Il dettaglio è stato scritto in " + file + "."});
    const std::string log = Leggi(file);
    EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), ++righe);
    EXPECT_TRUE(log.ends_with(" " + c.riga + "\n")) << log;
  }
}

}  // namespace
