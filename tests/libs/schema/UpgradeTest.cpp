// Version record, start-up check and upgrade over real engine files in a
// temporary company/year folder: the check's cases and texts, each upgrade
// step, a failed upgrade leaving every file as it was, backups kept until
// the commit, an interrupted upgrade, and a second run after the version
// record was lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "TempDir.h"
#include "ZEFBtFile.h"
#include "ZEFOrvFile.h"

namespace fs = std::filesystem;
using win::ScopedScriptedMessageBox;
using Bytes = std::vector<unsigned char>;

namespace {

// UpgradeCrashChild.cpp passes the same 461 and 114 as literals. Change them together, or the
// killed upgrade and the check that follows it would aim at different versions.
constexpr int P = 461;  // program 4.61
constexpr int D = 114;  // database 1.14

// The notes step and the invoice-lines step ask with this same text, so the tests tell the two
// apart by the number of boxes shown and by what happened to the files.
const char* const kAskConversion =
    "Per procedere è necessario che tutte le altre\nsessioni di Orvia siano chiuse.\n"
    "È consigliabile aver eseguito le copie\nprima di proseguire.\nProcedo con la conversione?";

// The version of departure comes as text, "1.10" for 110 and "0.00" for 0. The target is fixed in
// the string and has to follow D.
std::string AskUpgrade(const char* from) {
  return std::string("È necessario aggiornare il database dalla versione ") + from +
         " alla versione 1.14?\nProcedo con l'aggiornamento del database";
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Clears the whole block, including what the engine keeps there for an open file, so the block
// must be closed first. Copying one byte less than the size leaves the final zero in place.
void Name(tag_BTRVFilePrm& prm, const std::string& path) {
  std::memset(&prm, 0, sizeof prm);
  std::strncpy(prm.FileName, path.c_str(), sizeof prm.FileName - 1);
}

// Every record of a file in key-0 order.
std::vector<Bytes> Records(const std::string& path, size_t length) {
  tag_BTRVFilePrm prm;
  Name(prm, path);
  std::vector<Bytes> out;
  // A file that does not open gives no records and no message. The callers notice it by comparing
  // the count or the content with what they expect.
  if (gBtFile.OpenFile(&prm, 0, nullptr, BtSilenzio::Tace) != 0) return out;
  unsigned char key[255] = {};
  Bytes rec(length);
  // Starts from a zero key, which is not above any key these tests write, so the reading begins at
  // the first record. The loop ends at the first status that is not 0.
  int status = gBtFile.GetGreaterEqualRec(&prm, rec.data(), key, 0, "test");
  while (status == 0) {
    out.push_back(rec);
    status = gBtFile.GetGreaterRec(&prm, rec.data(), key, 0, "test");
  }
  gBtFile.CloseFile(&prm, BtSilenzio::Tace);
  return out;
}

// Offsets here count from 0 while the definitions count positions from 1: the segment at position
// 29 is written at offset 28.
void Put32(Bytes& r, int off, int32_t v) { std::memcpy(r.data() + off, &v, 4); }
void PutDouble(Bytes& r, int off, double v) { std::memcpy(r.data() + off, &v, 8); }

// The invoice-lines file before 1.14: same keys, key 2's date and number
// 140 bytes earlier.
void MakeOldInvoiceLinesDef(tag_FileDefinition* d) {
  std::memset(d, 0, sizeof *d);
  CZEFOrvFile& o = gOrvFile;
  o.SetFileDefHead(d, 1024, 3);
  // Runs on through the three keys, which take 3, 4 and 6 slots. A field passed with flags 0 in
  // place of KF_SEGMENTED is the last of its key.
  int s = 0;
  o.SetFileDefField(d, s++, 1, 8, KT_FLOAT, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 9, 4, KT_INTEGER, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 13, 2, KT_INTEGER, 0);
  o.SetFileDefField(d, s++, 29, 4, KT_INTEGER, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 1, 8, KT_FLOAT, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 9, 4, KT_INTEGER, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 13, 2, KT_INTEGER, 0);
  o.SetFileDefField(d, s++, 29, 4, KT_INTEGER, KF_SEGMENTED);
  // Position 420 becomes 560 in the current definition, and 428 becomes 568. The record length is
  // 1024 before and after, so it cannot tell the old layout from the new one.
  o.SetFileDefField(d, s++, 420, 8, KT_FLOAT, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 428, 4, KT_INTEGER, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 1, 8, KT_FLOAT, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 9, 4, KT_INTEGER, KF_SEGMENTED);
  o.SetFileDefField(d, s++, 13, 2, KT_INTEGER, 0);
}

// The notes file before 1.11: 1024-byte records by name number.
void MakeOldNotesDef(tag_FileDefinition* d) {
  std::memset(d, 0, sizeof *d);
  // The current notes file has the same single key but 2048-byte records, so here the length does
  // differ between the layouts.
  gOrvFile.SetFileDefHead(d, 1024, 1);
  gOrvFile.SetFileDefField(d, 0, 1, 4, KT_INTEGER, 0);
}

// Bytes run from 1 to 251 and are never 0, so a zero in a converted record can't be copied data.
// Seed 1 starts with 13 % 251 + 1 = 14. Neighbouring bytes differ by a step of 7, so a block
// copied from a slightly wrong offset does not match.
Bytes Pattern(size_t length, int seed) {
  Bytes r(length);
  for (size_t i = 0; i < length; ++i) r[i] = static_cast<unsigned char>((i * 7 + seed * 13) % 251 + 1);
  return r;
}

class UpgradeTest : public ::testing::Test {
 protected:
  // Also called directly by tests that need several databases in one run, which is why the blocks
  // are assigned afresh here. Notes, invoice lines, names history and tables file live in the year
  // folder, the VAT causals in the company folder above it.
  void SetUp() override {
    company_ = root_ + "/DITTA";
    year_ = company_ + "/2024";
    fs::create_directories(year_);
    pb_.assign(128, tag_BTRVFilePrm{});
    Name(pb_[0], year_ + "/Orv_Tab.Btr");
    ASSERT_EQ(gOrvFile.CreateDBOrvFile(&pb_[0], 0, 0), 0);
  }
  // Files still open are closed before the folder goes.
  void TearDown() override { gBtFile.Reset(nullptr, BtSilenzio::Tace); }

  std::string Year(const char* name) { return year_ + "/" + name; }
  std::string Company(const char* name) { return company_ + "/" + name; }

  void WriteVersion(int program, int database) {
    int p = -1, d = -1;
    // GetDBVersion comes first because it creates the version record when there is none. The two
    // values it reads are not used.
    ASSERT_EQ(gOrvFile.GetDBVersion(&pb_[0], &p, &d), 0);
    ASSERT_EQ(gOrvFile.SetDBVersion(&pb_[0], program, database), 0);
  }
  // Reads the record straight from the engine instead of through GetDBVersion, which would create
  // a missing record and so hide its absence. The program number follows the four-byte key, at
  // offset 4, and the database number is at 8.
  std::pair<int, int> RecordedVersion() {
    unsigned char rec[1024] = {};
    uint32_t len = sizeof rec;
    char key[255] = "VRSN";
    EXPECT_EQ(gBtFile.GetEqualTabRec(&pb_[0], rec, &len, key, 0, "test"), 0);
    int32_t p, d;
    std::memcpy(&p, rec + 4, 4);
    std::memcpy(&d, rec + 8, 4);
    return {p, d};
  }

  // A database as version 1.10 left it: old notes and invoice lines, VAT
  // causals with data in bytes 102..211, no names history.
  void MakeOldDatabase() {
    tag_FileDefinition def;
    tag_BTRVFilePrm prm;
    MakeOldNotesDef(&def);
    Name(prm, Year("Not_PDC.Btr"));
    ASSERT_EQ(gBtFile.CreateFileA(&prm, &def, 0), 0);
    for (int n = 1; n <= 3; ++n) {
      Bytes r = Pattern(1024, n);
      // Overwrites the start of the pattern with the key, so the three notes have numbers 1 to 3
      // and come back in that order.
      Put32(r, 0, n);
      ASSERT_EQ(gBtFile.InsertRec(&prm, r.data()), 0);
    }
    gBtFile.CloseFile(&prm);

    MakeOldInvoiceLinesDef(&def);
    Name(prm, Year("FDV_DET.Btr"));
    ASSERT_EQ(gBtFile.CreateFileA(&prm, &def, 0), 0);
    for (int n = 1; n <= 4; ++n) {
      Bytes r = Pattern(1024, 10 + n);
      // Date and number rise with n, so key 0 returns the lines in the order they are written. The
      // same n sits at byte 12 as the line number, which lets a test recognise a line after a
      // search.
      PutDouble(r, 0, 1.7e9 + n * 86400.0);
      Put32(r, 8, 100 + n);
      r[12] = static_cast<unsigned char>(n);
      r[13] = 0;
      Put32(r, 28, 7);
      PutDouble(r, 419, 1.6e9 + n);
      Put32(r, 427, 200 + n);
      ASSERT_EQ(gBtFile.InsertRec(&prm, r.data()), 0);
    }
    gBtFile.CloseFile(&prm);

    Name(prm, Company("CauIva.Btr"));
    ASSERT_EQ(gOrvFile.CreateDBOrvFile(&prm, 11, 0), 0);
    for (const char* code : {"IVA22", "ESE10", "NI8"}) {
      // For "NI8" code[3] is the terminating zero, still inside the literal. The sums are 123, 118
      // and 78, so the three records have different patterns.
      Bytes r = Pattern(552, code[0] + code[3]);
      // The key is 12 bytes wide. Without the clearing, pattern bytes would follow the code and a
      // search for the zero-padded "IVA22" would fail.
      std::memset(r.data(), 0, 12);
      std::memcpy(r.data(), code, std::strlen(code));
      ASSERT_EQ(gBtFile.InsertRec(&prm, r.data()), 0);
    }
    gBtFile.CloseFile(&prm);
    // Read back through the engine because the comparisons need key order, not the order of
    // insertion: the causals went in as IVA22, ESE10, NI8 and come out as ESE10, IVA22, NI8. The
    // files are closed by now, so the raw bytes can be taken as well.
    original_.notes = Records(Year("Not_PDC.Btr"), 1024);
    original_.lines = Records(Year("FDV_DET.Btr"), 1024);
    original_.causals = Records(Company("CauIva.Btr"), 552);
    original_.notesFile = FileBytes(Year("Not_PDC.Btr"));
    original_.linesFile = FileBytes(Year("FDV_DET.Btr"));
  }

  // The check with its notices shown as the program shows them.
  int Check(int upgradeAllowed = 1) {
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore(MostraAvviso);
    // The address of the first block stands for the whole array: after an upgrade the files it
    // created are open in the elements with their file numbers, such as pb_[7] and pb_[37].
    return gOrvFile.CheckDB(&pb_[0], year_, company_, P, D, upgradeAllowed, avvisi);
  }

  void ExpectNotesConverted() {
    std::vector<Bytes> notes = Records(Year("Not_PDC.Btr"), 2048);
    ASSERT_EQ(notes.size(), original_.notes.size());
    // Offsets count from 0. Together the rows take old bytes 0 to 974 without a gap, and old bytes
    // 975 to 1023 are not carried over. Row {1611, 350, 216}, for example, moves old bytes 216 to
    // 565 to 1611 to 1960.
    struct {
      int to, length, from;
    } map[] = {{0, 54, 0},      {68, 50, 54},     {132, 50, 566},  {196, 20, 104}, {228, 20, 124},
               {260, 20, 144},  {292, 20, 164},   {324, 32, 184},  {580, 32, 616}, {836, 32, 648},
               {1092, 32, 680}, {1348, 263, 712}, {1611, 350, 216}};
    for (size_t i = 0; i < notes.size(); ++i) {
      // Starts as zeros, so the spaces between the moved blocks and the tail after byte 1960 must
      // be zero in the converted note too.
      Bytes want(2048, 0);
      for (const auto& m : map) std::memcpy(want.data() + m.to, original_.notes[i].data() + m.from, m.length);
      EXPECT_EQ(notes[i], want) << "note " << i;
    }
  }
  void ExpectLinesConverted() {
    std::vector<Bytes> lines = Records(Year("FDV_DET.Btr"), 1024);
    ASSERT_EQ(lines.size(), original_.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const Bytes& old = original_.lines[i];
      Bytes want(1024, 0);
      // Bytes 0 to 104 stay where they are and bytes 105 to 444 move up by 140, to 245 to 584. The
      // opening between them and the rest of the record must be zero. The date of key 2 goes from
      // offset 419 to 559, which is position 560.
      std::copy(old.begin(), old.begin() + 105, want.begin());
      std::copy(old.begin() + 105, old.begin() + 445, want.begin() + 245);
      EXPECT_EQ(lines[i], want) << "line " << i;
    }
  }
  void ExpectCausalsReset() {
    std::vector<Bytes> causals = Records(Company("CauIva.Btr"), 552);
    ASSERT_EQ(causals.size(), original_.causals.size());
    for (size_t i = 0; i < causals.size(); ++i) {
      Bytes want = original_.causals[i];
      // The end is exclusive, so bytes 102 to 211 are cleared, 110 in all. The rest of the record
      // must be unchanged.
      std::fill(want.begin() + 102, want.begin() + 212, 0);
      EXPECT_EQ(causals[i], want);
    }
  }
  void ExpectNoBackups() {
    EXPECT_FALSE(fs::exists(Year("Not_PDC.Tmp")));
    EXPECT_FALSE(fs::exists(Year("FDV_DET.Tmp")));
  }
  // Every file as the 1.10 database had it.
  void ExpectUntouched() {
    // Call it after gBtFile.Reset, since it reads the files from disk. Notes and lines must match
    // byte for byte, so a conversion undone by writing the records again would not pass; the
    // causals are compared by their records.
    EXPECT_EQ(FileBytes(Year("Not_PDC.Btr")), original_.notesFile);
    EXPECT_EQ(FileBytes(Year("FDV_DET.Btr")), original_.linesFile);
    EXPECT_EQ(Records(Company("CauIva.Btr"), 552), original_.causals);
    EXPECT_FALSE(fs::exists(Year("Sto_PDC.Btr")));
    ExpectNoBackups();
  }

  TempDir temp_{"orv-upgrade"};
  // Must follow temp_, from which it is initialised. The other two paths are filled in SetUp.
  std::string root_ = temp_.path.string(), company_, year_;
  std::vector<tag_BTRVFilePrm> pb_;
  struct {
    std::vector<Bytes> notes, lines, causals;
    Bytes notesFile, linesFile;
  } original_;
};

TEST_F(UpgradeTest, VersionRecordIsCreatedWhenMissingOrTooLong) {
  int p = -1, d = -1;
  ASSERT_EQ(gOrvFile.GetDBVersion(&pb_[0], &p, &d), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(RecordedVersion(), std::make_pair(0, 0));

  // SetDBVersion keeps the bytes it does not own.
  unsigned char rec[1024] = {};
  uint32_t len = sizeof rec;
  char key[255] = "VRSN";
  ASSERT_EQ(gBtFile.GetEqualTabRec(&pb_[0], rec, &len, key, 0, "t"), 0);
  // Well past the two version numbers, which end at byte 12, so the value survives only if
  // SetDBVersion writes back the rest of the record as it found it.
  rec[500] = 0x5A;
  ASSERT_EQ(gBtFile.UpdateTabRec(&pb_[0], rec, &len, "t"), 0);
  ASSERT_EQ(gOrvFile.SetDBVersion(&pb_[0], 461, 114), 0);
  ASSERT_EQ(gBtFile.GetEqualTabRec(&pb_[0], rec, &len, key, 0, "t"), 0);
  EXPECT_EQ(rec[500], 0x5A);
  ASSERT_EQ(gOrvFile.GetDBVersion(&pb_[0], &p, &d), 0);
  EXPECT_EQ(p, 461);
  EXPECT_EQ(d, 114);

  // A record longer than 1024 bytes is replaced by a blank one.
  ASSERT_EQ(gBtFile.GetEqualTabRec(&pb_[0], rec, &len, key, 0, "t"), 0);
  // Takes no key and deletes the record that the read just before it found.
  ASSERT_EQ(gBtFile.DeleteRec(&pb_[0], "t"), 0);
  Bytes longer(1100, 1);
  std::memcpy(longer.data(), "VRSN", 4);
  len = longer.size();
  ASSERT_EQ(gBtFile.InsertTabRec(&pb_[0], longer.data(), &len, "t"), 0);
  ASSERT_EQ(gOrvFile.GetDBVersion(&pb_[0], &p, &d), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(d, 0);
  // Larger than both the 1100-byte record and its replacement, so the 1024 checked below is the
  // length of the record and not a limit set by the buffer.
  Bytes back(2048);
  len = back.size();
  ASSERT_EQ(gBtFile.GetEqualTabRec(&pb_[0], back.data(), &len, key, 0, "t"), 0);
  EXPECT_EQ(len, 1024u);
}

TEST_F(UpgradeTest, CheckWithoutUpgrade) {
  struct Case {
    int recordedP, recordedD, allowed;
    int result;
    const char* message;  // nullptr: none
    unsigned type;
    // What the record must hold after the check. A lower program number with the right database is
    // raised silently, from 460 to 461, while each refused case leaves the record as it was.
    std::pair<int, int> after;
  } cases[] = {
      {461, 114, 1, 1, nullptr, 0, {461, 114}},
      {460, 114, 1, 1, nullptr, 0, {461, 114}},
      {462,
       114,
       1,
       0,
       "Attenzione!.\nLa versione di programma installata è la 4.61.\nQuella richiesta è la "
       "4.62.\nProvvedere all'installazione di una nuova versione.\n",
       win::MB_ICONSTOP,
       {462, 114}},
      {461,
       115,
       1,
       0,
       "Attenzione!.\nIl programma richiede la versione di database 1.14.\nQuella rilevata è la "
       "1.15.\nProvvedere ad aggiornare il programma.",
       win::MB_ICONSTOP,
       {461, 115}},
      {461,
       110,
       0,
       0,
       "Attenzione.\nÈ necessario aggiornare il database alla versione 1.14.\nRiavviare la "
       "procedura.",
       win::MB_ICONEXCLAMATION,
       {461, 110}},
  };
  for (const Case& c : cases) {
    WriteVersion(c.recordedP, c.recordedD);
    ScopedScriptedMessageBox box;
    // An answer is prepared just for the cases that show a box; the others must show none.
    if (c.message) box.Answer(win::IDOK);
    EXPECT_EQ(Check(c.allowed), c.result) << c.recordedP << "/" << c.recordedD;
    if (c.message) {
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_EQ(box.shown[0].text, c.message);
      EXPECT_EQ(box.shown[0].type, c.type | win::MB_OK);
    } else {
      EXPECT_TRUE(box.shown.empty());
    }
    EXPECT_EQ(RecordedVersion(), c.after);
  }
}

TEST_F(UpgradeTest, FullUpgradeFrom110) {
  MakeOldDatabase();
  WriteVersion(460, 110);
  ScopedScriptedMessageBox box;
  // One Yes for the upgrade as a whole, then one for the notes and one for the invoice lines.
  // Clearing the causals asks nothing.
  box.Answer(win::IDYES);
  box.Answer(win::IDYES);
  box.Answer(win::IDYES);
  ASSERT_EQ(Check(), 1);
  ASSERT_EQ(box.shown.size(), 3u);
  EXPECT_EQ(box.shown[0].text, AskUpgrade("1.10"));
  // The second button is the default, so pressing Enter without reading means No. The conversion
  // question does not have this flag.
  EXPECT_EQ(box.shown[0].type, win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2);
  EXPECT_EQ(box.shown[1].text, kAskConversion);
  EXPECT_EQ(box.shown[1].type, win::MB_YESNO | win::MB_ICONEXCLAMATION);
  EXPECT_EQ(box.shown[2].text, kAskConversion);

  EXPECT_EQ(RecordedVersion(), std::make_pair(P, D));
  // The files the upgrade created are open in their elements.
  EXPECT_EQ(gBtFile.GetRecordCount(&pb_[37], -1), 3);
  EXPECT_EQ(gBtFile.GetRecordCount(&pb_[7], -1), 4);
  EXPECT_EQ(pb_[37].RecordLength(), 2048);
  // Closes the files the check left open, so that the helpers can open them from their names. The
  // tables file is closed with them and is opened again for the tests of the new content.
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  Name(pb_[0], year_ + "/Orv_Tab.Btr");
  ASSERT_EQ(gBtFile.OpenFile(&pb_[0], 0), 0);

  ExpectNotesConverted();
  ExpectLinesConverted();
  ExpectCausalsReset();
  EXPECT_FALSE(fs::exists(Year("Sto_PDC.Btr")));  // 1.01's step is behind it
  ExpectNoBackups();
  // The converted lines answer on the moved key 2 (date at 560, number at 568).
  tag_BTRVFilePrm lines;
  Name(lines, Year("FDV_DET.Btr"));
  ASSERT_EQ(gBtFile.OpenFile(&lines, 0), 0);
  unsigned char key[255] = {};
  int32_t kind = 7, number = 203;
  double date = 1.6e9 + 3;
  std::memcpy(key, &kind, 4);
  std::memcpy(key + 4, &date, 8);
  std::memcpy(key + 12, &number, 4);
  Bytes rec(1024);
  EXPECT_EQ(gBtFile.GetGreaterEqualRec(&lines, rec.data(), key, 2, "t"), 0);
  EXPECT_EQ(rec[12], 3);
}

TEST_F(UpgradeTest, MissingVersionRecordRunsEveryStep) {
  MakeOldDatabase();
  ScopedScriptedMessageBox box;
  // WriteVersion was not called, so the check itself finds no version record and starts from 0.
  // The step that adds the names history runs as well, yet the questions are still three because
  // that step asks nothing.
  for (int i = 0; i < 3; ++i) box.Answer(win::IDYES);
  ASSERT_EQ(Check(), 1);
  ASSERT_EQ(box.shown.size(), 3u);
  EXPECT_EQ(box.shown[0].text, AskUpgrade("0.00"));
  EXPECT_EQ(gBtFile.GetRecordCount(&pb_[55], -1), 0);  // left open
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  ExpectNotesConverted();
  ExpectLinesConverted();
  ExpectCausalsReset();
  EXPECT_TRUE(fs::exists(Year("Sto_PDC.Btr")));
}

TEST_F(UpgradeTest, From112OnlyTheInvoiceLinesAreConverted) {
  MakeOldDatabase();
  WriteVersion(460, 112);
  ScopedScriptedMessageBox box;
  // One answer for the upgrade and one for the lines. The steps for the notes and the causals are
  // already behind version 1.12, so their files must stay as they were.
  box.Answer(win::IDYES);
  box.Answer(win::IDYES);
  ASSERT_EQ(Check(), 1);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text, AskUpgrade("1.12"));
  EXPECT_EQ(box.shown[1].text, kAskConversion);
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  ExpectLinesConverted();
  EXPECT_EQ(FileBytes(Year("Not_PDC.Btr")), original_.notesFile);
  EXPECT_EQ(Records(Company("CauIva.Btr"), 552), original_.causals);
  EXPECT_FALSE(fs::exists(Year("Sto_PDC.Btr")));
}

TEST_F(UpgradeTest, FailedUpgradeLeavesEveryFileAsItWas) {
  struct Case {
    const char* name;
    int version;
    // Given in the order the boxes appear. A No at a later question comes after earlier steps have
    // done their work: in the third case the notes are already converted and have to be put back.
    // The IDOK of the last case closes the error box of the failed open.
    std::vector<int> answers;
    bool breakCausals;
  } cases[] = {
      {"no to the upgrade", 110, {win::IDNO}, false},
      {"no to the notes", 0, {win::IDYES, win::IDNO}, false},
      {"no to the invoice lines", 110, {win::IDYES, win::IDYES, win::IDNO}, false},
      {"causals unreadable", 0, {win::IDYES, win::IDYES, win::IDOK}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the files of the case before, so that SetUp and MakeOldDatabase can create them again
    // in the same folder.
    TearDown();
    SetUp();
    MakeOldDatabase();
    if (c.breakCausals) {
      // The good file is set aside and 4096 bytes that are no data file take its place. It is put
      // back after the check, because ExpectUntouched reads the causals.
      fs::rename(Company("CauIva.Btr"), Company("CauIva.Ok"));
      std::ofstream(Company("CauIva.Btr")) << std::string(4096, 'z');
    }
    WriteVersion(c.version ? 460 : 0, c.version);
    ScopedScriptedMessageBox box;
    for (int a : c.answers) box.Answer(a);
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(box.shown.size(), c.answers.size());
    if (c.breakCausals) {
      EXPECT_EQ(box.shown.back().text.rfind("Operazione 0 - BtOpen\n", 0), 0u);
      fs::remove(Company("CauIva.Btr"));
      fs::rename(Company("CauIva.Ok"), Company("CauIva.Btr"));
    }
    // Read before the Reset below, while the tables file is still open in pb_[0].
    EXPECT_EQ(RecordedVersion(), std::make_pair(c.version ? 460 : 0, c.version));
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
    ExpectUntouched();
  }
}

TEST_F(UpgradeTest, BackupStaysUntilTheTransactionEnds) {
  MakeOldDatabase();
  ScopedScriptedMessageBox box;
  // With the transaction opened here, UpdateDatabase works inside it and the commit is left to
  // this test.
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // Inside the caller's transaction the caller gives the answer: no box.
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore([](const Avviso& a) { return a.Chiede(); });
  ASSERT_EQ(gOrvFile.UpdateDatabase(&pb_.front(), 112, year_, company_, avvisi), 0);
  EXPECT_TRUE(box.shown.empty());
  // Filled but not committed: the original is still there as the backup.
  EXPECT_EQ(FileBytes(Year("FDV_DET.Tmp")), original_.linesFile);
  // The commit by itself does not remove the backup. In the tests that go through CheckDB it is
  // gone by the time the check returns.
  EXPECT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(FileBytes(Year("FDV_DET.Tmp")), original_.linesFile);
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  ExpectLinesConverted();
}

TEST_F(UpgradeTest, InterruptedConversionIsRestoredAndRedone) {
  MakeOldDatabase();
  // A former run moved the lines aside and created the new file, then
  // stopped before its commit.
  fs::rename(Year("FDV_DET.Btr"), Year("FDV_DET.Tmp"));
  tag_BTRVFilePrm prm;
  Name(prm, Year("FDV_DET.Btr"));
  // The new file has the current layout but no records. Taking it as already converted would lose
  // the four lines, so the check has to go back to the .Tmp file and convert again.
  ASSERT_EQ(gOrvFile.CreateDBOrvFile(&prm, 7, 0), 0);
  gBtFile.CloseFile(&prm);
  WriteVersion(460, 112);

  ScopedScriptedMessageBox box;
  box.Answer(win::IDYES);
  box.Answer(win::IDYES);
  ASSERT_EQ(Check(), 1);
  EXPECT_EQ(box.shown.size(), 2u);
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  ExpectLinesConverted();
  ExpectNoBackups();
}

TEST_F(UpgradeTest, SecondRunAfterLostVersionRecordChangesNothing) {
  MakeOldDatabase();
  {
    // The inner scope ends this scripted box before the second run sets up its own.
    ScopedScriptedMessageBox box;
    for (int i = 0; i < 3; ++i) box.Answer(win::IDYES);
    ASSERT_EQ(Check(), 1);
  }
  gBtFile.Reset(nullptr, BtSilenzio::Tace);

  // Data entered after the upgrade: e-invoice fields of a causal and a
  // names-history record.
  tag_BTRVFilePrm prm;
  Name(prm, Company("CauIva.Btr"));
  ASSERT_EQ(gBtFile.OpenFile(&prm, 0), 0);
  Bytes causal(552);
  char code[255] = "IVA22";
  ASSERT_EQ(gBtFile.GetEqualRec(&prm, causal.data(), code, 0), 0);
  // Offset 102 is the first byte of the range the causals step clears. If the second run cleared
  // it again, the comparison of the causals at the end would fail.
  std::memcpy(causal.data() + 102, "TD01", 4);
  ASSERT_EQ(gBtFile.UpdateRec(&prm, causal.data()), 0);
  gBtFile.CloseFile(&prm);
  Name(prm, Year("Sto_PDC.Btr"));
  ASSERT_EQ(gBtFile.OpenFile(&prm, 0), 0);
  Bytes history(1024, 0);
  Put32(history, 0, 1);
  ASSERT_EQ(gBtFile.InsertRec(&prm, history.data()), 0);
  gBtFile.CloseFile(&prm);

  // Taken after the new data went in, so the comparison covers both the converted records and what
  // was added to them.
  auto notes = Records(Year("Not_PDC.Btr"), 2048);
  auto lines = Records(Year("FDV_DET.Btr"), 1024);
  auto causals = Records(Company("CauIva.Btr"), 552);

  // The version record is lost: the next start proposes the upgrade from 0.
  Name(pb_[0], year_ + "/Orv_Tab.Btr");
  ASSERT_EQ(gBtFile.OpenFile(&pb_[0], 0), 0);
  unsigned char rec[1024];
  uint32_t len = sizeof rec;
  char key[255] = "VRSN";
  ASSERT_EQ(gBtFile.GetEqualTabRec(&pb_[0], rec, &len, key, 0, "t"), 0);
  ASSERT_EQ(gBtFile.DeleteRec(&pb_[0], "t"), 0);

  ScopedScriptedMessageBox box;
  // A single answer is enough: the question about the version is asked, but the notes and the
  // lines already have the new layout and need no conversion.
  box.Answer(win::IDYES);
  ASSERT_EQ(Check(), 1);
  ASSERT_EQ(box.shown.size(), 1u);  // no conversion prompt
  EXPECT_EQ(box.shown[0].text, AskUpgrade("0.00"));
  EXPECT_EQ(RecordedVersion(), std::make_pair(P, D));
  gBtFile.Reset(nullptr, BtSilenzio::Tace);
  EXPECT_EQ(Records(Year("Not_PDC.Btr"), 2048), notes);
  EXPECT_EQ(Records(Year("FDV_DET.Btr"), 1024), lines);
  EXPECT_EQ(Records(Company("CauIva.Btr"), 552), causals);
  // The record added above must still be there, so the step that creates this file must not
  // replace an existing one.
  EXPECT_EQ(Records(Year("Sto_PDC.Btr"), 1024).size(), 1u);
  ExpectNoBackups();
}

// The upgrade killed at instants spread over its whole run: the next start
// finds every file either converted with the version raised, or as it was
// and upgradable; after that run the data are exactly the converted data.
TEST_F(UpgradeTest, KilledUpgradeIsCompletedByTheNextStart) {
  // Runs the helper program on the fixture's folders and returns its wait status. A negative time
  // lets it run to its end. Otherwise it is killed after that many microseconds with SIGKILL,
  // which a process cannot catch, so it has no chance to tidy up.
  auto runChild = [&](long killAfterUs) {
    pid_t pid = fork();
    if (pid == 0) {
      execl(ORV_UPGRADE_CHILD, ORV_UPGRADE_CHILD, company_.c_str(), year_.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit leaves the copied process without running the test
      // program's own exit handlers, and the 127 makes the check on the timed run fail.
      _exit(127);
    }
    if (killAfterUs >= 0) {
      usleep(static_cast<useconds_t>(killAfterUs));
      kill(pid, SIGKILL);
    }
    int status = 0;
    // Waits until the child is really gone, so it no longer holds the files when the test opens
    // them.
    waitpid(pid, &status, 0);
    return status;
  };
  auto prepare = [&] {
    TearDown();
    SetUp();
    MakeOldDatabase();
    WriteVersion(460, 110);
    gBtFile.Reset(nullptr, BtSilenzio::Tace);  // the child must be able to open every file
  };

  prepare();
  auto start = std::chrono::steady_clock::now();
  int status = runChild(-1);
  // The length of one undisturbed upgrade on this machine, child start included. The instants for
  // the kills are fractions of it and not fixed times.
  long fullUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // The child's first half is mostly its own start-up.
  constexpr int kRuns = 12;
  for (int i = 0; i < kRuns; ++i) {
    // Goes from 12/24 to 23/24 of the full time. With a full run of 240000 us the kills fall at
    // 120000, 130000 and so on up to 230000.
    long killAfter = fullUs * (kRuns + i) / (2 * kRuns);
    SCOPED_TRACE("killed after " + std::to_string(killAfter) + " us");
    prepare();
    runChild(killAfter);
    Name(pb_[0], year_ + "/Orv_Tab.Btr");
    ASSERT_EQ(gBtFile.OpenFile(&pb_[0], 0), 0);
    ScopedScriptedMessageBox box;
    // Enough for the longest course, with both conversions still to do. The number of boxes is not
    // checked, because it depends on how far the child got.
    for (int a = 0; a < 3; ++a) box.Answer(win::IDYES);
    ASSERT_EQ(Check(), 1);
    EXPECT_EQ(RecordedVersion(), std::make_pair(P, D));
    gBtFile.Reset(nullptr, BtSilenzio::Tace);
    ExpectNotesConverted();
    ExpectLinesConverted();
    ExpectCausalsReset();
  }
}

TEST_F(UpgradeTest, UpperCaseFileWithLongerRecordsIsConverted) {
  // A notes file copied from elsewhere: its name in upper case and its
  // records longer than the old layout.
  tag_FileDefinition def;
  MakeOldNotesDef(&def);
  // Replaces the record length of 1024 with 1500 and keeps the key segment already set by
  // MakeOldNotesDef.
  gOrvFile.SetFileDefHead(&def, 1500, 1);
  tag_BTRVFilePrm prm;
  Name(prm, Year("NOT_PDC.BTR"));
  ASSERT_EQ(gBtFile.CreateFileA(&prm, &def, 0), 0);
  // MakeOldDatabase is not used here, so original_ is empty and the records written are kept for
  // the comparison.
  std::vector<Bytes> written;
  for (int n = 1; n <= 2; ++n) {
    Bytes r = Pattern(1500, n);
    Put32(r, 0, n);
    ASSERT_EQ(gBtFile.InsertRec(&prm, r.data()), 0);
    written.push_back(r);
  }
  gBtFile.CloseFile(&prm);
  WriteVersion(460, 110);
  ScopedScriptedMessageBox box;
  // Two answers, for the upgrade and for the notes. There is no invoice-lines file in this folder,
  // so no second conversion is proposed.
  box.Answer(win::IDYES);
  box.Answer(win::IDYES);
  ASSERT_EQ(Check(), 1);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[1].text, kAskConversion);
  gBtFile.Reset(nullptr, BtSilenzio::Tace);

  EXPECT_FALSE(fs::exists(Year("Not_PDC.Btr"))) << "the file keeps its own name";
  std::vector<Bytes> notes = Records(Year("NOT_PDC.BTR"), 2048);
  ASSERT_EQ(notes.size(), 2u);
  for (size_t i = 0; i < notes.size(); ++i) {
    Bytes want(2048, 0);
    // Of the moved blocks just the first and the last are checked. The last ends at 1611 + 350 =
    // 1961, which is 2048 - 87, hence the 87 left out below.
    std::memcpy(want.data(), written[i].data(), 54);
    std::memcpy(want.data() + 1611, written[i].data() + 216, 350);
    EXPECT_EQ(Bytes(notes[i].begin(), notes[i].begin() + 54), Bytes(want.begin(), want.begin() + 54));
    EXPECT_EQ(Bytes(notes[i].begin() + 1611, notes[i].end() - 87), Bytes(want.begin() + 1611, want.end() - 87));
  }
  ExpectNoBackups();
}

}  // namespace
