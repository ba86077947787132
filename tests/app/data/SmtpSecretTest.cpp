// The SMTP secrets store never reaches its folder or file through a
// symbolic link: it refuses to read or write, and the link's target stays.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DataGlobals.h"
#include "SmtpSecret.h"

namespace fs = std::filesystem;

namespace smtp_secret {
namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SmtpSecret, StoreRefusesLinksForItsFolderOrFile) {
  QTemporaryDir tmp;
  const fs::path root = tmp.path().toStdString();
  const fs::path elsewhere = root / "altrove";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "smtp-secrets.ini") << "[passwords]\n";
  const std::string before = ReadAll(elsewhere / "smtp-secrets.ini");
  gDirAzienda = (root / "ALFA").string();

  // The folder a link to another folder.
  fs::create_directory_symlink(elsewhere, root / "segreti-link");
  SetSecretStoreFolder((root / "segreti-link").string());
  EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-1"), 0);
  EXPECT_EQ(SmtpPassword("SMFT"), "");
  // The file a link to a file elsewhere.
  fs::create_directories(root / "segreti");
  fs::create_symlink(elsewhere / "smtp-secrets.ini", root / "segreti" / "smtp-secrets.ini");
  SetSecretStoreFolder((root / "segreti").string());
  EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-1"), 0);
  EXPECT_EQ(SmtpPassword("SMFT"), "");
  EXPECT_TRUE(fs::is_symlink(root / "segreti" / "smtp-secrets.ini"));
  EXPECT_EQ(ReadAll(elsewhere / "smtp-secrets.ini"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);

  // A plain folder of our own works, and is made private.
  fs::remove(root / "segreti" / "smtp-secrets.ini");
  EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-1"), 1);
  EXPECT_EQ(SmtpPassword("SMFT"), "Caffè-1");
  EXPECT_EQ(fs::status(root / "segreti").permissions() & fs::perms::all, fs::perms::owner_all);
  SetSecretStoreFolder("");
  gDirAzienda.clear();
}

}  // namespace
}  // namespace smtp_secret
