// The lock-order check of a transaction over the real engine, with ranks of
// its own: a record of a lower rank taken after one of a higher rank is
// stopped with both named; taken in order, taken again, under the file's
// turn or outside a transaction it is not.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OrdineBlocchi.h"
#include "OrdineBlocchiCasi.h"
#include "TempDir.h"
#include "ZEFBtFile.h"

namespace fs = std::filesystem;

namespace {

// Basso.Btr ranks 1, Alto.Btr 2, any other file is out of the order; the
// first four bytes of a record name it.
BtRango RangoDiProva(const tag_BTRVFilePrm* prm, BtPresa) {
  const std::string name = fs::path(prm->FileName).filename().string();
  BtRango r;
  r.identita = 4;
  r.rango = name == "Basso.Btr" ? 1 : name == "Alto.Btr" ? 2 : 0;
  return r;
}

struct Record {
  int32_t numero = 0;
  char resto[28] = {};
};

class OrdineBlocchiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [prm, name] : {std::pair{&basso_, "Basso.Btr"}, {&alto_, "Alto.Btr"}, {&fuori_, "Fuori.Btr"}}) {
      std::memset(prm, 0, sizeof *prm);
      std::strncpy(prm->FileName, (temp_.path / name).string().c_str(), sizeof prm->FileName - 1);
      // 32-byte records, one key: the int32 at the start.
      alignas(8) unsigned char def[BT_STATAREA_SIZE] = {};
      const uint16_t length = 32, page = 4096, segFlags = 0x0102;
      std::memcpy(def, &length, 2);
      std::memcpy(def + 2, &page, 2);
      def[4] = 1;
      def[5] = 0x80;
      const uint16_t pos = 1, len = 4;
      std::memcpy(def + 16, &pos, 2);
      std::memcpy(def + 18, &len, 2);
      std::memcpy(def + 20, &segFlags, 2);
      def[26] = 1;
      ASSERT_EQ(gBtFile.CreateFileA(prm, reinterpret_cast<tag_FileDefinition*>(def), 0), 0) << name;
      for (int32_t n = 1; n <= 3; ++n) {
        Record r;
        r.numero = n;
        ASSERT_EQ(gBtFile.InsertRec(prm, &r), 0);
      }
    }
    SetRanghiBlocchi(RangoDiProva);
    prima_ = SetControlloOrdineBlocchi([this](const std::string& t) { violazioni_.push_back(t); });
  }
  void TearDown() override {
    SetControlloOrdineBlocchi(prima_);
    SetRanghiBlocchi(nullptr);
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
  }
  bool Blocca(tag_BTRVFilePrm& prm, int32_t numero) {
    Record r;
    int32_t key = numero;
    return gBtFile.GetEqualLockRec(&prm, &r, nullptr, &key, 0, "Test") == 0;
  }
  bool Nuovo(tag_BTRVFilePrm& prm, int32_t numero) {
    Record r;
    r.numero = numero;
    return gBtFile.InsertNewNumberRec(&prm, &r, "Test") == 0;
  }
  bool Riscrivi(tag_BTRVFilePrm& prm, int32_t numero, int32_t nuovo) {
    Record r;
    int32_t key = numero;
    if (gBtFile.GetEqualLockRec(&prm, &r, nullptr, &key, 0, "Test") != 0) return false;
    r.numero = nuovo;
    return gBtFile.UpdateRec(&prm, &r, "Test") == 0;
  }

  TempDir temp_{"orv-ordine"};
  tag_BTRVFilePrm basso_, alto_, fuori_;
  std::vector<std::string> violazioni_;
  std::function<void(const std::string&)> prima_;
};

TEST_F(OrdineBlocchiTest, ALowerRankAfterAHigherOneIsStoppedInATransaction) {
  const std::vector<ordine_test::Caso> casi = {
      {"low, then high", [&] { return Blocca(basso_, 1) && Blocca(alto_, 1) && Nuovo(alto_, 10); }, 0},
      {"high, then low", [&] { return Blocca(alto_, 1) && Blocca(basso_, 1); }, 1},
      {"a new number, then a lower rank", [&] { return Nuovo(alto_, 11) && Blocca(basso_, 2); }, 1},
      {"the same low record again after a high one",
       [&] { return Blocca(basso_, 1) && Blocca(alto_, 1) && Blocca(basso_, 1); }, 0},
      {"any record of a file under its turn",
       [&] { return gBtFile.TurnoFile(&basso_, "Test") == 0 && Blocca(alto_, 1) && Blocca(basso_, 3); }, 0},
      {"a record rewritten under another number is held by it",
       [&] { return Riscrivi(basso_, 2, 20) && Blocca(alto_, 1) && Blocca(basso_, 20); }, 0},
      {"a file out of the order", [&] { return Blocca(alto_, 1) && Blocca(fuori_, 1); }, 0},
      {"each lower record after the high one",
       [&] { return Blocca(alto_, 2) && Blocca(basso_, 1) && Blocca(basso_, 2); }, 2},
  };
  ASSERT_NO_FATAL_FAILURE(ordine_test::ProvaCasi(casi, violazioni_));
  // The message names both records: file and the bytes naming the record.
  violazioni_.clear();
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_TRUE(Blocca(alto_, 2) && Blocca(basso_, 1));
  gBtFile.AbortTran();
  ASSERT_EQ(violazioni_.size(), 1u);
  EXPECT_EQ(violazioni_[0], "Ordine dei blocchi violato: " + std::string(basso_.FileName) +
                                " [01000000] (rango 1) preso dopo " + alto_.FileName + " [02000000] (rango 2)");
  // A transaction's end lets its records go; outside one nothing is held.
  violazioni_.clear();
  ASSERT_EQ(gBtFile.InitTran(), 1);
  ASSERT_TRUE(Blocca(alto_, 2));
  gBtFile.AbortTran();
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_TRUE(Blocca(basso_, 1));
  gBtFile.AbortTran();
  EXPECT_TRUE(Blocca(alto_, 2) && Blocca(basso_, 1));
  EXPECT_TRUE(violazioni_.empty()) << ::testing::PrintToString(violazioni_);
  // With the check off nothing is said.
  SetControlloOrdineBlocchi(nullptr);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_TRUE(Blocca(alto_, 2) && Blocca(basso_, 1));
  gBtFile.AbortTran();
  EXPECT_TRUE(violazioni_.empty());
}

}  // namespace
