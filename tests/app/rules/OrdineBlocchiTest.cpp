// The lock order of a save, checked on local files (where a lock is a
// plain read): a transaction taking a shared record of a lower rank after
// one of a higher rank is stopped in the tests; the same records taken in
// order, or taken again, are not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "FixtureRecords.h"
#include "OrdineBlocchi.h"
#include "OrdineBlocchiCasi.h"
#include "RanghiBlocchi.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "RigheDocumento.h"
#include "StockFixture.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace ordine_blocchi {
namespace {

// Each case of the table is a chain of locks joined by &&, and a hook installed in SetUp gathers a
// text for every lock taken out of rank. The small helpers take one kind of record or turn and
// answer true when it was obtained, so the order of the calls in a chain is the lock order being
// tried. The records they ask for are stored beforehand, and the hook has to be taken off again
// before the fixture goes away.
class OrdineBlocchiTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({101, 102});
    // A failed ASSERT leaves only the function it stands in, so SetUp has to look for it before
    // going on.
    if (HasFatalFailure()) return;
    Articolo(1);
    Articolo(2);
    ordine.SetData(gUtil.SecondsFromYMD(2024, 3, 1));
    ordine.SetNumero(7);
    ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&ordine), 1);
    // Installed last, so that the writes above add nothing to violazioni_; the previous hook is
    // kept for TearDown.
    prima_ = SetControlloOrdineBlocchi([this](const std::string& t) { violazioni_.push_back(t); });
  }
  void TearDown() override {
    // The lambda holds this fixture's pointer, so it must not outlive the fixture.
    SetControlloOrdineBlocchi(prima_);
    StockFixture::TearDown();
  }

  int Contatore(const char* codice) {
    tag_TabNum n;
    return LeggiContatoreTabelle(n.bytes, tag_TabNum::kSize, codice, "Test", "Test") == 0;
  }
  int Ordine() { return BloccaOrdini(PB_OCL, {{ordine.Data(), ordine.Numero()}}); }
  int NuovoMovimento(int32_t articolo) {
    tag_MMA m = Mov(articolo, "CAR", 1);
    // The number follows the article: article 1 asks for movement 101, article 2 for 102.
    m.SetNumero(100 + articolo);
    m.SetRiga(1);
    return gBtFile.InsertNewNumberRec(&gPB[PB_MMA], &m, "Test") == 0;
  }
  int Conto(int32_t numero) {
    tag_RecAna a;
    orv::RecordKey k;
    k.I32(numero);
    return gBtFile.GetEqualLockRec(&gPB[PB_PDC], &a, nullptr, k.b, 0, "Test", BtSilenzio::TaceMancante) == 0;
  }

  tag_OCL ordine;
  DestinoAvvisi avvisi_;  // the locks here read nothing that fails
  std::vector<std::string> violazioni_;
  std::function<void(const std::string&)> prima_;
};

TEST_F(OrdineBlocchiTest, ALowerRankAfterAHigherOneIsStopped) {
  // The && stops at the first lock that is not obtained, so a broken chain comes out false instead
  // of passing with too few locks tried.
  const std::vector<ordine_test::Caso> casi = {
      {"counter, order, articles, movement, accounts' turn",
       [&] {
         // The articles are listed as 2, 1 on purpose: their order within one call must not count
         // as a violation.
         return Contatore("NBDV") && Ordine() && BloccaArticoli(avvisi_, {2, 1}) && NuovoMovimento(1) &&
                gBtFile.TurnoFile(&gPB[PB_PDC], "Test") == 0 && Conto(101);
       },
       0},
      {"the due dates' turn, then a counter and an article",
       [&] {
         return gBtFile.TurnoFile(&gPB[PB_SCL], "Test") == 0 && Contatore("NFDV") && BloccaArticoli(avvisi_, {1});
       },
       0},
      {"the due dates' turn after an article",
       [&] { return BloccaArticoli(avvisi_, {1}) && gBtFile.TurnoFile(&gPB[PB_SCL], "Test") == 0; }, 1},
      {"an article locked again after its movement",
       [&] { return BloccaArticoli(avvisi_, {1}) && NuovoMovimento(1) && BloccaArticoli(avvisi_, {1}); }, 0},
      {"any account under the accounts' turn",
       [&] {
         tag_MCO m;
         m.SetNumero(500);
         m.SetRiga(1);
         // Account 102 is locked after a new number in PB_MCO and still counts as in order,
         // because the accounts' turn was taken first.
         return gBtFile.TurnoFile(&gPB[PB_PDC], "Test") == 0 && Conto(101) &&
                gBtFile.InsertNewNumberRec(&gPB[PB_MCO], &m, "Test") == 0 && Conto(102);
       },
       0},
      {"a movement's new number under the accounts' turn",
       [&] { return gBtFile.TurnoFile(&gPB[PB_PDC], "Test") == 0 && NuovoMovimento(2); }, 1},
      {"a counter after an article", [&] { return BloccaArticoli(avvisi_, {1}) && Contatore("NBDV"); }, 1},
      {"an order after an article", [&] { return BloccaArticoli(avvisi_, {1}) && Ordine(); }, 1},
      {"an article after a movement's new number", [&] { return NuovoMovimento(1) && BloccaArticoli(avvisi_, {1}); },
       1},
      {"an order rewritten after an article",
       [&] {
         tag_OCL o;
         return BloccaArticoli(avvisi_, {1}) &&
                gCommonRecord.GetRecordOrdineCliente(&o, ordine.Data(), ordine.Numero()) &&
                gCommonRecord.UpdateRecordOrdineCliente(&o);
       },
       1},
  };
  ASSERT_NO_FATAL_FAILURE(ordine_test::ProvaCasi(casi, violazioni_));
  // The message names both records by their files.
  violazioni_.clear();
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // The chain is true even though its order is wrong: the hook only records the violation, and the
  // counter is still read.
  ASSERT_TRUE(BloccaArticoli(avvisi_, {1}) && Contatore("NFDV"));
  gBtFile.AbortTran();
  // An ASSERT, because the lines below index the first element.
  ASSERT_EQ(violazioni_.size(), 1u);
  // The brackets hold the record's key in hex: the counter NFDV as its four characters, N being
  // 4e, and below it article 1 as a 32-bit number with the low byte first.
  EXPECT_NE(violazioni_[0].find("Orv_Tab.Btr [4e464456] (rango 2) preso dopo"), std::string::npos) << violazioni_[0];
  EXPECT_NE(violazioni_[0].find("Ana_Mag.Btr [01000000] (rango 4)"), std::string::npos) << violazioni_[0];
  // Outside a transaction nothing is held.
  violazioni_.clear();
  EXPECT_TRUE(BloccaArticoli(avvisi_, {1}) && Contatore("NFDV"));
  EXPECT_TRUE(violazioni_.empty());
}

}  // namespace
}  // namespace ordine_blocchi
