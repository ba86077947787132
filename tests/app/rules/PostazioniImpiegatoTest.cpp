// A clerk's login on a server data root with exactly the grants the README
// gives it (the use of the schema, the reading and writing of the tables
// and their sequences, no right to make a table): it runs the year-end
// closing and the next year's opening, and the work that makes tables (a
// new company, a copy of data to the server) is refused in words saying
// it is the owner's, with nothing left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "ChiusureContabili.h"
#include "CommonTmpFile.h"
#include "ContabilitaFixture.h"
#include "DataFiles.h"
#include "PgTestServer.h"
#include "ZEFOrvFile.h"
#include "DataGlobals.h"

namespace postazioni_impiegato {
namespace {

using namespace contabilita_test;
using ::testing::PrintToString;

constexpr int32_t kMastroChiusura = 900, kStatoFinale = 901, kContoEconomico = 902, kStatoIniziale = 903;

// A statement of the test server's own login on database; its first
// value, or the error.
std::string Admin(const std::string& database, const std::string& sql) {
  const std::string address = pgtest::Address();
  dataroot::Result why;
  dataroot::pg::Conn c = dataroot::pg::Connect(address.substr(0, address.rfind('/') + 1) + database, why);
  if (!c) return "no session";
  dataroot::pg::Res r = dataroot::pg::Query(c.get(), sql.c_str());
  return dataroot::pg::Ok(r.get()) ? std::string(PQntuples(r.get()) ? PQgetvalue(r.get(), 0, 0) : "")
                                   : std::string(PQresultErrorMessage(r.get()));
}

class PostazioniImpiegatoTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    if (pgtest::Address(&why).empty()) PGTEST_SKIP(why);
    ASSERT_NO_FATAL_FAILURE(PianoDiChiusura(kMastroChiusura, "Chiusura Città"));
    for (const char* codice : {"CHI", "APE"}) {
      tag_CCO c;
      c.SetCodice(codice);
      c.SetDescrizione(win::Utf8ToCp1252("Chiusura e apertura €"));
      c.SetGiornaleContabile(1);
      ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
    }
    ASSERT_TRUE(Giroconto(kCosti, kCassa, 120.50));
    ASSERT_TRUE(Giroconto(kCassa, kRicavi22, 1000));
    ASSERT_NO_FATAL_FAILURE(NuovoAnno("2025"));
    ChiudiTuttiIFile();

    // The data copied to a database of its own and started once by the
    // owner; then the clerk's role gets exactly the README's grants.
    tag_ = std::to_string(getpid());
    db_ = "orv_impiegato_" + tag_;
    role_ = "orv_impiegato_" + tag_;
    ASSERT_EQ(Admin("orvtest", "CREATE ROLE " + role_ + " LOGIN"), "");
    ASSERT_EQ(Admin("orvtest", "CREATE DATABASE " + db_), "");
    made_ = true;
    const std::string address = pgtest::Address();
    const std::string port = address.substr(address.rfind(':') + 1, address.rfind('/') - address.rfind(':') - 1);
    std::string socket = pgtest::ReadState(pgtest::StateFile() + ".dir");
    for (size_t at = socket.find('/'); at != std::string::npos; at = socket.find('/', at)) socket.replace(at, 1, "%2F");
    owner_ = "postgresql://orv@" + socket + ":" + port + "/" + db_;
    clerk_ = "postgresql://" + role_ + "@" + socket + ":" + port + "/" + db_;
    std::string error;
    ASSERT_EQ(dataroot::CopyDataRoot(Root(), owner_, error), dataroot::Result::Ok) << error;
    for (const char* anno : {"2024", "2025"}) {
      ASSERT_EQ(ApriTuttiIFile({"", owner_, "ALFA", anno}, 1), 1) << PrintToString(box_.Texts());
      ChiudiTuttiIFile();
    }
    ASSERT_EQ(Admin(db_, "REVOKE CREATE ON SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA public TO " + role_ +
                             "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + role_ +
                             "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role_),
              "");
    ASSERT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  }
  void TearDown() override {
    ChiudiTuttiIFile();
    BTRCALL(B_RESET, nullptr, nullptr, nullptr, nullptr, 255, 0);
    if (made_) Admin("orvtest", "DROP DATABASE IF EXISTS " + db_ + " WITH (FORCE)");
    if (!role_.empty()) Admin("orvtest", "DROP ROLE IF EXISTS " + role_);
    ContabilitaFixture::TearDown();
  }
  static orv::accounting::ParametriChiusura Parametri(bool apertura, double data) {
    orv::accounting::ParametriChiusura p;
    p.contoPatrimoniale = apertura ? kStatoIniziale : kStatoFinale;
    p.contoEconomico = apertura ? 0 : kContoEconomico;
    p.causale.SetCodice(apertura ? "APE" : "CHI");
    EXPECT_EQ(gCommonRecord.GetRecordCausaleContabile(&p.causale), 1);
    p.dataRegistrazione = p.dataDocumento = data;
    return p;
  }
  // The clerk's opening of 2025, which takes back the rows of the closing c.
  orv::accounting::EsitoChiusura AperturaDel2025(const orv::accounting::EsitoChiusura& c) {
    std::atomic<int> running{1};
    orv::accounting::EsitoChiusura a;
    a.status = -1;
    if (ApriTuttiIFile({"", clerk_, "ALFA", "2025"}, 1) != 1) {
      ADD_FAILURE() << Detti();
      return a;
    }
    a = orv::accounting::EseguiApertura(Parametri(true, Data(1, 1, 2025)), running, [](const std::string&) {});
    EXPECT_EQ(a.status, 0) << Detti();
    EXPECT_EQ(a.righe, c.righePatrimoniali);
    return a;
  }
  // Every text shown since the last call.
  std::string Detti() {
    std::string out;
    for (const std::string& t : box_.Texts()) out += t + "|";
    box_.Clear();
    return out;
  }

  std::string tag_, db_, role_, owner_, clerk_;
  bool made_ = false;
};

// The closing rewrites the closing file the owner's start made, in the
// transaction of its movement; the next year's opening reads it back.
// Run twice: a second closing (the first deleted) replaces the rows.
TEST_F(PostazioniImpiegatoTest, AClerksLoginClosesTheYearAndOpensTheNext) {
  std::atomic<int> running{1};
  auto passo = [](const std::string&) {};
  ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2024"}, 1), 1) << Detti();
  orv::accounting::EsitoChiusura prima =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, passo);
  ASSERT_EQ(prima.status, 0) << Detti();
  ASSERT_GT(prima.righePatrimoniali, 0);
  tag_MovCon riga = Righe(prima.movimento).front().MovCon();
  CCommonContabilita cc;
  ASSERT_EQ(cc.DelMovimentoContabile(&riga, Transazione::Propria, MarcaOrigine::Rilascia), 1) << Detti();
  ASSERT_TRUE(Giroconto(kCassa, kRicavi22, 10));
  const orv::accounting::EsitoChiusura e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, passo);
  ASSERT_EQ(e.status, 0) << Detti();
  EXPECT_EQ(e.righePatrimoniali, prima.righePatrimoniali);
  EXPECT_EQ(Detti(), "");
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();

  const orv::accounting::EsitoChiusura a = AperturaDel2025(e);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(Righe(a.movimento).size(), size_t(e.righePatrimoniali));
  // The cash comes back with the balance it closed with.
  double cassa = 0;
  for (const tag_MCO& r : Righe(a.movimento))
    if (r.Conto() == kCassa) cassa += r.DareAvere() == 'D' ? r.ImportoDare() : -r.ImportoAvere();
  EXPECT_NEAR(cassa, 1000 + 10 - 120.50, 0.005);
  EXPECT_EQ(Detti(), "");
  EXPECT_DATA_SOUND();
}

// A year whose closing file an earlier version made empty (no mark) and
// that was never closed: the clerk's opening of the next year says so,
// then the clerk's closing takes the file as any year's and the opening
// reads it back.
TEST_F(PostazioniImpiegatoTest, AClerksLoginClosesAYearWhoseClosingFileAnEarlierVersionMadeEmpty) {
  {
    tag_BTRVFilePrm f{};
    const std::string path = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(owner_, "ALFA/2024"));
    std::memcpy(f.FileName, path.c_str(), path.size() + 1);
    ASSERT_EQ(gBtFile.OpenFile(&f, 0, nullptr, BtSilenzio::Tace), 0);
    tag_MovCon segno;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    ASSERT_EQ(gBtFile.GetEqualRec(&f, &segno, key, 0, nullptr, BtSilenzio::Tace), 0);
    ASSERT_EQ(gBtFile.DeleteRec(&f, nullptr, BtSilenzio::Tace), 0);
    gBtFile.CloseFile(&f, BtSilenzio::Tace);
  }
  std::atomic<int> running{1};
  auto passo = [](const std::string&) {};
  ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2025"}, 1), 1) << Detti();
  EXPECT_EQ(orv::accounting::EseguiApertura(Parametri(true, Data(1, 1, 2025)), running, passo).status, 1);
  EXPECT_EQ(Detti(), "");
  ChiudiTuttiIFile();

  ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2024"}, 1), 1) << Detti();
  const orv::accounting::EsitoChiusura e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, passo);
  ASSERT_EQ(e.status, 0) << Detti();
  ASSERT_GT(e.righePatrimoniali, 0);
  EXPECT_DATA_SOUND();
  ChiudiTuttiIFile();

  EXPECT_EQ(AperturaDel2025(e).status, 0);
  EXPECT_EQ(Detti(), "");
  EXPECT_DATA_SOUND();
}

// What makes tables is refused to the clerk before anything is made: a
// new company (no company folder the company choice would list), a copy
// of data to the server (nothing at the target).
TEST_F(PostazioniImpiegatoTest, TheOwnersWorkIsRefusedToAClerkSayingSoWithNothingLeft) {
  const std::string owner = "spetta a un utente che lavora come proprietario dei dati";
  auto elenco = [this] {
    std::vector<dataroot::Entry> entries;
    EXPECT_EQ(dataroot::List(clerk_, entries), dataroot::Result::Ok);
    std::vector<std::string> nomi;
    for (const auto& e : entries) nomi.push_back(e.name);
    return nomi;
  };
  const std::vector<std::string> prima = elenco();
  ASSERT_FALSE(prima.empty());
  EXPECT_EQ(CreaAziendaEsercizio(clerk_, "BETA", "2024"), 0);
  const std::string detto = Detti();
  EXPECT_NE(detto.find("L'esercizio 2024 dell'azienda BETA non è stato creato:"), std::string::npos) << detto;
  EXPECT_NE(detto.find(owner), std::string::npos) << detto;
  EXPECT_FALSE(dataroot::Exists(dataroot::Join(clerk_, "BETA")));

  std::string error;
  EXPECT_EQ(dataroot::CopyDataRoot(Root(), dataroot::Join(clerk_, "COPIA"), error), dataroot::Result::OwnerOnly);
  EXPECT_NE(win::Cp1252ToUtf8(error).find(owner), std::string::npos) << error;
  EXPECT_FALSE(dataroot::Exists(dataroot::Join(clerk_, "COPIA")));

  EXPECT_EQ(elenco(), prima);

  // A year copied to the server that the owner has not started since has
  // no closing file: the clerk's closing says whose work that is, and
  // stores nothing.
  const std::string chiusura = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(owner_, "ALFA/2024"));
  ASSERT_EQ(dataroot::Remove(chiusura), dataroot::Result::Ok);
  ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2024"}, 1), 1) << Detti();
  std::atomic<int> running{1};
  const orv::accounting::EsitoChiusura e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  EXPECT_NE(e.status, 0);
  const std::string rifiuto = Detti();
  EXPECT_NE(rifiuto.find(owner), std::string::npos) << rifiuto;
  EXPECT_EQ(orv::accounting::MovimentoGiaEseguito(Parametri(false, 0).causale, false), 0);
  EXPECT_FALSE(dataroot::Exists(chiusura));
}

// A login its administrator let only read opens the year and reads it;
// a posting is refused once, in words telling it may only read and what
// to grant, never as the engine's operation and status; nothing is stored.
TEST_F(PostazioniImpiegatoTest, ALoginThatMayOnlyReadIsToldSoWhenItWrites) {
  ASSERT_EQ(Admin(db_, "REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public FROM " + role_), "");
  ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2024"}, 1), 1) << Detti();
  const double cassa = Avere(kCassa, 6);
  std::string rifiuto;
  EXPECT_FALSE(Giroconto(kCosti, kCassa, 10, &rifiuto));
  EXPECT_EQ(rifiuto, " Movimento annullato |");
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{
                "L'utente del server dei dati può soltanto leggere i dati, e l'operazione richiede di scriverli: il "
                "file\nMovimenti di Contabilità\nnon è stato scritto.\nLe modifiche non sono state salvate: "
                "l'amministratore del server deve concedergli lettura e scrittura di tutte le tabelle del database e "
                "l'uso delle sue sequenze (GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public; GRANT "
                "USAGE ON ALL SEQUENCES IN SCHEMA public)."});
  EXPECT_EQ(Avere(kCassa, 6), cassa);
}

// A record file the clerk's opening would make (a data file missing, an
// upgrade from a version whose steps make files) is refused once in the
// owner's words, before any question, and nothing is made.
TEST_F(PostazioniImpiegatoTest, FilesTheClerksOpeningWouldMakeAreRefusedInTheOwnersWords) {
  const std::string anno = dataroot::Join(clerk_, "ALFA/2024");
  const std::string owner = win::Cp1252ToUtf8(dataroot::Describe(dataroot::Result::OwnerOnly, anno));
  DestinoAvvisi si;  // the owner's opening makes what is missing
  si.SetInterlocutore([](const Avviso&) { return true; });
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::string detto;
    const char* manca;
  };
  const std::vector<Caso> casi = {
      {"a data file missing", [] {}, "Il file Movimenti di Magazzino non è stato creato:\n" + owner, "MovMag.Btr"},
      {"an upgrade that makes a file",
       [&] {
         ASSERT_EQ(ApriTuttiIFile({"", owner_, "ALFA", "2024"}, 1, si), 1) << Detti();
         ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, 100), 0);
         ChiudiTuttiIFile();
       },
       "Il database va aggiornato dalla versione 1.00 alla versione ", "Sto_PDC.Btr"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    ASSERT_NO_FATAL_FAILURE(c.prepara());
    ASSERT_EQ(dataroot::Remove(dataroot::Join(dataroot::Join(owner_, "ALFA/2024"), c.manca)), dataroot::Result::Ok);
    std::vector<std::string> detti;
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore([&](const Avviso& a) {
      detti.push_back(win::Cp1252ToUtf8(a.testo));
      return true;
    });
    box_.Clear();
    EXPECT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2024"}, 1, avvisi), 0);
    ChiudiTuttiIFile();
    ASSERT_EQ(detti.size(), 1u) << PrintToString(detti);
    EXPECT_EQ(detti[0].substr(0, c.detto.size()), c.detto);
    EXPECT_NE(detti[0].find(owner), std::string::npos) << detti[0];
    for (const std::string& t : box_.Texts()) EXPECT_EQ(t.find("BtCreate"), std::string::npos) << t;
    EXPECT_FALSE(dataroot::Exists(dataroot::Join(anno, c.manca)));
  }
  // The upgrade left the version as it was.
  ASSERT_EQ(ApriTuttiIFile({"", owner_, "ALFA", "2024"}, 0, si), 1) << Detti();
  int programma = 0, database = 0;
  ASSERT_EQ(gOrvFile.GetDBVersion(&gPB[PB_TAB], &programma, &database), 0);
  EXPECT_EQ(database, 100);
}

}  // namespace
}  // namespace postazioni_impiegato
