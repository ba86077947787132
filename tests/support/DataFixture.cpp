// The data-root fixture. The company and year are created once per run and
// copied for each test: a closed data file is a plain file. Also the
// customers, suppliers and articles a test adds for its documents.
#include "DataFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Btrieve.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "PgTestServer.h"
#include "Cp1252.h"
#include "FixtureRecords.h"
#include "Format.h"
#include "RecordsMagazzino.h"
#include "ServerPutBack.h"
#include "SmtpSecret.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<QTemporaryDir> gTemplate;

// Stores rec under key 0 = its number unless a record has that number.
template <typename R>
void Aggiungi(int pb, R rec) {
  unsigned char key[KEY_BUFFER_SIZE] = {};
  const int32_t numero = rec.Numero();
  std::memcpy(key, &numero, sizeof numero);
  R letto;
  if (gBtFile.GetEqualRec(&gPB[pb], &letto, key, 0, nullptr, BtSilenzio::Tace) == 0) return;
  EXPECT_EQ(gBtFile.InsertRec(&gPB[pb], &rec, nullptr, BtSilenzio::Tace), 0)
      << "record " << numero << " of file " << pb;
}

std::string TemplateRoot() {
  if (!gTemplate) {
    gTemplate = std::make_unique<QTemporaryDir>();
    std::string root = gTemplate->path().toStdString() + "/dati";
    if (CreaAziendaEsercizio(root, "ALFA", "2024") != 1) return std::string();
  }
  return gTemplate->path().toStdString() + "/dati";
}

// The same company copied once to a folder of the test server with the
// program's own routine; each test's company is copied from that folder.
std::string ServerTemplate(const std::string& source, std::string& error) {
  static std::string root;
  if (root.empty()) {
    const std::string fresh = pgtest::FreshRoot(&error);
    if (fresh.empty()) return std::string();
    if (dataroot::CopyDataRoot(source, fresh, error) != dataroot::Result::Ok) return std::string();
    root = fresh;
  }
  return root;
}

// The company the tests of this program take in turn on the test server:
// copied from the template once, and after each test put back as the copy
// left it (ServerPutBack.h), or removed, to be copied anew, when the test
// changed more (a folder, a table's columns, indexes, triggers, owner or
// rights). Making every table with its indexes for each test and dropping
// it after was most of the test server's work, and each test's new tables
// had every statement prepared and planned again. Like the template, it
// stays on the server until the server stops.
namespace reuse {
putback::Taken gKept;
putback::Listing gTemplateListing;

// Takes the company copied to folder as the one to put back.
void Keep(const std::string& folder) { putback::Take(folder, gKept); }

// Puts the kept company back as it was copied from the template at from;
// false when it cannot.
bool PutBack(const std::string& from) { return putback::PutBack(gKept, from, gTemplateListing); }
}  // namespace reuse
}  // namespace

void DataFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  SetSecretStoreFolder(dir_.path().toStdString() + "/secrets");
  // Reports and work files go to the test's own folder, never the working one.
  savedTemp_ = gDirTemp;
  gDirTemp = dir_.path().toStdString() + "/tmp/";
  fs::create_directories(gDirTemp);
  std::string source = TemplateRoot();
  ASSERT_FALSE(source.empty()) << ::testing::PrintToString(box_.Texts());
  if (OnServer()) {
    std::string why;
    pgtest::Address(&why);
    if (pgtest::Address().empty()) PGTEST_SKIP(why);
    std::string error;
    const std::string company = ServerTemplate(source, error);
    ASSERT_FALSE(company.empty()) << "no company on the test server: " << error;
    if (reuse::gKept.folder.empty()) {
      const std::string root = pgtest::FreshRoot(&error);
      ASSERT_FALSE(root.empty()) << "no folder on the test server: " << error;
      // Into the fresh folder's place: the copy makes its target.
      ASSERT_EQ(dataroot::RemoveAll(root), dataroot::Result::Ok);
      ASSERT_EQ(dataroot::CopyFolder(company, root), dataroot::Result::Ok);
      reuse::Keep(root);
      server_ = root;
    } else {
      server_ = reuse::gKept.folder;
    }
  } else {
    fs::copy(source, Root(), fs::copy_options::recursive);
  }
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

bool DataFixture::OnServer() {
  const char* root = std::getenv("ORV_TEST_ROOT");
  return root && std::string(root) == "server";
}

std::string DataFixture::ErroreDiScrittura(int pb) {
  if (dataroot::IsServerAddress(gPB[pb].FileName))
    return std::string("Il server dei dati ha dato un errore scrivendo il file\n") + FindDataFile(pb)->description +
           "\n(un errore del suo disco o del server stesso).\nLe modifiche non sono state salvate: avvisare chi "
           "amministra il server dei dati, poi ripetere l'operazione.";
  return std::string("Il disco ha dato un errore scrivendo il file\n") + gPB[pb].FileName +
         "\nLe modifiche non sono state salvate: controllare il disco e ripetere l'operazione.";
}

std::string DataFixture::DiscoPieno(int pb) {
  if (dataroot::IsServerAddress(gPB[pb].FileName))
    return std::string("Il disco del server dei dati è pieno: il file\n") + FindDataFile(pb)->description +
           "\nnon è stato scritto.\nLe modifiche non sono state salvate: chi amministra il server dei dati deve "
           "liberare spazio sul suo disco, poi ripetere l'operazione.";
  return std::string("Il disco è pieno: il file\n") + gPB[pb].FileName +
         "\nnon è stato scritto.\nLe modifiche non sono state salvate: liberare spazio sul disco e ripetere "
         "l'operazione.";
}

void DataFixture::TearDown() {
  ChiudiTuttiIFile();
  SetSecretStoreFolder("");
  gDirTemp = savedTemp_;
  // The next test finds the company as copied, or the server keeps no
  // test's tables after it.
  if (!server_.empty()) {
    BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0);
    std::string error;
    if (server_ != reuse::gKept.folder || !reuse::PutBack(ServerTemplate(TemplateRoot(), error))) {
      reuse::gKept = {};
      EXPECT_EQ(dataroot::RemoveAll(server_), dataroot::Result::Ok) << server_;
    }
  }
}

void AggiungiAnagrafiche(std::initializer_list<int32_t> numeri, int16_t tipo) {
  for (int32_t n : numeri) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetTipo(tipo);
    r.SetCodice(win::Format("C%d", n));
    r.SetRagioneSociale(tipo == ANA_FORNITORE ? "Caffè Città fornitore S.p.A."_cp : "Caffè Città S.r.l."_cp);
    r.SetCitta("Forlì"_cp);
    Aggiungi(PB_PDC, r);
  }
}

void AggiungiArticoli(std::initializer_list<int32_t> numeri) {
  for (int32_t n : numeri) {
    RecArt_T a;
    a.SetNumero(n);
    a.SetCodice(win::Format("A%d", n));
    a.SetDescrizione("Caffè in grani €"_cp);
    Aggiungi(PB_MAG, a);
  }
}
