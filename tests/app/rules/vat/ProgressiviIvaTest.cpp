// VAT progressives: the deductible VAT of a month summed over the records
// of one kind (the ordinary block, which holds the deductible parts of the
// 50 % and 60 % rows; those blocks hold the non-deductible parts and don't
// count), and the VAT credit record created on first reading and rewritten.
#include <gtest/gtest.h>

#include <cmath>

#include "ContabilitaFixture.h"

using namespace contabilita_test;

namespace {

class ProgressiviIvaTest : public ContabilitaFixture {
 protected:
  void Progressivo(int16_t tipo, int16_t esenzione, double aliquota, int mese, double pieno, double meta,
                   double quaranta) {
    tag_PIV p;
    p.SetTipoIVA(tipo);
    p.SetEsenzione(esenzione);
    p.SetAliquota(aliquota);
    for (int i = 0; i < 12; ++i) {
      // Every other month holds other amounts that must not be counted.
      p.SetIva(i, 1000.0 + i);
      p.SetImponibile(i, 77.0);
    }
    p.SetIva(mese, pieno);
    p.SetIva50(mese, meta);
    p.SetImponibile50(mese, 500.0);
    p.SetIva60(mese, quaranta);
    p.SetImponibile60(mese, 500.0);
    ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PIV], &p, "test"), 0);
  }
};

TEST_F(ProgressiviIvaTest, MonthSumOfOneKindWithPartlyDeductibleParts) {
  Progressivo(0, 0, 22.0, 2, 100.00, 30.01, 10.00);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(0, 2), 100.0);
  Progressivo(0, 0, 10.0, 2, 0.10, 0.03, 0.01);
  Progressivo(1, 0, 22.0, 2, 999.0, 0, 0);
  Progressivo(1, 3, 0.0, 2, 888.0, 0, 0);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(0, 2), 100.1);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(1, 2), 1887.0);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(2, 2), 0.0);  // a kind without records
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(0, 11), 2022.0);
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(ProgressiviIvaTest, AYearOfMonthsCountsOnlyTheOrdinaryBlock) {
  // Odd cents in the non-deductible blocks change nothing.
  tag_PIV p;
  p.SetTipoIVA(2);
  p.SetAliquota(10.0);
  double anno = 0;
  for (int i = 0; i < 12; ++i) {
    p.SetIva(i, 10.0 * (i + 1));
    p.SetIva50(i, 0.01 * (2 * i + 1));  // half: (2i + 1) / 2 cents, up to i + 1 cents
    p.SetIva60(i, 0.01 * (i + 1));      // two fifths of i + 1 cents, up
    anno += 10.0 * (i + 1);
  }
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PIV], &p, "test"), 0);
  double somma = 0;
  for (int i = 0; i < 12; ++i) somma += cc.GetProgressivoIVA(2, i);
  EXPECT_NEAR(somma, anno, 1e-9);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(2, 0), 10.0);
  EXPECT_DOUBLE_EQ(cc.GetProgressivoIVA(2, 11), 120.0);
}

TEST_F(ProgressiviIvaTest, CreditRecordIsCreatedAndRewritten) {
  tag_TabCIVA crediti;
  crediti.SetCredito(0, 5.0);  // whatever the caller's buffer holds
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  EXPECT_EQ(crediti.CodiceTabella(), "CIVA");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(crediti.Credito(i), 0.0);
  crediti.SetCodiceTabella("XXXX");
  crediti.SetCredito(2, 1234.56);
  crediti.SetCredito(11, 0.01);
  ASSERT_EQ(cc.PutRecordCreditiIVA(&crediti), 1);
  tag_TabCIVA letto;
  ASSERT_EQ(cc.GetRecordCreditiIVA(&letto), 1);
  EXPECT_EQ(std::memcmp(letto.bytes, crediti.bytes, tag_TabCIVA::kSize), 0);
  EXPECT_EQ(letto.CodiceTabella(), "CIVA");
  EXPECT_DOUBLE_EQ(letto.Credito(2), 1234.56);
  EXPECT_TRUE(box_.shown.empty());
}

}  // namespace
