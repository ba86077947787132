// The settings store, written and read back in a temporary configuration
// folder: every kind of value, long and awkward texts, key paths, refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "Cp1252.h"
#include "Settings.h"

using namespace win;

// Points XDG_CONFIG_HOME at a new temporary folder for each test, so no test sees another's values
// or the user's own settings. The variable belongs to the whole process, so TearDown must put it
// back for the tests that follow.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    had_ = old != nullptr;
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    if (had_) old_ = old;
    setenv("XDG_CONFIG_HOME", dir_.path().toUtf8().constData(), 1);
  }
  void TearDown() override {
    // had_ tells a variable that was not set from one set to an empty text, which old_ alone could
    // not.
    if (had_)
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // The unique_ptr takes ownership of the key that Open returns; a refused path gives null, so
  // check the result before using it.
  std::unique_ptr<SettingsKey> Key(const std::string& path = "SOFTWARE\\ZEF\\OrviaBtrv\\Settings") {
    return std::unique_ptr<SettingsKey>(SettingsKey::Open(path));
  }
  QTemporaryDir dir_;
  bool had_ = false;
  std::string old_;
};

TEST_F(SettingsStore, FileLivesInTheConfigurationFolder) {
  EXPECT_EQ(SettingsFilePath(), dir_.path().toStdString() + "/ZEF/OrviaBtrv.conf");
  auto key = Key();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->Group(), "Settings");
  ASSERT_TRUE(key->SetString("Server", "C:"));
  // The key is still open here, so the value must reach the disk during SetString and not when the
  // key is destroyed.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(SettingsFilePath())));
}

TEST_F(SettingsStore, StringsRoundTripWhole) {
  auto key = Key();
  ASSERT_TRUE(key);
  // Most of these hold something an INI file treats specially: list commas, quotes, outer blanks,
  // line breaks, backslashes, comment signs, and the @ByteArray( prefix with which QSettings marks
  // binary values.
  const std::string texts[] = {"",
                               "semplice",
                               std::string(300, 'x').append("fine"),
                               "a, b; c = d",
                               "\"virgolette\" e 'apici'",
                               "  spazi  ",
                               "righe\nmultiple\r\n",
                               "@ByteArray(finto)",
                               "Però €"_cp,
                               "C:\\Dati\\Orvia",
                               "#commento"};
  int n = 0;
  for (const auto& t : texts) {
    const std::string name = "V" + std::to_string(n++);
    ASSERT_TRUE(key->SetString(name, t)) << t;
    // Starting from a text that is not in the list proves that GetString writes the output even
    // when the stored text is empty.
    std::string back = "sentinel";
    ASSERT_TRUE(Key()->GetString(name, &back)) << t;  // a fresh key reads the file
    EXPECT_EQ(back, t);
  }
}

TEST_F(SettingsStore, StringsAreCp1252AndStoredAsUnicodeText) {
  auto key = Key();
  ASSERT_TRUE(key->SetString("Ditta", "Caffè Città di Forlì €"_cp));
  // Another program reading the store sees the text, not stray bytes.
  QSettings raw(QString::fromStdString(SettingsFilePath()), QSettings::IniFormat);
  EXPECT_EQ(raw.value("Settings/Ditta").toString(), QString::fromUtf8("Caffè Città di Forlì €"));
  raw.setValue("Settings/Scritto", QString::fromUtf8("Però è così"));
  // Writes the change to the file, so that the key opened next can find it.
  raw.sync();
  std::string back;
  ASSERT_TRUE(Key()->GetString("Scritto", &back));
  EXPECT_EQ(back, "Però è così"_cp);
}

TEST_F(SettingsStore, NumbersAndBinaryRoundTrip) {
  auto key = Key();
  ASSERT_TRUE(key->SetDword("Zero", 0));
  ASSERT_TRUE(key->SetDword("Max", 0xFFFFFFFFu));
  // Differs from both stored numbers, so reading 0 cannot be a leftover.
  uint32_t v = 7;
  ASSERT_TRUE(key->GetDword("Zero", &v));
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(key->GetDword("Max", &v));
  EXPECT_EQ(v, 0xFFFFFFFFu);

  // The zero bytes at both ends show that the length is kept: handled as a C string, these six
  // bytes would read back as empty.
  const char bytes[] = {0, 1, '\n', static_cast<char>(0xFF), '=', 0};
  ASSERT_TRUE(key->SetBinary("Blob", bytes, sizeof bytes));
  std::string back;
  ASSERT_TRUE(key->GetBinary("Blob", &back));
  EXPECT_EQ(back, std::string(bytes, sizeof bytes));
}

TEST_F(SettingsStore, MissingOrOtherKindLeavesValueAlone) {
  auto key = Key();
  ASSERT_TRUE(key->SetString("Testo", "abc"));
  ASSERT_TRUE(key->SetBinary("Blob", "ab", 2));
  // A failed read must leave these starting values untouched, so a caller can put a default in the
  // variable before asking.
  uint32_t n = 42;
  std::string s = "keep";
  EXPECT_FALSE(key->GetDword("Manca", &n));
  EXPECT_FALSE(key->GetDword("Testo", &n));
  EXPECT_FALSE(key->GetString("Manca", &s));
  // The bytes "ab" would pass as text, so the refusal shows that the store keeps the kind of each
  // value.
  EXPECT_FALSE(key->GetString("Blob", &s));
  EXPECT_FALSE(key->GetBinary("Testo", &s));
  EXPECT_EQ(n, 42u);
  EXPECT_EQ(s, "keep");
  EXPECT_TRUE(key->Remove("Testo"));
  EXPECT_FALSE(key->GetString("Testo", &s));
}

TEST_F(SettingsStore, KeyPathsAndNames) {
  // The program's own prefix is matched without regard to case and dropped, and the rest becomes
  // the group: Settings\Stampa gives "Settings/Stampa". The prefix alone gives the empty group,
  // while a path outside it is kept whole.
  auto own = Key("software\\zef\\orviabtrv\\Settings\\Stampa");
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Group(), "Settings/Stampa");
  auto root = Key("SOFTWARE\\ZEF\\OrviaBtrv");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Group(), "");
  auto other = Key("SOFTWARE\\Altro");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Group(), "SOFTWARE/Altro");
  // Keys are separate: one value name in two keys.
  ASSERT_TRUE(own->SetString("Nome", "uno"));
  ASSERT_TRUE(other->SetString("Nome", "due"));
  std::string s;
  ASSERT_TRUE(own->GetString("Nome", &s));
  EXPECT_EQ(s, "uno");

  // Refused are an empty path, an empty part between two backslashes, and a slash inside a part,
  // which would read as one more group level. Value names may hold neither separator, nor be
  // empty.
  EXPECT_FALSE(Key(""));
  EXPECT_FALSE(Key("SOFTWARE\\\\Doppio"));
  EXPECT_FALSE(Key("SOFTWARE\\a/b"));
  EXPECT_FALSE(own->SetString("a/b", "x"));
  EXPECT_FALSE(own->SetString("a\\b", "x"));
  EXPECT_FALSE(own->SetString("", "x"));
}

TEST_F(SettingsStore, NamesIgnoreCaseAndMayHoldBlanks) {
  auto key = Key();
  ASSERT_TRUE(key->SetString("Server Name", "C:"));
  ASSERT_TRUE(key->SetString("DataPath Name", "Dati"));
  std::string s;
  // Both the key path and the value name differ in case from those written.
  ASSERT_TRUE(Key("Software\\zef\\orviabtrv\\SETTINGS")->GetString("server name", &s));
  EXPECT_EQ(s, "C:");
  ASSERT_TRUE(key->SetString("DATAPATH NAME", "Altro"));  // the same value, rewritten
  ASSERT_TRUE(key->GetString("DataPath Name", &s));
  EXPECT_EQ(s, "Altro");
  EXPECT_TRUE(key->Remove("dataPATH name"));
  // Were the rewrite above stored as a second value, one spelling would still be found after the
  // removal.
  EXPECT_FALSE(key->GetString("DataPath Name", &s));
}

TEST_F(SettingsStore, WriteFailureIsReported) {
  // The configuration folder is a file: nothing can be written.
  QFile blocker(dir_.path() + "/blocked");
  // Opening for writing creates the empty file; no folder can then be made beneath it.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  setenv("XDG_CONFIG_HOME", (dir_.path() + "/blocked").toUtf8().constData(), 1);
  auto key = Key();
  // Opening the key still succeeds, and the failure shows only at the first write.
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->SetString("Server", "x"));
  std::string s;
  // The text that could not be written must not be served from memory either.
  EXPECT_FALSE(key->GetString("Server", &s));
}
