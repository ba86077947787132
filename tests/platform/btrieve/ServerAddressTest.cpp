// Addresses of a server data root: a password in any form libpq reads one
// from is refused; every connection asks for TLS and never goes on in plain
// text, and checks the server's certificate when the address or the
// service file says so.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "BtrTestUtil.h"
#include "BtrTesting.h"
#include "PgServer.h"

namespace server_address {
namespace {

TEST(ServerAddressTest, PasswordInAnyFormLibpqReadsIsRefused) {
  struct Case {
    const char* address;
    bool refused;
  };
  const Case cases[] = {
      {"postgresql://mario@server/ditta", false},
      {"postgres://mario@server:5432/ditta/ALFA/2024/Conti.Btr", false},
      {"postgresql://mario@server/ditta?sslmode=verify-full&application_name=Caff%C3%A8", false},
      {"postgresql://[::1]:5432/ditta", false},
      {"postgresql://mario@server/ditta?dbname=password", false},
      {"/home/mario/Dati/Città", false},
      {"postgresql://mario:segreta@server/ditta", true},
      {"postgresql://mario:@server/ditta", false},      // an empty one is none
      {"postgresql://mario:pa?ss@server/ditta", true},  // '?' inside the password
      {"postgresql://mario:pa%3Fss@server/ditta", true},
      {"postgresql://mario@server/ditta?password=segreta", true},
      {"postgresql://mario@server/ditta?pass%77ord=segreta", true},  // an encoded name
      {"postgresql://mario@server/ditta?sslmode=require&%70assword=x", true},
      {"postgresql://mario@server/ditta?sslrootcert=/etc/ca.crt&password=x", true},  // past a '/'
      {"postgres://mario:caff%C3%A8@server/ditta/ALFA", true},
      {"postgresql://mario@ser%ZZver/ditta", true},  // unreadable: it may hold one
  };
  for (const auto& c : cases) EXPECT_EQ(dataroot::HasPassword(c.address), c.refused) << c.address;
}

// A server without TLS: it answers a request for TLS with "no" and notes
// whether the client then went on in plain text. One connection.
class Plain {
 public:
  Plain() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 1) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Plain() {
    Finish();
    if (fd_ >= 0) ::close(fd_);
  }
  // Waits until the one connection is over.
  void Finish() {
    if (thread_.joinable()) thread_.join();
  }
  int port = 0;
  bool askedTls = false;     // the client's first message asked for TLS
  bool wentOnPlain = false;  // it sent anything else in plain text

 private:
  static bool Wait(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  void Serve() {
    if (!Wait(fd_, 15000)) return;
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    uint8_t head[8];
    size_t got = 0;
    while (got < sizeof head && Wait(c, 5000)) {
      const ssize_t r = ::recv(c, head + got, sizeof head - got, 0);
      if (r <= 0) break;
      got += size_t(r);
    }
    const auto be32 = [](const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; };
    if (got == sizeof head && be32(head) == 8 && be32(head + 4) == 80877103) {
      askedTls = true;
      (void)!::send(c, "N", 1, MSG_NOSIGNAL);
      char more[64];
      wentOnPlain = Wait(c, 5000) && ::recv(c, more, sizeof more, 0) > 0;
    } else if (got > 0) {
      wentOnPlain = true;
    }
    ::close(c);
  }
  int fd_ = -1;
  std::thread thread_;
};

TEST(ServerAddressTest, ServerWithoutTlsIsRefusedWhateverTheAddressAsks) {
  for (const char* query : {"", "?sslmode=prefer", "?sslmode=allow", "?sslmode=disable"}) {
    SCOPED_TRACE(query);
    Plain plain;
    ASSERT_NE(plain.port, 0);
    const std::string address = "postgresql://orv@127.0.0.1:" + std::to_string(plain.port) + "/orvtest" + query;
    dataroot::Result why = dataroot::Result::Ok;
    EXPECT_FALSE(dataroot::pg::Connect(address, why));
    EXPECT_EQ(why, dataroot::Result::NoTls);
    EXPECT_EQ(dataroot::Describe(why, address), "Il server dei dati non accetta connessioni cifrate: " + address);
    plain.Finish();
    EXPECT_TRUE(plain.askedTls);
    EXPECT_FALSE(plain.wentOnPlain) << "the connection went on without TLS";
  }
}

// The test server itself speaks TLS only: the engine's sessions and the
// data root's are encrypted, an address asking for less still gets TLS.
class ServerTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Init(bt::Backend::Server);
    if (!dir.skip.empty()) PGTEST_SKIP(dir.skip);
  }
  void TearDown() override {
    BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0);
    unsetenv("PGSERVICEFILE");
  }
  static bool Encrypted(int pid) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address(), why);
    if (!c || !PQsslInUse(c.get())) return false;
    const std::string sql = "SELECT ssl FROM pg_stat_ssl WHERE pid = " + std::to_string(pid);
    dataroot::pg::Res r(PQexec(c.get(), sql.c_str()));
    return dataroot::pg::Ok(r.get()) && PQntuples(r.get()) == 1 && PQgetvalue(r.get(), 0, 0)[0] == 't';
  }
  // path as a value of an address ('/' written %2F).
  static std::string Encoded(const std::string& path) {
    std::string out;
    for (char ch : path) out += ch == '/' ? std::string("%2F") : std::string(1, ch);
    return out;
  }
  bt::TestRoot dir;
};

TEST_F(ServerTlsTest, EverySessionIsEncrypted) {
  bt::File f(dir / "Città.Btr");
  bt::Def d(16, 1);
  d.Seg(1, 4, bt::I);
  ASSERT_EQ(f.Create(d), B_NO_ERROR);
  ASSERT_EQ(f.Open(), B_NO_ERROR);
  const std::vector<int> pids = btr::ServerSessionPids();
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_TRUE(Encrypted(pids[0]));
  for (const char* query : {"?sslmode=disable", "?sslmode=prefer"}) {
    dataroot::Result why;
    dataroot::pg::Conn c = dataroot::pg::Connect(pgtest::Address() + query, why);
    ASSERT_TRUE(c) << query;
    EXPECT_TRUE(PQsslInUse(c.get())) << query;
  }
}

TEST_F(ServerTlsTest, AddressOrServiceFileAskingVerifyFullChecksTheCertificate) {
  const std::string good = pgtest::ServerCertificate();
  ASSERT_FALSE(good.empty());
  // A certificate of another authority, for the same address.
  const std::string other = (dir.path / "altro.crt").string();
  const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
                          " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (dir.path / "altro.key").string() + "' -out '" + other + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string services = (dir.path / "pg_service.conf").string();
  {
    std::ofstream out(services);
    out << "[orv_buono]\nsslmode=verify-full\nsslrootcert=" << good << "\n"
        << "[orv_altro]\nsslmode=verify-full\nsslrootcert=" << other << "\n";
  }
  setenv("PGSERVICEFILE", services.c_str(), 1);
  struct Case {
    std::string query;
    bool connects;
  };
  const Case cases[] = {
      {"?sslmode=verify-full&sslrootcert=" + Encoded(good), true},
      {"?sslmode=verify-full&sslrootcert=" + Encoded(other), false},
      {"?sslmode=verify-ca&sslrootcert=" + Encoded(other), false},
      {"?service=orv_buono", true},
      {"?service=orv_altro", false},
  };
  for (const auto& c : cases) {
    dataroot::Result why;
    dataroot::pg::Conn conn = dataroot::pg::Connect(pgtest::Address() + c.query, why);
    EXPECT_EQ(bool(conn), c.connects) << c.query;
    if (conn) {
      EXPECT_TRUE(PQsslInUse(conn.get()));
    }
  }
  // Through the engine too.
  bt::File f(dataroot::Join(pgtest::Address() + "?service=orv_altro", "Conti.Btr"));
  EXPECT_EQ(f.Open(), B_SERVER_UNREACHABLE);
}

}  // namespace
}  // namespace server_address
using server_address::ServerTlsTest;
