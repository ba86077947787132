// A fresh data root in a temporary folder, made by the program's own
// creation of a company and fiscal year, with every data file opened.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "DataFiles.h"
#include "MessageBox.h"

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Root() const { return dir_.path().toStdString() + "/dati"; }
  DataSource Source(const std::string& year = "2024") const { return {"", Root(), "ALFA", year}; }

  QTemporaryDir dir_;
  win::ScopedScriptedMessageBox box_;
};
