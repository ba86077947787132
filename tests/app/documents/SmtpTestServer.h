// A local SMTP server with a login for the mail tests (Debian's python3
// and aiosmtpd): started on a free port, it stores the message and the
// envelope it receives in a folder.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <string>

class SmtpServer {
 public:
  static bool Available() { return QProcess::execute("/usr/bin/python3", {"-c", "import aiosmtpd"}) == 0; }

  SmtpServer(const QString& dir, const QString& user, const QString& password) {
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
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }
  int port = 0;

 private:
  QProcess process_;
};

inline std::string LeggiFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::string();
  return f.readAll().toStdString();
}
