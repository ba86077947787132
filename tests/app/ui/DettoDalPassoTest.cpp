// One box per refusal: a step's generic "not saved" comes only when the
// step said nothing and no commit of it had an outcome not known (the
// engine has spoken then, once: a server's silence said by the first step
// that meets it is not said again by the next one within seconds).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BtrTesting.h"
#include "Btrieve.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "MessaggiStandard.h"
#include "ZEFBtFile.h"

namespace {

class DettoDalPassoTest : public DataFixture {};

TEST_F(DettoDalPassoTest, AnOutcomeNotKnownIsNeverSaidNotSaved) {
  if (OnServer()) GTEST_SKIP() << "the server's silence is simulated on local files";
  const std::string nonSalvato = "Il conto di Citt\xC3\xA0 non \xC3\xA8 stato memorizzato.";
  // A write outside a transaction that the server leaves unanswered: whether
  // it landed is not known.
  auto passo = [&](int32_t numero) {
    unsigned char rec[1024] = {};
    std::memcpy(rec, &numero, 4);
    gPB[PB_PDC].DataLen = 1024;
    const DettoDalPasso p;
    btr::FailWriteAt(1, B_SERVER_UNREACHABLE);
    EXPECT_EQ(gBtFile.InsertRec(&gPB[PB_PDC], rec, "test"), B_SERVER_UNREACHABLE);
    btr::CountWrites();
    p.SeNonDetto(win::Utf8ToCp1252(nonSalvato));
    return std::pair{p.HaDetto(), p.EsitoIncerto()};
  };
  box_.Clear();
  EXPECT_EQ(passo(900001), std::pair(true, true));
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_EQ(box_.Texts()[0].rfind("Il server dei dati non risponde: l'operazione sul file\n", 0), 0u)
      << box_.Texts()[0];
  // The next step within seconds: the engine is silent, the step too.
  box_.Clear();
  EXPECT_EQ(passo(900002), std::pair(false, true));
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{});
  // A step whose failure is known, and said by nobody: said once.
  box_.Clear();
  {
    const DettoDalPasso p;
    EXPECT_FALSE(p.EsitoIncerto());
    p.SeNonDetto(win::Utf8ToCp1252(nonSalvato));
  }
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{nonSalvato});
}

}  // namespace
