// Mailing a printed PDF: the mail record of a print dialog, the MIME message
// file (headers, text part, base64 attachment) and the curl command that
// sends it. curl is started by absolute path (found only in absolute
// folders of PATH) with an argument list; the login travels on its standard
// input, never on the command line. Security 1 and 2 both require TLS, so
// no password goes to a server that does not offer it. Each send writes a
// new message file, created exclusively, and removes it afterwards; one
// that cannot be written stops the send.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Cp1252.h"

// The mail record of a print dialog.
struct tag_PrmMail {
  std::string strServer;
  std::string strUser;
  std::string strPassword;
  std::string strSenderName;
  std::string strSender;
  std::string strReplyTo;
  std::string strTo;  // recipients separated by ";"
  std::string strCc;
  std::string strBcc;
  std::string strSubject;
  std::string strBody1;
  std::string strBody2;
  std::string strBody3;
  std::string strBody4;
  std::string strBody5;
  std::string strAttachment;  // full path of the PDF
  std::string strPdfPrinter;
  int nSecurity = 0;  // 0 none, 1 and 2 TLS required
  int nPort = 0;
};

// A curl run: program, arguments, standard input (the login) and the command
// as text for display, which never carries the password.
struct CurlCommand {
  std::string program;
  std::vector<std::string> args;
  std::string stdinData;
  std::string display;
  std::string error;                  // non-empty: the record holds a value that cannot be sent
  std::string messageFile;            // written for this send, removed after the run
  int failCode = 0;                   // non-zero: not to be run, reported as this curl exit code
  bool attachmentUnreadable = false;  // the attachment could not be read whole: not to be run
};

namespace prn {

// Standard base64 (RFC 4648) without line breaks.
std::string Base64Encode(const std::string& bytes);
// Program text (cp1252) to the UTF-8 a mail carries.
std::string ToUtf8(win::CpText text);
// The recipients of a ";"-separated list: pieces of 3 characters or more,
// blanks removed.
// A plain address: local part @ domain, no brackets, quotes, blanks or
// control characters.
bool IsPlainAddress(const std::string& address);
std::vector<std::string> MailRecipients(const std::string& list);
// The same as command-line options for display: " --mail-rcpt \"a\"" each.
std::string BuildMailRcptOptions(const std::string& list);

// The folder for the program's temporary and mail files: private to the
// user (0700), created on first use. Empty when it cannot be made safe.
std::string PrivateFolder();
// Path of the message file of an attachment: in the private folder, with the
// attachment's name, its final ".pdf" replaced by ".txt" (else ".txt" added).
std::string MailMessageFilePath(const std::string& attachment);

// The two numbers of the MIME boundary; by default drawn from the system's
// random source, again while the boundary occurs in the body.
using BoundarySource = std::function<std::pair<int, int>()>;
void SetBoundarySource(BoundarySource source);  // empty: back to rand()

// Writes the message file (CR LF line ends, mode 0600), replacing any file
// of that name by a new one made exclusively; false when it cannot be
// written whole or the attachment cannot be read whole (then no file is
// left, and *attachmentUnreadable says which).
// The subject and the text are UTF-8 (ToUtf8 of the record's texts).
bool WriteMimeMessageFile(const std::string& path, const std::string& sender, const std::string& to,
                          const std::string& subject, const std::string& text, const std::string& attachment,
                          bool* attachmentUnreadable = nullptr);

// Writes the message file of the record and builds the curl run that sends
// it. When a value holds quotes, CR/LF or control characters, or an address
// is not a plain one, nothing is written and error names the field. When
// the message file cannot be written, failCode is set (26, a local read
// error) and nothing may be sent.
CurlCommand BuildCurlMailCommand(tag_PrmMail mail);
// Runs curl with a time limit; true on exit code 0, else shows the message.
// The message file is removed afterwards.
bool RunCurlCommand(const CurlCommand& command, int* exitCode = nullptr);
// Name and Italian description of a curl exit code.
std::string CurlErrorText(int code);
// Number of codes with a text of their own.
int CurlErrorTextCount();

// The wait the mail step makes between tries (ms); tests replace it.
using SleepFunction = std::function<void(int)>;
void SetSleepFunction(SleepFunction sleep);  // empty: really sleep
void Sleep(int ms);

// Time limit of one curl run, in milliseconds.
constexpr int kCurlTimeoutMs = 90000;

}  // namespace prn
