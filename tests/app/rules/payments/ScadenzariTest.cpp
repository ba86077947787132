// The due-date schedules without widgets over a two-year range: months told
// apart by year, a month total after each month and every month on its
// own page, customers positive and suppliers negative, and a payment kind
// outside the table counted in the total only.
#include <gtest/gtest.h>

#include "DaPagare.h"
#include "RiBaFixture.h"
#include "Scadenzari.h"

namespace scadenzari {
using namespace riba_test;

namespace {

// Stores customer and supplier due dates through the global gCommonRecord, runs the two schedule
// builders over a date range and checks the rows they fill in. The records must be stored before a
// builder is called, since its only inputs are the range, the filters and the output vector.
// ElaboraScadenzarioCliFor gives rows per name plus a total row of type 'c' for each month, while
// ElaboraStampaScadenzario gives one row per month and side. Tests reuse one vector across calls,
// so the expected sizes also prove that earlier rows are dropped.
class ScadenzariTest : public RiBaFixture {
 protected:
  void Scadenza(bool fornitore, double data, int16_t tipo, int32_t nome, int32_t numero, double importo) {
    tag_SCL s;
    s.SetDataScadenza(data);
    s.SetTipoPagamento(tipo);
    s.SetCliente(nome);
    // Dates are doubles counted in seconds, so this puts the invoice 30 days before its due date.
    s.SetDataFattura(data - 30 * 86400);
    s.SetNumeroFattura(numero);
    s.SetImponibile(importo);
    // ASSERT_EQ needs a void function and, on failure, returns from this helper only.
    ASSERT_EQ(fornitore ? gCommonRecord.PutRecordScadenzaFornitore(&s) : gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  }
};

TEST_F(ScadenzariTest, ByCustomerSeparatesTheDecembersOfTwoYears) {
  Scadenza(false, Data(10, 12, 2023), 1, kSocieta, 1, 100);
  Scadenza(false, Data(10, 12, 2023), 0, kSocieta, 1, 50);  // same row, another kind
  Scadenza(false, Data(20, 12, 2023), 7, kPrivato, 2, 30);  // a kind outside the table
  Scadenza(false, Data(5, 12, 2024), 4, kSocieta, 3, 200);
  std::vector<tag_TmpSCCF> righe;
  EsitoScadenzario e = ElaboraScadenzarioCliFor(Data(1, 1, 2023), Data(31, 12, 2024), 0, 0, &righe);
  ASSERT_TRUE(e.completo);
  // December 2023 gives two name rows and a total, December 2024 one name row and a total: 3 + 2 =
  // 5.
  ASSERT_EQ(righe.size(), 5u);
  EXPECT_EQ(righe[0].Numero, kSocieta);
  EXPECT_DOUBLE_EQ(righe[0].Importi[0], 50);
  EXPECT_DOUBLE_EQ(righe[0].Importi[1], 100);
  EXPECT_DOUBLE_EQ(righe[0].Totale, 150);
  // The description is held in CP1252, one byte per character, so 14 bytes cover the whole name;
  // it becomes longer once converted to UTF-8.
  EXPECT_EQ(win::Cp1252ToUtf8(std::string(righe[0].Descrizione, 14)), "Società Né Più");
  EXPECT_DOUBLE_EQ(righe[1].Totale, 30) << "counted without a slot";
  EXPECT_EQ(righe[2].Tipo, 'c');
  // 150 + 30 = 180: the kind 7 amount reaches the month total although it has no column.
  EXPECT_DOUBLE_EQ(righe[2].Totale, 180);
  EXPECT_EQ(gUtil.YearFromDate(righe[2].DataScadenza), 2023);
  EXPECT_EQ(righe[4].Tipo, 'c');
  EXPECT_DOUBLE_EQ(righe[4].Totale, 200);
  EXPECT_EQ(righe[3].Pagina, 2) << "December 2024 on a page of its own";
  EXPECT_EQ(e.pagine, 2);

  // One customer: the other's month still has its (empty) total.
  ElaboraScadenzarioCliFor(Data(1, 1, 2023), Data(31, 12, 2024), kPrivato, 0, &righe);
  // The 30 due in December 2023, that month's total, and the total of December 2024.
  ASSERT_EQ(righe.size(), 3u);
  EXPECT_DOUBLE_EQ(righe[2].Totale, 0);
  // An empty "Al" lists nothing.
  ElaboraScadenzarioCliFor(Data(1, 1, 2023), 0, 0, 0, &righe);
  EXPECT_TRUE(righe.empty());
}

TEST_F(ScadenzariTest, ByCustomerBreaksAPageAfter85DueDates) {
  // Distinct invoice numbers keep the 90 due dates on separate rows.
  for (int i = 0; i < 90; ++i) Scadenza(true, Data(15, 3, 2024), 2, kFornitore, i + 1, 1);
  std::vector<tag_TmpSCCF> righe;
  EsitoScadenzario e = ElaboraScadenzarioCliFor(Data(1, 3, 2024), Data(31, 3, 2024), 0, 1, &righe);
  ASSERT_EQ(righe.size(), 91u);
  // Index 84 is the 85th row, the last that fits on page 1; the 86th opens page 2.
  EXPECT_EQ(righe[84].Pagina, 1);
  EXPECT_EQ(righe[85].Pagina, 2);
  EXPECT_EQ(righe[90].Tipo, 'c');
  // Supplier amounts stay positive in this schedule, unlike in the one by month: 90 rows of 1 add
  // up to 90.
  EXPECT_DOUBLE_EQ(righe[90].Importi[2], 90);
  EXPECT_EQ(e.pagine, 2);
}

TEST_F(ScadenzariTest, ByMonthSumsSidesAndPagesByYearAndMonth) {
  Scadenza(false, Data(10, 12, 2023), 1, kSocieta, 1, 100);
  Scadenza(true, Data(10, 12, 2023), 3, kFornitore, 1, 40);
  Scadenza(true, Data(10, 12, 2023), 9, kFornitore, 2, 5);
  Scadenza(false, Data(10, 12, 2024), 4, kSocieta, 2, 70);
  Scadenza(true, Data(10, 12, 2024), 12, kFornitore, 3, 1);
  std::vector<tag_TmpSCAD> righe;
  EsitoScadenzario e = ElaboraStampaScadenzario(Data(1, 1, 2023), Data(31, 12, 2024), true, true, &righe);
  ASSERT_TRUE(e.completo);
  // Two months with two sides each; this schedule adds no total rows.
  ASSERT_EQ(righe.size(), 4u);
  EXPECT_EQ(righe[0].Lato, 0);
  EXPECT_DOUBLE_EQ(righe[1].Importi[3], -40);
  // Kind 9 has a column here, while the schedule by customer already leaves kind 7 without one.
  EXPECT_DOUBLE_EQ(righe[1].Importi[9], -5);
  EXPECT_DOUBLE_EQ(righe[1].Totale, -45);
  EXPECT_DOUBLE_EQ(righe[3].Totale, -1) << "kind 12 counts in the total only";
  EXPECT_EQ(righe[2].Pagina, 2);
  EXPECT_EQ(e.pagine, 2);
  // The two flags choose customers and suppliers; with suppliers alone, each total must be
  // negative.
  ElaboraStampaScadenzario(Data(1, 1, 2023), Data(31, 12, 2024), false, true, &righe);
  for (const auto& r : righe) EXPECT_LT(r.Totale, 0);
  ElaboraStampaScadenzario(Data(1, 1, 2023), Data(31, 12, 2024), false, false, &righe);
  EXPECT_TRUE(righe.empty());
}

// A due date with its collection fee: both schedules, the due-date list's
// amount and the function every view reads agree to the cent.
TEST_F(ScadenzariTest, EverySchedulePutsTheFeeInTheAmountTheDueDateAsks) {
  // Filled in by hand because Scadenza sets neither the VAT nor the collection fee.
  tag_SCL s;
  s.SetDataScadenza(Data(31, 3, 2024));
  s.SetTipoPagamento(PGM_RICEVUTA_BANCARIA);
  s.SetCliente(kSocieta);
  s.SetDataFattura(Data(1, 3, 2024));
  s.SetNumeroFattura(5);
  s.SetImponibile(178.40);
  s.SetIVA(39.25);
  s.SetSpeseIncasso(2);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  const double chiede = orv::scadenze::DaPagareScadenza(s);
  // 178.40 + 39.25 + 2 = 219.65.
  EXPECT_DOUBLE_EQ(chiede, 219.65);

  std::vector<tag_TmpSCCF> perNome;
  ASSERT_TRUE(ElaboraScadenzarioCliFor(Data(1, 3, 2024), Data(31, 3, 2024), 0, 0, &perNome).completo);
  ASSERT_EQ(perNome.size(), 2u);
  EXPECT_DOUBLE_EQ(perNome[0].Importi[PGM_RICEVUTA_BANCARIA], chiede);
  EXPECT_DOUBLE_EQ(perNome[0].Totale, chiede);
  EXPECT_DOUBLE_EQ(perNome[1].Totale, chiede) << "the month total";

  std::vector<tag_TmpSCAD> perMese;
  ASSERT_TRUE(ElaboraStampaScadenzario(Data(1, 3, 2024), Data(31, 3, 2024), true, false, &perMese).completo);
  // One month and customers only, hence a single row.
  ASSERT_EQ(perMese.size(), 1u);
  EXPECT_DOUBLE_EQ(perMese[0].Importi[PGM_RICEVUTA_BANCARIA], chiede);
  EXPECT_DOUBLE_EQ(perMese[0].Totale, chiede);
}

}  // namespace
}  // namespace scadenzari
