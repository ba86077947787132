// The reads that the lists and edits ask of the rules, on real files: the
// first free number under a key prefix, the rows of one stock movement and
// the lines of one document, each stopping at the next key's records.
#include <gtest/gtest.h>

#include <vector>

#include "DataFixture.h"
#include "LetturaArchivi.h"
#include "LetturaDocumenti.h"
#include "LetturaMagazzino.h"

namespace {

// Each test stores a few records through the helpers, including neighbours with adjacent keys,
// then calls one read function and checks that the neighbours stay out of its result. The builders
// set only the fields that tell the records apart.
class LetturaArchiviTest : public DataFixture {
 protected:
  template <typename R>
  static void Ins(int pb, R r) {
    // ASSERT_EQ needs a function returning void, and a failure here leaves only this helper: the
    // test goes on without the record.
    ASSERT_EQ(gBtFile.InsertRec(&gPB[pb], r.bytes, "test"), 0);
  }
  static tag_FIL Filiale(int32_t anagrafica, int32_t numero) {
    tag_FIL f;
    f.SetNumeroAnagrafica(anagrafica);
    f.SetNumeroFiliale(numero);
    return f;
  }
  static tag_MMA Riga(int32_t numero, int16_t riga) {
    tag_MMA m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    return m;
  }
  static tag_DFV RigaFattura(double data, int32_t numero, int16_t riga) {
    tag_DFV r;
    r.SetData(data);
    r.SetNumero(numero);
    r.SetRiga(riga);
    return r;
  }
};

TEST_F(LetturaArchiviTest, FirstFreeNumberCountsOnlyTheKeysUnderThePrefix) {
  for (int n : {1, 2, 4}) Ins(PB_FIL, Filiale(5, n));
  Ins(PB_FIL, Filiale(6, 3));
  Ins(PB_FIL, Filiale(4, 1));
  struct Caso {
    int32_t anagrafica, da, atteso;
  };
  // A start below 1 counts as 1, so 0 and -7 both give 3, the gap between 2 and 4 that 6/3 must
  // not fill. From 4, which is taken, the answer is 5; 7 has no records and gives 1.
  for (const Caso& c :
       {Caso{5, 0, 3}, Caso{5, -7, 3}, Caso{5, 3, 3}, Caso{5, 4, 5}, Caso{6, 1, 1}, Caso{6, 3, 4}, Caso{7, 1, 1}}) {
    // -1 is no valid answer, so a call that leaves the output unwritten fails the check.
    int32_t n = -1;
    EXPECT_EQ(PrimoNumeroLibero(PB_FIL, &c.anagrafica, 4, c.da, &n), 0);
    EXPECT_EQ(n, c.atteso) << "anagrafica " << c.anagrafica << " da " << c.da;
  }
}

TEST_F(LetturaArchiviTest, RowsOfAMovementStopAtTheNextNumber) {
  for (int16_t r : {1, 2, 3}) Ins(PB_MMA, Riga(7, r));
  Ins(PB_MMA, Riga(8, 1));
  Ins(PB_MMA, Riga(6, 1));
  EXPECT_EQ(ContaRigheMovimento(7), 3);
  EXPECT_EQ(ContaRigheMovimento(8), 1);
  // 9 lies past the last stored number and 5 before the first; both must count 0, not the rows of
  // a neighbour.
  EXPECT_EQ(ContaRigheMovimento(9), 0);
  EXPECT_EQ(ContaRigheMovimento(5), 0);
}

TEST_F(LetturaArchiviTest, LinesOfADocumentFromLineOneOrFromLineZero) {
  // Dates are in seconds, so the second one is a day later.
  const double d = 1710000000, altra = d + 86400;
  for (int16_t r : {0, 1, 2}) Ins(PB_DFV, RigaFattura(d, 10, r));
  Ins(PB_DFV, RigaFattura(d, 11, 1));
  Ins(PB_DFV, RigaFattura(altra, 10, 1));
  auto righe = [&](double data, int32_t numero, DallaRiga da) {
    std::vector<tag_DFV> out;
    // EXPECT rather than ASSERT, because the lambda returns a value.
    EXPECT_EQ(LeggiRigheDocumento(PB_DFV, data, numero, &out, "", BtSilenzio::Tace, da), 0);
    std::vector<int> n;
    for (const tag_DFV& r : out) n.push_back(r.Riga());
    return n;
  };
  EXPECT_EQ(righe(d, 10, DallaRiga::Uno), (std::vector<int>{1, 2}));
  EXPECT_EQ(righe(d, 10, DallaRiga::Zero), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(righe(d, 11, DallaRiga::Uno), (std::vector<int>{1}));
  EXPECT_EQ(righe(altra, 10, DallaRiga::Uno), (std::vector<int>{1}));
  // A document with no lines is a successful read, status 0, with an empty list.
  EXPECT_EQ(righe(altra, 11, DallaRiga::Uno), (std::vector<int>{}));
}

}  // namespace
