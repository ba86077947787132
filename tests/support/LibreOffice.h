// Spreadsheets read back by LibreOffice headless, as a clerk's office
// program opens them: the first sheet of each file as CSV (UTF-8), by
// default in the C locale, so the CSV shows what the file holds whatever
// the desktop's locale. Under CTest (ORV_LO_TEST_STATE, the fixture of
// tools/lo-test-office.sh) the conversion is handed to the run's instance
// kept running for that locale; otherwise, or for a locale it has no
// instance for, one run converts all the files given, with one profile
// per test process (made by the first run, whose start costs the most).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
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

// The instance of the run's LibreOffice that converts in locale: its
// profile's URL and the pid of its soffice.bin, from the fixture's state
// file ("locale pid url" lines); no URL when there is none.
struct Instance {
  QString url;
  qint64 pid = 0;
};
inline Instance InstanceFor(const QString& locale) {
  const char* state = std::getenv("ORV_LO_TEST_STATE");
  QFile f(state ? state : "");
  if (!state || !f.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> w = line.split(' ');
    if (w.size() == 3 && QString::fromUtf8(w[0]) == locale) return {QString::fromUtf8(w[2]), w[1].toLongLong()};
  }
  return {};
}
inline bool Running(const Instance& i) {
  QFile cmdline(QString("/proc/%1/cmdline").arg(i.pid));
  return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(i.url.toUtf8());
}

// The CSV of each file, converted into outdir; all empty when the files
// are not read back (ReadsBack), one empty (and the test failed) when that
// file was not converted. infilter, when given, is how the files are read.
// An instance gone or not answering fails the test (never an older CSV:
// each is removed before the conversion).
inline std::vector<std::string> ComeCsv(const std::vector<std::string>& files, const std::string& outdir,
                                        const QString& filter = "csv:Text - txt - csv (StarCalc):44,34,76",
                                        const QString& infilter = "", const QString& locale = "C.UTF-8") {
  std::vector<std::string> out(files.size());
  if (!ReadsBack()) return out;
  std::vector<std::string> csv;
  for (const std::string& f : files) {
    std::string base = f.substr(f.find_last_of('/') + 1);
    csv.push_back(outdir + "/" + base.substr(0, base.find_last_of('.')) + ".csv");
    std::remove(csv.back().c_str());
  }
  const Instance instance = InstanceFor(locale);
  if (!instance.url.isEmpty() && !Running(instance)) {
    ADD_FAILURE() << "The test LibreOffice for " << locale.toStdString() << " (soffice.bin " << instance.pid
                  << ") is no longer running: see its log in the folder of " << instance.url.toStdString();
    return out;
  }
  static QTemporaryDir profile;
  const QString soffice = QStandardPaths::findExecutable("soffice");
  QProcess lo;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"LC_ALL", "LANG", "LANGUAGE", "LC_NUMERIC", "LC_TIME"}) env.remove(v);
  env.insert("LC_ALL", locale);
  env.insert("LANG", locale);
  lo.setProcessEnvironment(env);
  QStringList args{"-env:UserInstallation=" + (instance.url.isEmpty() ? "file://" + profile.path() : instance.url),
                   "--headless",
                   "--convert-to",
                   filter,
                   "--outdir",
                   QString::fromStdString(outdir)};
  if (!infilter.isEmpty()) args << "--infilter=" + infilter;
  for (const std::string& f : files) args << QString::fromStdString(f);
  lo.start(soffice, args);
  // A conversion handed over takes a second; a run of its own, with its
  // start, some on a loaded machine.
  const int limit_s = instance.url.isEmpty() ? 600 : 180;
  if (!lo.waitForFinished(limit_s * 1000)) {
    lo.kill();
    lo.waitForFinished(-1);
    ADD_FAILURE() << "LibreOffice did not convert within " << limit_s << " s"
                  << (instance.url.isEmpty() ? std::string()
                                             : " (the test LibreOffice for " + locale.toStdString() + ", soffice.bin " +
                                                   std::to_string(instance.pid) + ")");
    return out;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    std::ifstream in(csv[i], std::ios::binary);
    if (!in) {
      ADD_FAILURE() << "LibreOffice did not convert " << files[i] << " into " << csv[i];
      continue;
    }
    std::stringstream s;
    s << in.rdbuf();
    out[i] = s.str();
  }
  return out;
}

}  // namespace lotest
