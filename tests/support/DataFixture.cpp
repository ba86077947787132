// The data-root fixture. The company and year are created once per run and
// copied for each test: a closed data file is a plain file.
#include "DataFixture.h"

#include <filesystem>
#include <memory>

#include "SmtpSecret.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<QTemporaryDir> gTemplate;

std::string TemplateRoot() {
  if (!gTemplate) {
    gTemplate = std::make_unique<QTemporaryDir>();
    std::string root = gTemplate->path().toStdString() + "/dati";
    if (CreaAziendaEsercizio(root, "ALFA", "2024") != 1) return std::string();
  }
  return gTemplate->path().toStdString() + "/dati";
}
}  // namespace

void DataFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  SetSecretStoreFolder(dir_.path().toStdString() + "/secrets");
  std::string source = TemplateRoot();
  ASSERT_FALSE(source.empty()) << ::testing::PrintToString(box_.Texts());
  fs::copy(source, Root(), fs::copy_options::recursive);
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

void DataFixture::TearDown() {
  ChiudiTuttiIFile();
  SetSecretStoreFolder("");
}
