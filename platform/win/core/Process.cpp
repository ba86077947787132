// The child-process service on QProcess, and its scripted fake.
#include "Process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace win {

namespace {
IProcessRunner* gServiceProcess = nullptr;
QtProcessRunner& DefaultRunner() {
  static QtProcessRunner runner;
  return runner;
}
}  // namespace

// The pointer stays null while the default runner is in use, so the default is built only when
// first needed.
IProcessRunner& ProcessService() { return gServiceProcess ? *gServiceProcess : DefaultRunner(); }
void SetProcessService(IProcessRunner* service) { gServiceProcess = service; }

std::string FindProgram(const std::string& name) {
  // Only absolute folders of PATH: "." or any relative entry would run a
  // program from whatever folder is current.
  QStringList folders;
  for (const QString& dir : QString::fromLocal8Bit(qgetenv("PATH")).split(':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) folders << dir;
  // Given an empty list, findExecutable would search PATH itself and bring the skipped relative
  // entries back.
  if (folders.isEmpty()) return {};
  QString path = QStandardPaths::findExecutable(QString::fromStdString(name), folders);
  if (path.isEmpty()) return {};
  return QFileInfo(path).absoluteFilePath().toStdString();
}

ProcessResult QtProcessRunner::Run(const ProcessRequest& request) {
  ProcessResult result;
  QString program = QString::fromStdString(request.program);
  // Returning here leaves the defaults: started false and exitCode -1.
  if (program.isEmpty() || !QFileInfo(program).isAbsolute()) return result;
  QStringList args;
  for (const auto& a : request.args) args << QString::fromStdString(a);
  if (request.detached) {
    // Only started is filled in for a detached child; its exit code stays -1 and its output empty.
    result.started = QProcess::startDetached(program, args);
    return result;
  }

  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  process.start(QIODevice::ReadWrite);
  if (!process.waitForStarted(10000)) return result;
  result.started = true;
  if (!request.stdinData.empty())
    process.write(request.stdinData.data(), static_cast<qint64>(request.stdinData.size()));
  // The channel closes once the pending input is written, so a child that reads to the end of its
  // input can finish.
  process.closeWriteChannel();
  // This wait also moves the data: it sends the buffered input and collects both outputs, so a
  // child that prints a lot does not stall on a full pipe.
  if (!process.waitForFinished(request.timeoutMs)) {
    result.timedOut = true;
    process.kill();
    // The second wait, at most five seconds, lets the killed child be reaped before process is
    // destroyed. Output gathered up to then is still returned.
    process.waitForFinished(5000);
  } else if (process.exitStatus() == QProcess::NormalExit) {
    // A child that crashed skips this, so it shows as started, not timed out, with exitCode -1.
    result.exitCode = process.exitCode();
  }
  QByteArray out = process.readAllStandardOutput();
  QByteArray err = process.readAllStandardError();
  // The explicit size keeps zero bytes in the output.
  result.stdoutData.assign(out.constData(), static_cast<size_t>(out.size()));
  result.stderrData.assign(err.constData(), static_cast<size_t>(err.size()));
  return result;
}

ProcessResult ScriptedProcessRunner::Run(const ProcessRequest& request) {
  requests.push_back(request);
  if (std::optional<ProcessResult> r = answers_.Next()) return *r;
  ProcessResult ok;
  ok.started = true;
  ok.exitCode = 0;
  return ok;
}

void ScriptedProcessRunner::AnswerExit(int code) {
  ProcessResult r;
  r.started = true;
  r.exitCode = code;
  answers_.Push(r);
}

void ScriptedProcessRunner::AnswerNotStarted() { answers_.Push(ProcessResult{}); }

ScopedScriptedProcessRunner::ScopedScriptedProcessRunner() : previous_(&ProcessService()) { SetProcessService(this); }

ScopedScriptedProcessRunner::~ScopedScriptedProcessRunner() {
  // The default runner is restored as null, the state it had before. Nested scopes must end in
  // reverse order, since each puts back the service it found.
  SetProcessService(previous_ == &DefaultRunner() || previous_ == this ? nullptr : previous_);
}

}  // namespace win
