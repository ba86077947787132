// The limits of a server data root's sessions: keepalives both ways, a lock
// wait limit, a statement limit and the end of a session silent inside a
// transaction, all set on every session; a record held beyond the lock
// limit answers 84 (another workstation may then try again); a network
// gone silent (a relay between the engine and the test server that stops
// forwarding without closing anything) answers 20 within the answer limit,
// at once while the root is kept quiet, the silent session's locks are
// let go by the server, and the engine connects again by itself once the
// network is back.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "BtrTestUtil.h"
#include "BtrTesting.h"

using namespace bt;

namespace limits {
namespace {

using Clock = std::chrono::steady_clock;

int16_t Tx(uint16_t op) { return BTRCALL(op, nullptr, nullptr, nullptr, nullptr, 255, 0); }

// Account record: number int32 at 1 (key 0), balance int64 at 5.
Def AccountDef() {
  Def d(32, 1);
  d.Seg(1, 4, I);
  return d;
}
std::vector<uint8_t> Account(int32_t no, int64_t balance) {
  std::vector<uint8_t> r(32, 0);
  Put32(r, 0, no);
  std::memcpy(r.data() + 4, &balance, 8);
  return r;
}
int64_t Balance(const std::vector<uint8_t>& r) {
  int64_t v;
  std::memcpy(&v, r.data() + 4, 8);
  return v;
}
int16_t Read(File& f, int32_t no, std::vector<uint8_t>& rec, bool lock = false) {
  f.SetKey(&no, 4);
  return f.Get(uint16_t(lock ? B_MULTIPLE_WAIT_LOCK + B_GET_EQUAL : B_GET_EQUAL), rec, 0);
}

template <class Body>
pid_t Spawn(Body body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}
int ExitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The limits of the sessions opened meanwhile; the defaults back at the end.
struct ScopedLimits {
  dataroot::pg::Limits saved = dataroot::pg::CurrentLimits();
  explicit ScopedLimits(const dataroot::pg::Limits& l) { dataroot::pg::SetLimits(l); }
  ~ScopedLimits() { dataroot::pg::SetLimits(saved); }
};

// Waits for cond, checked every 20 ms, at most 60 s.
template <class Cond>
bool WaitFor(Cond cond) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

// A TCP relay on a free port of 127.0.0.1 to the test server's port. Silent,
// it neither reads, forwards nor accepts, and closes nothing: the kernel
// still completes new connections, and no byte goes either way.
class Relay {
 public:
  explicit Relay(int target) : target_(target) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listen_, 16) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~Relay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (auto [a, b] : pairs_) {
      ::close(a);
      ::close(b);
    }
    ::close(listen_);
  }
  int Port() const { return port_; }
  void Silence(bool on) { silent_ = on; }

 private:
  void Run() {
    while (!stop_) {
      if (silent_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      std::vector<pollfd> fds{{listen_, POLLIN, 0}};
      for (auto [a, b] : pairs_) {
        fds.push_back({a, POLLIN, 0});
        fds.push_back({b, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 10) <= 0 || silent_) continue;
      if (fds[0].revents & POLLIN) Accept();
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto& [a, b] = pairs_[(i - 1) / 2];
        const int from = fds[i].fd, to = from == a ? b : a;
        char buf[65536];
        const ssize_t got = ::read(from, buf, sizeof buf);
        if (got <= 0 || !WriteAll(to, buf, size_t(got))) {
          ::close(a);
          ::close(b);
          a = b = -1;
        }
      }
      std::erase_if(pairs_, [](const auto& p) { return p.first < 0; });
    }
  }
  void Accept() {
    const int in = ::accept(listen_, nullptr, nullptr);
    if (in < 0) return;
    const int out = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(target_));
    if (::connect(out, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(in);
      ::close(out);
      return;
    }
    pairs_.emplace_back(in, out);
  }
  static bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
      const ssize_t put = ::write(fd, p, n);
      if (put <= 0) return false;
      p += put;
      n -= size_t(put);
    }
    return true;
  }
  int target_;
  int listen_ = -1, port_ = 0;
  std::atomic<bool> silent_{false}, stop_{false};
  std::vector<std::pair<int, int>> pairs_;
  std::thread thread_;
};

// "postgresql://orv@127.0.0.1:PORT/..." -> its port, or the same address
// through another port.
int PortOf(const std::string& address) {
  const size_t at = address.find("127.0.0.1:") + 10;
  return std::stoi(address.substr(at));
}
std::string ThroughPort(const std::string& address, int port) {
  const size_t at = address.find("127.0.0.1:") + 10, end = address.find('/', at);
  return address.substr(0, at) + std::to_string(port) + address.substr(end);
}

class ServerLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Init(Backend::Server);
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
  }
  void TearDown() override { Tx(B_RESET); }
  void Make(const std::string& name, int n) {
    File f(name);
    Def d = AccountDef();
    ASSERT_EQ(f.Create(d), B_NO_ERROR);
    ASSERT_EQ(f.Open(), B_NO_ERROR);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(f.Insert(Account(i, 100)), B_NO_ERROR);
    ASSERT_EQ(f.Close(), B_NO_ERROR);
  }
  TestRoot dir;
};

TEST_F(ServerLimitsTest, EverySessionCarriesTheLimitsOnBothSides) {
  ScopedLimits program{dataroot::pg::Limits{}};  // the program's own, not the test programs'
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
  ASSERT_TRUE(c);
  dataroot::pg::Res r = dataroot::pg::Query(
      c.get(), "SELECT current_setting('lock_timeout'), current_setting('statement_timeout'),"
               " current_setting('idle_in_transaction_session_timeout'), current_setting('tcp_keepalives_idle'),"
               " current_setting('tcp_keepalives_interval'), current_setting('tcp_keepalives_count'),"
               " current_setting('tcp_user_timeout')");
  ASSERT_TRUE(dataroot::pg::Ok(r.get()));
  std::vector<std::string> server;
  for (int i = 0; i < PQnfields(r.get()); ++i) server.push_back(PQgetvalue(r.get(), 0, i));
  EXPECT_EQ(server, (std::vector<std::string>{"5s", "10s", "30s", "5", "2", "3", "10000"}));
  // This side of the connection: keepalives and the limit on data left
  // unacknowledged.
  const int fd = PQsocket(c.get());
  int on = 0, idle = 0, interval = 0, count = 0;
  unsigned unacked = 0;
  socklen_t n = sizeof(int);
  ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &n), 0);
  ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &n), 0);
  ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &n), 0);
  ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, &n), 0);
  n = sizeof unacked;
  ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacked, &n), 0);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(idle, 5);
  EXPECT_EQ(interval, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(unacked, 10000u);
  EXPECT_TRUE(PQisnonblocking(c.get()));
}

// Another workstation holds a record and the file's turn beyond the wait
// limit: the locked read and the turn answer 84 and roll the transaction
// back; once the holder has committed, trying again goes through.
TEST_F(ServerLimitsTest, ARecordHeldBeyondTheLimitAnswers84AndATryAfterwardsGoesThrough) {
  const std::string name = dir / "Conti.Btr";
  Make(name, 2);
  File f(name);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec;
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(Read(f, 1, rec, true), B_NO_ERROR);
  ASSERT_EQ(f.Update(Account(1, 150)), B_NO_ERROR);
  ASSERT_EQ(f.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0), B_NO_ERROR);
  // The other workstation (its own process and sessions) with a short limit.
  auto other = [&name](bool waitsInVain) {
    return Spawn([&name, waitsInVain] {
      dataroot::pg::Limits l = pgtest::SlowMachineLimits();
      l.lock = 300;
      dataroot::pg::SetLimits(l);
      File g(name);
      std::vector<uint8_t> r;
      if (g.Open() != B_NO_ERROR) return 1;
      if (Tx(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return 2;
      const int16_t got = Read(g, 1, r, true);
      if (waitsInVain) {
        if (got != B_RECORD_IN_USE) return 10 + got % 200;
        if (Tx(B_END_TRAN) != B_RECORD_IN_USE) return 3;  // rolled back whole
        if (Tx(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return 4;
        const int16_t turn = g.Call(B_FILE_TURN, nullptr, nullptr, nullptr, 0);
        Tx(B_ABORT_TRAN);
        return turn == B_RECORD_IN_USE ? 0 : 5;
      }
      if (got != B_NO_ERROR || Balance(r) != 150) return 6;
      if (g.Update(Account(1, 160)) != B_NO_ERROR) return 7;
      return Tx(B_END_TRAN) == B_NO_ERROR ? 0 : 8;
    });
  };
  EXPECT_EQ(ExitCode(other(true)), 0);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(ExitCode(other(false)), 0);
  ASSERT_EQ(Read(f, 1, rec), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 160);
}

TEST_F(ServerLimitsTest, ASilentNetworkIsSaidWithinTheLimitAndItsLocksAreLetGo) {
  const std::string name = dir / "Conti.Btr";
  Make(name, 3);
  // Short limits, yet not so short that a busy machine's slow answers
  // before the silence are taken for it, nor the quiet moment over
  // before the second read.
  dataroot::pg::Limits l;
  l.connect = 3000;
  l.answer = 3000;
  l.quiet = 3000;
  l.idleInTransaction = 10000;
  ScopedLimits limits(l);
  Relay relay(PortOf(pgtest::Address()));
  ASSERT_GT(relay.Port(), 0);
  const std::string far = ThroughPort(name, relay.Port());
  const std::vector<int> before = btr::ServerSessionPids();
  File r(far);
  ASSERT_EQ(r.Open(), B_NO_ERROR);
  std::vector<uint8_t> rec;
  ASSERT_EQ(Read(r, 1, rec), B_NO_ERROR);
  int silentPid = 0;
  for (int pid : btr::ServerSessionPids())
    if (std::find(before.begin(), before.end(), pid) == before.end()) silentPid = pid;
  ASSERT_NE(silentPid, 0);

  // A read: lost within the limit, then at once while the root is quiet;
  // the data root's own calls too.
  relay.Silence(true);
  auto t0 = Clock::now();
  EXPECT_EQ(Read(r, 2, rec), B_SERVER_UNREACHABLE);
  EXPECT_LT(Seconds(t0), 30.0);
  t0 = Clock::now();
  EXPECT_EQ(Read(r, 3, rec), B_SERVER_UNREACHABLE);
  EXPECT_FALSE(dataroot::Exists(dataroot::Parent(far)));
  EXPECT_LT(Seconds(t0), l.answer / 1000.0) << "answered without waiting again";
  // The network back: the next call after the quiet moment connects again.
  relay.Silence(false);
  ASSERT_TRUE(WaitFor([&] { return Read(r, 2, rec) == B_NO_ERROR; }));

  // Silent in the middle of a transaction holding record 1.
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(Read(r, 1, rec, true), B_NO_ERROR);
  ASSERT_EQ(r.Update(Account(1, 7)), B_NO_ERROR);
  silentPid = 0;
  for (int pid : btr::ServerSessionPids())
    if (std::find(before.begin(), before.end(), pid) == before.end()) silentPid = pid;
  relay.Silence(true);
  // Another workstation meanwhile: told the record is in use, not held
  // for the whole silence.
  const pid_t other = Spawn([&name] {
    dataroot::pg::Limits s = pgtest::SlowMachineLimits();
    s.lock = 300;
    dataroot::pg::SetLimits(s);
    File g(name);
    std::vector<uint8_t> got;
    if (g.Open() != B_NO_ERROR || Tx(B_BEGIN_TRAN + B_CONCURRENT) != B_NO_ERROR) return 1;
    const int16_t st = Read(g, 1, got, true);
    Tx(B_ABORT_TRAN);
    return st == B_RECORD_IN_USE ? 0 : 10 + st % 200;
  });
  t0 = Clock::now();
  EXPECT_EQ(r.Insert(Account(9, 9)), B_SERVER_UNREACHABLE);
  EXPECT_LT(Seconds(t0), 30.0);
  EXPECT_EQ(Tx(B_END_TRAN), B_SERVER_UNREACHABLE);
  EXPECT_EQ(ExitCode(other), 0);
  // The server ends the session silent in its transaction: the lock is let
  // go, nothing of it stays.
  dataroot::Result why;
  dataroot::pg::Conn watch = dataroot::pg::Connect(pgtest::Address(), why);
  ASSERT_TRUE(watch);
  const std::string alive = "SELECT 1 FROM pg_stat_activity WHERE pid = " + std::to_string(silentPid);
  EXPECT_TRUE(WaitFor([&] {
    dataroot::pg::Res a = dataroot::pg::Query(watch.get(), alive.c_str());
    return dataroot::pg::Ok(a.get()) && PQntuples(a.get()) == 0;
  }));
  File f(name);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  ASSERT_EQ(Tx(B_BEGIN_TRAN + B_CONCURRENT), B_NO_ERROR);
  ASSERT_EQ(Read(f, 1, rec, true), B_NO_ERROR);
  EXPECT_EQ(Balance(rec), 100);
  ASSERT_EQ(f.Update(Account(1, 160)), B_NO_ERROR);
  ASSERT_EQ(Tx(B_END_TRAN), B_NO_ERROR);
  EXPECT_EQ(Read(f, 9, rec), B_KEY_VALUE_NOT_FOUND);
  relay.Silence(false);
  ASSERT_TRUE(WaitFor([&] { return Read(r, 1, rec) == B_NO_ERROR; }));
  EXPECT_EQ(Balance(rec), 160);
}

}  // namespace
}  // namespace limits
