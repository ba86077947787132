// Entry point of every test executable: a headless QApplication, and a
// check after each test that no prompt, modal dialog or file/folder
// chooser went unanswered, no message box or record-engine message was
// asked outside the GUI thread, no box or dialog waited for a click inside
// a transaction and no rule object dropped notices unread. A case that
// crashes the program fails alone: the cases after it run in a new process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Avvisi.h"
#include "Choosers.h"
#include "Cp1252.h"
#include "FailFromCall.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "MostraAvvisi.h"
#include "OrdineBlocchi.h"
#include "SegnalazioniArchivi.h"
#include "TracerProcess.h"
#include "ZEFBtFile.h"

// A test's files need not survive a power cut (as on the test server, which
// runs with fsync off): in a test program a file sync only checks its
// descriptor, so a failure sweep does not wait for the disk at each step.
// The engine's planned failures of syncs are asked before the call and stay
// as they are; under the failing disk of FailFromCall a sync is a system
// call its tracer answers. ORV_TEST_DURABLE=1 syncs for real through the next
// definition of the call (the C library's, or that of a fault injector
// preloaded below the program), so an injector sees every sync.
namespace {
bool Durable() {
  static const bool durable = [] {
    const char* d = std::getenv("ORV_TEST_DURABLE");
    return d && std::string(d) == "1";
  }();
  return durable;
}

using SyncCall = int (*)(int);
// The definition after the program's own; the system call when none.
int SyncBelow(const char* name, long number, int fd) {
  const auto next = reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
  return next ? next(fd) : int(syscall(number, fd));
}
}  // namespace

extern "C" int fsync(int fd) {
  if (Durable()) return SyncBelow("fsync", SYS_fsync, fd);
  if (faulttest::SyncsAreTraced()) return int(syscall(SYS_fsync, fd));
  return fcntl(fd, F_GETFD) == -1 ? -1 : 0;
}

extern "C" int fdatasync(int fd) {
  if (Durable()) return SyncBelow("fdatasync", SYS_fdatasync, fd);
  if (faulttest::SyncsAreTraced()) return int(syscall(SYS_fdatasync, fd));
  return fcntl(fd, F_GETFD) == -1 ? -1 : 0;
}

namespace {
// The places where a dialog waits for a click while a transaction is open
// on purpose, by the name of their PromptPlace; a box, modal dialog or
// question anywhere else inside a transaction fails the test (it would
// hold what the transaction took while it waits). None in the rules.
const std::vector<std::string_view> kAttesePermesse = {
    // The engine's answer to the begin, end or abort of a transaction:
    // refused as one is open already, or an end that failed (rolled back).
    "MostraAvviso: inizio o fine della transazione",
    // A test that opens a transaction itself to see a dialog refuse to
    // begin its own.
    "la prova con una transazione aperta da sé",
};

std::vector<std::string>& AtteseInTransazione() {
  static std::vector<std::string> attese;
  return attese;
}

void GuardaAttesa(const std::string& cosa) {
  if (!gBtFile.TransazioneAperta()) return;
  const char* luogo = win::PromptPlace::Current();
  for (std::string_view permesso : kAttesePermesse)
    if (luogo && permesso == luogo) return;
  std::string testo = cosa;
  std::replace(testo.begin(), testo.end(), '\n', ' ');
  AtteseInTransazione().push_back("[" + std::string(luogo ? luogo : "nessun luogo") + "] " + testo);
}

// The waits for a click inside a transaction during the test: one line
// each.
std::string AvvisiInTransazione() {
  std::string out;
  for (const std::string& a : std::exchange(AtteseInTransazione(), {})) out += "\n  " + a;
  return out;
}

class NoUnexpectedPrompt : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    fake_.Clear();
    win::SetMessageBoxService(&fake_);
    runner_.Clear();
    win::SetModalRunnerService(&runner_);
    files_ = win::ScriptedFileChooser();
    win::SetFileChooserService(&files_);
    folders_ = win::ScriptedFolderChooser();
    win::SetFolderChooserService(&folders_);
    win::TakeRefusedMessageBoxes();
    orv::ui::PrendiSegnalazioniFuoriThread();
    PrendiAvvisiNonLetti();
    AtteseInTransazione().clear();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (&win::MessageBoxService() == &fake_ && fake_.unexpected > 0) {
      std::string texts;
      for (const auto& t : fake_.Texts()) texts += "\n  " + t;
      ADD_FAILURE() << "unexpected prompt(s):" << texts;
    }
    if (const int refused = win::TakeRefusedMessageBoxes())
      ADD_FAILURE() << refused << " message box(es) asked outside the GUI thread";
    if (const int fuori = orv::ui::PrendiSegnalazioniFuoriThread())
      ADD_FAILURE() << fuori << " record-engine message(s) raised outside the GUI thread";
    if (const std::vector<std::string> persi = PrendiAvvisiNonLetti(); !persi.empty()) {
      std::string texts;
      for (const auto& t : persi) texts += "\n  " + win::Cp1252ToUtf8(t);
      ADD_FAILURE() << "notice(s) kept by a rule object and dropped unread:" << texts;
    }
    if (const std::string dentro = AvvisiInTransazione(); !dentro.empty())
      ADD_FAILURE() << "box(es) or dialog(s) waiting for a click while a transaction was open:" << dentro;
    if (&win::ModalRunnerService() == &runner_ && runner_.unexpected > 0) {
      std::string names;
      for (const auto& r : runner_.runs) names += "\n  " + r.className + " \"" + r.caption + "\"";
      ADD_FAILURE() << "unexpected modal dialog(s):" << names;
    }
    if (&win::FileChooserService() == &files_ && files_.unexpected > 0) ADD_FAILURE() << "unexpected file chooser";
    if (&win::FolderChooserService() == &folders_ && folders_.unexpected > 0)
      ADD_FAILURE() << "unexpected folder chooser";
    win::SetMessageBoxService(nullptr);
    win::SetModalRunnerService(nullptr);
    win::SetFileChooserService(nullptr);
    win::SetFolderChooserService(nullptr);
  }
  win::ScriptedMessageBox fake_;
  win::ScriptedModalRunner runner_;
  win::ScriptedFileChooser files_;
  win::ScriptedFolderChooser folders_;
};

// With ORV_TEST_CPU_LOG=<file>, one line per case appended to the file:
// the program, the case and the processor seconds it took (user, system;
// this process and the programs it started and waited for), and one line
// "<program> * ..." with the whole process. tools/test-cpu.sh reads them.
class CpuLog : public ::testing::EmptyTestEventListener {
 public:
  CpuLog(const char* file, const char* program) : file_(file), program_(program) {
    if (auto slash = program_.rfind('/'); slash != std::string::npos) program_.erase(0, slash + 1);
    // The runs of a program as CTest names them.
    const char* root = std::getenv("ORV_TEST_ROOT");
    const char* all = std::getenv("LC_ALL");
    if (root && std::string(root) == "server")
      program_ = "server." + program_;
    else if (all && all[0] == 'C')
      program_ = "c." + program_;
  }

 private:
  static void Now(double& user, double& sys) {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto secs = [](const timeval& a, const timeval& b) {
      return double(a.tv_sec + b.tv_sec) + double(a.tv_usec + b.tv_usec) / 1e6;
    };
    user = secs(self.ru_utime, children.ru_utime);
    sys = secs(self.ru_stime, children.ru_stime);
  }
  void Write(const std::string& name, double user, double sys) {
    if (FILE* f = std::fopen(file_.c_str(), "a")) {
      std::fprintf(f, "%s %s %.3f %.3f\n", program_.c_str(), name.c_str(), user, sys);
      std::fclose(f);
    }
  }
  void OnTestStart(const ::testing::TestInfo&) override { Now(user_, sys_); }
  void OnTestEnd(const ::testing::TestInfo& t) override {
    double user = 0, sys = 0;
    Now(user, sys);
    Write(std::string(t.test_suite_name()) + "." + t.name(), user - user_, sys - sys_);
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    double user = 0, sys = 0;
    Now(user, sys);
    Write("*", user, sys);
  }
  std::string file_, program_;
  double user_ = 0, sys_ = 0;
};

// The tracer process of a case's crash and fault rounds ends with the
// case, so its time counts in the case's (listed after CpuLog: a case's
// end reaches it first).
class TracerEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { tracetest::EndTracer(); }
};

// A case that crashes the program (a fault, an abort) would hide the
// results of every case after it: the crash is said, and the program runs
// again with the cases this run had still to run (by name, so a part of a
// program split by CTest keeps its own); the run that ends says every
// case that crashed as failed. Only the test's own process: a process a
// test started ends as it would.
constexpr const char* kCrashed = "--orv-casi-interrotti=";
class CrashGuard : public ::testing::EmptyTestEventListener {
 public:
  // argv: the program's arguments but its filter and kCrashed; crashed:
  // the cases that crashed in earlier runs, ':' after each.
  CrashGuard(std::vector<std::string> argv, std::string crashed)
      : argv_(std::move(argv)), crashed_(std::move(crashed)) {
    // The run after a crash takes its cases by name, not by part.
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (v.rfind("GTEST_TOTAL_SHARDS=", 0) != 0 && v.rfind("GTEST_SHARD_INDEX=", 0) != 0 &&
          v.rfind("GTEST_FILTER=", 0) != 0)
        env_.push_back(*e);
    }
    env_.push_back(nullptr);
    self_ = this;
    main_ = getpid();
    struct sigaction sa {};
    sa.sa_handler = Crash;
    sa.sa_flags = SA_NODEFER | SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &sa, nullptr);
  }

 private:
  static std::string Name(const ::testing::TestInfo& t) { return std::string(t.test_suite_name()) + "." + t.name(); }
  // The cases this run runs, in order.
  void OnTestIterationStart(const ::testing::UnitTest& u, int) override {
    order_.clear();
    for (int i = 0; i < u.total_test_suite_count(); ++i) {
      const ::testing::TestSuite* suite = u.GetTestSuite(i);
      for (int j = 0; j < suite->total_test_count(); ++j)
        if (suite->GetTestInfo(j)->should_run()) order_.push_back(Name(*suite->GetTestInfo(j)));
    }
  }
  // Everything the handler needs, made before the case runs.
  void OnTestStart(const ::testing::TestInfo& t) override {
    const std::string name = Name(t);
    said_ = "\n[  CRASHED ] " + name + ": the cases after it run in a new process\n";
    std::string rest;
    const auto at = std::find(order_.begin(), order_.end(), name);
    for (auto it = at == order_.end() ? at : at + 1; it != order_.end(); ++it) rest += (rest.empty() ? "" : ":") + *it;
    args_ = argv_;
    args_.push_back("--gtest_filter=" + (rest.empty() ? std::string("-*") : rest));
    args_.push_back(kCrashed + crashed_ + name + ":");
    ptrs_.clear();
    for (std::string& a : args_) ptrs_.push_back(a.data());
    ptrs_.push_back(nullptr);
  }
  static void Crash(int sig) {
    if (getpid() == main_ && self_ && !self_->ptrs_.empty()) {
      (void)!write(STDERR_FILENO, self_->said_.data(), self_->said_.size());
      sigset_t all;
      sigfillset(&all);
      sigprocmask(SIG_UNBLOCK, &all, nullptr);
      execve("/proc/self/exe", self_->ptrs_.data(), self_->env_.data());
    }
    signal(sig, SIG_DFL);
    raise(sig);
  }
  static inline CrashGuard* self_ = nullptr;
  static inline pid_t main_ = 0;
  std::vector<std::string> argv_, args_, order_;
  std::string crashed_, said_;
  std::vector<char*> ptrs_, env_;
};
}  // namespace

int main(int argc, char** argv) {
  // The cases that crashed in the runs before this one, and the arguments
  // of a run after a crash (its filter is made then).
  std::string crashed;
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind(kCrashed, 0) == 0)
      crashed = a.substr(std::string(kCrashed).size());
    else if (a.rfind("--gtest_filter=", 0) != 0)
      args.push_back(a);
  }
  argc = std::remove_if(argv, argv + argc, [](char* a) { return std::string(a).rfind(kCrashed, 0) == 0; }) - argv;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Each test process gets its own runtime and configuration folders, so
  // tests running side by side never share private files or settings.
  QTemporaryDir home;
  if (home.isValid()) {
    const QString run = home.filePath("run"), config = home.filePath("config");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(config);
    setenv("XDG_RUNTIME_DIR", run.toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", config.toLocal8Bit().constData(), 1);
    // The error log too: a test never writes the user's own.
    const QString dati = home.filePath("data");
    QDir().mkpath(dati);
    setenv("XDG_DATA_HOME", dati.toLocal8Bit().constData(), 1);
    // The headless desktop has one 1280x800 screen, the least the
    // program's windows are made for (Qt's own is 800x600).
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    QFile screen(home.filePath("screen.json"));
    if (platform && std::string(platform) == "offscreen" && screen.open(QIODevice::WriteOnly)) {
      screen.write(R"({"screens": [{"name": "Schermo", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      screen.close();
      setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.fileName()).toLocal8Bit().constData(), 1);
    }
  }
  QApplication app(argc, argv);
  // Qt has applied the desktop's locale: numbers stay in the "C" form, as in
  // the program.
  std::setlocale(LC_NUMERIC, "C");
  // The record engine's messages are shown as the application shows them.
  orv::ui::InstallaSegnalazioniArchivi();
  // A box or dialog inside a transaction fails its test.
  win::SetPromptWatcher(GuardaAttesa);
  // A rule object that ends with notices nobody looked at fails its test.
  AttivaControlloAvvisiNonLetti(true);
  // A save that takes shared records out of their order fails its test: in
  // a process a test started (a second workstation), it ends the process.
  static const pid_t principale = getpid();
  SetControlloOrdineBlocchi([](const std::string& testo) {
    if (getpid() != principale) {
      std::fprintf(stderr, "%s\n", testo.c_str());
      std::abort();
    }
    ADD_FAILURE() << testo;
  });
  // A save or delete of a record copy that does not carry the identity of
  // the record it was read from fails its test (another process: ends it).
  SetControlloIdentita([](const std::string& testo) {
    if (getpid() != principale) {
      std::fprintf(stderr, "%s\n", testo.c_str());
      std::abort();
    }
    ADD_FAILURE() << testo;
  });
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoUnexpectedPrompt);
  if (const char* log = std::getenv("ORV_TEST_CPU_LOG"); log && *log)
    ::testing::UnitTest::GetInstance()->listeners().Append(new CpuLog(log, argv[0]));
  ::testing::UnitTest::GetInstance()->listeners().Append(new TracerEnd);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // (Under a sanitizer its own report of the crash comes first.)
  // (Nor in the run of a death test, whose crash is the point.)
  if (std::none_of(args.begin(), args.end(),
                   [](const std::string& a) { return a.rfind("--gtest_internal_run_death_test", 0) == 0; }))
    ::testing::UnitTest::GetInstance()->listeners().Append(new CrashGuard(args, crashed));
#endif
  const int esito = RUN_ALL_TESTS();
  if (crashed.empty()) return esito;
  for (size_t from = 0, to; (to = crashed.find(':', from)) != std::string::npos; from = to + 1)
    std::printf("[  FAILED  ] %s (crashed)\n", crashed.substr(from, to - from).c_str());
  return 1;
}
