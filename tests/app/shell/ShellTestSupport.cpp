// The shell tests' fixture and data services.
#include "ShellTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <unistd.h>
#include <optional>

#include "ArchivioAnagrafica.h"
#include "Clock.h"
#include "DataFiles.h"
#include "DataSource.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ShellGlobals.h"
#include "XTabCtrl.h"

namespace fs = std::filesystem;

namespace {
// Backs the shell tests with data services kept in memory, private program folders, and helpers
// that walk dialogs or rerun cases in a child process. A company is an empty marker file in its
// year folder plus a 1024-byte record in a map keyed by that folder: CreateCompany makes both,
// OpenAll looks only for the file, and the record calls work on the folder opened last. The
// fixture installs these services in SetUp and takes them out in TearDown, where leftover or
// unexpected dialogs fail the test.
const char kMarker[] = "Orv_Tab.Btr";
}

// The environment keeps pointing into tmp after the return, so the caller has to keep tmp alive
// while the program runs on these folders.
std::string ProgramFolders(const QTemporaryDir& tmp) {
  qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (tmp.path() + "/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (tmp.path() + "/cache").toUtf8());
  const std::string root = (tmp.path() + "/dati").toStdString();
  fs::create_directories(root);
  orv::shell::InitProgramGlobals();
  return root;
}

// Counts failed openings too, and only records checkVersion for the tests to look at. openFolder
// is replaced even on failure, while open then turns false and blocks the record calls. The
// failure shows a message box, so a test that provokes it has to script an answer.
int TestDataServices::OpenAll(const CDataSource& ds, bool checkVersion) {
  ++opens;
  lastCheck = checkVersion;
  openFolder = orv::shell::YearFolderOf(ds);
  // The empty check comes first because joining an empty folder with the marker gives a bare file
  // name, which would be looked up in the working directory.
  open = !openFolder.empty() && fs::exists(fs::path(openFolder) / kMarker);
  if (!open) win::AfxMessageBox("File tabelle non trovato.", win::MB_ICONERROR);
  return open ? 1 : 0;
}

bool TestDataServices::ReadCompanyRecord(unsigned char* record) {
  if (!open) return false;
  // A folder with a marker but no entry in the map gets one here, and resize fills it with zero
  // bytes. The caller's buffer has to hold 1024 bytes.
  std::string& r = records[openFolder];
  r.resize(1024);
  std::memcpy(record, r.data(), 1024);
  return true;
}

bool TestDataServices::WriteCompanyRecord(unsigned char* record, const unsigned char* letto,
                                          const unsigned char* mostrato, const orv::CampiRecord& campi) {
  if (!open) return false;
  std::string& r = records[openFolder];
  r.resize(1024);
  // The merge works on the stored bytes, not on a copy. After a success the merged record goes
  // back to the caller, whose buffer then matches what is stored.
  if (!orv::UnisciCampi(reinterpret_cast<unsigned char*>(r.data()), letto, mostrato, record, campi)) return false;
  std::memcpy(record, r.data(), 1024);
  return true;
}

std::string TestDataServices::CompanyNameOf(const std::string& yearFolder) {
  // Uses find rather than the index operator, so asking for a name never adds a record. The key is
  // compared as text: the folder has to be spelled as CreateCompany stored it, and a trailing
  // slash would miss.
  auto it = records.find(yearFolder);
  return it == records.end() ? std::string()
                             : orv::shell::FieldText(reinterpret_cast<const unsigned char*>(it->second.data()) + 4, 40);
}

bool TestDataServices::CreateCompany(const std::string& root, const std::string& code, const std::string& name,
                                     const std::string& year) {
  // Root "/r", code "ALFA" and year "2015" give /r/ALFA/2015. Making the same year again replaces
  // its record.
  fs::path folder = fs::path(root) / code / year;
  fs::create_directories(folder);
  QFile marker(QString::fromStdString((folder / kMarker).string()));
  if (!marker.open(QIODevice::WriteOnly)) return false;
  std::string r(1024, '\0');
  // Four bytes come before the name, which therefore starts at offset 4, where CompanyNameOf reads
  // its 40 bytes.
  std::memcpy(r.data(), "D  1", 4);
  orv::shell::SetFieldText(reinterpret_cast<unsigned char*>(r.data()) + 4, 40, name);
  records[folder.string()] = r;
  return true;
}

void ShellTest::SetUp() {
  ASSERT_TRUE(tmp_.isValid());
  QDir(tmp_.path()).mkpath("config");
  QDir(tmp_.path()).mkpath("dati");
  qputenv("XDG_CONFIG_HOME", (tmp_.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
  qputenv("XDG_CACHE_HOME", (tmp_.path() + "/cache").toUtf8());
  root_ = (tmp_.path() + "/dati").toStdString();
  SetDataServices(&data_);
  orv::shell::InitProgramGlobals();
}

void ShellTest::TearDown() {
  // The services live in the fixture, so the program must let go of the pointer before the fixture
  // is destroyed.
  SetDataServices(nullptr);
  std::string texts;
  for (const auto& t : box_.Texts()) texts += "\n  " + t;
  EXPECT_EQ(box_.unexpected, 0) << "unanswered prompt(s):" << texts;
  EXPECT_EQ(runner_.unexpected, 0) << "a dialog was opened that no script expected";
  EXPECT_EQ(runner_.Pending(), 0u) << "a scripted dialog was not opened";
}

void ShellTest::MakeCompany(const std::string& code, const std::string& name, const std::string& year) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(data_.CreateCompany(root_, code, name, year));
}

namespace {

QAbstractButton* NuovoButton(QDialog& d) {
  for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
    // The ampersand marking the shortcut key is removed first, so "&Nuovo" matches "Nuovo".
    const QString plain = QString(b->text()).remove(u'&').trimmed();
    if (b->isVisibleTo(&d) && b->isEnabled() && (plain == u"Nuovo" || plain == u"Nuova")) return b;
  }
  return nullptr;
}

}  // namespace

int VisitMenuDialogs(const std::function<void(QDialog&, const std::string&)>& visit, const DittaConDati* dati) {
  // The order of these locals matters: the frame is destroyed first, while the fakes and the
  // temporary folder still exist.
  QTemporaryDir tmp;
  const std::string root = ProgramFolders(tmp);
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedModalRunner runner;
  std::optional<win::ScopedFakeClock> clock;
  CMainFrame frame;
  if (dati) {
    clock.emplace();
    clock->Set(std::stoi(dati->anno), 3, 31, 9, 0, 0);
    frame.m_ds = {"", "", dati->ditta, dati->root, dati->anno};
  } else {
    const std::string year = std::to_string(QDate::currentDate().year());
    EXPECT_TRUE(DataServices().CreateCompany(root, "ALFA", "Caff\xE8 Citt\xE0", year));
    frame.m_ds = {"", "", "ALFA", root, year};
  }
  // Pages in the browser and the way out open no dialog of ours.
  const std::set<int> skip = {cmd::kAssistenzaRemota, cmd::kSitoZEF, cmd::kEsci};
  int dialogs = 0;
  for (const MenuSet& set : MenuSets()) {
    for (const MenuEntry& e : set.entries) {
      QAction* a = frame.ActionOf(e.command);
      if (!a || !a->isEnabled() || skip.count(e.command)) continue;
      // An entry that opened no dialog leaves its expectation and answers behind; they must not
      // reach the next entry.
      runner.Clear();
      box.Clear();
      for (int i = 0; i < 16; ++i) box.Answer(win::IDNO);  // a question before the dialog: no
      runner.Expect([&](QDialog& d) {
        // One that ended while it opened was never on the screen.
        if (!d.isVisible()) return win::IDCANCEL;
        ++dialogs;
        visit(d, e.text);
        if (QAbstractButton* nuovo = NuovoButton(d)) {
          // Where a kind is chosen first (the names archive), the edit of
          // each kind.
          const std::string where = std::string(e.text) + " > Nuovo";
          const int kinds[] = {CEditAnaSelType::kMastro, CEditAnaSelType::kSottoconto, CEditAnaSelType::kCliente,
                               CEditAnaSelType::kFornitore};
          // Stays 0 for an ordinary edit, so the loop runs once. With the kind chooser it counts
          // to 4: the chooser is visited on the first pass only, and each pass visits the card of
          // one kind.
          size_t chosen = 0;
          do {
            runner.Expect([&](QDialog& edit) {
              if (!edit.isVisible()) return win::IDCANCEL;
              auto* kind = dynamic_cast<CEditAnaSelType*>(&edit);
              if (chosen == 0 || !kind) {
                ++dialogs;
                visit(edit, where);
              }
              if (!kind) return win::IDCANCEL;
              // Queued before the click below, which leads to the card.
              runner.Expect([&](QDialog& card) {
                if (!card.isVisible()) return win::IDCANCEL;
                ++dialogs;
                visit(card, where + " > " + card.windowTitle().toStdString());
                return win::IDCANCEL;
              });
              qobject_cast<QAbstractButton*>(kind->GetDlgItem(kinds[chosen++]))->click();
              return win::ScriptedModalRunner::kUseDialogResult;
            });
            nuovo->click();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
          } while (chosen > 0 && chosen < std::size(kinds));
        }
        return win::IDCANCEL;
      });
      a->trigger();
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
  }
  ChiudiTuttiIFile();
  return dialogs;
}

void EachOtherTabPage(QDialog& d, const std::function<void(const std::string&)>& check) {
  for (CXTabCtrl* tabs : d.findChildren<CXTabCtrl*>()) {
    if (!tabs->isVisibleTo(&d)) continue;
    const int shown = tabs->GetCurSel();
    for (int n = 0; n < tabs->GetItemCount(); ++n) {
      if (n == shown || !tabs->IsTabEnabled(n)) continue;
      tabs->SelectTab(n);
      // Lets the newly selected page settle before it is checked.
      QApplication::processEvents();
      check("page " + std::to_string(n + 1) + ": ");
    }
    tabs->SelectTab(shown);
  }
}

std::string Listed(const std::vector<std::string>& faults) {
  std::string list;
  for (const auto& f : faults) list += "\n  " + f;
  return list;
}

void PassInAChild(QProcessEnvironment env, const QString& filter, int seconds, const std::string& passed, int uid) {
  // With the shard variables inherited, the child could skip some of the filtered cases and miss
  // the expected count.
  for (const char* shard : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_BRIEF"}) env.remove(shard);
  QProcess run;
  if (uid >= 0)
    run.setChildProcessModifier([uid] {
      // Groups go before the user, since a process that has given up root may no longer change
      // them. _exit ends the forked child without running the parent's exit handlers.
      if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0)
        _exit(126);
    });
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::MergedChannels);
  run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
  ASSERT_TRUE(run.waitForStarted(60000));
  const bool ended = run.waitForFinished(seconds * 1000);
  if (!ended) {
    run.kill();
    run.waitForFinished(60000);
  }
  const std::string output = run.readAll().toStdString();
  EXPECT_TRUE(ended) << output;
  EXPECT_EQ(run.exitCode(), 0) << output;
  // A filter that matches nothing also exits with 0, so the count of passed cases is checked as
  // well.
  EXPECT_NE(output.find("[  PASSED  ] " + passed), std::string::npos) << output;
}

QProcessEnvironment HeadlessScreen(const QTemporaryDir& dir, int width, int height, const char* scale) {
  // The child reads this file when it starts, so dir has to outlive the run. A second call on the
  // same dir overwrites the description.
  QFile json(dir.filePath("schermo.json"));
  EXPECT_TRUE(json.open(QIODevice::WriteOnly));
  json.write(QStringLiteral(R"({"screens": [{"name": "Schermo", "x": 0, "y": 0, "width": %1, "height": %2,)"
                            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(width)
                 .arg(height)
                 .toUtf8());
  json.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + json.fileName());
  // The screen itself has a ratio of 1, so the scale comes from here alone: 1280x800 at 1.22
  // leaves about 1049x656 units for layout.
  env.insert("QT_SCALE_FACTOR", scale);
  return env;
}

QProcessEnvironment Headless122(const QTemporaryDir& dir) { return HeadlessScreen(dir, 1280, 800, "1.22"); }

QProcessEnvironment Desktop122(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("QT_SCALE_FACTOR", "1.22");
  return env;
}
