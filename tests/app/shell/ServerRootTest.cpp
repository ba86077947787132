// A company copied from folders into a server data root: the program
// started on the server's address reaches the main window, and two
// programs have the same company open at once, each editing its records.
// A server that is not there, refuses the login or offers no TLS is said
// at the start as a missing folder is.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Btrieve.h"
#include "Cp1252.h"
#include "CreaNuovoEsercizio.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "DataServices.h"
#include "GetPassword.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "NuovaAzienda.h"
#include "ModalRunner.h"
#include "OrviaBtrvApp.h"
#include "ParametriDataBase.h"
#include "PgTestServer.h"
#include "ShellGlobals.h"
#include "UserStore.h"

namespace {

// A server that answers every request for TLS with "no", as a PostgreSQL
// server without TLS does, until destroyed.
class NoTlsServer {
 public:
  NoTlsServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        char head[8];
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 5000) > 0 && ::recv(c, head, sizeof head, MSG_WAITALL) == sizeof head)
          (void)!::send(c, "N", 1, MSG_NOSIGNAL);
        ::close(c);
      }
    });
  }
  ~NoTlsServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  int port = 0;

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A relay on a port of its own to the test server, as the network between
// a workstation and its server: Cut() drops every connection through it
// and refuses new ones, as a cable pulled out would.
class Relay {
 public:
  explicit Relay(int target) : target_(target) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t n = sizeof a;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~Relay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    Close();
  }
  // Returns once every connection is closed and the port refuses.
  void Cut() {
    std::unique_lock<std::mutex> lock(mutex_);
    cut_ = true;
    done_.wait(lock, [this] { return !cut_; });
  }
  int port = 0;

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
  }
  void Close() {
    for (int fd : fds_) ::close(fd);
    fds_.clear();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
  }
  // fds_ holds pairs: a workstation's connection, then the server's.
  void Run() {
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cut_) {
          Close();
          cut_ = false;
          done_.notify_all();
        }
      }
      const size_t aperti = fds_.size();
      std::vector<pollfd> p;
      for (int fd : fds_) p.push_back({fd, POLLIN, 0});
      if (listen_ >= 0) p.push_back({listen_, POLLIN, 0});
      if (::poll(p.data(), p.size(), 50) <= 0) continue;
      for (size_t i = 0; i < aperti; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[16384];
        const ssize_t n = ::recv(fds_[i], buf, sizeof buf, 0);
        bool ok = n > 0;
        for (ssize_t sent = 0; ok && sent < n;) {
          const ssize_t k = ::send(fds_[i ^ 1], buf + sent, size_t(n - sent), MSG_NOSIGNAL);
          ok = k > 0;
          sent += k;
        }
        if (!ok) {  // one side ended: the pair goes
          const auto first = fds_.begin() + long(i & ~size_t(1));
          ::close(first[0]);
          ::close(first[1]);
          fds_.erase(first, first + 2);
          break;  // the poll entries no longer match the pairs
        }
      }
      if (listen_ >= 0 && (p[aperti].revents & POLLIN)) {
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in a = Loopback(target_);
        if (c >= 0 && s >= 0 && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
          fds_.push_back(c);
          fds_.push_back(s);
        } else {
          if (c >= 0) ::close(c);
          if (s >= 0) ::close(s);
        }
      }
    }
  }
  int target_;
  int listen_ = -1;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  bool cut_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  std::thread thread_;
};

class ServerRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    qputenv("XDG_CONFIG_HOME", (tmp_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (tmp_.path() + "/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (tmp_.path() + "/cache").toUtf8());
    local_ = (tmp_.path() + "/dati").toStdString();
    ASSERT_EQ(dataroot::MakeFolder(local_), dataroot::Result::Ok);
    orv::shell::InitProgramGlobals();
    server_ = pgtest::FreshRoot();
    std::string why;
    pgtest::Address(&why);
    if (server_.empty()) PGTEST_SKIP(why.empty() ? "no folder on the test server" : why);
  }
  void TearDown() override {
    ChiudiTuttiIFile();
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(runner_.unexpected, 0);
    EXPECT_EQ(runner_.Pending(), 0u);
  }
  // A record of the towns file, every byte c.
  static int16_t AddTown(char c) {
    std::vector<char> rec(gPB[PB_CMN].DataLen ? gPB[PB_CMN].DataLen : 128, c);
    uint32_t len = uint32_t(rec.size());
    uint8_t key[KEY_BUFFER_SIZE] = {};
    return BTRCALL(B_INSERT, gPB[PB_CMN].PosBlock, rec.data(), &len, key, KEY_BUFFER_SIZE, 0);
  }
  QTemporaryDir tmp_;
  std::string local_, server_;
  win::ScopedScriptedMessageBox box_;
  win::ScopedScriptedModalRunner runner_;
};

TEST_F(ServerRootTest, CopiedCompanyReachesTheMainWindowAndTwoProgramsEditItAtOnce) {
  ASSERT_TRUE(DataServices().CreateCompany(local_, "ALFA", "Alfa S.r.l.", "2015"));
  ASSERT_TRUE(CUserStore(local_).AddUser("mario", "pw"));
  std::string error;
  ASSERT_EQ(dataroot::CopyDataRoot(local_, server_, error), dataroot::Result::Ok) << error;

  runner_.Expect([](QDialog& d) {
    auto& dlg = dynamic_cast<CGetPassword&>(d);
    dlg.UserField()->setText("mario");
    dlg.PasswordField()->setText("pw");
    return win::IDOK;
  });
  {
    COrviaBtrvApp app;
    ASSERT_TRUE(app.InitInstance({"/PERCORSO=" + server_, "/CODICE=ALFA", "/ESERCIZIO=2015"}));
    EXPECT_EQ(app.MainFrame()->windowTitle().toStdString(),
              "OrviaBtrv - Ditta \"ALFA\" - \"Alfa S.r.l.\" - Esercizio 2015");
    app.ExitInstance();
  }

  // This program has every file of the company open; another one opens
  // them too and adds a record of its own.
  const DataSource source{"", server_, "ALFA", "2015"};
  ASSERT_EQ(ApriTuttiIFile(source, 0), 1);
  pid_t pid = fork();
  if (pid == 0) {
    if (ApriTuttiIFile(source, 0) != 1) _exit(1);
    _exit(AddTown('B') == B_NO_ERROR ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
  gBtFile.LettureFresche();  // the other program's record read, not what was read before
  ASSERT_EQ(AddTown('A'), B_NO_ERROR);
  std::vector<char> rec(4096);
  uint8_t key[KEY_BUFFER_SIZE] = {};
  int found = 0;
  uint32_t len = uint32_t(rec.size());
  for (int16_t st = BTRCALL(B_GET_FIRST, gPB[PB_CMN].PosBlock, rec.data(), &len, key, KEY_BUFFER_SIZE, 0);
       st == B_NO_ERROR; st = BTRCALL(B_GET_NEXT, gPB[PB_CMN].PosBlock, rec.data(), &len, key, KEY_BUFFER_SIZE, 0)) {
    if (rec[0] == 'A' || rec[0] == 'B') ++found;
    len = uint32_t(rec.size());
  }
  EXPECT_EQ(found, 2);
}

TEST_F(ServerRootTest, ServerNotThereOrRefusingTheLoginIsSaidAtTheStart) {
  std::string stranger = server_;
  stranger.replace(stranger.find("orv@"), 4, "nessuno@");  // the test server knows user orv only
  NoTlsServer plain;
  ASSERT_NE(plain.port, 0);
  const std::string clear = "postgresql://orv@127.0.0.1:" + std::to_string(plain.port) + "/orvtest";
  struct Caso {
    std::string root, text;
  };
  std::vector<Caso> cases = {
      {clear, "Il server dei dati non accetta connessioni cifrate:\n" + clear +
                  "\nChiedere a chi gestisce il server di attivarvi TLS."},
      {"postgresql://orv@%2Fnonexistent-orv-socket:1/orvtest",
       "Il server dei dati\npostgresql://orv@%2Fnonexistent-orv-socket:1/orvtest\nnon risponde o non è "
       "raggiungibile.\nControllare l'indirizzo nei parametri del database e la rete."},
      {stranger, "Il server dei dati\n" + stranger +
                     "\nha rifiutato l'accesso.\nControllare l'utente dell'indirizzo e il file delle password di "
                     "PostgreSQL (~/.pgpass)."},
  };
  // A clerk's login on a database nobody prepared, its role without the
  // right to make the tables (the test server lets any role in through its
  // socket).
  const std::string address = pgtest::Address(), tag = std::to_string(getpid());
  const std::string role = "orv_impiegato_avvio_" + tag, db = "orv_avvio_" + tag;
  auto admin = [&](const std::string& sql) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(address, why);
    dataroot::pg::Res r = c ? dataroot::pg::Query(c.get(), sql.c_str()) : nullptr;
    return c && dataroot::pg::Ok(r.get());
  };
  ASSERT_TRUE(admin("CREATE ROLE " + role + " LOGIN"));
  ASSERT_TRUE(admin("CREATE DATABASE " + db));
  struct Away {
    std::function<void()> f;
    ~Away() { f(); }
  } away{[&] {
    admin("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    admin("DROP ROLE IF EXISTS " + role);
  }};
  std::string socket = pgtest::ReadState(pgtest::StateFile() + ".dir");
  for (size_t at = socket.find('/'); at != std::string::npos; at = socket.find('/', at)) socket.replace(at, 1, "%2F");
  const std::string port = address.substr(address.rfind(':') + 1, address.rfind('/') - address.rfind(':') - 1);
  const std::string clerk = "postgresql://" + role + "@" + socket + ":" + port + "/" + db;
  cases.push_back({clerk, "Il database del server non è ancora pronto per il programma e questo utente non può "
                          "prepararlo: " +
                              clerk +
                              "\nL'amministratore del server deve avviare il programma una volta su questi dati (o "
                              "copiarveli con --copia-dati) accedendo come proprietario dei dati."});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    box_.Clear();
    box_.Answer(win::IDOK);
    // Then the database parameters, as for a missing folder; Annulla ends the start.
    runner_.Expect([](QDialog& d) {
      EXPECT_NE(dynamic_cast<CParametriDataBase*>(&d), nullptr);
      return win::IDCANCEL;
    });
    COrviaBtrvApp app;
    EXPECT_FALSE(app.InitInstance({"/PERCORSO=" + c.root, "/CODICE=ALFA", "/ESERCIZIO=2015"}));
    EXPECT_EQ(app.StartFailureCode(), 1);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.text});
    EXPECT_FALSE(app.MainFrame()->isVisible());
  }
}

// Logins on a company the owner copied to the server: those the
// administrator granted too little are told at the start the right they
// lack and what to grant; a clerk's with exactly the README's grants is
// refused a new company and a new year, the owner's work, in words that
// say so, before anything is made.
TEST_F(ServerRootTest, ALoginIsToldTheRightItLacksAndAClerkIsRefusedTheOwnersWork) {
  ASSERT_TRUE(DataServices().CreateCompany(local_, "ALFA", "Alfa S.r.l.", "2015"));
  const std::string address = pgtest::Address(), tag = std::to_string(getpid());
  const std::string db = "orv_proprietario_" + tag;
  const std::vector<std::string> roles = {"orv_impiegato_" + tag, "orv_senza_schema_" + tag,
                                          "orv_senza_tabelle_" + tag};
  auto admin = [&](const std::string& database, const std::string& sql) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(address.substr(0, address.rfind('/') + 1) + database, why);
    dataroot::pg::Res r = c ? dataroot::pg::Query(c.get(), sql.c_str()) : nullptr;
    return c && dataroot::pg::Ok(r.get());
  };
  for (const auto& r : roles) ASSERT_TRUE(admin("orvtest", "CREATE ROLE " + r + " LOGIN"));
  ASSERT_TRUE(admin("orvtest", "CREATE DATABASE " + db));
  struct Away {
    std::function<void()> f;
    ~Away() { f(); }
  } away{[&] {
    ChiudiTuttiIFile();
    BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0);
    admin("orvtest", "DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
    for (const auto& r : roles) admin("orvtest", "DROP ROLE IF EXISTS " + r);
  }};
  std::string socket = pgtest::ReadState(pgtest::StateFile() + ".dir");
  for (size_t at = socket.find('/'); at != std::string::npos; at = socket.find('/', at)) socket.replace(at, 1, "%2F");
  const std::string port = address.substr(address.rfind(':') + 1, address.rfind('/') - address.rfind(':') - 1);
  auto on = [&](const std::string& user) { return "postgresql://" + user + "@" + socket + ":" + port + "/" + db; };
  std::string error;
  ASSERT_EQ(dataroot::CopyDataRoot(local_, on("orv"), error), dataroot::Result::Ok) << error;
  ASSERT_TRUE(admin(db, "REVOKE ALL ON SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA public TO " + roles[0] + ", " +
                            roles[2] + "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " +
                            roles[0] + "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + roles[0]));
  const std::string clerk = on(roles[0]), senzaSchema = on(roles[1]), senzaTabelle = on(roles[2]);

  for (const auto& [root, why] :
       {std::pair{senzaSchema, dataroot::Result::NoSchema}, std::pair{senzaTabelle, dataroot::Result::NoRights}}) {
    SCOPED_TRACE(root);
    box_.Clear();
    box_.Answer(win::IDOK);
    runner_.Expect([](QDialog& d) {
      EXPECT_NE(dynamic_cast<CParametriDataBase*>(&d), nullptr);
      return win::IDCANCEL;
    });
    COrviaBtrvApp app;
    EXPECT_FALSE(app.InitInstance({"/PERCORSO=" + root, "/CODICE=ALFA", "/ESERCIZIO=2015"}));
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(dataroot::Describe(why, root))});
  }
  EXPECT_NE(dataroot::Describe(dataroot::Result::NoSchema, clerk).find("GRANT USAGE ON SCHEMA public"),
            std::string::npos);

  const std::string owner = win::Cp1252ToUtf8(dataroot::Describe(dataroot::Result::OwnerOnly, clerk));
  EXPECT_NE(owner.find("spetta a un utente che lavora come proprietario dei dati"), std::string::npos);
  // A new company from the first-start dialog.
  {
    box_.Clear();
    box_.Answer(win::IDOK);
    CNuovaAzienda dlg(clerk, nullptr);
    dlg.CodiceField()->setText("BETA");
    dlg.NomeField()->setText("Caffè Città");
    dlg.EsercizioField()->setText("2016");
    dlg.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'azienda \"BETA\" non è stata creata:\n" + owner});
    EXPECT_FALSE(dataroot::Exists(dataroot::Join(clerk, "BETA")));
  }
  // A new year of the copied company.
  {
    box_.Clear();
    box_.Answer(win::IDOK);
    const std::string ditta = dataroot::Join(clerk, "ALFA");
    std::vector<dataroot::Entry> prima, dopo;
    ASSERT_EQ(dataroot::List(ditta, prima), dataroot::Result::Ok);
    EXPECT_EQ(
        orv::shell::CreaCartellaEsercizio(dataroot::Join(ditta, "2015"), dataroot::Join(ditta, "2016"), false, false),
        0);
    EXPECT_EQ(box_.Texts(),
              std::vector<std::string>{"L'esercizio 2016 non è stato creato:\n" +
                                       win::Cp1252ToUtf8(dataroot::Describe(dataroot::Result::OwnerOnly, ditta))});
    ASSERT_EQ(dataroot::List(ditta, dopo), dataroot::Result::Ok);
    EXPECT_EQ(dopo.size(), prima.size());
    EXPECT_FALSE(dataroot::Exists(dataroot::Join(ditta, "2016")));
  }
}

// The network to the server goes while the company is open: an open, a
// read and a transaction that has written nothing each say the plain
// "Il server dei dati non risponde" once, never an operation or status
// number, never changes lost.
TEST_F(ServerRootTest, LostServerIsSaidPlainlyOnceWhenNothingWasBeingSaved) {
  ASSERT_TRUE(DataServices().CreateCompany(local_, "ALFA", "Alfa Caffè S.r.l.", "2015"));
  std::string error;
  ASSERT_EQ(dataroot::CopyDataRoot(local_, server_, error), dataroot::Result::Ok) << error;
  const size_t colon = server_.find(':', server_.find('@'));
  const size_t slash = server_.find('/', colon);
  Relay relay(std::atoi(server_.substr(colon + 1, slash - colon - 1).c_str()));
  ASSERT_NE(relay.port, 0);
  const std::string viaRelay = server_.substr(0, colon + 1) + std::to_string(relay.port) + server_.substr(slash);
  const DataSource source{"", viaRelay, "ALFA", "2015"};
  ASSERT_EQ(ApriTuttiIFile(source, 0), 1);
  // The server answers on a connection of its own: what comes after is no
  // echo of the loss before.
  tag_BTRVFilePrm diretto{};
  const std::string tabelle = dataroot::Join(server_, "ALFA/2015/Orv_Tab.Btr");
  std::memcpy(diretto.FileName, tabelle.c_str(), tabelle.size() + 1);
  ASSERT_EQ(gBtFile.OpenFile(&diretto, 0), 0);
  const auto risponde = [&] { ASSERT_EQ(gBtFile.GetFileDefinition(&diretto), 1); };
  relay.Cut();

  const std::string perso = "Il server dei dati non risponde.\nControllare la rete e ripetere l'operazione.";
  const auto leggi = [] {
    std::vector<char> rec(4096);
    uint8_t key[KEY_BUFFER_SIZE] = {};
    return gBtFile.GetGreaterEqualRec(&gPB[PB_CMN], rec.data(), key, 0, "Comune");
  };
  box_.Answer(win::IDOK);
  // A read, and the next right after it.
  EXPECT_EQ(leggi(), B_SERVER_UNREACHABLE);
  EXPECT_EQ(leggi(), B_SERVER_UNREACHABLE);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{perso});
  // A save that meets the loss before writing anything.
  risponde();
  box_.Clear();
  box_.Answer(win::IDOK);
  if (gBtFile.InitTran()) {
    EXPECT_EQ(leggi(), B_SERVER_UNREACHABLE);
    gBtFile.AbortTran();
  }
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{perso});
  // Opening the company again.
  risponde();
  box_.Clear();
  box_.Answer(win::IDOK);
  EXPECT_EQ(ApriTuttiIFile(source, 0), 0);
  ChiudiTuttiIFile();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{perso});
}

}  // namespace
