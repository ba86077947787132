// Spreadsheets read back by LibreOffice headless, as a clerk's office
// program opens them: the first sheet of each file as CSV (UTF-8). One run
// converts all the files given, with one profile per test process (made
// by the first run, whose start costs the most), by default in the C
// locale, so the CSV shows what the file holds whatever the desktop's
// locale.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lotest {

inline bool Installed() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

// Whether a test reads its spreadsheets back. The read-back proves the
// file's format, which does not depend on the data root: the runs on the
// server (ORV_TEST_ROOT=server) keep the test's other checks and skip it.
inline bool ReadsBack() {
  const char* root = std::getenv("ORV_TEST_ROOT");
  return Installed() && !(root && std::strcmp(root, "server") == 0);
}
inline constexpr const char* kNoReadBack = "LibreOffice is not installed, or the data is on the server";

// The CSV of each file, converted into outdir; all empty when the files
// are not read back (ReadsBack), one empty when that file was not
// converted. infilter, when given, is how the files are read.
inline std::vector<std::string> ComeCsv(const std::vector<std::string>& files, const std::string& outdir,
                                        const QString& filter = "csv:Text - txt - csv (StarCalc):44,34,76",
                                        const QString& infilter = "", const QString& locale = "C.UTF-8") {
  std::vector<std::string> out(files.size());
  if (!ReadsBack()) return out;
  const QString soffice = QStandardPaths::findExecutable("soffice");
  static QTemporaryDir profile;
  QProcess lo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"LC_ALL", "LANG", "LANGUAGE", "LC_NUMERIC", "LC_TIME"}) env.remove(v);
  env.insert("LC_ALL", locale);
  env.insert("LANG", locale);
  lo.setProcessEnvironment(env);
  QStringList args{"-env:UserInstallation=file://" + profile.path(),
                   "--headless",
                   "--convert-to",
                   filter,
                   "--outdir",
                   QString::fromStdString(outdir)};
  if (!infilter.isEmpty()) args << "--infilter=" + infilter;
  for (const std::string& f : files) args << QString::fromStdString(f);
  lo.start(soffice, args);
  lo.waitForFinished(-1);  // the test's own time limit bounds it
  for (size_t i = 0; i < files.size(); ++i) {
    std::string base = files[i].substr(files[i].find_last_of('/') + 1);
    base = base.substr(0, base.find_last_of('.'));
    std::ifstream in(outdir + "/" + base + ".csv", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    out[i] = s.str();
  }
  return out;
}

}  // namespace lotest
