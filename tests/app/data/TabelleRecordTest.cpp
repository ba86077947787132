// Tables-file records over a real tables file: blank creation on first
// read, the built-in province list and the sorts, rewrites of missing
// records, records stored longer than expected, and the mail passwords
// kept out of the data files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <QFileInfo>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "PgTestServer.h"
#include "SmtpSecret.h"
#include "ZEFBtFile.h"

using namespace win;

namespace {

// Adds raw access to the tables file through gBtFile, past gCommonRecord, so a test can check the
// bytes on file apart from what the record methods return, and can plant records of any length.
// Both helpers take a code of at least four characters, blank padded as in "M1  ", because they
// copy four bytes of it.
class TabelleRecordTest : public DataFixture {
 protected:
  // The stored record of a code, whole; empty when missing.
  std::vector<unsigned char> Stored(const char* code) {
    // Far larger than the records used here, so one stored longer than its type expects is still
    // read whole and its real length can be checked.
    std::vector<unsigned char> buffer(65535);
    uint32_t len = static_cast<uint32_t>(buffer.size());
    char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, code, 4);
    // The length goes in as the buffer size and comes back as the record's size. Any nonzero
    // status gives an empty vector, so another failure looks the same as a missing record.
    if (gBtFile.BtrCall(B_GET_EQUAL, gPB[PB_TAB].PosBlock, buffer.data(), &len, key, 0, nullptr, BtSilenzio::Tace) != 0)
      return {};
    buffer.resize(len);
    return buffer;
  }
  // Replaces the stored record of a code with the given bytes.
  void Store(const char* code, const std::vector<unsigned char>& bytes) {
    char key[KEY_BUFFER_SIZE] = {};
    std::memcpy(key, code, 4);
    // Stored does more than test for presence: its read makes the record current on this position
    // block, and the delete below removes the current record.
    if (!Stored(code).empty()) {
      ASSERT_EQ(gBtFile.BtrCall(B_DELETE, gPB[PB_TAB].PosBlock, nullptr, nullptr, key, -1), 0);
    }
    std::vector<unsigned char> copy = bytes;
    uint32_t len = static_cast<uint32_t>(copy.size());
    // An ASSERT in a helper leaves only the helper. The calling test runs on after a failed
    // insert, with the failure recorded.
    ASSERT_EQ(gBtFile.BtrCall(B_INSERT, gPB[PB_TAB].PosBlock, copy.data(), &len, key, -1), 0);
  }
};

TEST_F(TabelleRecordTest, ProvincesAreCreatedFromTheBuiltInListSorted) {
  // The record must be missing at the start, otherwise the read below would not go through
  // creation.
  ASSERT_TRUE(Stored("PROV").empty());
  tag_TabPROV prov;
  ASSERT_EQ(gCommonRecord.GetRecordProvince(&prov), 1);
  // The record has 150 slots and the list fills 107 of them. Blank entries sort first, so slots 0
  // to 42 are empty and the first province is at 150 - 107 = 43.
  for (int i = 0; i < 43; ++i) EXPECT_TRUE(IsBlankField(prov.SiglaPtr(i), 2)) << i;
  EXPECT_EQ(prov.Sigla(43), "AG");
  EXPECT_EQ(prov.Nome(43), "Agrigento");
  EXPECT_EQ(prov.Sigla(44), "AL");
  EXPECT_EQ(prov.Sigla(149), "VV");
  EXPECT_EQ(prov.Nome(149), "Vibo Valentia");
  std::map<std::string, std::string> nomi;
  for (int i = 43; i < 150; ++i) {
    if (i > 43) {
      // Strictly less, so this rules out a repeated code as well as a wrong order.
      EXPECT_LT(std::memcmp(prov.SiglaPtr(i - 1), prov.SiglaPtr(i), 2), 0);
    }
    nomi[prov.Sigla(i)] = prov.Nome(i);
  }
  // Names are held in Windows-1252, where \xEC is the accented i.
  EXPECT_EQ(nomi["FC"], "Forl\xEC-Cesena");
  EXPECT_EQ(nomi["AQ"], "L'Aquila");
  EXPECT_EQ(nomi["MB"], "Monza e della Brianza");
  EXPECT_EQ(nomi["BT"], "Barletta-Andria-Trani");
  EXPECT_EQ(nomi["FM"], "Fermo");
  EXPECT_EQ(nomi["SU"], "Sud Sardegna");
  EXPECT_EQ(nomi["PU"], "Pesaro e Urbino");
  // count is used because looking a code up with [] would insert it into the map.
  EXPECT_EQ(nomi.count("FO"), 0u);
  EXPECT_EQ(nomi.count("PS"), 0u);
  tag_TabPROV again;
  ASSERT_EQ(gCommonRecord.GetRecordProvince(&again), 1);
  // The second read finds the record the first one created, and must give the same bytes.
  EXPECT_EQ(std::memcmp(prov.bytes, again.bytes, tag_TabPROV::kSize), 0);
  EXPECT_EQ(Stored("PROV").size(), tag_TabPROV::kSize);

  // A rewrite with blanks between filled entries comes back sorted.
  tag_TabPROV mixed;
  // Three filled entries among blanks move to the last three slots: AA from 20 to 147, BB from 10
  // to 148, ZZ from 3 to 149. The name "Bi" has to travel with its code.
  mixed.SetSigla(3, "ZZ");
  mixed.SetSigla(10, "BB");
  mixed.SetNome(10, "Bi");
  mixed.SetSigla(20, "AA");
  ASSERT_EQ(gCommonRecord.PutRecordProvince(&mixed), 1);
  ASSERT_EQ(gCommonRecord.GetRecordProvince(&again), 1);
  EXPECT_EQ(again.Sigla(147), "AA");
  EXPECT_EQ(again.Sigla(148), "BB");
  EXPECT_EQ(again.Nome(148), "Bi");
  EXPECT_EQ(again.Sigla(149), "ZZ");
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(TabelleRecordTest, NationsAreCreatedBlankAndSortedOnTwoCharacters) {
  tag_TabNAZI nazi;
  // Filled with junk first, so the blank check below proves that the read overwrote the whole
  // record and did not just leave it alone.
  std::memset(nazi.bytes, 'x', tag_TabNAZI::kSize);
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&nazi), 1);
  EXPECT_EQ(nazi.CodiceTabella(), "NAZI");
  EXPECT_TRUE(IsNullField(nazi.bytes + 4, tag_TabNAZI::kSize - 4));
  EXPECT_EQ(Stored("NAZI").size(), 5604u);

  tag_TabNAZI edit;
  // ITZ is put before ITA on purpose. On two characters both are "IT" and stay in this order; a
  // sort on all three would swap them.
  edit.SetSigla(0, "ITZ");
  edit.SetSigla(1, "ITA");
  edit.SetSigla(2, "FRA");
  ASSERT_EQ(gCommonRecord.PutRecordNazioni(&edit), 1);
  ASSERT_EQ(gCommonRecord.GetRecordNazioni(&nazi), 1);
  EXPECT_EQ(nazi.Sigla(197), "FRA");
  EXPECT_EQ(nazi.Sigla(198), "ITZ");  // equal first two characters keep their order
  EXPECT_EQ(nazi.Sigla(199), "ITA");
}

TEST_F(TabelleRecordTest, MissingRecordsAreCreatedBlankAndRewritesCreateFirst) {
  ASSERT_TRUE(Stored("C1  ").empty());
  tag_TabC1 c1;
  c1.SetMastriDa(100);
  c1.SetCausaleInsoluti("INS");
  // Saves with no stored record yet: the call has to create it and then write these values, with
  // no read needed beforehand.
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  tag_TabC1 read;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&read), 1);
  EXPECT_EQ(read.MastriDa(), 100);
  EXPECT_EQ(read.CausaleInsoluti(), "INS");
  EXPECT_EQ(read.CodiceTabella(), "C1  ");

  // One row per record type: its code, a read into its own type, and the full size on file, the
  // four-byte code included. The std::function hides the differing types so one loop can serve
  // them all.
  struct {
    const char* code;
    std::function<int()> read;
    size_t size;
  } blanks[] = {
      {"M1  ",
       [] {
         tag_TabM1 r;
         return gCommonRecord.GetParametriMagazzino(&r);
       },
       1024},
      {"ZONE",
       [] {
         tag_TabZONE r;
         return gCommonRecord.GetRecordZoneGeografiche(&r);
       },
       1984},
      {"KSDP",
       [] {
         tag_TabKSDP r;
         return gCommonRecord.GetRecordSettoriDiProduzione(&r);
       },
       3370},
      {"CATR",
       [] {
         tag_TabCATR r;
         return gCommonRecord.GetRecordCausaliDiTrasporto(&r);
       },
       3904},
      {"RINT",
       [] {
         tag_TabRINT r;
         return gCommonRecord.GetRecordCondizioniDiTrasporto(&r);
       },
       1984},
      {"TSPD",
       [] {
         tag_TabTSPD r;
         return gCommonRecord.GetRecordSpedizioni(&r);
       },
       1984},
      {"SRIB",
       [] {
         tag_TabSRIB r;
         return gCommonRecord.GetRecordScadenzeRiBa(&r);
       },
       244},
      {"ESE1",
       [] {
         tag_TabESE1 r;
         return gCommonRecord.GetRecordEsenzioni(&r);
       },
       2182},
      {"TCL1",
       [] {
         tag_TabTCL1 r;
         return gCommonRecord.GetRecordTipologieClienti(&r);
       },
       2182},
      {"DCIA",
       [] {
         tag_TabDCIA r;
         return gCommonRecord.GetRecordDatiContribuente(&r);
       },
       518},
      {"VAES",
       [] {
         tag_TabVAES r;
         return gCommonRecord.GetRecordValute(&r);
       },
       2677},
      {"SMFT",
       [] {
         // The type is named SMTP but the code is SMFT: the same layout also serves SMBV, so the
         // method called decides which record is read.
         tag_TabSMTP r;
         return gCommonRecord.GetRecordSMTPFat(&r);
       },
       3578},
  };
  for (const auto& b : blanks) {
    SCOPED_TRACE(b.code);
    ASSERT_TRUE(Stored(b.code).empty());
    EXPECT_EQ(b.read(), 1);
    auto stored = Stored(b.code);
    // An ASSERT, because the checks below read the first four bytes and then size - 4 more, which
    // would run past a shorter record.
    ASSERT_EQ(stored.size(), b.size);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), b.code);
    EXPECT_TRUE(IsNullField(stored.data() + 4, static_cast<int>(b.size) - 4));
  }

  // The loop above has already created CATR and VAES blank, so these saves rewrite existing
  // records.
  tag_TabCATR catr;
  catr.SetDescrizione(0, "Vendita");
  catr.SetFlagFatturazione(0, 'S');
  ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
  tag_TabVAES vaes;
  vaes.SetSigla(0, "USD");
  vaes.SetCambio(0, 1.08);
  ASSERT_EQ(gCommonRecord.PutRecordValute(&vaes), 1);
  tag_TabCATR catrRead;
  tag_TabVAES vaesRead;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catrRead), 1);
  ASSERT_EQ(gCommonRecord.GetRecordValute(&vaesRead), 1);
  EXPECT_EQ(catrRead.Entry(0).Descrizione(), "Vendita");
  EXPECT_EQ(catrRead.Entry(0).FlagFatturazione(), 'S');
  EXPECT_EQ(vaesRead.Cambio(0), 1.08);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(TabelleRecordTest, ACompanyRecordStoredLongerKeepsItsData) {
  // Two bytes more than the 1024 the record should have. The name and the amount sit inside the
  // part that is kept.
  std::vector<unsigned char> longer(1026, 0);
  std::memcpy(longer.data(), "D  1", 4);
  std::memcpy(longer.data() + 4, "ACME S.p.A.", 11);
  double step = 0.05;
  // Offset 155 is not aligned for a double, so the value is copied in bytewise.
  std::memcpy(longer.data() + 155, &step, 8);
  // Index 1024 is the first byte past the expected size, so the surplus is not just zeros and must
  // still be dropped.
  longer[1024] = 'x';
  Store("D  1", longer);

  tag_TabD1 d1;
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
  EXPECT_EQ(d1.RagioneSociale(), "ACME S.p.A.");
  EXPECT_EQ(d1.ArrotondamentoImporti(), 0.05);
  // The read itself wrote the record back at its proper length; no save has been made yet.
  EXPECT_EQ(Stored("D  1").size(), 1024u);
  EXPECT_TRUE(box_.shown.empty());
  // After the cut the record must take an ordinary save, with the name from the longer version
  // still there.
  d1.SetCitta("Milano");
  ASSERT_EQ(gCommonRecord.SetParametriAzienda(&d1), 1);
  tag_TabD1 again;
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&again), 1);
  EXPECT_EQ(again.Citta(), "Milano");
  EXPECT_EQ(again.RagioneSociale(), "ACME S.p.A.");

  // The mail settings too.
  std::vector<unsigned char> mail(3600, 0);
  std::memcpy(mail.data(), "SMBV", 4);
  std::memcpy(mail.data() + 4, "smtp.example.it", 15);
  Store("SMBV", mail);
  tag_TabSMTP smbv;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPBdv(&smbv), 1);
  EXPECT_EQ(smbv.Server(), "smtp.example.it");
  // Stored at 3600 bytes and cut by the read to 3578, as with the company record.
  EXPECT_EQ(Stored("SMBV").size(), 3578u);

  // Other records stored longer are an ordinary failure.
  std::vector<unsigned char> m1(1030, 0);
  std::memcpy(m1.data(), "M1  ", 4);
  Store("M1  ", m1);
  tag_TabM1 rec;
  // The reply is queued before the call, since the failing read puts up a message box.
  box_.Answer(IDOK);
  // 1030 bytes do not fit the 1024 of this record. Status 22 is Btrieve's "data buffer too short",
  // and here it reaches the user with the table's name.
  EXPECT_EQ(gCommonRecord.GetParametriMagazzino(&rec), 0);
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_NE(box_.shown[0].text.find("Errore 22"), std::string::npos);
  EXPECT_NE(box_.shown[0].text.find("Parametri Magazzino"), std::string::npos);
}

TEST_F(TabelleRecordTest, MailPasswordsStayOutOfTheDataFiles) {
  tag_TabSMTP smft;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPFat(&smft), 1);
  smft.SetServer("smtp.example.it");
  smft.SetUtente("fatture");
  smft.SetPassword("segreta");
  ASSERT_EQ(gCommonRecord.PutRecordSMTPFat(&smft), 1);
  // The save also blanks the password in the caller's own record, so code that needs it afterwards
  // must ask SmtpPassword.
  EXPECT_TRUE(IsNullField(smft.PasswordPtr(), 255));
  auto stored = Stored("SMFT");
  ASSERT_EQ(stored.size(), 3578u);
  // The password field is the 255 bytes from offset 518, looked at on file and not through the
  // record type.
  EXPECT_TRUE(IsNullField(stored.data() + 518, 255));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(stored.data()) + 4), "smtp.example.it");
  EXPECT_EQ(SmtpPassword("SMFT"), "segreta");
  // Passwords are kept per record code: saving one for SMFT gives SMBV none.
  EXPECT_FALSE(HasSmtpPassword("SMBV"));

  // Reading never shows it back; an unchanged (empty) field keeps it.
  tag_TabSMTP read;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPFat(&read), 1);
  EXPECT_TRUE(IsNullField(read.PasswordPtr(), 255));
  read.SetOggetto("Fattura");
  ASSERT_EQ(gCommonRecord.PutRecordSMTPFat(&read), 1);
  EXPECT_EQ(SmtpPassword("SMFT"), "segreta");

  // A password left in clear by older data moves out on the first read.
  std::vector<unsigned char> legacy(3578, 0);
  std::memcpy(legacy.data(), "SMBV", 4);
  std::memcpy(legacy.data() + 518, "vecchia", 7);
  Store("SMBV", legacy);
  tag_TabSMTP smbv;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPBdv(&smbv), 1);
  // Three things must follow from that one read: the field is blank for the caller, blank on file,
  // and its old text is in the store.
  EXPECT_TRUE(IsNullField(smbv.PasswordPtr(), 255));
  EXPECT_TRUE(IsNullField(Stored("SMBV").data() + 518, 255));
  EXPECT_EQ(SmtpPassword("SMBV"), "vecchia");

  // The mail record belongs to one fiscal year, and so does its password:
  // another year of the same company has none until it gets its own.
  const std::string year = gDirEsercizio;
  // The store tells years apart by this global, so changing it is enough to switch year. It must
  // be put back before the test goes on.
  gDirEsercizio = gDirAzienda + "/2099";
  std::filesystem::create_directories(gDirEsercizio);
  EXPECT_FALSE(HasSmtpPassword("SMFT"));
  // Accented letters and the euro sign are single bytes above 127 in Windows-1252, so this checks
  // that the store returns such bytes unchanged.
  ASSERT_EQ(StoreSmtpPassword("SMFT", "Però€"_cp), 1);
  EXPECT_EQ(SmtpPassword("SMFT"), "Però€"_cp);
  gDirEsercizio = year;
  // The password saved for 2099 under the same code has not replaced this year's.
  EXPECT_EQ(SmtpPassword("SMFT"), "segreta");

  QFileInfo store(QString::fromStdString(SecretStoreFolder() + "/smtp-secrets.ini"));
  // Group and others must have neither read nor write permission on the store's file; the mask
  // leaves the owner's bits out of the comparison.
  EXPECT_EQ(store.permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
  EXPECT_TRUE(box_.shown.empty());
}

// The fields of the taxpayer record a window edits, and its save in a
// transaction of its own.
orv::CampiRecord CampiDCIA() {
  // Only fields listed here can reach the stored record. The birth date is left out, and the tests
  // below rely on that.
  return {orv::CampoDi(&tag_TabDCIA::SetCognome), orv::CampoDi(&tag_TabDCIA::SetNome),
          orv::CampoDi(&tag_TabDCIA::SetSesso)};
}
int SalvaCampi(tag_TabDCIA* mio, const tag_TabDCIA& letto) {
  // letto is passed twice, as the record read and as the record shown, because these tests change
  // nothing merely by displaying it. The merge and the write share one transaction, which succeeds
  // only when the inner call gives 1.
  return InTransazione([&] { return gCommonRecord.PutTabellaCampi(mio, letto, letto, CampiDCIA()) == 1; }) ? 1 : 0;
}

// Fields, bits and what a window shows otherwise than stored, merged onto
// the stored record byte for byte.
TEST(UnisciCampiTest, OnlyTheWindowsChangesGoOntoTheStoredRecord) {
  // Each vector is a whole small record: as read, as the window showed it, as the window saves it,
  // as stored now, and as it must end up.
  struct Caso {
    const char* nome;
    std::vector<unsigned char> letto, mostrato, mio, salvato, atteso;  // empty atteso: refused
  };
  // Fields: bytes 0-1, byte 2 (flags), byte 3.
  const orv::CampiRecord campi = {{0, 2, false}, {2, 1, true}, {3, 1, false}};
  // A field counts as changed here when mio differs from mostrato, and as changed elsewhere when
  // salvato differs from letto. Both changed to different values is a refusal, even if different
  // bytes of the field moved. Flags merge per bit: read 0x01, saved here as 0x03, stored as 0x05,
  // gives 0x07. A value only shown otherwise (read 0, shown 1) is written if the stored one is
  // still 0, but yields to a stored 4.
  const Caso casi[] = {
      {"another field changed elsewhere stays", {1, 1, 0, 5}, {1, 1, 0, 5}, {2, 2, 0, 5}, {1, 1, 0, 6}, {2, 2, 0, 6}},
      {"the same field to another value", {1, 1, 0, 5}, {1, 1, 0, 5}, {2, 2, 0, 5}, {1, 3, 0, 5}, {}},
      {"the same field to the same value", {1, 1, 0, 5}, {1, 1, 0, 5}, {2, 2, 0, 5}, {2, 2, 0, 5}, {2, 2, 0, 5}},
      {"one byte of a field changed elsewhere", {1, 1, 0, 5}, {1, 1, 0, 5}, {1, 2, 0, 5}, {3, 1, 0, 5}, {}},
      {"flags bit by bit", {1, 1, 0x01, 5}, {1, 1, 0x01, 5}, {1, 1, 0x03, 5}, {1, 1, 0x05, 5}, {1, 1, 0x07, 5}},
      {"a flag cleared here", {1, 1, 0x03, 5}, {1, 1, 0x03, 5}, {1, 1, 0x01, 5}, {1, 1, 0x07, 5}, {1, 1, 0x05, 5}},
      {"shown otherwise, stored as read", {1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 0}, {1, 1, 0, 1}},
      {"shown otherwise, changed elsewhere", {1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 4}, {1, 1, 0, 4}},
      {"bytes outside the fields stay",
       {1, 1, 0, 5, 9},
       {1, 1, 0, 5, 9},
       {1, 1, 0, 5, 0},
       {1, 1, 0, 5, 8},
       {1, 1, 0, 5, 8}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    std::vector<unsigned char> salvato = c.salvato;
    // The merge works in place on the stored bytes and gets bare pointers with no length, so each
    // buffer must reach the end of the last field.
    const bool unito = orv::UnisciCampi(salvato.data(), c.letto.data(), c.mostrato.data(), c.mio.data(), campi);
    EXPECT_EQ(unito, !c.atteso.empty());
    // A refused merge must leave the buffer exactly as it was, including fields that could have
    // been merged.
    EXPECT_EQ(salvato, c.atteso.empty() ? c.salvato : c.atteso);
  }
  // A setter's field, found from the record's layout.
  const orv::CampoRecord cognome = orv::CampoDi(&tag_TabDCIA::SetCognome);
  EXPECT_EQ(cognome.offset, 35u);
  EXPECT_EQ(cognome.width, 26u);
  // For a setter that takes an index, the index picks the entry. Offset 20 is what the four-byte
  // code and two eight-byte entries before it add up to.
  const orv::CampoRecord credito = orv::CampoDi(&tag_TabCIVA::SetCredito, 2);
  EXPECT_EQ(credito.offset, 20u);
  EXPECT_EQ(credito.width, 8u);
}

// A window's save writes the fields it changed onto the record as stored:
// another save's change to another field stays, one to the same field
// refuses it.
TEST_F(TabelleRecordTest, ASaveWritesOnlyItsOwnFieldsOntoTheStoredRecord) {
  tag_TabDCIA letto;
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&letto), 1);
  letto.SetDataNascita("01011970");  // not among the window's fields
  ASSERT_EQ(gCommonRecord.PutRecordDatiContribuente(&letto), 1);
  tag_TabDCIA mio = letto;
  mio.SetCognome("Rossi");
  // Changed in the window's copy but not in CampiDCIA, so the save must drop it: the file keeps
  // 01011970, and mio is refreshed to match what was written.
  mio.SetDataNascita("02021980");
  ASSERT_EQ(SalvaCampi(&mio, letto), 1);
  tag_TabDCIA ora;
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&ora), 1);
  EXPECT_EQ(ora.Cognome(), "Rossi");
  EXPECT_EQ(ora.DataNascita(), "01011970");
  EXPECT_EQ(mio.DataNascita(), "01011970");  // the record as written
  EXPECT_TRUE(box_.shown.empty());

  // Another save in between changes the name: both stay.
  tag_TabDCIA altro = ora;
  altro.SetNome("Città"_cp);
  // A whole-record save stands in for the other window. It leaves ora out of date, which is what
  // the next save starts from.
  ASSERT_EQ(gCommonRecord.PutRecordDatiContribuente(&altro), 1);
  mio = ora;
  // mio still has the old first name, equal to the one in ora, so it does not count as a change
  // and cannot undo the other save.
  mio.SetCognome("Bianchi");
  EXPECT_EQ(SalvaCampi(&mio, ora), 1);
  tag_TabDCIA dopo;
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&dopo), 1);
  EXPECT_EQ(dopo.Cognome(), "Bianchi");
  EXPECT_EQ(dopo.Nome(), "Città"_cp);
  EXPECT_TRUE(box_.shown.empty());

  // The same field changed in between: refused, nothing changes.
  altro = dopo;
  altro.SetCognome("Caffè"_cp);
  ASSERT_EQ(gCommonRecord.PutRecordDatiContribuente(&altro), 1);
  mio = dopo;
  mio.SetCognome("Verdi");
  // Read as Bianchi, stored as Caffè, saved here as Verdi: the surname changed on both sides to
  // different values.
  EXPECT_EQ(SalvaCampi(&mio, dopo), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&ora), 1);
  EXPECT_EQ(ora.Cognome(), "Caffè"_cp);
  // Forgets the expected message, so the last check covers only the mail part.
  box_.Clear();

  // The mail settings: the password typed still goes to the store only.
  tag_TabSMTP smtp;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPFat(&smtp), 1);
  tag_TabSMTP nuovo = smtp;
  nuovo.SetPassword("segreta");
  nuovo.SetServer("smtp.città.it"_cp);
  const orv::CampiRecord campi = {orv::CampoDi(&tag_TabSMTP::SetPassword), orv::CampoDi(&tag_TabSMTP::SetServer)};
  // The code is passed explicitly because the type alone does not tell SMFT from SMBV. The
  // password is among the listed fields, yet must end up in the store and not in the record.
  ASSERT_TRUE(InTransazione([&] { return gCommonRecord.PutRecordSMTPCampi(&nuovo, smtp, smtp, "SMFT", campi) == 1; }));
  const std::vector<unsigned char> stored = Stored("SMFT");
  // The check below reads up to byte 518 + 255 = 773, so the length is made sure of first.
  ASSERT_GE(stored.size(), 518u + 255u);
  EXPECT_TRUE(IsNullField(reinterpret_cast<const char*>(stored.data()) + 518, 255));
  EXPECT_EQ(SmtpPassword("SMFT"), "segreta");
  ASSERT_EQ(gCommonRecord.GetRecordSMTPFat(&smtp), 1);
  EXPECT_EQ(smtp.Server(), "smtp.città.it"_cp);
  EXPECT_TRUE(box_.shown.empty());
}

// On a server data root another workstation saves the record meanwhile:
// this one's save is refused.
class TabelleServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    server_ = pgtest::FreshRoot();
    std::string why;
    pgtest::Address(&why);
    // An empty root means there is no server folder to use, so the test is skipped and not failed,
    // with the reason Address gave if there is one.
    if (server_.empty()) PGTEST_SKIP(why.empty() ? "no folder on the test server" : why);
    const std::string local = tmp_.path().toStdString() + "/dati";
    // The company is made in a local folder first and then copied to the server, so each test
    // starts from a fresh data root of its own.
    ASSERT_EQ(CreaAziendaEsercizio(local, "ALFA", "2024"), 1) << ::testing::PrintToString(box_.Texts());
    std::string error;
    ASSERT_EQ(dataroot::CopyDataRoot(local, server_, error), dataroot::Result::Ok) << error;
  }
  // Runs while the members are still alive, so the files are closed before the temporary folder
  // and the scripted message box go away.
  void TearDown() override { ChiudiTuttiIFile(); }
  QTemporaryDir tmp_;
  std::string server_;
  win::ScopedScriptedMessageBox box_;
};

// Another workstation (a process of its own) saves the record while this
// one's window is open: a change to another field stays beside this one's,
// a change to the same field refuses this one's save.
TEST_F(TabelleServerTest, ASaveFromAnotherWorkstationIsNotOverwritten) {
  const DataSource source{"", server_, "ALFA", "2024"};
  ASSERT_EQ(ApriTuttiIFile(source, 0), 1);
  // Runs one save in a child process and returns its exit code: 0 saved, 1 files not opened, 2
  // record not read, 3 save refused, -1 if it did not exit normally. The child opens the files
  // itself and does not work through what it inherited.
  auto altraPostazione = [&](void (*cambia)(tag_TabDCIA&)) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (ApriTuttiIFile(source, 0) != 1) _exit(1);
      tag_TabDCIA r;
      if (gCommonRecord.GetRecordDatiContribuente(&r) != 1) _exit(2);
      const tag_TabDCIA suo = r;
      cambia(r);
      // _exit skips destructors and exit handlers, so the child cannot remove the parent's
      // temporary folder or carry on with the test run.
      _exit(SalvaCampi(&r, suo) == 1 ? 0 : 3);
    }
    int status = 0;
    // Waiting here fixes the order: the other save is finished before this process goes on to its
    // own.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  tag_TabDCIA letto;
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&letto), 1);
  ASSERT_EQ(altraPostazione([](tag_TabDCIA& r) { r.SetNome("Città"_cp); }), 0);
  // letto was read before the other save, so this copy lacks the new first name; the merge must
  // still keep it.
  tag_TabDCIA mio = letto;
  mio.SetCognome("Rossi");
  EXPECT_EQ(SalvaCampi(&mio, letto), 1);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  tag_TabDCIA ora;
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&ora), 1);
  EXPECT_EQ(ora.Cognome(), "Rossi");
  EXPECT_EQ(ora.Nome(), "Città"_cp);

  ASSERT_EQ(altraPostazione([](tag_TabDCIA& r) { r.SetCognome("Verdi"); }), 0);
  mio = ora;
  mio.SetCognome("Caffè"_cp);
  // Read as Rossi, stored as Verdi by the other process, saved here as Caffè: refused, and the
  // other workstation's surname stays.
  EXPECT_EQ(SalvaCampi(&mio, ora), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  ASSERT_EQ(gCommonRecord.GetRecordDatiContribuente(&ora), 1);
  EXPECT_EQ(ora.Cognome(), "Verdi");
  // Read again, the save goes through.
  mio = ora;
  // ora now holds Verdi, the same as the stored record, so the surname is changed on this side
  // only and nothing conflicts.
  mio.SetCognome("Rossi");
  EXPECT_EQ(SalvaCampi(&mio, ora), 1);
}

}  // namespace
