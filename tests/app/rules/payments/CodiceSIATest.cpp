// The firm's SIA code saved from the bank-receipt print: only the code,
// onto the record as stored; a code another workstation stored since the
// window read it refuses the save with the record layer's text.
#include <gtest/gtest.h>

#include "CodiceSIA.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"

namespace {

class CodiceSIATest : public DataFixture {
 protected:
  static std::string Salvato() {
    tag_TabSIA r;
    EXPECT_EQ(gCommonRecord.GetRecordCodiceSIA(&r), 1);
    return r.CodiceSIA();
  }
};

TEST_F(CodiceSIATest, SavedOntoTheCodeAsStoredRefusedWhenChangedMeanwhile) {
  ASSERT_TRUE(MemorizzaCodiceSIA(Salvato(), "A1B2C"));
  EXPECT_EQ(Salvato(), "A1B2C");
  // Another workstation stores its code after this window read A1B2C.
  ASSERT_TRUE(MemorizzaCodiceSIA("A1B2C", "ZZ999"));
  box_.Answer(win::IDOK);
  EXPECT_FALSE(MemorizzaCodiceSIA("A1B2C", "QQ111"));
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  EXPECT_EQ(Salvato(), "ZZ999");
  box_.Clear();
  // The same code stored by both is no refusal.
  EXPECT_TRUE(MemorizzaCodiceSIA("A1B2C", "ZZ999"));
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_DATA_SOUND();
}

}  // namespace
