// The mail step's parts: the MIME message file byte for byte, the message
// file's place, recipients, the curl run per security choice, refused
// values, exit-code texts, and a real send through curl to a local server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <set>

#include "Cp1252.h"
#include "MessageBox.h"
#include "PrnMail.h"
#include "Process.h"

namespace {

// Follows a mail from its record to the server. BuildCurlMailCommand checks the record, writes the
// MIME message file and returns the curl arguments, with the login kept apart as standard input;
// RunCurlCommand then starts curl, reports a failure in a box and removes the message file. Some
// tests replace the process runner with scripted answers, others run the real curl against a local
// SMTP server and read the files it leaves. The boundary source is shared by the whole program, so
// the fixture sets it before a test and resets it afterwards.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An existing file is replaced, and the stream closes on return, so the bytes are on file before
// the next call reads them. Binary mode keeps CR and LF as given.
void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

// The run holds NUL, CR and LF, which a text-mode read or a C string would spoil. Its 100 bytes
// give 136 base64 characters, more than one MIME line of 76 can take, and leave one byte over, so
// the padding is covered too.
std::string Bytes0To99() {
  std::string s;
  for (int i = 0; i < 100; ++i) s += static_cast<char>(i);
  return s;
}

// Gives each test a temporary folder of its own and a fixed boundary, so that message files can be
// compared byte for byte.
class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The second number is printed first: this pair makes the boundary "----=_Part_222_111".
    prn::SetBoundarySource([] { return std::make_pair(111, 222); });
  }
  // A null source brings the random boundaries back; without this the fixed pair would stay set
  // for later tests in the same process.
  void TearDown() override { prn::SetBoundarySource(nullptr); }

  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  // A record that passes the checks, for tests to change one field at a time. It only names the
  // attachment: a test that needs a message file must write the attachment first, or the build
  // reports it unreadable.
  tag_PrmMail Record() const {
    tag_PrmMail m;
    m.strServer = "smtp.example.com";
    m.strUser = "ditta";
    // The quote is there to show that the password is escaped in curl's configuration text.
    m.strPassword = "segreta\"1";
    m.strSender = "ditta@example.com";
    m.strTo = "a@example.com; b@example.com";
    m.strSubject = "Fattura n. 12 - Societ\xE0";  // cp1252, as record text
    m.strBody1 = "Gentile cliente,";
    m.strBody2 = "in allegato la fattura n. 12.";
    m.strBody4 = "Cordiali saluti";
    m.strAttachment = Path("Fattura 12.pdf");
    m.nSecurity = 2;
    m.nPort = 587;
    return m;
  }

  QTemporaryDir dir_;
};

TEST_F(MailTest, MessageFileByteForByte) {
  tag_PrmMail m = Record();
  WriteFile(m.strAttachment, Bytes0To99());
  CurlCommand cmd = prn::BuildCurlMailCommand(m);
  ASSERT_TRUE(cmd.error.empty()) << cmd.error;
  // The message file is the last argument, right after -T.
  const std::string messageFile = cmd.args.back();
  EXPECT_EQ(ReadFile(messageFile), ReadFile(PRINT_TEST_DATA "/message.txt"));
  struct stat st {};
  ASSERT_EQ(stat(messageFile.c_str(), &st), 0);
  // The mask drops the file-type bits; what is left must let only the owner read and write the
  // message.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A mail whose attachment is missing is not sent: no message file, a
// command that is never run, and the send says why.
TEST_F(MailTest, MissingAttachmentIsNotSent) {
  const std::string file = Path("m.txt");
  // With an older message already in place, its absence after the call shows that the failed write
  // removed it, rather than that nothing was ever there.
  WriteFile(file, "un messaggio precedente");
  bool unreadable = false;
  EXPECT_FALSE(prn::WriteMimeMessageFile(file, "a@b.it", "c@d.it", "x", "t", Path("manca.pdf"), &unreadable));
  EXPECT_TRUE(unreadable);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));

  tag_PrmMail m = Record();  // its attachment was never written
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedProcessRunner runner;
  CurlCommand cmd = prn::BuildCurlMailCommand(m);
  // The error text is for refused field values. An unreadable attachment is told by its own flag
  // and a nonzero failCode, which make RunCurlCommand return before it starts a process.
  EXPECT_TRUE(cmd.error.empty()) << cmd.error;
  EXPECT_TRUE(cmd.attachmentUnreadable);
  EXPECT_NE(cmd.failCode, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(prn::MailMessageFilePath(m.strAttachment))));
  int code = 0;
  EXPECT_FALSE(prn::RunCurlCommand(cmd, &code));
  EXPECT_TRUE(runner.requests.empty());
}

TEST_F(MailTest, EmptyAttachmentHasNoBase64Line) {
  WriteFile(Path("vuoto.pdf"), "");
  prn::WriteMimeMessageFile(Path("m.txt"), "a@b.it", "c@d.it", "x", "t", Path("vuoto.pdf"));
  const std::string text = ReadFile(Path("m.txt"));
  // The blank line after the headers is followed at once by the closing delimiter: two dashes, the
  // boundary, two more dashes.
  const std::string tail = "Content-Transfer-Encoding: base64\r\n\r\n------=_Part_222_111--\r\n\r\n";
  // Stops the test before the subtraction below, which is unsigned and would wrap round on a
  // shorter text.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(Mail, Base64) {
  // One and two leftover bytes give two and one "=" signs. The last input needs its explicit
  // length because it ends in NUL, and its bytes above 0x7F must be taken as unsigned: FF FE 00
  // splits into 63, 63, 56, 0, which is "//4A".
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (const auto& c : cases) EXPECT_EQ(prn::Base64Encode(c.in), c.out) << c.in;
}

TEST(Mail, ToUtf8ConvertsCp1252) {
  EXPECT_EQ(prn::ToUtf8("Società"_cp), "Società");
  // Byte 0x80 is the euro sign in cp1252 but a control character in Latin-1, so a Latin-1
  // conversion would fail here.
  EXPECT_EQ(prn::ToUtf8(std::string("Societ\xE0 \x80")), "Società €");
  EXPECT_EQ(prn::ToUtf8(""), "");
}

TEST(Mail, Recipients) {
  // Each option brings its own leading blank, which is why the displayed command has two blanks
  // before the first --mail-rcpt.
  EXPECT_EQ(prn::BuildMailRcptOptions("a@b.it; c@d.it"), " --mail-rcpt \"a@b.it\" --mail-rcpt \"c@d.it\"");
  // An address with a blank inside, an empty piece, a piece of one letter.
  EXPECT_EQ(prn::BuildMailRcptOptions("ma rio@x.it;;z;"), " --mail-rcpt \"mario@x.it\"");
  EXPECT_EQ(prn::BuildMailRcptOptions(""), "");
}

TEST(Mail, MessageFileNameAndFolder) {
  const std::string folder = prn::PrivateFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  // lstat does not follow links, so a symbolic link standing in for the folder would fail the
  // directory check.
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  struct Case {
    std::string attachment, name;
  } cases[] = {{"/pdf/Fattura 12.pdf", "Fattura 12.txt"},
               {"/pdf/x.pdf.d/Doc.PDF", "Doc.PDF.txt"},  // only a final, lower-case ".pdf"
               {"C:\\Pdf\\bolla.pdf.bak", "bolla.pdf.bak.txt"},
               {"nome", "nome.txt"}};
  // Only the last part of the attachment path counts, with both slash and backslash as separators.
  for (const auto& c : cases) EXPECT_EQ(prn::MailMessageFilePath(c.attachment), folder + "/" + c.name);
  EXPECT_EQ(prn::MailMessageFilePath(""), "");
}

TEST_F(MailTest, CurlRunPerSecurityChoice) {
  WriteFile(Record().strAttachment, "%PDF-1.4\n");
  // Security 0 adds no TLS option. With security 2 the port decides the scheme: 465 gives smtps,
  // where TLS starts with the connection, while 587 stays smtp and must upgrade.
  struct Case {
    int security, port;
    std::string url, option;
  } cases[] = {{0, 25, "smtp://smtp.example.com:25", ""},
               {1, 587, "smtp://smtp.example.com:587", "--ssl-reqd"},  // "TLS" requires it too
               {2, 587, "smtp://smtp.example.com:587", "--ssl-reqd"},
               {2, 465, "smtps://smtp.example.com:465", "--ssl-reqd"}};
  for (const auto& c : cases) {
    tag_PrmMail m = Record();
    m.nSecurity = c.security;
    m.nPort = c.port;
    m.strCc = "";
    m.strBcc = "ccn@example.com";
    CurlCommand cmd = prn::BuildCurlMailCommand(m);
    ASSERT_TRUE(cmd.error.empty());
    const std::string file = prn::MailMessageFilePath(m.strAttachment);
    std::vector<std::string> expected = {"--silent", "--show-error", "--connect-timeout", "30", "--max-time", "80",
                                         "--url",    c.url};
    if (!c.option.empty()) expected.push_back(c.option);
    // Recipients go in the order To, Cc, Bcc, and the empty Cc adds none. "-K -" makes curl read
    // its configuration, here the login, from standard input.
    for (std::string a : {"--mail-from", "ditta@example.com", "--mail-rcpt", "a@example.com", "--mail-rcpt",
                          "b@example.com", "--mail-rcpt", "ccn@example.com", "-K", "-", "-T"})
      expected.push_back(a);
    expected.push_back(file);
    EXPECT_EQ(cmd.args, expected) << c.security;
    EXPECT_TRUE(cmd.program.size() > 1 && cmd.program[0] == '/') << cmd.program;
    // The text sent is user = "ditta:segreta\"1": the quote inside the password gets a backslash,
    // otherwise it would end the value early.
    EXPECT_EQ(cmd.stdinData, "user = \"ditta:segreta\\\"1\"\n");
    EXPECT_EQ(cmd.display, "curl --url \"" + c.url + "\" " + (c.option.empty() ? "" : c.option + " ") +
                               "--mail-from \"ditta@example.com\"  --mail-rcpt \"a@example.com\" --mail-rcpt "
                               "\"b@example.com\" --mail-rcpt \"ccn@example.com\" -K - -T \"" +
                               file + "\"");
    // Arguments can be seen in the system's process list and the display text is meant to be
    // shown, so the password may appear in neither.
    for (const auto& a : cmd.args) EXPECT_EQ(a.find("segreta"), std::string::npos);
    EXPECT_EQ(cmd.display.find("segreta"), std::string::npos);
  }
  // The "To:" header names only the To list.
  EXPECT_NE(ReadFile(prn::MailMessageFilePath(Record().strAttachment)).find("To: a@example.com; b@example.com\r\n"),
            std::string::npos);
}

TEST_F(MailTest, ValuesThatWouldBreakTheMessageAreRefused) {
  struct Case {
    // A pointer to member lets each row spoil one field of a record that is otherwise accepted.
    std::string tag_PrmMail::*field;
    std::string value, error;
  } cases[] = {{&tag_PrmMail::strTo, "a@b.it\r\nBcc: x@y.it", "i destinatari"},
               {&tag_PrmMail::strSender, "\"x\"@b.it", "il mittente"},
               {&tag_PrmMail::strSubject, "Fattura\nX-Spam: 1", "l'oggetto"},
               {&tag_PrmMail::strBcc, "a@b.it\t", "i destinatari in copia nascosta"},
               {&tag_PrmMail::strServer, "smtp.example.com/../x", "il server"},
               {&tag_PrmMail::strAttachment, "/tmp/a\"b.pdf", "il nome dell'allegato"},
               // Only plain addresses: a '>' would end the address in the SMTP command.
               {&tag_PrmMail::strTo, "a@example.com>", "i destinatari"},
               {&tag_PrmMail::strTo, "a@b.it; Mario <m@b.it>", "i destinatari"},
               {&tag_PrmMail::strCc, "a@b.it> NOTIFY=NEVER", "i destinatari in copia"},
               {&tag_PrmMail::strBcc, "x@y@z.it", "i destinatari in copia nascosta"},
               {&tag_PrmMail::strTo, "Città@example.com"_cp, "i destinatari"},
               {&tag_PrmMail::strSender, "<ditta@example.com>", "il mittente"},
               {&tag_PrmMail::strSender, "ditta", "il mittente"}};
  for (const auto& c : cases) {
    tag_PrmMail m = Record();
    m.*c.field = c.value;
    // Rows that leave the attachment alone share one message path, so a leftover file is cleared
    // before checking that the refused build wrote none.
    std::remove(prn::MailMessageFilePath(m.strAttachment).c_str());
    CurlCommand cmd = prn::BuildCurlMailCommand(m);
    EXPECT_EQ(cmd.error, c.error);
    EXPECT_TRUE(cmd.args.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(prn::MailMessageFilePath(m.strAttachment))));
  }
}

TEST(Mail, ExitCodeTexts) {
  EXPECT_EQ(prn::CurlErrorTextCount(), 81);
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, "CURLE_OK: Nessun errore"},
               {6, "CURLE_COULDNT_RESOLVE_HOST: Impossibile risolvere l'host"},
               {28, "CURLE_OPERATION_TIMEDOUT: Timeout operazione"},
               {55, "CURLE_SEND_ERROR: Errore di invio dati (Send failed)"},
               {60, "CURLE_PEER_FAILED_VERIFICATION: Verifica peer SSL fallita"},
               {67, "CURLE_LOGIN_DENIED: Login negato"},
               {94, "CURLE_AUTH_ERROR: Errore di autenticazione"},
               {16, "CURLE_UNKNOWN: Codice errore sconosciuto (16)"},
               {99, "CURLE_UNKNOWN: Codice errore sconosciuto (99)"},
               {-1, "CURLE_UNKNOWN: Codice errore sconosciuto (-1)"}};
  for (const auto& c : cases) EXPECT_EQ(prn::CurlErrorText(c.code), c.text);
  // These codes lie between known ones but have no text of their own. Finding the prefix with
  // rfind from position 0 tests the start of the text only.
  for (int code : {16, 20, 24, 29, 32, 34, 40, 44, 46, 49, 50, 51, 57, 62, 75, 76})
    EXPECT_EQ(prn::CurlErrorText(code).rfind("CURLE_UNKNOWN", 0), 0u) << code;
}

TEST(Mail, RunCurlReportsFailures) {
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedProcessRunner runner;
  CurlCommand cmd;
  cmd.program = "/usr/bin/curl";
  cmd.args = {"--url", "smtp://x:25"};
  cmd.stdinData = "user = \"u:p\"\n";
  // Answers are used in the order queued: a refused login, a timeout, a program that does not
  // start, a success.
  runner.AnswerExit(67);
  win::ProcessResult timedOut;
  timedOut.started = true;
  // The runner's own timeout has no exit code from curl, so RunCurlCommand reports it as 28, the
  // code curl uses for a timeout.
  timedOut.timedOut = true;
  runner.Answer(timedOut);
  runner.AnswerNotStarted();
  runner.AnswerExit(0);
  int code = 0;
  EXPECT_FALSE(prn::RunCurlCommand(cmd, &code));
  EXPECT_EQ(code, 67);
  EXPECT_FALSE(prn::RunCurlCommand(cmd, &code));
  EXPECT_EQ(code, 28);
  EXPECT_FALSE(prn::RunCurlCommand(cmd, &code));
  EXPECT_TRUE(prn::RunCurlCommand(cmd, &code));
  // Three boxes for four runs: the success shows none.
  EXPECT_EQ(box.Texts(),
            (std::vector<std::string>{"Errore nell'invio (Codice 67).\nCURLE_LOGIN_DENIED: Login negato",
                                      "Errore nell'invio (Codice 28).\nCURLE_OPERATION_TIMEDOUT: Timeout operazione",
                                      "Impossibile avviare Curl."}));
  ASSERT_EQ(runner.requests.size(), 4u);
  EXPECT_EQ(runner.requests[0].stdinData, "user = \"u:p\"\n");
  EXPECT_EQ(runner.requests[0].timeoutMs, prn::kCurlTimeoutMs);
  box.Clear();
}

// A local SMTP server with a login, run by Debian's python3 and aiosmtpd.
class SmtpServer {
 public:
  // Starts the server script and blocks until it prints its port on the first line. If the program
  // does not start, or ends without printing a number, port stays or becomes 0, which callers must
  // check before sending.
  SmtpServer(const QString& dir, const QString& user, const QString& password) {
    // Starts from the system environment, so that the script keeps the usual variables and gains
    // the login it must accept.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SMTP_TEST_USER", user);
    env.insert("SMTP_TEST_PASSWORD", password);
    process_.setProcessEnvironment(env);
    process_.start("/usr/bin/python3", {SMTP_TEST_SERVER, dir});
    if (!process_.waitForStarted(5000)) return;
    while (process_.state() == QProcess::Running && !process_.canReadLine()) process_.waitForReadyRead(200);
    port = QString::fromUtf8(process_.readLine()).trimmed().toInt();
  }
  ~SmtpServer() {
    // Closes the script's input and gives it five seconds to end, then kills it; the second wait
    // collects the killed process before process_ is destroyed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }
  int port = 0;

 private:
  QProcess process_;
};

// The checks run from cheap to costly: python3 must exist before it is started to try the import.
// Tests skip when one of them fails.
bool HaveSmtpServer() {
  return QFile::exists("/usr/bin/python3") && QProcess::execute("/usr/bin/python3", {"-c", "import aiosmtpd"}) == 0 &&
         !win::FindProgram("curl").empty();
}

TEST_F(MailTest, RealSendThroughCurl) {
  if (!HaveSmtpServer()) GTEST_SKIP() << "python3-aiosmtpd or curl missing";
  const QString serverDir = dir_.filePath("server");
  QDir().mkpath(serverDir);
  SmtpServer server(serverDir, "ditta", "Pw-9f3k!x");
  ASSERT_GT(server.port, 0);

  tag_PrmMail m = Record();
  m.strServer = "127.0.0.1";
  m.nPort = server.port;
  m.nSecurity = 0;
  m.strPassword = "Pw-9f3k!x";
  m.strCc = "cc@example.com";
  std::string pdf = "%PDF-1.4\n";
  // As 37 is odd, multiplying by it modulo 256 passes through all 256 byte values before
  // repeating, so 5000 steps cover each of them.
  for (int i = 0; i < 5000; ++i) pdf += static_cast<char>((i * 37) & 0xFF);
  WriteFile(m.strAttachment, pdf);

  win::ScopedScriptedMessageBox box;
  CurlCommand cmd = prn::BuildCurlMailCommand(m);
  ASSERT_TRUE(cmd.error.empty());
  // Read before the run, because RunCurlCommand deletes the message file.
  const std::string sent = ReadFile(cmd.args.back());
  ASSERT_TRUE(prn::RunCurlCommand(cmd)) << (box.Texts().empty() ? "" : box.Texts()[0]);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(cmd.messageFile))) << "the message file stays after the send";

  const std::string received = ReadFile((serverDir + "/message.eml").toStdString());
  EXPECT_EQ(received, sent);
  // The envelope holds the sender, then the recipients in the order To, Cc.
  EXPECT_EQ(ReadFile((serverDir + "/envelope.txt").toStdString()),
            "ditta@example.com\na@example.com\nb@example.com\ncc@example.com\n");
  EXPECT_EQ(ReadFile((serverDir + "/cmdline.txt").toStdString()), "clean");

  // The attachment comes back whole from the base64 lines.
  size_t start = received.find("base64\r\n\r\n") + 10;
  // The line break before the delimiter is part of the search, so it stays out of the base64 text.
  // The start skips the 10 characters of "base64" and the two line breaks after it.
  size_t end = received.find("\r\n------=_Part_222_111--");
  QByteArray b64 = QByteArray::fromStdString(received.substr(start, end - start)).replace("\r\n", "");
  EXPECT_EQ(QByteArray::fromBase64(b64).toStdString(), pdf);

  // A refused login is reported with its own text.
  m.strPassword = "sbagliata";
  int code = 0;
  // The command is built again because the first run removed its message file, and the new
  // password has to reach the standard input text.
  EXPECT_FALSE(prn::RunCurlCommand(prn::BuildCurlMailCommand(m), &code));
  EXPECT_EQ(code, 67);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Errore nell'invio (Codice 67).\nCURLE_LOGIN_DENIED: Login negato"});
  box.Clear();
}

TEST_F(MailTest, ServerWithoutStarttlsGetsNoPasswordWhenTlsIsChosen) {
  if (!HaveSmtpServer()) GTEST_SKIP() << "python3-aiosmtpd or curl missing";
  const QString serverDir = dir_.filePath("server");
  QDir().mkpath(serverDir);
  SmtpServer server(serverDir, "ditta", "Pw-9f3k!x");  // offers no STARTTLS
  ASSERT_GT(server.port, 0);
  tag_PrmMail m = Record();
  m.strServer = "127.0.0.1";
  m.nPort = server.port;
  m.nSecurity = 1;
  m.strPassword = "Pw-9f3k!x";
  WriteFile(m.strAttachment, "%PDF-1.4\n");
  win::ScopedScriptedMessageBox box;
  int code = 0;
  EXPECT_FALSE(prn::RunCurlCommand(prn::BuildCurlMailCommand(m), &code));
  // Security 1 passes --ssl-reqd, so curl gives up with 64 when the server cannot upgrade, before
  // it offers the login.
  EXPECT_EQ(code, 64);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{
                             "Errore nell'invio (Codice 64).\nCURLE_USE_SSL_FAILED: Uso SSL richiesto ma fallito"});
  EXPECT_FALSE(QFile::exists(serverDir + "/cmdline.txt")) << "the server was offered a login";
  EXPECT_FALSE(QFile::exists(serverDir + "/message.eml"));
  box.Clear();
}

TEST_F(MailTest, MessageFileThatCannotBeWrittenStopsTheSend) {
  tag_PrmMail m = Record();
  WriteFile(m.strAttachment, "%PDF-1.4\n");
  const std::string file = prn::MailMessageFilePath(m.strAttachment);
  // The previous customer's message still on disk is never what goes out.
  WriteFile(file, "To: cliente-precedente@example.com\r\n");
  CurlCommand cmd = prn::BuildCurlMailCommand(m);
  ASSERT_EQ(cmd.failCode, 0);
  EXPECT_EQ(ReadFile(file).find("cliente-precedente"), std::string::npos);
  // The path must be free, since a folder is about to be made in its place.
  std::remove(file.c_str());

  // A message file that cannot be made: curl is never started.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(file)));
  // A file inside keeps the folder from being removed by a plain delete, so the message file
  // cannot take its place.
  WriteFile(file + "/x", "To: cliente-precedente@example.com\r\n");
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedProcessRunner runner;
  cmd = prn::BuildCurlMailCommand(m);
  // 26 is curl's read error, set here by the build itself; RunCurlCommand reports it as if curl
  // had returned it.
  EXPECT_EQ(cmd.failCode, 26);
  int code = 0;
  EXPECT_FALSE(prn::RunCurlCommand(cmd, &code));
  EXPECT_EQ(code, 26);
  EXPECT_TRUE(runner.requests.empty());
  EXPECT_EQ(box.Texts(),
            std::vector<std::string>{"Errore nell'invio (Codice 26).\nCURLE_READ_ERROR: Errore di lettura locale"});
  box.Clear();
  QDir(QString::fromStdString(file)).removeRecursively();

  // Sent or not, each run removes its message file.
  runner.AnswerExit(7);
  // The earlier command still carries failCode 26 and would stop again, so a new one is built now
  // that the path is free.
  cmd = prn::BuildCurlMailCommand(m);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
  EXPECT_FALSE(prn::RunCurlCommand(cmd, &code));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  box.Clear();
}

TEST_F(MailTest, BoundaryIsRandomPerMessageAndNeverInTheBody) {
  WriteFile(Path("a.pdf"), "%PDF");
  // The first boundary drawn occurs in the text: the next one is taken.
  int draws = 0;
  // The first pair gives "----=_Part_2_1", which the body contains, so it must be dropped; the
  // second gives "----=_Part_4_3". Two draws also show that no more are made than needed.
  prn::SetBoundarySource([&] {
    ++draws;
    return draws == 1 ? std::make_pair(1, 2) : std::make_pair(3, 4);
  });
  ASSERT_TRUE(
      prn::WriteMimeMessageFile(Path("m.txt"), "a@b.it", "c@d.it", "x", "vedi ----=_Part_2_1 qui", Path("a.pdf")));
  std::string text = ReadFile(Path("m.txt"));
  EXPECT_NE(text.find("boundary=\"----=_Part_4_3\""), std::string::npos);
  EXPECT_EQ(draws, 2);

  prn::SetBoundarySource(nullptr);
  std::set<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(prn::WriteMimeMessageFile(Path("m.txt"), "a@b.it", "c@d.it", "x", prn::ToUtf8("Città, Caffè, €"_cp),
                                          Path("a.pdf")));
    text = ReadFile(Path("m.txt"));
    EXPECT_NE(text.find("\r\nCittà, Caffè, €\r\n"), std::string::npos);
    // Skips the 10 characters of the search text, so that only the value up to the closing quote
    // is kept.
    size_t at = text.find("boundary=\"") + 10;
    seen.insert(text.substr(at, text.find('"', at) - at));
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MailTest, CurlIsNeverTakenFromARelativeFolderOfPath) {
  // A "curl" in the current folder that would tell if it ran.
  const std::string marker = Path("ran");
  // If this script ran, it would leave the marker file, so the marker's absence at the end shows
  // that it did not.
  const std::string fake = Path("curl");
  WriteFile(fake, "#!/bin/sh\necho ran > " + marker + "\n");
  ::chmod(fake.c_str(), 0755);
  // PATH and the current folder belong to the whole process, so both are kept here and put back at
  // the end; later tests need them to find curl.
  const std::string oldPath = qgetenv("PATH").toStdString();
  const QString oldDir = QDir::currentPath();
  QDir::setCurrent(dir_.path());
  // An empty PATH entry traditionally means the current folder, so it counts as relative like "."
  // and "bin". In the last two rows the search must pass over the relative entries and go on to
  // the absolute ones.
  struct Case {
    std::string path;
    bool realCurl;
  } cases[] = {{".", false}, {"", false}, {".:/usr/bin:/bin", true}, {"bin:.:/usr/bin", true}};
  for (const auto& c : cases) {
    qputenv("PATH", QByteArray::fromStdString(c.path));
    const std::string found = win::FindProgram("curl");
    EXPECT_NE(found, fake) << c.path;
    EXPECT_EQ(!found.empty() && found[0] == '/', c.realCurl) << c.path << " -> " << found;
  }
  qputenv("PATH", ".");
  win::ScopedScriptedMessageBox box;
  tag_PrmMail m = Record();
  WriteFile(m.strAttachment, "%PDF");
  // No scripted runner is in place here, so a wrongly found program would really be started.
  EXPECT_FALSE(prn::RunCurlCommand(prn::BuildCurlMailCommand(m)));
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Impossibile avviare Curl."});
  EXPECT_FALSE(QFile::exists(QString::fromStdString(marker)));
  box.Clear();
  qputenv("PATH", QByteArray::fromStdString(oldPath));
  QDir::setCurrent(oldDir);
}

}  // namespace
