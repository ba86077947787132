// Every builder's bytes against the definition table written the way the
// data-file documentation writes it ("1/4 I + 5/2 I", null all/any, ci),
// and every file number created through the real engine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MessageBox.h"
#include "TempDir.h"
#include "ZEFBtFile.h"
#include "ZEFOrvFile.h"

namespace fs = std::filesystem;

namespace {

using Builder = void (CZEFOrvFile::*)(tag_FileDefinition*);

// One key of a file. Positions count from 1 and lengths are in bytes, so "56/40 S ci + 1/4 I" is a
// 40-byte string starting at byte 56, compared without case, followed by the 4-byte integer at the
// start of the record. The nulls word holds for the whole key: Expected puts its flag on each
// segment.
struct KeyRow {
  const char* segments;  // "position/length type [ci]" joined by " + "
  const char* nulls;     // "", "all" or "any"
};

// The order of keys is part of the expectation, since a key's index in the vector is its key
// number and its segments take the slots after those of the keys before it.
struct FileRow {
  int number;
  Builder builder;
  uint16_t recordLength;
  std::vector<KeyRow> keys;
};

// Built on the first call and kept for the whole run, so the references and the row pointers that
// the tests take stay valid. The tables file, number 0, is not here because its records vary in
// length; it has tests of its own.
const std::vector<FileRow>& Table() {
  static const std::vector<FileRow> rows = {
      {1,
       &CZEFOrvFile::MakeFileDef_PDC,
       1024,
       {{"1/4 I", ""},
        {"14/15 S", ""},
        {"56/40 S ci + 1/4 I", ""},
        {"9/2 I + 1/4 I", ""},
        {"9/2 I + 14/15 S", ""},
        {"9/2 I + 56/40 S ci + 1/4 I", ""},
        {"5/4 I + 1/4 I", ""},
        {"5/4 I + 14/15 S", ""},
        {"5/4 I + 56/40 S ci + 1/4 I", ""},
        {"9/2 I + 29/11 S", "any"}}},
      {2,
       &CZEFOrvFile::MakeFileDef_MCO,
       1024,
       {{"1/4 I + 5/2 I", ""},
        {"8/4 I + 14/8 F + 1/4 I + 5/2 I", ""},
        {"14/8 F + 1/4 I + 5/2 I", "all"},
        {"30/2 I + 34/2 I + 147/8 F", "all"},
        {"30/2 I + 36/2 I + 147/8 F", "all"},
        {"1/4 I + 5/2 I + 8/4 I", "any"}}},
      {3,
       &CZEFOrvFile::MakeFileDef_MAG,
       1024,
       {{"1/4 I", ""},
        {"5/20 S", "any"},
        {"25/13 S", "all"},
        {"40/40 S ci + 1/4 I", ""},
        {"38/2 I + 1/4 I", ""},
        {"38/2 I + 5/20 S", "any"},
        {"38/2 I + 25/13 S", "any"},
        {"38/2 I + 40/40 S ci + 1/4 I", ""}}},
      {4,
       &CZEFOrvFile::MakeFileDef_BDV,
       1024,
       {{"1/8 F + 9/4 I", ""}, {"37/4 I + 1/8 F + 9/4 I", ""}, {"25/8 F + 33/4 I + 1/8 F + 9/4 I", ""}}},
      {5,
       &CZEFOrvFile::MakeFileDef_DBV,
       1224,
       {{"1/8 F + 9/4 I + 13/2 I", ""},
        {"29/4 I + 1/8 F + 9/4 I + 13/2 I", ""},
        {"29/4 I + 15/8 F + 23/4 I + 1/8 F + 9/4 I + 13/2 I", ""}}},
      {6, &CZEFOrvFile::MakeFileDef_FDV, 1182, {{"1/8 F + 9/4 I", ""}, {"37/4 I + 1/8 F + 9/4 I", ""}}},
      {7,
       &CZEFOrvFile::MakeFileDef_DFV,
       1024,
       {{"1/8 F + 9/4 I + 13/2 I", ""},
        {"29/4 I + 1/8 F + 9/4 I + 13/2 I", ""},
        {"29/4 I + 560/8 F + 568/4 I + 1/8 F + 9/4 I + 13/2 I", ""}}},
      {8,
       &CZEFOrvFile::MakeFileDef_PFV,
       128,
       {{"5/8 F + 13/4 I + 1/4 I + 17/8 F + 73/2 I", ""},
        {"1/4 I + 5/8 F + 13/4 I + 17/8 F + 73/2 I", ""},
        {"17/8 F + 73/2 I + 5/8 F + 13/4 I + 1/4 I", ""}}},
      {9, &CZEFOrvFile::MakeFileDef_PGM, 256, {{"1/16 S", ""}, {"47/2 I + 1/16 S", ""}}},
      {10, &CZEFOrvFile::MakeFileDef_CCO, 512, {{"1/12 S", ""}}},
      {11, &CZEFOrvFile::MakeFileDef_CIV, 552, {{"1/12 S", ""}}},
      {12, &CZEFOrvFile::MakeFileDef_PIV, 1024, {{"1/2 I + 3/2 I + 5/8 F", ""}}},
      {13,
       &CZEFOrvFile::MakeFileDef_BAN,
       256,
       {{"1/4 I", ""}, {"5/5 S + 10/5 S", ""}, {"15/40 S ci + 5/5 S + 10/5 S", ""}}},
      {14, &CZEFOrvFile::MakeFileDef_CMA, 512, {{"1/12 S", ""}}},
      {15,
       &CZEFOrvFile::MakeFileDef_MMA,
       512,
       {{"1/4 I + 5/2 I", ""},
        {"57/4 I + 7/8 F + 1/4 I + 5/2 I", ""},
        {"7/8 F + 57/4 I + 1/4 I + 5/2 I", ""},
        {"174/8 F + 182/2 I + 204/12 S + 1/4 I + 5/2 I", ""}}},
      {16, &CZEFOrvFile::MakeFileDef_CMN, 128, {{"1/38 S ci", ""}, {"39/2 I ci + 1/38 S ci", ""}, {"46/4 S", ""}}},
      {17, &CZEFOrvFile::MakeFileDef_DFC, 256, {{"1/4 I", ""}}},
      {18,
       &CZEFOrvFile::MakeFileDef_SCL,
       256,
       {{"1/8 F + 9/2 I + 11/4 I + 15/8 F + 23/4 I", ""},
        {"9/2 I + 1/8 F + 11/4 I + 15/8 F + 23/4 I", ""},
        {"11/4 I + 1/8 F + 9/2 I + 15/8 F + 23/4 I", ""},
        {"15/8 F + 23/4 I + 11/4 I + 1/8 F + 9/2 I", ""}}},
      {19,
       &CZEFOrvFile::MakeFileDef_SFO,
       256,
       {{"1/8 F + 9/2 I + 11/4 I + 15/8 F + 23/4 I", ""},
        {"9/2 I + 1/8 F + 11/4 I + 15/8 F + 23/4 I", ""},
        {"11/4 I + 1/8 F + 9/2 I + 15/8 F + 23/4 I", ""},
        {"15/8 F + 23/4 I + 11/4 I + 1/8 F + 9/2 I", ""}}},
      {20, &CZEFOrvFile::MakeFileDef_OCL, 1024, {{"1/8 F + 9/4 I", ""}, {"37/4 I + 1/8 F + 9/4 I", ""}}},
      {21,
       &CZEFOrvFile::MakeFileDef_DOC,
       1024,
       {{"1/8 F + 9/4 I + 13/2 I", ""},
        {"23/4 I + 1/8 F + 9/4 I + 13/2 I", ""},
        {"15/8 F + 23/4 I + 1/8 F + 9/4 I + 13/2 I + 196/8 F", "any"},
        {"23/4 I + 15/8 F + 1/8 F + 9/4 I + 13/2 I + 196/8 F", "any"},
        {"27/20 S + 23/4 I + 15/8 F + 1/8 F + 9/4 I + 13/2 I + 196/8 F", "any"}}},
      {22,
       &CZEFOrvFile::MakeFileDef_DIB,
       512,
       {{"1/4 I + 5/4 I + 13/4 I", ""}, {"13/4 I + 5/4 I + 1/4 I", ""}, {"9/4 I + 1/4 I + 5/4 I + 13/4 I", ""}}},
      {23, &CZEFOrvFile::MakeFileDef_CTG, 128, {{"1/2 I", ""}, {"3/2 I + 1/2 I", ""}}},
      {24, &CZEFOrvFile::MakeFileDef_MAC, 256, {{"1/12 S", ""}}},
      {25,
       &CZEFOrvFile::MakeFileDef_MAR,
       256,
       {{"1/12 S + 17/20 S + 13/4 I + 45/4 I", ""}, {"17/20 S + 13/4 I + 45/4 I + 1/12 S", ""}}},
      {26, &CZEFOrvFile::MakeFileDef_ARC, 256, {{"1/4 I + 5/4 I", ""}, {"5/4 I + 1/4 I", ""}}},
      {27, &CZEFOrvFile::MakeFileDef_OFO, 1024, {{"1/8 F + 9/4 I", ""}, {"37/4 I + 1/8 F + 9/4 I", ""}}},
      {28,
       &CZEFOrvFile::MakeFileDef_DOF,
       1024,
       {{"1/8 F + 9/4 I + 13/2 I", ""},
        {"23/4 I + 1/8 F + 9/4 I + 13/2 I", ""},
        {"15/8 F + 23/4 I + 1/8 F + 9/4 I + 13/2 I + 196/8 F", ""},
        {"23/4 I + 15/8 F + 1/8 F + 9/4 I + 13/2 I + 196/8 F", ""}}},
      {29, &CZEFOrvFile::MakeFileDef_CAC, 536, {{"1/4 I + 5/4 I", ""}, {"5/4 I + 1/4 I", ""}}},
      {30, &CZEFOrvFile::MakeFileDef_FIL, 512, {{"1/4 I + 5/4 I", ""}}},
      {33,
       &CZEFOrvFile::MakeFileDef_Lav,
       1024,
       {{"1/8 F + 9/4 I", ""},
        {"9/4 I + 1/8 F", ""},
        {"37/8 F + 13/4 I + 17/4 I + 9/4 I", ""},
        {"13/4 I + 17/4 I + 37/8 F + 9/4 I", ""},
        {"17/4 I + 13/4 I + 37/8 F + 9/4 I", ""}}},
      {34,
       &CZEFOrvFile::MakeFileDef_MLa,
       512,
       {{"5/8 F + 1/4 I", ""},
        {"1/4 I + 5/8 F", ""},
        {"21/4 I + 13/8 F + 1/4 I + 5/8 F", ""},
        {"25/4 I + 5/8 F + 1/4 I + 21/4 I", ""},
        {"33/12 S + 45/8 F + 25/4 I", ""},
        {"45/8 F + 33/12 S + 25/4 I", ""}}},
      {35, &CZEFOrvFile::MakeFileDef_CFe, 256, {{"43/1 S + 1/2 I", ""}, {"43/1 S + 3/40 S ci + 1/2 I", ""}}},
      {36,
       &CZEFOrvFile::MakeFileDef_MFe,
       128,
       {{"5/8 F + 1/4 I + 13/4 I", ""}, {"55/1 S + 29/2 I + 5/8 F + 1/4 I + 13/4 I", ""}}},
      {37, &CZEFOrvFile::MakeFileDef_NPC, 2048, {{"1/4 I", ""}}},
      {38, &CZEFOrvFile::MakeFileDef_LIF, 1024, {{"1/4 I", ""}}},
      {40,
       &CZEFOrvFile::MakeFileDef_BDA,
       1026,
       {{"1/8 F + 9/4 I", ""}, {"57/4 I + 1/8 F + 9/4 I", ""}, {"25/8 F + 13/12 S + 57/4 I", ""}}},
      {41,
       &CZEFOrvFile::MakeFileDef_DBA,
       1024,
       {{"1/8 F + 9/4 I + 13/2 I", ""},
        {"29/4 I + 1/8 F + 9/4 I + 13/2 I", ""},
        {"29/4 I + 15/8 F + 23/4 I + 1/8 F + 9/4 I + 13/2 I", ""}}},
      {42, &CZEFOrvFile::MakeFileDef_TXT, 2048, {{"1/16 S", ""}}},
      {43, &CZEFOrvFile::MakeFileDef_TSc, 256, {{"1/2 I", ""}, {"3/40 S ci + 1/2 I", ""}}},
      {44,
       &CZEFOrvFile::MakeFileDef_MTs,
       128,
       {{"5/8 F + 1/4 I + 13/4 I", ""}, {"29/2 S + 5/8 F + 1/4 I + 13/4 I", ""}}},
      {45, &CZEFOrvFile::MakeFileDef_TabCONAI, 128, {{"1/2 I", ""}, {"3/32 S", ""}}},
      {46,
       &CZEFOrvFile::MakeFileDef_DisCONAI,
       128,
       {{"1/4 I + 5/4 I + 9/2 I", ""}, {"9/2 I + 1/4 I + 5/4 I", ""}, {"5/4 I + 1/4 I + 9/2 I", ""}}},
      {55, &CZEFOrvFile::MakeFileDef_STO, 1024, {{"1/4 I + 5/8 F", ""}}},
  };
  return rows;
}

// Reads two bytes at a 0-based byte offset. The copy avoids a misaligned access, and the value is
// in the machine's byte order, the same as put16 in Expected writes.
uint16_t U16(const tag_FileDefinition& d, int offset) {
  uint16_t v;
  std::memcpy(&v, d.Data + offset, 2);
  return v;
}

// The expected 2064 bytes of a row, built straight from its notation.
tag_FileDefinition Expected(const FileRow& row) {
  tag_FileDefinition d;
  // Starting from zeros matters: bytes that no line below sets must be zero in the builder's
  // output too, and the first zero position marks the end of the segments for CreateTest.
  std::memset(&d, 0, sizeof d);
  auto put16 = [&](int off, uint16_t v) { std::memcpy(d.Data + off, &v, 2); };
  put16(0, row.recordLength);
  // This word, the 0x80 at byte 5 and the 8 at offset 10 are the same for each row of the table.
  // The tables file differs in the word at 10, which has FF_VARIABLE set.
  put16(2, 4096);
  d.Data[4] = static_cast<unsigned char>(row.keys.size());
  d.Data[5] = 0x80;
  put16(10, 8);
  // Counts segments across the whole file and is not reset for each key. In file 2 the first three
  // keys have 2, 4 and 3 segments, so the fourth key starts at slot 9, at byte 16 + 16 * 9 = 160.
  int slot = 0;
  for (const KeyRow& key : row.keys) {
    std::vector<std::string> segs;
    std::string text = key.segments;
    // Cuts the text at each " + ", three characters long. The last piece, or the sole one when
    // there is no separator, runs to the end of the string.
    for (size_t at = 0;;) {
      size_t plus = text.find(" + ", at);
      segs.push_back(text.substr(at, plus == std::string::npos ? std::string::npos : plus - at));
      if (plus == std::string::npos) break;
      at = plus + 3;
    }
    for (size_t i = 0; i < segs.size(); ++i) {
      // "14/15 S" gives pos 14, len 15 and type "S"; with nothing left to read, ci stays empty,
      // which means that case counts.
      std::istringstream in(segs[i]);
      int pos = 0, len = 0;
      char slash = 0;
      std::string type, ci;
      in >> pos >> slash >> len >> type >> ci;
      uint8_t t = type == "S" ? 0 : type == "I" ? 1 : 2;
      uint16_t flags = 0x0002;
      if (t != 0) flags |= 0x0100;
      // The last segment goes without this bit, and that is what ends the key; the next slot then
      // opens a new one.
      if (i + 1 < segs.size()) flags |= 0x0010;
      if (ci == "ci") flags |= 0x0400;
      if (std::string(key.nulls) == "all") flags |= 0x0008;
      if (std::string(key.nulls) == "any") flags |= 0x0200;
      // Each segment takes 16 bytes after the 16-byte head: position at 0, length at 2, flags at 4
      // and type at 10. The remaining bytes stay zero.
      int base = 16 + 16 * slot++;
      put16(base, static_cast<uint16_t>(pos));
      put16(base + 2, static_cast<uint16_t>(len));
      put16(base + 4, flags);
      d.Data[base + 10] = t;
    }
  }
  return d;
}

// Gives the offset of the first differing byte, or -1 when the definitions are equal. An offset
// leads back to the field: 180 is 16 + 16 * 10 + 4, the flags of slot 10.
int FirstDifference(const tag_FileDefinition& a, const tag_FileDefinition& b) {
  for (int i = 0; i < 2064; ++i)
    if (a.Data[i] != b.Data[i]) return i;
  return -1;
}

}  // namespace

TEST(FileDefinitions, EveryBuilderMatchesTheTable) {
  CZEFOrvFile orv;
  for (const FileRow& row : Table()) {
    tag_FileDefinition built;
    // Cleared so that a byte the builder leaves alone compares as zero instead of as whatever was
    // on the stack.
    std::memset(&built, 0, sizeof built);
    (orv.*row.builder)(&built);
    tag_FileDefinition want = Expected(row);
    EXPECT_EQ(FirstDifference(built, want), -1) << "file " << row.number;
  }
}

// These values are written out by hand and do not pass through Expected, so a misreading of the
// notation there cannot hide the same mistake in a builder.
TEST(FileDefinitions, WorkedExamples) {
  CZEFOrvFile orv;
  tag_FileDefinition d;
  std::memset(&d, 0, sizeof d);
  orv.MakeFileDef_MCO(&d);
  // Key 3 of the accounting movements: 10th to 12th segment.
  EXPECT_EQ(U16(d, 16 + 16 * 9 + 4), 0x011A);
  // 0x011A is 0x0002 + 0x0100 + 0x0010 + 0x0008: a number with a segment after it in a key marked
  // "all". The third segment closes the key, drops 0x0010 and gives 0x010A.
  EXPECT_EQ(U16(d, 16 + 16 * 10 + 4), 0x011A);
  EXPECT_EQ(U16(d, 16 + 16 * 11 + 4), 0x010A);
  EXPECT_EQ(U16(d, 16 + 16 * 11), 147);

  std::memset(&d, 0, sizeof d);
  orv.MakeFileDef_CMN(&d);
  // Slot 0 is the whole of key 0, so key 1 has slots 1 and 2. Slot 2 is a string and the last of
  // its key, which leaves 0x0002 + 0x0400 = 0x0402.
  EXPECT_EQ(U16(d, 16 + 16 * 1 + 4), 0x0512);
  EXPECT_EQ(U16(d, 16 + 16 * 2 + 4), 0x0402);

  // SetFileDefField adds bits to the flags it is given: 0x0002 in each case and 0x0100 when the
  // type is not 0. So type 1 with 0x0618 is stored as 0x071A, while type 0 with 0x0010 becomes
  // just 0x0012.
  struct {
    uint8_t type;
    uint16_t flags, written;
  } fields[] = {{0, 0x0010, 0x0012}, {2, 0, 0x0102}, {1, 0x0618, 0x071A}};
  for (const auto& f : fields) {
    std::memset(&d, 0, sizeof d);
    // The slot argument counts from 0: slot 3 lies at 16 + 3 * 16 = 64, where the two checks below
    // read.
    orv.SetFileDefField(&d, 3, 7, 8, f.type, f.flags);
    EXPECT_EQ(U16(d, 16 + 48 + 4), f.written);
    EXPECT_EQ(d.Data[16 + 48 + 10], f.type);
  }
}

TEST(FileDefinitions, TablesFileIsVariableWithTheCodeAsKey) {
  CZEFOrvFile orv;
  tag_FileDefinition d;
  std::memset(&d, 0, sizeof d);
  orv.MakeFileDef_Tab(&d);
  EXPECT_EQ(d.Data[4], 1);
  // Masked, so other bits in the same word are free to change. The record length below is likewise
  // a lower bound and not an exact value.
  EXPECT_EQ(U16(d, 10) & FF_VARIABLE, FF_VARIABLE);
  EXPECT_GE(U16(d, 0), 5604);  // the longest tables record ("NAZI")
  EXPECT_EQ(U16(d, 16), 1);
  EXPECT_EQ(U16(d, 18), 4);
  EXPECT_EQ(d.Data[16 + 10], KT_STRING);
}

class CreateTest : public ::testing::Test {
 protected:
  // Files still open are closed before the folder goes.
  void TearDown() override { gBtFile.Reset(nullptr, BtSilenzio::Tace); }
  // Must stay declared before dir_, which is initialised from its path.
  TempDir temp_{"orv-schema"};
  std::string dir_ = temp_.path.string();
};

TEST_F(CreateTest, EveryFileNumberCreatesItsDefinition) {
  std::vector<const FileRow*> rows;
  for (const FileRow& row : Table()) rows.push_back(&row);
  for (const FileRow* row : rows) {
    tag_BTRVFilePrm prm{};
    std::string path = dir_ + "/F" + std::to_string(row->number) + ".Btr";
    std::strcpy(prm.FileName, path.c_str());
    // A return of 0 means created and still open, so the same block serves for the checks below
    // without a call to OpenFile.
    ASSERT_EQ(gOrvFile.CreateDBOrvFile(&prm, row->number, 0), 0) << row->number;
    // Left open, with the status area holding the definition's keys.
    EXPECT_EQ(prm.RecordLength(), row->recordLength) << row->number;
    tag_FileDefinition want = Expected(*row);
    // Stops at the first slot with position 0. Positions count from 1, so a used slot never has
    // it, and Expected leaves the unused ones zeroed.
    for (int s = 0; U16(want, 16 + 16 * s) != 0; ++s) {
      int base = 16 + 16 * s;
      // Four bytes are compared, the segment's position and length. The flags and the type are
      // left to EveryBuilderMatchesTheTable.
      EXPECT_EQ(std::memcmp(prm.StatBuf + base, want.Data + base, 4), 0) << "file " << row->number << " segment " << s;
    }
    EXPECT_EQ(gBtFile.GetRecordCount(&prm, -1), 0);
    EXPECT_EQ(gBtFile.CloseFile(&prm), 0);
  }
}

TEST_F(CreateTest, TablesFileTakesRecordsOfEveryLength) {
  tag_BTRVFilePrm prm{};
  std::strcpy(prm.FileName, (dir_ + "/Orv_Tab.Btr").c_str());
  ASSERT_EQ(gOrvFile.CreateDBOrvFile(&prm, 0, 0), 0);
  // From 8 bytes, twice the key length, up to the 5604 that the definition's record length must at
  // least reach.
  for (uint32_t length : {8u, 12u, 1024u, 3578u, 5604u}) {
    std::vector<unsigned char> rec(length, 'x');
    // The key is the first four characters: "L8  ", "L12 ", "L102", "L357" and "L560". They are
    // all different, so each read can find just its own record. The added spaces keep the string
    // at four bytes or more for the copy.
    std::memcpy(rec.data(), ("L" + std::to_string(length) + "    ").data(), 4);
    uint32_t len = length;
    ASSERT_EQ(gBtFile.InsertTabRec(&prm, rec.data(), &len), 0) << length;
    std::vector<unsigned char> back(8192);
    // Goes in as the room in the buffer, 8192, and comes back as the length of the record read,
    // which is what the last check compares.
    uint32_t got = back.size();
    char key[255] = {};
    std::memcpy(key, rec.data(), 4);
    ASSERT_EQ(gBtFile.GetEqualTabRec(&prm, back.data(), &got, key, 0), 0);
    EXPECT_EQ(got, length);
  }
}

TEST_F(CreateTest, UnknownFileNumberFailsTheCreate) {
  tag_BTRVFilePrm prm{};
  std::strcpy(prm.FileName, (dir_ + "/X.Btr").c_str());
  // Has to exist before the call, because the failing create reports through a message box and the
  // text is checked afterwards.
  win::ScopedScriptedMessageBox box;
  // 31 falls in a gap of the table, between 30 and 33, and has no definition.
  EXPECT_NE(gOrvFile.CreateDBOrvFile(&prm, 31, 0), 0);
  ASSERT_EQ(box.shown.size(), 1u);
  // rfind with start 0 can match only at the beginning, so this checks the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(box.shown[0].text.rfind("Operazione 14 - BtCreate\n", 0), 0u);
  EXPECT_FALSE(fs::exists(dir_ + "/X.Btr"));
  box.Clear();
}
