// LIFO layers: ordering, compaction, the record/array round trip and the
// valuation, as a table of layer sets and their expected values.
#include <gtest/gtest.h>

#include <vector>

#include "CommonLifo.h"

namespace {

// One year of stock as the cases write it. The quantity is what was on hand in that year, not the
// change from the year before; a year of 0 marks an empty slot.
struct Layer {
  int16_t anno;
  double quantita, costo;
};

// Layer i goes to slot i as given, neither sorted nor closed up, so a case can store a record out
// of order or with gaps.
tag_LIF Record(const std::vector<Layer>& layers) {
  tag_LIF r;
  r.SetArticolo(15);
  for (size_t i = 0; i < layers.size(); ++i) {
    r.SetAnno(static_cast<int>(i), layers[i].anno);
    r.SetQuantita(static_cast<int>(i), layers[i].quantita);
    r.SetCostoUnitario(static_cast<int>(i), layers[i].costo);
  }
  return r;
}

TEST(LifoTest, Valuation) {
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    std::vector<double> valori;  // per ordered layer
    double totQuantita, totValore, medio, ultimo;
  };
  // Each entry of valori is the running worth of the stock. With 100 at 2, then 150 at 3, then 120
  // at 4: 100 * 2 = 200; the 50 gained add 150, making 350; the 30 lost come off at 3, leaving
  // 260, and 260 / 120 = 2.16667. A fall from 150 to 80 takes 50 at 3 and 20 at 2, so 350 becomes
  // 160.
  const Case cases[] = {
      {"two rising years", {{2021, 100, 2}, {2022, 150, 3}}, {200, 350}, 150, 350, 2.33333, 2.33333},
      {"a year whose stock fell: off the latest layer",
       {{2021, 100, 2}, {2022, 150, 3}, {2023, 120, 4}},
       {200, 350, 260},
       120,
       260,
       2.16667,
       2.16667},
      {"the worked example",
       {{2021, 100, 10}, {2022, 150, 12}, {2023, 120, 15}},
       {1000, 1600, 1240},
       120,
       1240,
       10.33333,
       10.33333},
      {"a fall through two layers, then a rise",
       {{2020, 100, 2}, {2021, 150, 3}, {2022, 80, 4}, {2023, 200, 5}},
       {200, 350, 160, 760},
       200,
       760,
       3.8,
       3.8},
      {"stored out of order", {{2023, 120, 4}, {0, 0, 0}, {2021, 100, 2}}, {200, 280}, 120, 280, 2.33333, 2.33333},
      {"fall with no earlier cost", {{2021, 100, 0}, {2022, 50, 3}}, {0, 0}, 50, 0, 0, 0},
      {"negative first layer", {{2021, -10, 2}}, {0}, -10, 0, 0, 0},
      {"only empty layers", {}, {}, 0, 0, 0, 0},
  };
  CCommonLifo lifo;
  for (const auto& c : cases) {
    tag_LIF rec = Record(c.layers);
    tag_LifoCalc calc;
    lifo.LifoRecToArray(&rec, &calc);
    lifo.CalcLifo(&calc);
    for (size_t i = 0; i < c.valori.size(); ++i)
      EXPECT_DOUBLE_EQ(calc.Valore(static_cast<int>(i)), c.valori[i]) << c.name << " " << i;
    EXPECT_DOUBLE_EQ(calc.TotaleQuantita(), c.totQuantita) << c.name;
    EXPECT_DOUBLE_EQ(calc.TotaleValore(), c.totValore) << c.name;
    EXPECT_DOUBLE_EQ(calc.ValoreUnitarioMedio(), c.medio) << c.name;
    EXPECT_DOUBLE_EQ(calc.ValoreUnitarioUltimo(), c.ultimo) << c.name;
  }
}

TEST(LifoTest, OrderingCompactionAndRoundTrip) {
  CCommonLifo lifo;
  tag_LIF rec = Record({{2023, 120, 4}, {0, 0, 0}, {2021, 100, 2}, {0, 0, 0}, {2022, 150.123456, 3}});
  // Byte 30 of the third slot, past 4 bytes of article number and two slots of 64. That slot holds
  // 2021, which sorts to the front, so the check after the round trip reads the first slot.
  rec.bytes[4 + 64 * 2 + 30] = 0x55;  // filler of a layer is not kept
  tag_LifoCalc calc;
  lifo.LifoRecToArray(&rec, &calc);
  EXPECT_EQ(calc.Anno(0), 2021);
  EXPECT_EQ(calc.Anno(1), 2022);
  EXPECT_EQ(calc.Anno(2), 2023);
  EXPECT_EQ(calc.Anno(3), 0);
  // 150.123456 is held rounded to five decimals.
  EXPECT_EQ(calc.Quantita(1), 150.12346);
  tag_LIF back;
  back.SetArticolo(15);
  lifo.LifoArrayToRec(&calc, &back);
  EXPECT_EQ(back.Anno(0), 2021);
  EXPECT_EQ(back.CostoUnitario(2), 4);
  EXPECT_EQ(back.Articolo(), 15);
  EXPECT_EQ(back.bytes[4 + 64 * 0 + 30], 0);
  // One compaction pass moves each layer up by at most one place.
  tag_LIF gaps = Record({{0, 0, 0}, {0, 0, 0}, {2020, 1, 1}, {2021, 2, 2}});
  lifo.CompattaLifoRec(&gaps);
  // 2020 went from slot 2 to slot 1 only; filling slot 0 would take another pass.
  EXPECT_EQ(gaps.Anno(0), 0);
  EXPECT_EQ(gaps.Anno(1), 2020);
  EXPECT_EQ(gaps.Anno(2), 2021);
  EXPECT_EQ(gaps.Anno(3), 0);
  tag_LifoCalc arr;
  arr.SetAnno(1, 2020);
  arr.SetQuantita(1, 7);
  lifo.CompattaLifoArray(&arr);
  EXPECT_EQ(arr.Anno(0), 2020);
  EXPECT_EQ(arr.Quantita(0), 7);
  EXPECT_EQ(arr.Anno(1), 0);
}

}  // namespace
