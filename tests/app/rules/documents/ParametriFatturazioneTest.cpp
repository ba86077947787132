// The invoicing parameters and their seven counters on a real data root:
// a new year reads zeros and creates the records, a save writes only what
// changed, and a save whose n-th write fails leaves every file as it was.
#include <gtest/gtest.h>

#include "Btrieve.h"
#include "BtrTesting.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "FileSnapshot.h"
#include "MostraAvvisi.h"
#include "NumeriDocumenti.h"
#include "ParametriFatturazioneDati.h"
#include "SyncsFailing.h"
#include "ZEFUtil.h"

namespace {

class ParametriFatturazioneTest : public DataFixture {
 protected:
  // Every field of the dialog changed, the bytes it does not edit kept.
  static ValoriFatturazione Modificati(const ValoriFatturazione& v) {
    ValoriFatturazione n = v;
    n.f1.SetCausaleScaricoVendita(win::Utf8ToCp1252("VENDITÀ"));
    n.f1.SetPagamentoStandard("RB60");
    n.f1.SetCopieFatture(3);
    n.f1.SetRaggruppamento(5);
    n.f1.SetContoVendite(4101);
    for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
      n.numeri[c] = 100 + c;
      n.date[c] = gUtil.SecondsFromYMD(2024, 1 + c, 10);
    }
    return n;
  }
};

TEST_F(ParametriFatturazioneTest, NewYearReadsZerosAndSavesOnlyWhatChanged) {
  ValoriFatturazione letti;
  ASSERT_EQ(LeggiValoriFatturazione(&letti), 1);
  EXPECT_EQ(letti.f1.CodiceTabella(), "F1  ");
  for (int c = 0; c < CNT_NUMERO_CONTATORI; ++c) {
    EXPECT_EQ(letti.numeri[c], 0) << c;
    EXPECT_EQ(letti.date[c], 0) << c;
  }
  // The missing records were created: a second read finds the same.
  ValoriFatturazione ancora;
  ASSERT_EQ(LeggiValoriFatturazione(&ancora), 1);
  EXPECT_TRUE(ancora == letti);

  // Only a date: one write, the date record.
  ValoriFatturazione nuovi = letti;
  nuovi.date[CNT_SERIE_NC] = gUtil.SecondsFromYMD(2024, 6, 30);
  btr::CountWrites();
  ASSERT_EQ(MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso), 1);
  EXPECT_EQ(btr::WritesCounted(), 1);
  EXPECT_EQ(CCommonFDV().GetDataFDV("NC"), gUtil.SecondsFromYMD(2024, 6, 30));

  // Everything: the record and every counter, read back as written.
  letti = nuovi;
  nuovi = Modificati(letti);
  nuovi.f1.SetChar(1000, 'x');  // a byte the dialog never shows is not its to write
  ASSERT_EQ(MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso), 1);
  ValoriFatturazione riletti;
  ASSERT_EQ(LeggiValoriFatturazione(&riletti), 1);
  EXPECT_TRUE(riletti == nuovi);
  EXPECT_EQ(riletti.f1.GetChar(1000), 0);
  EXPECT_EQ(riletti.f1.CausaleScaricoVendita(), win::Utf8ToCp1252("VENDITÀ"));
  EXPECT_EQ(std::memcmp(gParametriFatturazione.bytes, nuovi.f1.bytes, tag_TabF1::kSize), 0);
  int32_t prossimo = 0;
  ASSERT_EQ(CCommonFDV().GetNextNumFDV(&prossimo, "BC"), 1);
  EXPECT_EQ(prossimo, 100 + CNT_SERIE_BC + 1);
  ASSERT_EQ(CCommonBDA().GetNextNumBDA(&prossimo), 1);
  EXPECT_EQ(prossimo, 100 + CNT_BOLLE_ACQUISTO + 1);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(ParametriFatturazioneTest, AFailingWriteLeavesEveryFileAsItWas) {
  ValoriFatturazione letti;
  ASSERT_EQ(LeggiValoriFatturazione(&letti), 1);
  ValoriFatturazione nuovi = Modificati(letti);
  const tag_TabF1 copia = gParametriFatturazione;
  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Saved(Root());

  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  btr::CountWrites();
  ValoriFatturazione scritti = nuovi;
  ASSERT_EQ(MemorizzaValoriFatturazione(scritti, letti, letti.f1, MostraAvviso), 1);
  const int writes = btr::WritesCounted();
  EXPECT_EQ(writes, 1 + 2 * CNT_NUMERO_CONTATORI);
  ChiudiTuttiIFile();
  EXPECT_NE(before.Diff(FileSnapshot::Of(Root())), "");

  for (int n = 1; n <= writes; ++n) {
    ASSERT_TRUE(before.Restore(Root()));
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    gParametriFatturazione = copia;
    box_.Clear();
    btr::FailWriteAt(n, B_IO_ERROR);
    scritti = nuovi;
    EXPECT_EQ(MemorizzaValoriFatturazione(scritti, letti, letti.f1, MostraAvviso), 0) << "write " << n;
    btr::CountWrites();
    EXPECT_FALSE(box_.shown.empty()) << "write " << n;  // the record layer said why
    EXPECT_EQ(std::memcmp(gParametriFatturazione.bytes, copia.bytes, tag_TabF1::kSize), 0) << "write " << n;
    ChiudiTuttiIFile();
    EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "") << "write " << n;
  }
  box_.Clear();
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

// The record saved, by the window (in a transaction) and alone (its own
// commit), while the syncs of the data files fail from each of them on:
// said saved, the next opening reads it; said not, it reads the old one;
// said not known, so it is.
TEST_F(ParametriFatturazioneTest, ASaveOnAFailingDiskSaysWhatIsStored) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  ValoriFatturazione letti;
  ASSERT_EQ(LeggiValoriFatturazione(&letti), 1);
  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Of(Root());
  faulttest::SyncsFailing disco(Root());
  struct Caso {
    const char* what;
    bool finestra;
  };
  for (const Caso c : {Caso{"window", true}, Caso{"alone", false}}) {
    SCOPED_TRACE(c.what);
    int salvati = 0, no = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(::testing::Message() << "syncs failing from " << n);
      ASSERT_LT(n, 100);
      ASSERT_TRUE(before.Restore(Root()));
      ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
      box_.Clear();
      ValoriFatturazione nuovi = letti;
      nuovi.f1.SetPagamentoStandard("RB60");
      disco.Arm(n);
      const bool detto =
          c.finestra ? MemorizzaValoriFatturazione(nuovi, letti, letti.f1, MostraAvviso) == 1
                     : gCommonRecord.PutTabellaCampi(&nuovi.f1, letti.f1, letti.f1, CampiParametriFatturazione()) == 1;
      const bool finito = !disco.Reached();
      std::string testi;
      for (const std::string& t : box_.Texts()) testi += t + "|";
      ChiudiTuttiIFile();
      ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
      tag_TabF1 ora;
      ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&ora), 1);
      const bool salvato = ora.PagamentoStandard().rfind("RB60", 0) == 0;
      if (detto) {
        EXPECT_TRUE(salvato) << testi;
      } else if (testi.find("non è stato possibile rileggere se le modifiche") == std::string::npos) {
        EXPECT_FALSE(salvato) << "said not saved: " << testi;
      }
      detto ? ++salvati : ++no;
      ChiudiTuttiIFile();
      if (finito || HasFailure()) break;
    }
    EXPECT_GE(salvati, 2);
    EXPECT_GE(no, 2);
  }
  box_.Clear();
  ASSERT_TRUE(before.Restore(Root()));
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace
