// The update check against a local HTTPS server with a certificate made by
// the test, through the real curl program; the upgrade program's start is
// recorded by the process fake.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>
#include <gtest/gtest.h>

#include "ControlloAggiornamenti.h"
#include "DataGlobals.h"
#include "MessageBox.h"
#include "Process.h"
#include "Settings.h"

namespace {

// curl runs for real; every other program is only recorded.
class Processi : public win::ScriptedProcessRunner {
 public:
  win::ProcessResult Run(const win::ProcessRequest& r) override {
    if (r.program.find("curl") != std::string::npos) return real_.Run(r);
    return ScriptedProcessRunner::Run(r);
  }
  win::QtProcessRunner real_;
};

class ControlloAggiornamentiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toUtf8());
    const QString key = dir_.filePath("key.pem"), cert = dir_.filePath("cert.pem");
    ASSERT_EQ(QProcess::execute(
                  "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                              "-addext", "subjectAltName=DNS:localhost", "-keyout", key, "-out", cert}),
              0);
    qputenv("CURL_CA_BUNDLE", cert.toUtf8());
    QDir(dir_.path()).mkpath("www");
    const QString script = QStringLiteral("import http.server, ssl, sys, time, os\n"
                                          "class H(http.server.SimpleHTTPRequestHandler):\n"
                                          "    def do_GET(self):\n"
                                          "        if os.path.exists('slow'): time.sleep(30)\n"
                                          "        return super().do_GET()\n"
                                          "    def log_message(self, *a): pass\n"
                                          "ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                                          "ctx.load_cert_chain(sys.argv[2], sys.argv[3])\n"
                                          "s = http.server.ThreadingHTTPServer(('127.0.0.1', 0), H)\n"
                                          "s.socket = ctx.wrap_socket(s.socket, server_side=True)\n"
                                          "print(s.server_address[1], flush=True)\n"
                                          "s.serve_forever()\n");
    std::ofstream(dir_.filePath("server.py").toStdString()) << script.toStdString();
    server_.setWorkingDirectory(dir_.filePath("www"));
    server_.start("python3", {dir_.filePath("server.py"), "0", cert, key});
    // However long a busy machine takes: the port, or the server's end.
    while (!server_.canReadLine())
      ASSERT_TRUE(server_.waitForReadyRead(-1)) << "the server ended: " << server_.readAllStandardError().toStdString();
    port_ = static_cast<quint16>(server_.readLine().trimmed().toInt());
    ASSERT_NE(port_, 0);
    gVersioneProgramma = 461;
    programma_ = dir_.filePath("bin/OrviaBtrv").toStdString();
    QDir(dir_.path()).mkpath("bin");
    std::ofstream(dir_.filePath("bin/Tramiro").toStdString()) << "#!/bin/sh\n";
  }
  void TearDown() override {
    server_.kill();
    server_.waitForFinished();
    win::SetProcessService(nullptr);
  }
  std::string Url() const { return "https://localhost:" + std::to_string(port_) + "/agg/"; }
  void Imposta(const std::string& url, const char* versione) {
    std::unique_ptr<win::SettingsKey> k(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\Settings"));
    ASSERT_TRUE(k->SetString("URL download", url));
    QDir(dir_.filePath("www")).mkpath("agg");
    std::ofstream(dir_.filePath("www/agg/OrviaBtrvVer.txt").toStdString(), std::ios::binary) << versione;
  }
  int Controlla(int tempoMassimo = orv::shell::kTempoMassimoAggiornamenti) {
    win::SetProcessService(&processi_);
    return orv::shell::ControllaAggiornamenti(programma_, {"/TRACE", "", "/CODICE=Città"}, tempoMassimo);
  }

  QTemporaryDir dir_;
  QProcess server_;
  quint16 port_ = 0;
  std::string programma_;
  Processi processi_;
  win::ScopedScriptedMessageBox box_;
};

TEST_F(ControlloAggiornamentiTest, NewerVersionOffersTheUpgradeAndStartsItWithThreeArguments) {
  Imposta(Url(), "4.62.1.15\r\n");
  box_.Answer(win::IDYES);
  EXPECT_EQ(Controlla(), 0);
  ASSERT_EQ(box_.Texts(), std::vector<std::string>{"È disponibile la versione 4.62.1.15 di OrviaBtrv.\n"
                                                   "Si vuole eseguire l'aggiornamento?"});
  ASSERT_EQ(processi_.requests.size(), 1u);
  const auto& r = processi_.requests[0];
  EXPECT_EQ(r.program, dir_.filePath("bin/Tramiro").toStdString());
  EXPECT_EQ(r.args, (std::vector<std::string>{Url() + "SetupOrvia_4.62.1.15.exe", programma_, "/TRACE /CODICE=Città"}));
  EXPECT_TRUE(r.detached);

  // No at the prompt, or no upgrade program beside ours: start-up goes on.
  processi_.requests.clear();
  box_.Clear();
  Imposta(Url(), "5.0");
  box_.Answer(win::IDNO);
  EXPECT_EQ(Controlla(), 1);
  EXPECT_TRUE(processi_.requests.empty());
  box_.Clear();
  QFile::remove(dir_.filePath("bin/Tramiro"));
  box_.Answer(win::IDYES);
  box_.Answer(win::IDOK);
  EXPECT_EQ(Controlla(), 1);
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[1],
            "Impossibile avviare il programma di aggiornamento\n" + dir_.filePath("bin/Tramiro").toStdString());
}

TEST_F(ControlloAggiornamentiTest, NoPromptAndStartUpGoesOn) {
  struct Caso {
    std::string url;
    const char* versione;
  };
  const std::string http = "http://localhost:" + std::to_string(port_) + "/agg/";
  const Caso casi[] = {{Url(), "4.61.9.99\n"},
                       {Url(), "3.99"},
                       {Url(), "v4.62"},
                       {Url(), "4.62a"},
                       {Url(), "12345.1"},
                       {Url(), ""},
                       {"", "9.9"},
                       {http, "9.9"},
                       {"https://localhost:1/agg/", "9.9"}};
  for (const Caso& c : casi) {
    Imposta(c.url, c.versione);
    EXPECT_EQ(Controlla(), 1) << c.url << " " << c.versione;
  }
  // A server that does not answer in time.
  std::ofstream(dir_.filePath("www/slow").toStdString()) << "x";
  Imposta(Url(), "9.9");
  // A one-second limit, so the test does not wait the program's own; the
  // check ends well before the server's 30 s, however busy the machine.
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(Controlla(1), 1);
  EXPECT_LT(t.elapsed(), 20 * 1000);
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_TRUE(processi_.requests.empty());
}

TEST(LeggiVersioneTest, PartsAndValidity) {
  auto v = orv::shell::LeggiVersione("4.62.1.15\r\n");
  EXPECT_TRUE(v.valida);
  EXPECT_EQ(v.Numero(), 462);
  EXPECT_EQ(v.parti[3], 15);
  EXPECT_FALSE(orv::shell::LeggiVersione("4.99999").valida);
  EXPECT_FALSE(orv::shell::LeggiVersione(std::string(300, '9')).valida);
  EXPECT_TRUE(orv::shell::LeggiVersione("1.2.3.4.5").valida);  // a fifth part is ignored
}

}  // namespace
