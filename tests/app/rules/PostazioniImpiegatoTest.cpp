// A clerk's login on a server data root with exactly the grants the README
// gives it (the use of the schema, the reading and writing of the tables
// and their sequences, no right to make a table): in processes of its own
// it runs the year-end closing and the next year's opening on data the
// owner only copied there, and the work that makes tables (a new company,
// a copy of data to the server) is refused in words saying it is the
// owner's, with nothing left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>

#include "ChiusureContabili.h"
#include "CommonTmpFile.h"
#include "ContabilitaFixture.h"
#include "DataFiles.h"
#include "PgTestServer.h"
#include "PostazioniServer.h"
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

    // The data copied to a database of its own as the README says
    // (--copia-dati); then the clerk's role gets exactly its grants.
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
    std::string error, avviso;
    ASSERT_EQ(CopiaCartellaDati(Root(), owner_, error, avviso), dataroot::Result::Ok) << error;
    EXPECT_EQ(avviso, "");
    ASSERT_EQ(
        Admin(db_, "REVOKE CREATE ON SCHEMA public FROM PUBLIC; GRANT USAGE ON SCHEMA public TO " + role_ +
                       "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + role_ +
                       "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO " + role_ +
                       "; ALTER DEFAULT PRIVILEGES FOR ROLE orv IN SCHEMA public GRANT SELECT, INSERT, UPDATE, "
                       "DELETE ON TABLES TO " +
                       role_ + "; ALTER DEFAULT PRIVILEGES FOR ROLE orv IN SCHEMA public GRANT USAGE ON SEQUENCES TO " +
                       role_),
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
  // Runs lavora in a process of its own logged in as the clerk, on anno:
  // its exit status (0 done; 100 not opened, 200 a box shown).
  int Impiegato(const std::string& anno, const std::function<int()>& lavora) {
    ChiudiTuttiIFile();
    const std::vector<int> esiti =
        postazioni_test::TuttiInsieme(DataSource{"", clerk_, "ALFA", anno}, box_, 1, [&](int) { return lavora(); });
    return esiti.size() == 1 ? esiti[0] : -1;
  }
  // In the clerk's process: the closing of 2024 (0 stored), or its words
  // when they are not atteso.
  static int Chiusura(const std::string& atteso = "") {
    std::atomic<int> running{1};
    const orv::accounting::EsitoChiusura e =
        orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
    return Esito(e, false, atteso);
  }
  // In the clerk's process on 2025: the opening (0 stored, its cash the
  // balance cassa), or its words when they are not atteso.
  static int Apertura(double cassa, const std::string& atteso = "") {
    int32_t prima = 0;
    CCommonContabilita cc;
    if (!cc.GetLastKeyMovCon(&prima, nullptr)) return 30;
    std::atomic<int> running{1};
    const orv::accounting::EsitoChiusura a =
        orv::accounting::EseguiApertura(Parametri(true, Data(1, 1, 2025)), running, [](const std::string&) {});
    if (const int esito = Esito(a, true, atteso); esito != 0) return esito;
    int32_t dopo = 0;
    if (!cc.GetLastKeyMovCon(&dopo, nullptr)) return 31;
    if (!atteso.empty()) return dopo == prima ? 0 : 32;  // refused: nothing stored
    double saldo = 0;
    for (const tag_MCO& r : Righe(a.movimento))
      if (r.Conto() == kCassa) saldo += r.DareAvere() == 'D' ? r.ImportoDare() : -r.ImportoAvere();
    if (std::fabs(saldo - cassa) < 0.005) return 0;
    std::fprintf(stderr, "opened cash %.2f, expected %.2f\n", saldo, cassa);
    return 33;
  }
  static int Esito(const orv::accounting::EsitoChiusura& e, bool apertura, const std::string& atteso) {
    const std::string detto = win::Cp1252ToUtf8(orv::accounting::TestoEsito(e, apertura));
    if (atteso.empty() ? e.status == 0 : detto == atteso) return 0;
    std::fprintf(stderr, "status %d: %s\n", e.status, detto.c_str());
    return apertura ? 21 : 20;
  }
  // The data checker on each year, read with the clerk's login.
  void AnniSani() {
    for (const char* anno : {"2024", "2025"}) {
      SCOPED_TRACE(anno);
      ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", anno}, 1), 1) << Detti();
      EXPECT_DATA_SOUND();
      ChiudiTuttiIFile();
    }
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

const char* const kNonChiuso = "L'esercizio 2024 non è chiuso: il suo ultimo movimento non è una chiusura contabile.\n"
                               "Eseguire la chiusura contabile dell'esercizio 2024, poi ripetere l'apertura.\n"
                               "Nessun movimento è stato memorizzato.";

// On a year the owner only copied to the server: the clerk closes it,
// deletes the closing and posts more; the opening of the next year then
// finds no closing and says so, storing nothing. Closed again, the opening
// brings the cash as it stands now.
TEST_F(PostazioniImpiegatoTest, AClerksLoginClosesAYearCopiedToTheServerAndOpensTheNext) {
  EXPECT_EQ(Impiegato("2024",
                      [] {
                        if (const int esito = Chiusura(); esito != 0) return esito;
                        tag_MCO ultima;
                        int32_t chiusura = 0;
                        if (ChiusuraDellAnno(&gPB[PB_MCO], &ultima, &chiusura) != 0 || chiusura == 0) return 40;
                        tag_MovCon riga = ultima.MovCon();
                        CCommonContabilita cc;
                        if (!cc.DelMovimentoContabile(&riga, Transazione::Propria, MarcaOrigine::Rilascia)) return 41;
                        return Giroconto(kCassa, kRicavi22, 10) ? 0 : 42;
                      }),
            0);
  EXPECT_EQ(Impiegato("2025", [] { return Apertura(0, kNonChiuso); }), 0);
  EXPECT_EQ(Impiegato("2024", [] { return Chiusura(); }), 0);
  EXPECT_EQ(Impiegato("2025", [] { return Apertura(1000 + 10 - 120.50); }), 0);
  AnniSani();
}

// A year without its closing file, as an earlier version left a year it
// copied there or made: the clerk's closing says whose step makes it and
// stores nothing; the owner opens the company (another year) once, as
// the words say, and the clerk closes the year and opens the next.
TEST_F(PostazioniImpiegatoTest, AClerksLoginClosesAYearAnEarlierVersionLeftWithoutItsClosingFile) {
  const std::string chiusura = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(owner_, "ALFA/2024"));
  dataroot::Remove(chiusura);
  ASSERT_FALSE(dataroot::Exists(chiusura));
  EXPECT_EQ(Impiegato("2024",
                      [] {
                        return Chiusura(
                            "Sul server dei dati manca il file delle chiusure contabili dell'esercizio 2024: crearlo "
                            "spetta a un utente che lavora come proprietario dei dati, e lo fa aprendo la ditta "
                            "ALFA.\nFar aprire la ditta una volta da un utente che lavora come proprietario dei dati, "
                            "poi ripetere la chiusura.\nNessun movimento è stato memorizzato.");
                      }),
            0);
  EXPECT_FALSE(dataroot::Exists(chiusura));
  ASSERT_EQ(ApriTuttiIFile({"", owner_, "ALFA", "2025"}, 1), 1) << Detti();
  ChiudiTuttiIFile();
  EXPECT_EQ(Impiegato("2024", [] { return Chiusura(); }), 0);
  EXPECT_EQ(Impiegato("2025", [] { return Apertura(1000 - 120.50); }), 0);
  AnniSani();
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

  // A year on the server without its closing file: the clerk's closing
  // says whose work that is, in words of its own, and stores nothing.
  const std::string chiusura = CCommonTmpFile::PathChiusuraContabile(dataroot::Join(owner_, "ALFA/2024"));
  ASSERT_EQ(dataroot::Remove(chiusura), dataroot::Result::Ok);
  ASSERT_EQ(ApriTuttiIFile({"", clerk_, "ALFA", "2024"}, 1), 1) << Detti();
  std::atomic<int> running{1};
  const orv::accounting::EsitoChiusura e =
      orv::accounting::EseguiChiusura(Parametri(false, Data(31, 12, 2024)), running, [](const std::string&) {});
  EXPECT_NE(e.status, 0);
  EXPECT_EQ(Detti(), "");
  const std::string rifiuto = win::Cp1252ToUtf8(orv::accounting::TestoEsito(e, false));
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
