// The MIME message file of a mailed PDF and the curl run that sends it.
#include "PrnMail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "Cp1252.h"
#include "Format.h"
#include "MessageBox.h"
#include "Process.h"

namespace prn {

namespace {

// Quotes, CR/LF and other control characters have no place in an address
// or a header value: they would end the header or the argument.
bool HasForbiddenChar(const std::string& s) {
  // Reading each byte as unsigned char keeps accented letters (0x80 and up) out of the c < 0x20
  // test; as a signed char they would be negative and count as control characters.
  for (unsigned char c : s)
    if (c == '"' || c < 0x20 || c == 0x7F) return true;
  return false;
}

// The host is pasted into the URL unescaped, so only characters that stay inside its host part
// pass. Brackets and colons admit an IPv6 literal such as [::1]; a slash, an @, a blank or an
// empty name is refused.
bool IsValidHost(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']')) return false;
  return true;
}

// Both separators count, so /a/b.pdf and C:\a\b.pdf both give b.pdf. A path that ends in a
// separator gives an empty name.
std::string FileNameOf(const std::string& path) {
  size_t pos = path.find_last_of("/\\");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

// A value of a curl config file, between double quotes.
std::string ConfigQuoted(const std::string& s) {
  // A raw quote would end the value and a raw line end would start a new option, so both are
  // escaped, and so is the backslash that does the escaping: a"b\c becomes "a\"b\\c".
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// The source lives in a function static, built on first use and returned by reference so that
// SetBoundarySource can replace it. While it is empty, WriteMimeMessageFile draws from the
// system's random source.
BoundarySource& Boundary() {
  static BoundarySource source;
  return source;
}

SleepFunction& SleepHook() {
  static SleepFunction hook;
  return hook;
}

// One write may take fewer bytes than asked, so the loop goes on from where the last one stopped.
// Zero or an error gives false with part of the data possibly on disk; the caller removes the
// file. Empty data succeeds without a write.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string Base64Encode(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round to a huge unsigned number for inputs
  // of fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts stop sign extension: a byte of 0x80 or more would otherwise set the high bits of v
    // and spoil its neighbours.
    uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  // One or two bytes are left over, and padding fills the group to four characters: "M" gives TQ==
  // and "Ma" gives TWE=.
  if (rest > 0) {
    uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string ToUtf8(win::CpText text) { return win::Cp1252ToUtf8(text.View().data(), text.View().size()); }

std::vector<std::string> MailRecipients(const std::string& list) {
  std::vector<std::string> out;
  // The added separator closes the last piece too, so the loop needs no special case for the end
  // of the list.
  std::string all = list + ";";
  size_t start = 0;
  for (size_t pos = all.find(';'); pos != std::string::npos; pos = all.find(';', start)) {
    std::string piece = all.substr(start, pos - start);
    start = pos + 1;
    // The length is taken before blanks are dropped. Doubled or trailing separators vanish here,
    // but a piece of three blanks becomes an empty recipient, which IsPlainAddress then refuses.
    if (piece.size() < 3) continue;
    std::string clean;
    for (char c : piece)
      if (c != ' ') clean += c;
    out.push_back(clean);
  }
  return out;
}

bool IsPlainAddress(const std::string& address) {
  const size_t at = address.find('@');
  // Exactly one @ is allowed, with at least one character on each side. The later read of
  // address[at + 1] relies on this check.
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
    return false;
  static const std::string kLocal = "!#$%&'*+-/=?^_`{|}~.";
  for (size_t i = 0; i < at; ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (!std::isalnum(c) && kLocal.find(char(c)) == std::string::npos) return false;
  }
  for (size_t i = at + 1; i < address.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  }
  return address[at + 1] != '.' && address.back() != '.';
}

std::string BuildMailRcptOptions(const std::string& list) {
  std::string out;
  for (const auto& r : MailRecipients(list)) out += " --mail-rcpt \"" + r + "\"";
  return out;
}

std::string PrivateFolder() {
  // The session's runtime folder is preferred; the shared temporary folder serves when the
  // variable is unset or names a folder that does not exist.
  QString base = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (base.isEmpty() || !QDir(base).exists()) base = QDir::tempPath();
  // The user id in the name gives each user a folder of their own, even where the base folder is
  // shared.
  std::string folder = QDir(base).filePath(QStringLiteral("OrviaBtrv-%1").arg(getuid())).toStdString();
  // An existing folder is no error at this point; the checks below decide whether it can be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link fails the directory test instead of being
  // followed. A folder owned by another user is refused as well.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
  // A folder left from earlier with group or other permissions is narrowed to 0700; if that fails,
  // no path is returned.
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return {};
  return folder;
}

std::string MailMessageFilePath(const std::string& attachment) {
  if (attachment.empty()) return {};
  std::string folder = PrivateFolder();
  if (folder.empty()) return {};
  std::string name = FileNameOf(attachment);
  // The comparison is case-sensitive: Ordine.pdf gives Ordine.txt, but Ordine.PDF gives
  // Ordine.PDF.txt. Attachments of the same name from different folders share one message path.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
    name.replace(name.size() - 4, 4, ".txt");
  else
    name += ".txt";
  return folder + "/" + name;
}

void SetBoundarySource(BoundarySource source) { Boundary() = std::move(source); }

bool WriteMimeMessageFile(const std::string& path, const std::string& sender, const std::string& to,
                          const std::string& subject, const std::string& text, const std::string& attachment,
                          bool* attachmentUnreadable) {
  if (attachmentUnreadable) *attachmentUnreadable = false;
  // A new file each time: whatever had this name (an earlier message) goes,
  // and the file is made exclusively, never through a link.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    std::cerr << "Errore: impossibile creare il file " << path << std::endl;
    return false;
  }
  // O_EXCL makes the call fail if something took the name again after the unlink. O_CLOEXEC keeps
  // the descriptor from passing to a program started meanwhile.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::cerr << "Errore: impossibile creare il file " << path << std::endl;
    return false;
  }
  const std::string name = FileNameOf(attachment);
  std::string body;
  // A mail without its attachment is not sent: no message file.
  std::ifstream in(attachment, std::ios::binary);
  std::string data;
  // An attachment of zero bytes opens normally and leaves data empty; the message then carries an
  // empty part.
  if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    ::close(fd);
    ::unlink(path.c_str());
    std::cerr << "Errore: impossibile leggere il file allegato " << attachment << std::endl;
    if (attachmentUnreadable) *attachmentUnreadable = true;
    return false;
  }
  {
    std::string encoded = Base64Encode(data);
    // MIME limits encoded lines to 76 characters. 100 bytes encode to 136 characters, written as
    // one line of 76 and one of 60, each with its own CR LF.
    for (size_t i = 0; i < encoded.size(); i += 76) body += encoded.substr(i, 76) + "\r\n";
  }
  // The boundary must not occur anywhere in what it separates.
  std::string boundary;
  // A draw found in the content is cleared and repeated. If all 100 fail, the boundary stays
  // empty, and the check before writing turns that into a failed write.
  for (int draw = 0; draw < 100; ++draw) {
    std::pair<int, int> pair;
    if (Boundary()) {
      pair = Boundary()();
    } else {
      QRandomGenerator* random = QRandomGenerator::system();
      // The mask keeps 31 bits, so the conversion to int never gives a negative number.
      pair = {int(random->generate() & 0x7FFFFFFF), int(random->generate() & 0x7FFFFFFF)};
    }
    // The second number comes first: the pair {12, 7} gives ----=_Part_7_12.
    boundary = "----=_Part_" + std::to_string(pair.second) + "_" + std::to_string(pair.first);
    const bool inside = text.find(boundary) != std::string::npos || body.find(boundary) != std::string::npos ||
                        subject.find(boundary) != std::string::npos || name.find(boundary) != std::string::npos;
    if (!inside) break;
    boundary.clear();
  }
  std::string head;
  head += "From: " + sender + "\r\n";
  // The recipient list goes into the header as typed. Copies and blind copies are not passed to
  // this function; they are addressed through curl's recipient options alone.
  head += "To: " + to + "\r\n";
  head += "Subject: " + subject + "\r\n";
  head += "MIME-Version: 1.0\r\n";
  // The boundary holds an equals sign, which MIME allows in a parameter value only between quotes.
  head += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  head += "\r\n";
  head += "--" + boundary + "\r\n";
  head += "Content-Type: text/html; charset=\"utf-8\"\r\n";
  head += "Content-Transfer-Encoding: 8bit\r\n";
  head += "\r\n";
  // The text is sent as HTML, where line ends would collapse into blanks; white-space: pre keeps
  // the lines of the record's body.
  head += "<div style=\"white-space: pre; font-family: Arial, sans-serif;\">\r\n";
  head += text + "\r\n";
  head += "</div>\r\n";
  head += "\r\n";
  head += "--" + boundary + "\r\n";
  head += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
  head += "Content-Description: File attachment\r\n";
  head += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
  head += "Content-Transfer-Encoding: base64\r\n";
  head += "\r\n";
  // The two trailing dashes mark the end of the last part. The delimiter must start a line, which
  // holds because each base64 line, or the blank line after the part's headers, ends in CR LF.
  body += "--" + boundary + "--\r\n";
  body += "\r\n";
  bool ok = !boundary.empty() && WriteAll(fd, head) && WriteAll(fd, body);
  // close stands first in the expression so that it runs even after a failed write; its own result
  // counts because a write error may be reported only there.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(path.c_str());
    std::cerr << "Errore: impossibile scrivere il file " << path << std::endl;
    return false;
  }
  std::cout << "File MIME '" << path << "' creato con successo." << std::endl;
  return true;
}

// Works in a fixed order: check the values, find the message path, write the file, then assemble
// the arguments. Each failure returns early with program still empty, so callers must look at
// error and failCode before taking the result as a command.
CurlCommand BuildCurlMailCommand(tag_PrmMail mail) {
  CurlCommand cmd;
  struct Check {
    const std::string& value;
    const char* field;
  } checks[] = {{mail.strSender, "il mittente"},
                {mail.strTo, "i destinatari"},
                {mail.strCc, "i destinatari in copia"},
                {mail.strBcc, "i destinatari in copia nascosta"},
                {mail.strSubject, "l'oggetto"}};
  for (const auto& c : checks) {
    if (HasForbiddenChar(c.value)) {
      cmd.error = c.field;
      return cmd;
    }
  }
  struct AddressCheck {
    const std::string& list;
    const char* field;
    bool single;
  } addresses[] = {{mail.strSender, "il mittente", true},
                   {mail.strTo, "i destinatari", false},
                   {mail.strCc, "i destinatari in copia", false},
                   {mail.strBcc, "i destinatari in copia nascosta", false}};
  for (const auto& c : addresses) {
    // IsPlainAddress refuses angle brackets too, but MailRecipients drops pieces under three
    // characters unseen. Testing the whole list catches a stray "<>" between separators.
    bool ok = c.list.find_first_of("<>") == std::string::npos;
    // The sender is tested unsplit, so an empty one or two joined by ";" fail. The recipient lists
    // may be empty, since the loop below then has nothing to refuse.
    if (c.single) ok = ok && IsPlainAddress(c.list);
    for (const auto& r : MailRecipients(c.list)) ok = ok && IsPlainAddress(r);
    if (!ok) {
      cmd.error = c.field;
      return cmd;
    }
  }
  // Only the file name is checked because only it goes into the quoted name and filename
  // parameters; the folders of the path never enter the message.
  if (HasForbiddenChar(FileNameOf(mail.strAttachment))) {
    cmd.error = "il nome dell'allegato";
    return cmd;
  }
  if (!IsValidHost(mail.strServer)) {
    cmd.error = "il server";
    return cmd;
  }
  const std::string messageFile = MailMessageFilePath(mail.strAttachment);
  if (messageFile.empty()) {
    cmd.error = "il percorso dell'allegato";
    return cmd;
  }

  const std::string subject = ToUtf8(mail.strSubject);
  const std::string text = ToUtf8(mail.strBody1 + "\r\n" + mail.strBody2 + "\r\n" + mail.strBody3 + "\r\n" +
                                  mail.strBody4 + "\r\n" + mail.strBody5);
  cmd.messageFile = messageFile;
  if (!WriteMimeMessageFile(messageFile, mail.strSender, mail.strTo, subject, text, mail.strAttachment,
                            &cmd.attachmentUnreadable)) {
    // Never send what an earlier send left, nor half a message.
    cmd.failCode = 26;
    // The arguments are not built in this case, and WriteMimeMessageFile has already removed what
    // it began.
    return cmd;
  }
  std::cout << "\nComando curl pronto per l'uso:\n";

  // Port 465 speaks TLS from the first byte; any other port starts in clear
  // and upgrades with STARTTLS as the security choice asks.
  const std::string scheme = mail.nPort == 465 ? "smtps" : "smtp";
  const std::string url = scheme + "://" + mail.strServer + ":" + std::to_string(mail.nPort);
  // "TLS" (1) requires it as 2 does: with "--ssl" curl would go on in clear,
  // login included, when the server does not offer it.
  std::string security = mail.nSecurity == 1 || mail.nSecurity == 2 ? "--ssl-reqd" : "";

  cmd.program = win::FindProgram("curl");
  // curl's own limit of 80 seconds lies below the 90 seconds of kCurlTimeoutMs, so a slow transfer
  // normally ends with curl's exit code before the process is killed.
  cmd.args = {"--silent", "--show-error", "--connect-timeout", "30", "--max-time", "80", "--url", url};
  // An empty string would still reach curl as an argument of its own, so the option is added only
  // when there is one.
  if (!security.empty()) cmd.args.push_back(security);
  cmd.args.push_back("--mail-from");
  cmd.args.push_back(mail.strSender);
  std::string rcptOptions;
  for (const std::string* list : {&mail.strTo, &mail.strCc, &mail.strBcc}) {
    // curl takes one address per option, so each recipient of the three lists gets its own pair of
    // arguments. An address in two lists is passed twice.
    for (const auto& r : MailRecipients(*list)) {
      cmd.args.push_back("--mail-rcpt");
      cmd.args.push_back(r);
    }
    rcptOptions += BuildMailRcptOptions(*list);
  }
  const bool login = !mail.strUser.empty() || !mail.strPassword.empty();
  if (login) {
    cmd.args.push_back("-K");
    cmd.args.push_back("-");
    // "-K -" makes curl read its options from standard input, which keeps the password out of the
    // process list. ConfigQuoted keeps the login on one line, as a single value.
    cmd.stdinData = "user = " + ConfigQuoted(mail.strUser + ":" + mail.strPassword) + "\n";
  }
  cmd.args.push_back("-T");
  cmd.args.push_back(messageFile);

  // Meant for reading, not for running: arguments are quoted here by hand, while the real run uses
  // args. The login shows only as "-K -".
  cmd.display = "curl --url \"" + url + "\" " + (security.empty() ? "" : security + " ") + "--mail-from \"" +
                mail.strSender + "\" " + rcptOptions + (login ? " -K -" : "") + " -T \"" + messageFile + "\"";
  return cmd;
}

bool RunCurlCommand(const CurlCommand& command, int* exitCode) {
  // -1 stays in place when curl never starts; the mail step takes it as a reason not to try again.
  if (exitCode) *exitCode = -1;
  if (command.failCode != 0) {
    if (exitCode) *exitCode = command.failCode;
    win::AfxMessageBox(
        win::Format("Errore nell'invio (Codice %d).\n%s", command.failCode, CurlErrorText(command.failCode).c_str()),
        win::MB_OK);
    return false;
  }
  win::ProcessResult r;
  if (!command.program.empty())
    r = win::ProcessService().Run({command.program, command.args, command.stdinData, kCurlTimeoutMs});
  // The file goes whatever the outcome, so a CurlCommand serves for one run; another try needs a
  // fresh BuildCurlMailCommand.
  if (!command.messageFile.empty()) ::unlink(command.messageFile.c_str());
  if (!r.started) {
    win::AfxMessageBox("Impossibile avviare Curl.", win::MB_OK);
    return false;
  }
  // A run killed at the time limit counts as curl's own timeout.
  int code = r.timedOut ? 28 : r.exitCode;
  if (exitCode) *exitCode = code;
  if (code == 0) return true;
  win::AfxMessageBox(win::Format("Errore nell'invio (Codice %d).\n%s", code, CurlErrorText(code).c_str()), win::MB_OK);
  return false;
}

void SetSleepFunction(SleepFunction sleep) { SleepHook() = std::move(sleep); }

void Sleep(int ms) {
  // With a hook set no real time passes; the hook alone decides what the wait does.
  if (SleepHook()) {
    SleepHook()(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace prn
