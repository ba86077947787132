// The spreadsheet read-back: an instance of the run's LibreOffice that is
// gone fails the test that reads back, and a CSV left from before is never
// read as the file just converted.
#include "LibreOffice.h"

#include <unistd.h>

#include <gtest/gtest-spi.h>

#include <filesystem>

namespace {

TEST(LibreOfficeTest, AnInstanceGoneFailsTheReadBackAndNoOlderCsvIsRead) {
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  std::filesystem::create_directory(base + "/csv");
  std::ofstream(base + "/Città.xml") << "<Workbook/>\n";
  std::ofstream(base + "/csv/Città.csv") << "vecchio\n";
  // The state names this process, which is no soffice.bin of that profile.
  std::ofstream(base + "/state") << "C.UTF-8 " << getpid() << " file://" << base << "/profilo\n";
  const char* before = std::getenv("ORV_LO_TEST_STATE");
  const std::string saved = before ? before : "";
  setenv("ORV_LO_TEST_STATE", (base + "/state").c_str(), 1);
  std::vector<std::string> csv;
  EXPECT_NONFATAL_FAILURE(
      csv = lotest::ComeCsv({base + "/Città.xml"}, base + "/csv"),
      "The test LibreOffice for C.UTF-8 (soffice.bin " + std::to_string(getpid()) + ") is no longer running");
  if (before)
    setenv("ORV_LO_TEST_STATE", saved.c_str(), 1);
  else
    unsetenv("ORV_LO_TEST_STATE");
  EXPECT_EQ(csv, std::vector<std::string>{""});
  EXPECT_FALSE(std::filesystem::exists(base + "/csv/Città.csv"));
}

}  // namespace
