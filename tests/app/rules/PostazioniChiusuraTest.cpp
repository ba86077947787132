// The year-end closing on the server data root while two clerks keep saving
// entries, round after round: the closing counts every entry numbered
// before its movement, so each account's rows up to the closing add up to
// zero, and an entry that waited for it is refused naming the closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <thread>

#include "ChiusureContabili.h"
#include "ContabilitaFixture.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "PostazioniServer.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

namespace postazioni_chiusura {
namespace {

using namespace contabilita_test;
using ::testing::PrintToString;

constexpr int32_t kMastroChiusura = 900, kStatoFinale = 901, kContoEconomico = 902;
constexpr int kGiri = 4;

using postazioni_test::Aspetta;
using postazioni_test::Esiste;
using postazioni_test::Segna;

class PostazioniChiusuraTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(PianoDiChiusura(kMastroChiusura, "Chiusura Città"));
    tag_CCO c;
    c.SetCodice("CHI");
    c.SetDescrizione(win::Utf8ToCp1252("Chiusura conti €"));
    c.SetGiornaleContabile(1);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
    par_.contoPatrimoniale = kStatoFinale;
    par_.contoEconomico = kContoEconomico;
    par_.causale = c;
    par_.dataRegistrazione = par_.dataDocumento = Data(31, 12, 2024);
    std::string why;
    server_ = postazioni_test::SulServer(Root(), anno_, why);
    if (server_.empty()) PGTEST_SKIP(why);
  }
  // An entry from the cash to the costs; the texts of a refusal in rifiuto.
  static bool Giroconto(double importo, std::string* rifiuto = nullptr) {
    return ContabilitaFixture::Giroconto(kCosti, kCassa, importo, rifiuto);
  }
  // The refusal, and (own transaction) the notice that nothing was stored.
  static std::string Rifiuto(int32_t chiusura, bool annullato = true) {
    return "L'esercizio 2024 è chiuso: la chiusura contabile è il movimento n. " + std::to_string(chiusura) +
           " del 31/12/2024.\nNessun movimento dell'esercizio può essere registrato o cancellato dopo la "
           "chiusura:\nper farlo cancellare prima quel movimento.|" +
           (annullato ? " Movimento annullato |" : "");
  }
  // Each account's rows in the movements numbered up to ultimo, as balances.
  static std::map<int32_t, double> Saldi(int32_t ultimo) {
    std::map<int32_t, double> out;
    orv::RecordKey k;
    k.I32(INT32_MIN);
    tag_MCO m;
    for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k.b, 0, nullptr, BtSilenzio::Tace);
         st == 0 && m.Numero() <= ultimo;
         st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 0, nullptr, BtSilenzio::Tace))
      out[m.Conto()] += m.DareAvere() == 'D' ? m.ImportoDare() : -m.ImportoAvere();
    return out;
  }

  orv::accounting::ParametriChiusura par_;
};

// Each round: the closing starts once both clerks have saved an entry, and
// they keep saving until it has ended. An entry that waited for the closing
// meets the year closed and is refused naming the closing: the closing
// counts every entry numbered before it, and none comes after it. Deleting
// the closing opens the year again for the next round.
TEST_F(PostazioniChiusuraTest, TheClosingCountsEveryEntryBeforeItAndRefusesThoseAfter) {
  for (int giro = 1; giro <= kGiri; ++giro) {
    SCOPED_TRACE(giro);
    const postazioni_test::Segni cartella("chiusura_" + std::to_string(giro));
    const std::string segni = cartella.Prefisso();
    const std::vector<int> esiti = postazioni_test::TuttiInsieme(Source(), box_, 3, [&](int p) -> int {
      if (p == 0) {
        if (!Aspetta(segni + "1") || !Aspetta(segni + "2")) return 10;
        std::atomic<int> running{1};
        const orv::accounting::EsitoChiusura e =
            orv::accounting::EseguiChiusura(par_, running, [](const std::string&) {});
        Segna(segni + "numero", std::to_string(e.movimento));
        Segna(segni + "chiusa");
        return e.status == 0 && !e.interrotta ? 0 : 20;
      }
      for (int n = 1; n <= 5000; ++n) {
        const bool dopo = Esiste(segni + "chiusa");
        std::string rifiuto;
        if (!Giroconto(10 * p + n % 7, &rifiuto)) {
          if (n == 1 || !Aspetta(segni + "chiusa")) return 30;
          int32_t chiusura = 0;
          std::ifstream(segni + "numero") >> chiusura;
          return rifiuto == Rifiuto(chiusura) ? 0 : 50;
        }
        if (dopo) return 60;  // saved after the closing had ended
        if (n == 1) Segna(segni + std::to_string(p));
      }
      return 40;
    });
    EXPECT_EQ(esiti, std::vector<int>(3, 0));
    std::ifstream in(segni + "numero");
    int32_t chiusura = 0;
    in >> chiusura;
    ASSERT_GT(chiusura, 0);
    for (const auto& [conto, saldo] : Saldi(chiusura)) {
      if (conto == kStatoFinale || conto == kContoEconomico) continue;
      EXPECT_LT(std::fabs(saldo), 0.005) << "conto " << conto << ": saldo " << saldo << " dopo la chiusura "
                                         << chiusura;
    }
    EXPECT_DATA_SOUND();
    // The year closed: a posting here is refused too, and so is a second
    // closing; deleting the closing opens the year again.
    std::string rifiuto;
    EXPECT_FALSE(Giroconto(1, &rifiuto));
    EXPECT_EQ(rifiuto, Rifiuto(chiusura));
    std::atomic<int> running{1};
    const orv::accounting::EsitoChiusura seconda =
        orv::accounting::EseguiChiusura(par_, running, [](const std::string&) {});
    EXPECT_NE(seconda.status, 0);
    ASSERT_EQ(seconda.avvisi.size(), 1u);
    EXPECT_EQ(win::Cp1252ToUtf8(seconda.avvisi[0].testo) + "|", Rifiuto(chiusura, false));
    CCommonContabilita c;
    tag_MovCon r;
    r.SetNumero(chiusura);
    ASSERT_EQ(c.DelMovimentoContabile(&r, Transazione::Propria, MarcaOrigine::Rilascia), 1);
    for (const char* s : {"1", "2", "numero", "chiusa"}) std::remove((segni + s).c_str());
  }
  // The entries saved before the last round's closing and after its
  // deletion closed too: every balance at zero for the checker.
  std::atomic<int> running{1};
  EXPECT_EQ(orv::accounting::EseguiChiusura(par_, running, [](const std::string&) {}).status, 0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace postazioni_chiusura
