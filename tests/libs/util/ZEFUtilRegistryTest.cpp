// Settings members of CZEFUtil over the settings store in a temporary
// configuration folder: defaults, long texts, integers, doubles, structs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ZEFUtil.h"

namespace {

// Each test gets a new fixture object and so an empty folder of its own, which is why the tests
// can expect defaults before they write.
class ZEFUtilRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The value is copied because the setenv below may invalidate the pointer; had_ keeps an empty
    // variable distinct from an unset one.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old, had_ = true;
    // Must come before the key is opened, so that the store is looked up in the temporary folder
    // and not in the user's own settings.
    setenv("XDG_CONFIG_HOME", dir_.path().toUtf8().constData(), 1);
    key_ = gUtil.OpenRegistryKey("SOFTWARE\\ZEF\\OrviaBtrv\\Settings");
    ASSERT_NE(key_, nullptr);
  }
  void TearDown() override {
    gUtil.CloseRegistryKey(key_);
    if (had_)
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  // Destroyed after TearDown has run, so the key is closed before the folder is deleted.
  QTemporaryDir dir_;
  std::string saved_;
  bool had_ = false;
  win::HKEY key_ = nullptr;
};

TEST_F(ZEFUtilRegistry, StringsWholeAndDefaults) {
  EXPECT_EQ(gUtil.GetRegistryString(key_, "Server", "C:"), "C:");
  const std::string path = "/srv/dati/" + std::string(140, 'x') + "/Orvia";  // over 100 characters
  EXPECT_EQ(gUtil.SetRegistryString(key_, "DataPath", path), 1);
  EXPECT_EQ(gUtil.SetRegistryString(key_, "Company", "Caff\xC3\xA8 & C."), 1);
  // A second handle, opened while key_ is still open, has to see the values just written.
  win::HKEY again = gUtil.OpenRegistryKey("SOFTWARE\\ZEF\\OrviaBtrv\\Settings");
  EXPECT_EQ(gUtil.GetRegistryString(again, "DataPath", "none"), path);
  EXPECT_EQ(gUtil.GetRegistryString(again, "Company", "none"), "Caff\xC3\xA8 & C.");
  gUtil.CloseRegistryKey(again);
  // A null key is tolerated: reading gives the default and writing reports 0.
  EXPECT_EQ(gUtil.GetRegistryString(nullptr, "DataPath", "none"), "none");
  EXPECT_EQ(gUtil.SetRegistryString(nullptr, "DataPath", "x"), 0);
}

TEST_F(ZEFUtilRegistry, IntegersAndDoubles) {
  EXPECT_EQ(gUtil.GetRegistryInt(key_, "Anno", 2024), 2024);
  EXPECT_EQ(gUtil.SetRegistryInt(key_, "Anno", 2025), 1);
  EXPECT_EQ(gUtil.SetRegistryInt(key_, "Tutti", 0xFFFFFFFFu), 1);
  EXPECT_EQ(gUtil.GetRegistryInt(key_, "Anno", 0), 2025);
  // Unsigned values above INT_MAX come back negative, so the caller has to convert them back.
  EXPECT_EQ(gUtil.GetRegistryInt(key_, "Tutti", 0), -1);  // the 4 bytes read as an int

  EXPECT_EQ(gUtil.GetRegistryDouble(key_, "Passo", 0.01), 0.01);
  EXPECT_EQ(gUtil.SetRegistryDouble(key_, "Passo", 0.1 + 0.2), 1);
  // The sum is not exactly 0.3, so storing it as a shortened decimal text would fail this exact
  // comparison.
  EXPECT_EQ(gUtil.GetRegistryDouble(key_, "Passo", 0), 0.1 + 0.2);  // every bit kept
  EXPECT_EQ(gUtil.SetRegistryDouble(key_, "Infinito", -HUGE_VAL), 1);
  EXPECT_EQ(gUtil.GetRegistryDouble(key_, "Infinito", 0), -HUGE_VAL);
  // A value of another kind reads as the default.
  gUtil.SetRegistryString(key_, "Testo", "1.5");
  // The text is not converted even though it looks like a number.
  EXPECT_EQ(gUtil.GetRegistryDouble(key_, "Testo", 7), 7);
  EXPECT_EQ(gUtil.GetRegistryInt(key_, "Testo", 7), 7);
}

TEST_F(ZEFUtilRegistry, Structs) {
  struct Layout {
    int32_t a;
    double b;
    char name[4];
  } in = {42, 3.5, {'a', 'b', 'c', 0}};
  EXPECT_EQ(gUtil.SetRegistryStruct(key_, "Layout", &in, sizeof in), 1);

  Layout out;
  // The filler differs from the stored bytes and from zero, so copied, cleared and untouched bytes
  // can be told apart.
  std::memset(&out, 0x55, sizeof out);
  EXPECT_EQ(gUtil.GetRegistryStruct(key_, "Layout", &out, sizeof out), 1);
  // The value is stored as raw bytes, so even the padding between members comes back the same.
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);

  char bigger[sizeof in + 8];
  std::memset(bigger, 0x55, sizeof bigger);
  EXPECT_EQ(gUtil.GetRegistryStruct(key_, "Layout", bigger, sizeof bigger), 1);
  EXPECT_EQ(std::memcmp(bigger, &in, sizeof in), 0);
  EXPECT_EQ(bigger[sizeof in], 0x55);  // beyond the value: untouched

  char smaller[8];
  std::memset(smaller, 0x55, sizeof smaller);
  // A buffer too small for the value gets no partial copy: the call reports 0 and clears the
  // buffer.
  EXPECT_EQ(gUtil.GetRegistryStruct(key_, "Layout", smaller, sizeof smaller), 0);
  EXPECT_EQ(std::string(smaller, 8), std::string(8, '\0'));

  std::memset(&out, 0x55, sizeof out);
  // A missing value clears the struct as well, so after a 0 result the caller holds zeros and not
  // its earlier contents.
  EXPECT_EQ(gUtil.GetRegistryStruct(key_, "Manca", &out, sizeof out), 0);
  EXPECT_EQ(out.a, 0);
}

}  // namespace
