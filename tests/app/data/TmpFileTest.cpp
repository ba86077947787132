// The working and closing files in their own descriptor table: created
// empty and open (again after use), where they live, their definitions as
// the engine reads them back, the closing file of the previous year, and
// the slot bounds.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CommonTmpFile.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "ZEFOrvFile.h"

namespace fs = std::filesystem;

namespace {

class TmpFileTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    savedTemp_ = gDirTemp;
    gDirTemp = temp_.path().toStdString() + "/";
  }
  void TearDown() override {
    gDirTemp = savedTemp_;
    DataFixture::TearDown();
  }
  QTemporaryDir temp_;
  std::string savedTemp_;
  CCommonTmpFile tmp;
};

TEST_F(TmpFileTest, WorkingFileIsCreatedEmptyAndOpenInThePrivateFolder) {
  ASSERT_EQ(tmp.CreateGenFatDaBol(0), 1);
  EXPECT_EQ(std::string(gPBTmp[0].FileName), gDirTemp + "GenFatDaBol.Tmp");
  EXPECT_TRUE(fs::exists(gDirTemp + "GenFatDaBol.Tmp"));
  EXPECT_FALSE(fs::exists(gDirEsercizio + "/GenFatDaBol.Tmp"));
  EXPECT_EQ(gPBTmp[0].RecordLength(), 82);
  unsigned char rec[82] = {};
  rec[0] = 1;
  std::memcpy(rec + 14, "RB30", 4);
  ASSERT_EQ(gBtFile.InsertRec(&gPBTmp[0], rec, "prova"), 0);
  rec[38] = 2;
  ASSERT_EQ(gBtFile.InsertRec(&gPBTmp[0], rec, "prova"), 0);
  EXPECT_EQ(gBtFile.GetRecordCount(&gPBTmp[0], -1), 2);
  // Both keys are unique: the same record twice is refused by key 0.
  EXPECT_NE(gBtFile.InsertRec(&gPBTmp[0], rec, "prova", BtSilenzio::Tace), 0);
  // Created again: empty, open.
  ASSERT_EQ(tmp.CreateGenFatDaBol(0), 1);
  EXPECT_EQ(gBtFile.GetRecordCount(&gPBTmp[0], -1), 0);
  EXPECT_EQ(gBtFile.InsertRec(&gPBTmp[0], rec, "prova"), 0);
  EXPECT_TRUE(box_.shown.empty());
}

// A folder where the working file is made (a copy, a mistake) is said once
// as what it is, naming the file, and is left as it was.
TEST_F(TmpFileTest, AFolderInTheWorkingFilesPlaceIsSaidAsSuch) {
  const std::string path = gDirTemp + "GenFatDaBol.Tmp";
  ASSERT_TRUE(fs::create_directory(path));
  box_.Clear();
  box_.Answer(win::IDOK);
  EXPECT_EQ(tmp.CreateGenFatDaBol(0), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il file\n" + path +
                                                   "\nnon è stato creato: al suo posto c'è una cartella.\nSpostare o "
                                                   "rinominare la cartella e riprovare."});
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(TmpFileTest, DefinitionsAsWritten) {
  tag_FileDefinition def;
  CCommonTmpFile::MakeFileDefGenFatDaBol(&def);
  auto u16 = [&def](int off) { return def.Data[off] | def.Data[off + 1] << 8; };
  EXPECT_EQ(u16(0), 82);
  EXPECT_EQ(u16(2), 4096);
  EXPECT_EQ(def.Data[4], 2);
  EXPECT_EQ(def.Data[5], 0);
  EXPECT_EQ(u16(10), FF_COMPRESSED);
  // Key 0 ends at its eighth segment, key 1 at the tenth: a string.
  EXPECT_EQ(u16(16 + 16 * 7 + 4), 0x102);
  EXPECT_EQ(u16(16 + 16 * 17 + 0), 15);
  EXPECT_EQ(u16(16 + 16 * 17 + 2), 16);
  EXPECT_EQ(u16(16 + 16 * 17 + 4), 0x2);
  EXPECT_EQ(def.Data[16 + 16 * 17 + 10], KT_STRING);
  EXPECT_EQ(def.Data[16 + 16 * 8 + 10], KT_FLOAT);
}

TEST_F(TmpFileTest, ClosingFileIsReadByTheNextYear) {
  ASSERT_EQ(tmp.CreateChiusuraContabile(1), 1);
  EXPECT_TRUE(fs::exists(gDirEsercizio + "/CNT_CHCO"));
  EXPECT_EQ(gPBTmp[1].RecordLength(), 300);
  unsigned char rec[300] = {};
  rec[0] = 5;
  ASSERT_EQ(gBtFile.InsertRec(&gPBTmp[1], rec, "prova"), 0);
  gBtFile.CloseFile(&gPBTmp[1]);

  const int year = gEsercizio;
  gEsercizio = year + 1;
  EXPECT_EQ(tmp.OpenChiusuraContabilePrec(2), 1);
  EXPECT_EQ(gBtFile.GetRecordCount(&gPBTmp[2], -1), 1);
  gBtFile.CloseFile(&gPBTmp[2]);
  // The year before 2024 was never closed: the open's error box, 0.
  gEsercizio = year;
  box_.Answer(win::IDOK);
  EXPECT_EQ(tmp.OpenChiusuraContabilePrec(2), 0);
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_NE(box_.shown[0].text.find("TmpFile"), std::string::npos);
}

TEST_F(TmpFileTest, SlotsOutsideTheTableAreRefused) {
  tag_BTRVFilePrm before[PB_TMP_SIZE];
  std::memcpy(before, gPBTmp, sizeof before);
  for (int slot : {-1, PB_TMP_SIZE, 1000}) {
    EXPECT_EQ(tmp.CreateGenFatDaBol(slot), 0);
    EXPECT_EQ(tmp.CreateChiusuraContabile(slot), 0);
    EXPECT_EQ(tmp.OpenChiusuraContabilePrec(slot), 0);
    tag_FileDefinition def;
    CCommonTmpFile::MakeFileDefChiusuraContabile(&def);
    EXPECT_NE(tmp.CreateTmpFile(slot, &def, 0), 0);
  }
  EXPECT_EQ(std::memcmp(before, gPBTmp, sizeof before), 0);
  EXPECT_TRUE(box_.shown.empty());
}

}  // namespace
