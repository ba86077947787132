// Two workstations saving at the same moment on the server data root: two
// processes post invoices and stock movements at once; every save goes
// through with a number of its own, and every total equals its rows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "ContabilitaFixture.h"
#include "DataRoot.h"
#include "MagKey.h"
#include "PgTestServer.h"
#include "PostazioniServer.h"
#include "StockFixture.h"

using namespace contabilita_test;
using postazioni_test::SulServer;
using ::testing::PrintToString;

namespace {

constexpr int kPostazioni = 2;
constexpr int kSalvataggi = 25;

// Each of kPostazioni processes saves kSalvataggi times: 0, or the first
// failed save (1-based); see TuttiInsieme.
template <typename Salva>
std::vector<int> TuttiInsieme(const DataSource& source, win::ScopedScriptedMessageBox& box, Salva salva) {
  return postazioni_test::TuttiInsieme(source, box, kPostazioni, [&](int p) {
    for (int i = 1; i <= kSalvataggi; ++i)
      if (!salva(p, i)) return i;
    return 0;
  });
}

class PostazioniContabilitaTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    server_ = SulServer(Root(), anno_, why);
    if (server_.empty()) PGTEST_SKIP(why);
  }
  CMovConArray Fattura(double data, int32_t numero) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    t.SetDataFattura(data);
    t.SetNumeroFattura(numero);
    CCParArray linee = {Linea(kRicavi22, "22", 22, 1000, 220), Linea(kRicavi10, "10", 10, 500, 50), tag_CPar()};
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali);
    return righe;
  }
  std::string server_;
};

TEST_F(PostazioniContabilitaTest, TwoWorkstationsPostingInvoicesAtOnceEachGetNumberAndReference) {
  const double marzo = Data(15, 3, 2024);
  const size_t righePerFattura = Fattura(marzo, 1).size();
  ASSERT_GT(righePerFattura, 2u);
  const std::vector<int> esiti = TuttiInsieme({"", server_, "ALFA", anno_}, box_, [&](int p, int i) {
    CMovConArray righe = Fattura(marzo, p * 1000 + i);
    return cc.PutMovimentoContabile(righe, REG_VENDITE, RIF_NUOVO_SILENZIO, 0, 0) == 1;
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0));

  // Numbers 1..50, each with all its rows; one sales-register reference each.
  std::set<int16_t> riferimenti;
  std::set<int32_t> fatture;
  for (int32_t n = 1; n <= kPostazioni * kSalvataggi; ++n) {
    const auto righe = Righe(n);
    ASSERT_EQ(righe.size(), righePerFattura) << "movimento " << n;
    riferimenti.insert(righe.front().Riferimento());
    fatture.insert(righe.front().NumeroFattura());
  }
  EXPECT_TRUE(Righe(kPostazioni * kSalvataggi + 1).empty());
  EXPECT_EQ(riferimenti.size(), size_t(kPostazioni * kSalvataggi));
  EXPECT_EQ(*riferimenti.rbegin(), kPostazioni * kSalvataggi);
  EXPECT_EQ(fatture.size(), size_t(kPostazioni * kSalvataggi));
  // Every total took every invoice.
  EXPECT_EQ(Leggi(kCliente).NumeroDocumenti(), kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Dare(kCliente, 3), 1770.0 * kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Avere(kMastroRicavi, 3), 1500.0 * kPostazioni * kSalvataggi);
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 3), 270.0 * kPostazioni * kSalvataggi);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Another workstation changes an account this one has read inside its
// transaction: the collision is said once, in plain words, whether the
// write reports it or only the end of the transaction finds it.
TEST_F(PostazioniContabilitaTest, ACollisionFoundInsideOrAtTheEndIsSaidOnce) {
  const std::string cambiato = win::Cp1252ToUtf8(win::Format(
      "Il record del file\n%s\nè stato modificato da un'altra postazione dopo la lettura: la modifica non è "
      "stata salvata.\nRileggere i dati e ripetere l'operazione."_cp,
      "Anagrafica Piano dei Conti"));
  const std::string concorrente =
      "Un'altra postazione stava salvando nello stesso momento: il salvataggio è stato annullato.\nSalvare di nuovo.";
  const DataSource source{"", server_, "ALFA", anno_};
  for (int silenzioso : {0, 1}) {
    SCOPED_TRACE(silenzioso);
    box_.Clear();
    ASSERT_EQ(gBtFile.InitTran(), 1);
    tag_RecAna mio;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&mio, 0, kCliente), 1);
    const pid_t pid = fork();
    if (pid == 0) {
      if (ApriTuttiIFile(source, 0) != 1) _exit(1);
      tag_RecAna suo;
      if (gCommonRecord.GetRecordAnagrafica(&suo, 0, kCliente) != 1) _exit(2);
      suo.SetCitta("Forlì"_cp);
      _exit(gBtFile.UpdateRec(&gPB[PB_PDC], &suo, "PDC", 1) == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    mio.SetCitta("Città"_cp);
    EXPECT_EQ(gBtFile.UpdateRec(&gPB[PB_PDC], &mio, "PDC", silenzioso), B_CONFLICT);
    EXPECT_EQ(gBtFile.EndTran(), 0);
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{silenzioso ? concorrente : cambiato});
    EXPECT_EQ(win::Cp1252ToUtf8(Leggi(kCliente).Citta()), "Forlì");
  }
  box_.Clear();
}

class PostazioniMagazzinoTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    if (HasFatalFailure()) return;
    Articolo(1);
    Articolo(2);
    std::string why;
    server_ = SulServer(Root(), "2024", why);
    if (server_.empty()) PGTEST_SKIP(why);
  }
  std::string server_;
};

TEST_F(PostazioniMagazzinoTest, TwoWorkstationsWritingStockMovementsAtOnceEachGetNumber) {
  const std::vector<int> esiti = TuttiInsieme({"", server_, "ALFA", "2024"}, box_, [&](int p, int i) {
    tag_MMA m = Mov(1 + (i % 2), "CAR", 1 + p, 2.5);
    CTransazione tran;
    if (!tran.Inizia()) return false;
    return tran.Chiudi(mag.InsMMA(&m, 1) == 1);
  });
  EXPECT_EQ(esiti, std::vector<int>(kPostazioni, 0));

  std::set<int32_t> numeri;
  MagKey key;
  tag_MMA m;
  double quantita = 0;
  for (int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MMA], &m, key.b, 0, nullptr, 1); st == 0;
       st = gBtFile.GetGreaterRec(&gPB[PB_MMA], &m, key.b, 0, nullptr, 1)) {
    EXPECT_EQ(m.Riga(), 1);
    numeri.insert(m.Numero());
    quantita += m.Quantita();
  }
  EXPECT_EQ(numeri.size(), size_t(kPostazioni * kSalvataggi));
  EXPECT_EQ(*numeri.rbegin(), kPostazioni * kSalvataggi);
  // Loads of 1 and 2 pieces, 25 each: 75 pieces on the two articles.
  EXPECT_DOUBLE_EQ(quantita, 75.0);
  EXPECT_DOUBLE_EQ(Leggi(1).Qta().Carichi() + Leggi(2).Qta().Carichi(), 75.0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
