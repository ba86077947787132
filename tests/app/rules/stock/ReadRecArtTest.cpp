// The filtered article reader over a real articles file: order by each key,
// by category first, masks, and the LIFO record read with each article.
#include "ReadRecArt.h"
#include "StockFixture.h"

namespace {

// Checks an article reader by walking it to the end and comparing the article numbers it returns,
// in order, with an expected string. The fixture stores four articles; each test fills a
// selection, hands it to the reader and then reads until the end-of-file status.
class ReadRecArtTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // Stored as 3, 1, 2, 4, an order no case expects, so a reader that ignored its key would fail.
    Articolo(3, "zeta", "Caffè", 2);
    Articolo(1, "alfa", "Tè verde", 3);
    Articolo(2, "BETA", "Orzo", 3);
    Articolo(4, "gamma", "Città", 2);
  }
  // Joins the numbers without a separator, which is unambiguous only while they have one digit.
  // The final status is checked too, so a read error can't pass for a short result.
  std::string Walk(CReadRecArt& reader) {
    std::string s;
    RecArt_T a;
    int st;
    while ((st = reader.ReadNextRecArt(&a)) == 0) s += std::to_string(a.Numero());
    EXPECT_EQ(st, B_END_OF_FILE);
    return s;
  }
};

TEST_F(ReadRecArtTest, OrdersAndFilters) {
  struct Case {
    const char* name;
    std::function<void(tag_SelArt&)> set;
    const char* expected;
  };
  // Bytewise, capitals sort before small letters: BETA, alfa, gamma, zeta gives 2143. By category,
  // 2 comes first with gamma and zeta, then 3 with BETA and alfa: 4321.
  const Case cases[] = {
      {"everything by number", [](tag_SelArt&) {}, "1234"},
      {"by code, bytewise", [](tag_SelArt& s) { s.SetOrdinamento(1); }, "2143"},
      {"by description, any case", [](tag_SelArt& s) { s.SetOrdinamento(3); }, "3421"},
      {"by category, then code", [](tag_SelArt& s) { s.SetOrdinamento(1), s.SetPerCategoria(1); }, "4321"},
      {"category 3 to 3", [](tag_SelArt& s) { s.SetDaCategoria(3), s.SetACategoria(3); }, "12"},
      {"category 0 to 0 is no filter", [](tag_SelArt&) {}, "1234"},
      {"numbers 2 to 3", [](tag_SelArt& s) { s.SetDaNumero(2), s.SetANumero(3); }, "23"},
      {"code containing 'ET' in any case", [](tag_SelArt& s) { s.SetDaCodice("*et"); }, "23"},
      {"first and third letter", [](tag_SelArt& s) { s.SetDaCodice("g?m"), s.SetACodice("g?m"); }, "4"},
      {"letters with an empty to mask", [](tag_SelArt& s) { s.SetDaCodice("g?m"); }, ""},
      {"accented description", [](tag_SelArt& s) { s.SetDaDescrizione(win::Utf8ToCp1252("*ITTÀ")); }, ""},
      {"accented description, same case", [](tag_SelArt& s) { s.SetDaDescrizione(win::Utf8ToCp1252("*ittà")); }, "4"},
  };
  // One reader serves all cases, so SetFilter must also restart a walk that has reached its end.
  CReadRecArt reader;
  for (const auto& c : cases) {
    // A new selection for each case keeps one case's limits out of the next.
    tag_SelArt sel;
    c.set(sel);
    reader.SetFilter(&sel);
    EXPECT_EQ(Walk(reader), c.expected) << c.name;
  }
}

TEST_F(ReadRecArtTest, LifoRecordsAreReadAndMissingOnesReadEmpty) {
  tag_LIF lif;
  ASSERT_EQ(gCommonRecord.GetRecordLifo(&lif, 2), 1);
  tag_SelArt sel;
  sel.SetLeggiLifo(1);
  sel.SetDaNumero(1);
  sel.SetANumero(2);
  CReadRecArt reader;
  reader.SetFilter(&sel);
  RecArt_T a;
  ASSERT_EQ(reader.ReadNextRecArt(&a), 0);
  tag_LIF out;
  // Article 1 has no stored LIFO record, as the check at the end confirms, yet the read succeeds
  // and the record carries the article's number.
  EXPECT_EQ(reader.GetRecLifo(&out), 1);
  EXPECT_EQ(out.Articolo(), 1);
  ASSERT_EQ(reader.ReadNextRecArt(&a), 0);
  ASSERT_EQ(reader.ReadNextRecArt(&a), B_END_OF_FILE);
  // After the read that hit the end there is no current article, hence 0.
  EXPECT_EQ(reader.GetRecLifo(&out), 0);
  tag_LIF made;
  EXPECT_EQ(gCommonRecord.CheckRecordLifo(&made, 1), 0);  // nothing written
  EXPECT_EQ(gCommonRecord.CheckRecordLifo(&made, 3), 0);
}

}  // namespace
