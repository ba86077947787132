// The SMTP secrets store never reaches its folder or file through a
// symbolic link: it refuses to read or write, and the link's target stays;
// its lock file is waited for briefly and refused when planted.
#include <gtest/gtest.h>

#include <QLockFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

// The store's lock file: one planted under its name (a link, a folder, a
// pipe, a second name of another file) is refused at once, as a planted
// store is, and what it points to stays; one held by a running program is
// waited for a limited time only; one left by a program that ended is
// taken over. Saving twice in a row with passwords of the same length,
// each is read back.
TEST(SmtpSecret, TheLockFileIsWaitedForBrieflyAndRefusedWhenPlanted) {
  QTemporaryDir tmp;
  const fs::path root = tmp.path().toStdString();
  const fs::path segreti = root / "segreti", lock = segreti / "smtp-secrets.ini.lock";
  const fs::path altrove = root / "altrove" / "file.txt";
  fs::create_directories(segreti);
  fs::create_directories(altrove.parent_path());
  std::ofstream(altrove) << "di altri";
  gDirAzienda = (root / "ALFA").string();
  SetSecretStoreFolder(segreti.string());
  SetSecretStoreWait(200);
  ASSERT_EQ(StoreSmtpPassword("SMFT", "Caffè-1"), 1);
  ASSERT_EQ(StoreSmtpPassword("SMBV", "Città-2"), 1);

  struct Caso {
    const char* nome;
    std::function<void()> pianta;
  } casi[] = {
      {"a link to a file elsewhere", [&] { fs::create_symlink(altrove, lock); }},
      {"a dangling link", [&] { fs::create_symlink(root / "manca", lock); }},
      {"a folder", [&] { fs::create_directory(lock); }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"a second name of another file", [&] { fs::create_hard_link(altrove, lock); }},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    c.pianta();
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-9"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, std::chrono::seconds(10));
    EXPECT_EQ(SmtpPassword("SMFT"), "Caffè-1");
    EXPECT_EQ(ReadAll(altrove), "di altri");
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock)));
    fs::remove(lock);
  }

  // Held by a running program: refused after the wait, then saved once it
  // is let go.
  {
    QLockFile altro(QString::fromStdString(lock.string()));
    ASSERT_TRUE(altro.tryLock(0));
    EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-9"), 0);
    EXPECT_EQ(SmtpPassword("SMFT"), "Caffè-1");
  }
  // Left by a program that ended without letting it go.
  const pid_t finito = fork();
  ASSERT_GE(finito, 0);
  if (finito == 0) {
    QLockFile l(QString::fromStdString(lock.string()));
    _exit(l.tryLock(0) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(finito, &status, 0), finito);
  ASSERT_TRUE(fs::exists(lock));
  // Saved twice in a row with passwords of the same length.
  EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-2"), 1);
  EXPECT_EQ(SmtpPassword("SMFT"), "Caffè-2");
  EXPECT_EQ(StoreSmtpPassword("SMFT", "Caffè-3"), 1);
  EXPECT_EQ(SmtpPassword("SMFT"), "Caffè-3");
  EXPECT_EQ(SmtpPassword("SMBV"), "Città-2");
  EXPECT_EQ(StoreSmtpPassword("SMBV", ""), 1);
  EXPECT_EQ(SmtpPassword("SMBV"), "");
  EXPECT_EQ(fs::status(segreti / "smtp-secrets.ini").permissions() & fs::perms::all, fs::perms(0600));
  // Nothing but the store is left in the folder.
  std::vector<std::string> nomi;
  for (const auto& e : fs::directory_iterator(segreti)) nomi.push_back(e.path().filename().string());
  EXPECT_EQ(nomi, std::vector<std::string>{"smtp-secrets.ini"});
  SetSecretStoreWait(5000);
  SetSecretStoreFolder("");
  gDirAzienda.clear();
}

}  // namespace
}  // namespace smtp_secret
