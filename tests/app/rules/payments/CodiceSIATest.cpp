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
  static tag_TabSIA Letto() {
    tag_TabSIA r;
    EXPECT_EQ(gCommonRecord.GetRecordCodiceSIA(&r), 1);
    return r;
  }
  static std::string Salvato() { return Letto().CodiceSIA(); }
};

TEST_F(CodiceSIATest, SavedOntoTheCodeAsStoredRefusedWhenChangedMeanwhile) {
  tag_TabSIA questa = Letto();
  ASSERT_TRUE(MemorizzaCodiceSIA(&questa, "A1B2C"));
  EXPECT_EQ(Salvato(), "A1B2C");
  EXPECT_EQ(questa.CodiceSIA(), "A1B2C");
  // Another workstation stores its code after this window read A1B2C.
  tag_TabSIA altra = Letto();
  ASSERT_TRUE(MemorizzaCodiceSIA(&altra, "ZZ999"));
  tag_TabSIA ancora = questa;
  box_.Answer(win::IDOK);
  EXPECT_FALSE(MemorizzaCodiceSIA(&questa, "QQ111"));
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  EXPECT_EQ(Salvato(), "ZZ999");
  box_.Clear();
  // The same code stored by both is no refusal.
  EXPECT_TRUE(MemorizzaCodiceSIA(&ancora, "ZZ999"));
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_DATA_SOUND();
}

}  // namespace
