// A fresh data root in a temporary folder, made by the program's own
// creation of a company and fiscal year, with every data file opened.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "DataFiles.h"
#include "MessageBox.h"

// With ORV_TEST_ROOT=server in the environment the data root is a fresh
// folder of the tests' PostgreSQL server holding a copy of the same company
// (copied there once per program with the program's own routine, then
// copied on the server for each test and removed after it); the temporary
// folder stays for the test's other files.
class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Root() const { return server_.empty() ? dir_.path().toStdString() + "/dati" : server_; }
  DataSource Source(const std::string& year = "2024") const { return {"", Root(), "ALFA", year}; }
  // The data root is on the test server.
  static bool OnServer();
  // The one box of a write of data file pb that the disk (or the server)
  // failed with an I/O error: the file named (its path; on a server its
  // archive) and that nothing was saved.
  static std::string ErroreDiScrittura(int pb);
  // The same for a write that found the disk (the server's disk) full
  // (UTF-8, as the boxes are read).
  static std::string DiscoPieno(int pb);

  QTemporaryDir dir_;
  std::string server_;
  win::ScopedScriptedMessageBox box_;
  std::string savedTemp_;
};
