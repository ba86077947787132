// Stock movements on real files: the posting rule, numbering, change and
// deletion of rows, the link dispatch, the rebuild of an article, the
// recomputations as of a date and the article filter; each scenario ends
// with the stock invariant, each multi-file routine fails write by write.
#include <cmath>

#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "FixtureRecords.h"
#include "LongOperation.h"
#include "StockFixture.h"
#include "TestoAvvisi.h"

namespace {

// Only the customers are common to the tests: each one creates the articles, links and movements
// it needs, so the expected totals can be worked out from its own lines.
class MovimentiTest : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    AggiungiAnagrafiche({100, 300});  // the customers of the links
  }
};

// The rule is applied to a block in memory, with no article record and no transaction. The third
// argument is the sign, +1 to post and -1 to reverse; the last one says whether prices may move.
TEST_F(MovimentiTest, PostingRuleOnOneBlock) {
  tag_QtaArt b;
  b.SetRimanenzeIniziali(5);
  b.SetCostoIniziale(2);
  // A first load: annual average = price, average weighted with the initial stock.
  tag_MMA carico = Mov(1, "CAR", 10, 2.5);
  // The annual average looks at loads only, 25 / 10 = 2.5, while the other one adds the initial
  // stock: (5 * 2 + 10 * 2.5) / 15 = 2.33333.
  mag.AggProgressiviArticolo(&b, &carico, +1, 1);
  EXPECT_EQ(b.Carichi(), 10);
  EXPECT_EQ(b.CostoMedioAnnuo(), 2.5);
  EXPECT_DOUBLE_EQ(b.CostoMedio(), 2.33333);
  EXPECT_EQ(b.UltimoPrezzoAcquisto(), 2.5);
  // A second load at another price moves both averages.
  tag_MMA secondo = Mov(1, "CAR", 30, 3.5);
  mag.AggProgressiviArticolo(&b, &secondo, +1, 1);
  // (10 * 2.5 + 30 * 3.5) / 40 = 3.25. The expected weighted average goes through AdjustDouble
  // because the stored figure is rounded: 140 / 45 is held as 3.11111.
  EXPECT_DOUBLE_EQ(b.CostoMedioAnnuo(), 3.25);
  EXPECT_DOUBLE_EQ(b.CostoMedio(), gMath.AdjustDouble((5 * 2 + 40 * 3.25) / 45.0));
  // Reversing both brings loads back to 0: annual 0, average = initial
  // cost; the last purchase price stays what the forward posting set.
  mag.AggProgressiviArticolo(&b, &secondo, -1, 1);
  mag.AggProgressiviArticolo(&b, &carico, -1, 1);
  EXPECT_EQ(b.Carichi(), 0);
  EXPECT_EQ(b.CostoMedioAnnuo(), 0);
  EXPECT_EQ(b.CostoMedio(), 2);
  EXPECT_EQ(b.UltimoPrezzoAcquisto(), 3.5);
  // Quantity 0 with the purchase price switch: only the last purchase price.
  tag_QtaArt prima = b;
  tag_MMA prezzo = Mov(1, "PRZ", 0, 4.75);
  mag.AggProgressiviArticolo(&b, &prezzo, +1, 1);
  EXPECT_EQ(b.UltimoPrezzoAcquisto(), 4.75);
  // With the one expected difference put back, the comparison of the whole block shows that no
  // other byte moved.
  b.SetUltimoPrezzoAcquisto(prima.UltimoPrezzoAcquisto());
  EXPECT_EQ(std::memcmp(b.bytes, prima.bytes, tag_QtaArt::kSize), 0);
  // Reversals never write price fields: switches and initial cost stay.
  tag_MMA iniziali = Mov(1, "INI", 4, 1.5);
  mag.AggProgressiviArticolo(&b, &iniziali, +1, 1);
  EXPECT_EQ(b.RimanenzeIniziali(), 9);
  EXPECT_EQ(b.CostoIniziale(), 1.5);
  tag_MMA altro = Mov(1, "INI", 4, 9.99);
  // The reversed row carries 9.99 while the block holds 1.5: the 4 pieces leave the initial stock,
  // 9 back to 5, and the cost is not touched.
  mag.AggProgressiviArticolo(&b, &altro, -1, 1);
  tag_MMA prezzo2 = Mov(1, "PRZ", 0, 7);
  mag.AggProgressiviArticolo(&b, &prezzo2, -1, 1);
  EXPECT_EQ(b.RimanenzeIniziali(), 5);
  EXPECT_EQ(b.CostoIniziale(), 1.5);
  EXPECT_EQ(b.UltimoPrezzoAcquisto(), prima.UltimoPrezzoAcquisto());
  // Without the price flag no price moves either.
  tag_MMA vendita = Mov(1, "VEN", 2, 8);
  // The sale at 8 moves the unloads, but with the last argument 0 the sales price stays 0.
  mag.AggProgressiviArticolo(&b, &vendita, +1, 0);
  EXPECT_EQ(b.Scarichi(), 2);
  EXPECT_EQ(b.PrezzoVendita(), 0);
}

TEST_F(MovimentiTest, EachSignMovesItsOwnTotal) {
  // For each causal, the byte offsets in the totals block that a quantity of 3 must move, and by
  // how much. RES takes 3 off the total that CAR adds to; EVA adds to the one VEN moves and takes
  // the same 3 off the one OCL adds to.
  const std::pair<const char*, std::vector<std::pair<size_t, double>>> cases[] = {
      {"CAR", {{72, 3}}},
      {"VEN", {{80, 3}}},
      {"RES", {{72, -3}}},
      {"INI", {{104, 3}}},
      {"OCL", {{120, 3}}},
      {"OFO", {{128, 3}}},
      {"DEP", {{40, 3}}},
      {"SCA", {{136, 3}}},
      {"CNV", {{88, 3}}},
      {"SNV", {{96, 3}}},
      {"EVA", {{80, 3}, {120, -3}}},
  };
  for (const auto& [causale, totals] : cases) {
    tag_QtaArt b;
    tag_MMA m = Mov(1, causale, 3, 1);
    mag.AggProgressiviArticolo(&b, &m, +1, 1);
    // All nine totals are read for every causal, those not listed being expected at 0, so a
    // quantity posted to a wrong total as well as the right one is caught.
    for (size_t off : {40, 72, 80, 88, 96, 104, 120, 128, 136}) {
      double expected = 0;
      for (const auto& [o, v] : totals)
        if (o == off) expected = v;
      EXPECT_EQ(b.GetF64(off), expected) << causale << " at " << off;
    }
  }
}

// The second argument of Ins picks the numbering: 1 takes a new number, 0 keeps the number given
// and takes its next free row, 2 keeps both number and row as given.
TEST_F(MovimentiTest, NumberingModes) {
  Articolo(1);
  tag_MMA a = Ins(Mov(1, "CAR", 1, 1), 1);
  EXPECT_EQ(a.Numero(), 1);
  EXPECT_EQ(a.Riga(), 1);
  tag_MMA b = Mov(1, "CAR", 1, 1);
  b.SetNumero(1);
  b = Ins(b, 0);
  EXPECT_EQ(b.Riga(), 2);
  tag_MMA c = Mov(1, "CAR", 1, 1);
  c.SetNumero(1);
  EXPECT_EQ(Ins(c, 0).Riga(), 3);
  EXPECT_EQ(Ins(Mov(1, "VEN", 1, 1), 1).Numero(), 2);
  tag_MMA nuovo = Mov(1, "VEN", 1, 1);
  // Number 7 has no rows yet, so mode 0 starts it at row 1 instead of failing.
  nuovo.SetNumero(7);
  nuovo = Ins(nuovo, 0);
  EXPECT_EQ(nuovo.Riga(), 1);
  tag_MMA fisso = Mov(1, "VEN", 1, 1);
  fisso.SetNumero(5);
  fisso.SetRiga(9);
  fisso = Ins(fisso, 2);
  EXPECT_EQ(fisso.Numero(), 5);
  EXPECT_EQ(fisso.Riga(), 9);
  EXPECT_NE(fisso.DataCreazione(), 0);
  // The new number follows the highest one in the file, 7, not the 5 inserted last.
  EXPECT_EQ(Ins(Mov(1, "VEN", 1, 1), 1).Numero(), 8);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, LastRowOfANumberIsRefused) {
  Articolo(1);
  tag_MMA m = Mov(1, "CAR", 1, 1);
  m.SetNumero(3);
  // 32767 is the largest signed 16-bit value. Mode 2 plants the row there directly, so the next
  // insert under number 3 has no row number left to take.
  m.SetRiga(32767);
  Ins(m, 2);
  const std::string rifiuto = "Movimento di magazzino N. 3: raggiunto il numero massimo di righe.";
  tag_MMA next = Mov(1, "CAR", 1, 1);
  next.SetNumero(3);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // The refusal is only a return of 0 with a message kept in mag; the transaction belongs to the
  // caller, who has to abort it.
  EXPECT_EQ(mag.InsMMA(&next, 0), 0);
  gBtFile.AbortTran();
  // Said by the dialog that asked: the rule shows nothing.
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_EQ(TestoAvvisi(mag), rifiuto);
  // A document's stock write says it once, to the document's listener.
  CCommonDocumenti doc;
  std::vector<Avviso> detti;
  // The listener collects each message in place of a dialog, so the count below shows whether the
  // refusal was passed on once or repeated on its way through the document's InsMMA.
  doc.SetInterlocutore([&](const Avviso& a) {
    detti.push_back(a);
    return false;
  });
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(doc.InsMMA(&next, 0), 0);
  gBtFile.AbortTran();
  ASSERT_EQ(detti.size(), 1u);
  EXPECT_EQ(detti[0].testo, rifiuto);
  EXPECT_EQ(detti[0].tipo, Avviso::Tipo::Errore);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, LinkTakesTheMovementsOfItsCustomer) {
  Articolo(1);
  Link(1, 100);
  Ins(Mov(1, "CAR", 10, 2, 100));
  Ins(Mov(1, "VEN", 4, 9.5, 100));
  Ins(Mov(1, "VEN", 1, 8.5));
  Ins(Mov(1, "VEN", 2, 7, 200));  // no link with 200: the article only
  tag_ARC link = LeggiLink(1, 100);
  RecArt_T art = Leggi(1);
  // The link counts only the 4 sold to its own customer; the article counts every sale, 4 + 1 + 2
  // = 7.
  EXPECT_EQ(link.Qta().Scarichi(), 4);
  EXPECT_EQ(art.Qta().Scarichi(), 7);
  // The customer's sale sets the link's last sales price, not the article's.
  EXPECT_EQ(link.Qta().PrezzoVendita(), 9.5);
  EXPECT_EQ(art.Qta().PrezzoVendita(), 8.5);
  EXPECT_EQ(link.Qta().UltimoPrezzoAcquisto(), 2);
  EXPECT_EQ(art.Qta().UltimoPrezzoAcquisto(), 2);
  tag_ARC none;
  // Posting a movement of customer 200 must not create a link that was not there.
  EXPECT_EQ(gCommonRecord.SearchRecordArticoloCliente(&none, 1, 200), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, MissingArticleFailsThePosting) {
  tag_MMA m = Mov(99, "CAR", 1, 1);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // Article 99 does not exist, so there is no record to post the totals to. The abort and the
  // check after it make sure that no movement stays behind without its article.
  EXPECT_EQ(mag.InsMMA(&m, 1), 0);
  gBtFile.AbortTran();
  EXPECT_FALSE(box_.shown.empty());
  EXPECT_DATA_SOUND();
}

// Every causal kind inserted, changed and deleted, the invariant after
// each step; then the rebuild gives the same totals.
TEST_F(MovimentiTest, ScenarioOfEveryKindKeepsTheInvariantAndTheRebuildReproducesIt) {
  Articolo(1);
  Articolo(2);
  Link(1, 100);
  Link(1, 300);
  // Rows go in by pairs, so even indexes belong to article 1 and odd ones to article 2. The loops
  // below rely on this order when they pick rows by index.
  std::vector<tag_MMA> rows;
  const char* kinds[] = {"CAR", "VEN", "RES", "INI", "OCL", "EVA", "OFO", "DEP", "SCA", "CNV", "SNV", "PRZ"};
  int i = 0;
  for (const char* k : kinds) {
    ++i;
    // The customer turns with i: 300 for 1, none for 2, 100 for 3, and so on, so both links and
    // the article alone get movements. Multiples of 1.25 are exact in binary, which lets the
    // totals be compared for equality later.
    rows.push_back(Ins(Mov(1, k, i * 1.25, i * 0.5, i % 3 == 0 ? 100 : (i % 3 == 1 ? 300 : 0), 1700000000 + i)));
    rows.push_back(Ins(Mov(2, k, i, i)));
    EXPECT_DATA_SOUND() << k;
  }
  // Changes: quantity, causal, article, link.
  for (size_t r = 0; r < rows.size(); r += 3) {
    tag_MMA old = rows[r];
    tag_MMA changed = rows[r];
    changed.SetQuantita(changed.Quantita() + 2.5);
    // The loop steps by 3, so it meets both articles; even indexes, those of article 1, also
    // change causal. UpdMMA then has to take the old quantity off one total and add the new one to
    // another.
    if (r % 2 == 0) {
      tag_CMA c = GetCausale("VEN");
      mag.SetCausaleMMA(&c, &changed);
    }
    // Indexes 0 and 12 get here. Both rows were inserted for customer 300, so their quantities
    // must leave that link and arrive at the link of customer 100.
    if (r % 4 == 0) changed.SetClienteCollegato(changed.ClienteCollegato() == 100 ? 300 : 100);
    ASSERT_EQ(gBtFile.InitTran(), 1);
    ASSERT_EQ(mag.UpdMMA(&old, &changed), 1) << ::testing::PrintToString(box_.Texts());
    ASSERT_EQ(gBtFile.EndTran(), 1);
    // Keeps the list equal to the file: rows 9 and 21 are changed here and deleted by the next
    // loop.
    rows[r] = changed;
    EXPECT_DATA_SOUND() << "update " << r;
  }
  for (size_t r = 1; r < rows.size(); r += 4) {
    ASSERT_EQ(gBtFile.InitTran(), 1);
    ASSERT_EQ(mag.DelMMA(&rows[r], 0), 1);
    ASSERT_EQ(gBtFile.EndTran(), 1);
    EXPECT_DATA_SOUND() << "delete " << r;
  }
  // Totals as the single postings left them, taken before the article is spoiled, to be compared
  // with what the rebuild computes from the movements.
  const tag_QtaArt live1 = Leggi(1).Qta();
  const tag_QtaArt live2 = Leggi(2).Qta();
  const tag_ARC link100 = LeggiLink(1, 100);
  for (int a : {1, 2}) {
    RecArt_T art = Leggi(a);
    // Wreck the totals first: the rebuild must restore them.
    tag_QtaArt b = art.Qta();
    b.SetCarichi(12345);
    b.SetScarti(-7);
    art.SetQta(b);
    ASSERT_EQ(gCommonRecord.UpdateRecordArticolo(&art), 1);
    ASSERT_EQ(mag.RiagArticolo(&art), 1) << ::testing::PrintToString(box_.Texts());
    // The rebuild also brings the caller's record up to date: it must equal the stored one byte
    // for byte.
    EXPECT_EQ(std::memcmp(art.bytes, Leggi(a).bytes, 1024), 0);
  }
  for (size_t off : {40, 72, 80, 88, 96, 104, 120, 128, 136}) {
    EXPECT_EQ(Leggi(1).Qta().GetF64(off), live1.GetF64(off)) << off;
    EXPECT_EQ(Leggi(2).Qta().GetF64(off), live2.GetF64(off)) << off;
    EXPECT_EQ(LeggiLink(1, 100).Qta().GetF64(off), link100.Qta().GetF64(off)) << off;
  }
  EXPECT_EQ(Leggi(1).Qta().DataUltimoCarico(), 0);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, DeleteOneRowOrAllRows) {
  Articolo(1);
  tag_MMA first = Ins(Mov(1, "CAR", 5, 1));
  for (double q : {2.0, 3.0}) {
    tag_MMA m = Mov(1, "CAR", q, 1);
    m.SetNumero(first.Numero());
    Ins(m, 0);
  }
  Ins(Mov(1, "CAR", 7, 1));  // another number stays
  // Only number and row of this copy fit the stored row 2: its quantity is still the 5 of the
  // first row. The loads fall from 17 to 15, so the deletion reverses the stored quantity, 2, and
  // not the one passed in.
  tag_MMA row2 = first;
  row2.SetRiga(2);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(mag.DelMMA(&row2, 0), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(Leggi(1).Qta().Carichi(), 15);
  EXPECT_DATA_SOUND();
  ASSERT_EQ(gBtFile.InitTran(), 1);
  // With 1 as second argument every row left under the number goes, 5 and 3, and only the 7 of the
  // other number remains.
  EXPECT_EQ(mag.DelMMA(&first, 1), 1);
  ASSERT_EQ(gBtFile.EndTran(), 1);
  EXPECT_EQ(Leggi(1).Qta().Carichi(), 7);
  tag_MMA gone = first;
  EXPECT_EQ(gCommonRecord.CheckRecordMovimentoDiMagazzino(&gone), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, ChangeOfAMissingRowChangesNothing) {
  Articolo(1);
  Ins(Mov(1, "CAR", 5, 1));
  tag_MMA old = Mov(1, "CAR", 5, 1);
  old.SetNumero(99);
  old.SetRiga(1);
  tag_MMA changed = old;
  // The files are closed before each snapshot and opened again after it, so that the comparison is
  // between files at rest and not between half-flushed ones.
  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(mag.UpdMMA(&old, &changed), 0);
  gBtFile.AbortTran();
  ASSERT_FALSE(box_.shown.empty());
  // The message constant is in code page 1252 while the box gives its texts in UTF-8, hence the
  // conversion.
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgRecordCancellato)});
  ChiudiTuttiIFile();
  EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
}

TEST_F(MovimentiTest, WriteFailingAtEachStepLeavesEveryFileAsItWas) {
  Articolo(1);
  Link(1, 100);
  tag_MMA a = Ins(Mov(1, "CAR", 10, 2, 100));
  tag_MMA b = Mov(1, "VEN", 3, 5, 100);
  b.SetNumero(a.Numero());
  b = Ins(b, 0);
  box_.Clear();
  // The result is the number of writes tried. Three fits one row with its article and its link;
  // the change makes five, the row once and both totals reversed and posted; deleting two rows
  // makes six.
  EXPECT_EQ(ExpectAllOrNothing([&] {
              tag_MMA m = Mov(1, "CAR", 4, 3, 100);
              return mag.InsMMA(&m, 1);
            }),
            3);
  EXPECT_EQ(ExpectAllOrNothing([&] {
              // The routine runs again for each failing write, so it works on fresh copies made
              // inside the lambda and a and b keep their stored values.
              tag_MMA old = a;
              tag_MMA changed = Mov(1, "SCA", 6, 1, 100);
              changed.SetNumero(a.Numero());
              changed.SetRiga(a.Riga());
              return mag.UpdMMA(&old, &changed);
            }),
            5);
  EXPECT_EQ(ExpectAllOrNothing([&] {
              tag_MMA m = a;
              return mag.DelMMA(&m, 1);
            }),
            6);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, RebuildRunsItsOwnTransactionAndRefusesAnOpenOne) {
  Articolo(1);
  Articolo(2);
  Link(1, 100);
  Ins(Mov(1, "CAR", 10, 2, 100));
  Ins(Mov(1, "VEN", 4, 3));
  Ins(Mov(2, "CAR", 1, 1));
  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  ASSERT_EQ(gBtFile.InitTran(), 1);
  RecArt_T art = Leggi(1);
  box_.Clear();
  EXPECT_EQ(mag.RiagArticolo(&art), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Il riaggiornamento dell'articolo non è stato eseguito:\nè già aperta una transazione."});
  // An abort that succeeds shows that the refused rebuild left the caller's transaction open.
  ASSERT_EQ(gBtFile.AbortTran(), 1);
  ChiudiTuttiIFile();
  EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  // A stored article with wrong totals, rebuilt write by write.
  RecArt_T wrong = Leggi(1);
  tag_QtaArt b = wrong.Qta();
  b.SetCarichi(1);
  wrong.SetQta(b);
  ASSERT_EQ(gCommonRecord.UpdateRecordArticolo(&wrong), 1);
  // The final true goes with a routine that opens its own transaction, as the rebuild does; the
  // insert, change and delete of single movements are run without it.
  ExpectAllOrNothing(
      [&] {
        RecArt_T a = Leggi(1);
        return mag.RiagArticolo(&a);
      },
      true);
  // The scan pumps messages with the caller kept busy throughout.
  static std::vector<bool> calls;
  // The vector is static so that the hook can reach it without a capture, and it therefore keeps
  // its content if the test is run twice in one process.
  calls.clear();
  SetBusyHook([](bool busy) { calls.push_back(busy); });
  RecArt_T a = Leggi(1);
  ASSERT_EQ(mag.RiagArticolo(&a), 1);
  SetBusyHook(nullptr);
  // One true and one false: the caller is set busy once for the whole rebuild and released at its
  // end, not once per record.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(a.Qta().Carichi(), 10);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, RecomputationsAsOfADate) {
  Articolo(1);
  Link(1, 100);
  Ins(Mov(1, "CAR", 10, 2, 0, 1000));
  Ins(Mov(1, "CAR", 30, 4, 100, 2000));
  Ins(Mov(1, "VEN", 5, 9, 100, 3000));
  // Records the calls on the wait bar as letters, so that one string comparison checks both their
  // number and their order.
  struct Bar : IWaitBar {
    std::string log;
    void Start() override { log += "S"; }
    void Stop() override { log += "T"; }
    void Reset() override { log += "R"; }
  } bar;
  const RecArt_T stored = Leggi(1);
  RecArt_T a = stored;
  ASSERT_EQ(mag.RiagArticoloAData(&a, 2000, &bar), 1);
  EXPECT_EQ(bar.log, "STR");
  // The end date is included: the loads dated 1000 and 2000 count, 10 + 30, and the sale dated
  // 3000 does not.
  EXPECT_EQ(a.Qta().Carichi(), 40);
  EXPECT_EQ(a.Qta().Scarichi(), 0);
  ASSERT_EQ(mag.RiagArticoloTraDate(&a, 1500, 3000), 1);
  // The same record is used again with 40 loads in it, and the result is 30: the totals start from
  // zero at each call. Both the load at 2000 and the sale at 3000 lie within the dates.
  EXPECT_EQ(a.Qta().Carichi(), 30);
  EXPECT_EQ(a.Qta().Scarichi(), 5);
  tag_ARC l = LeggiLink(1, 100);
  EXPECT_EQ(mag.RiagArtCliAData(&l, 0), 1);  // no date: as stored, a success
  EXPECT_EQ(std::memcmp(l.bytes, LeggiLink(1, 100).bytes, 256), 0);
  ASSERT_EQ(mag.RiagArtCliAData(&l, 2500), 1);
  EXPECT_EQ(l.Qta().Carichi(), 30);
  EXPECT_EQ(l.Qta().Scarichi(), 0);
  // Cost at date: 25 through the link at 4, the other 10 at the article's 4.
  RecArt_T c = Leggi(1);
  ASSERT_EQ(mag.RiagArticoloAData(&c, 0), 1);
  // The plain average of the loads would be (10 * 2 + 30 * 4) / 40 = 3.5, so the field holds the
  // cost at date here and not the usual annual average.
  EXPECT_EQ(c.Qta().CostoMedioAnnuo(), 4);
  // Nothing was written.
  EXPECT_EQ(std::memcmp(Leggi(1).bytes, stored.bytes, 1024), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiTest, CostAtDateWithNoStockIsTheLastPurchasePrice) {
  Articolo(1);
  Ins(Mov(1, "CAR", 10, 2));
  Ins(Mov(1, "VEN", 10, 3));
  RecArt_T a = Leggi(1);
  // Loads and unloads are both 10, so there is no quantity to weigh a cost on, and the field must
  // not fall to 0.
  ASSERT_EQ(mag.RiagArticoloAData(&a, 0), 1);
  EXPECT_EQ(a.Qta().CostoMedioAnnuo(), 2);
}

TEST_F(MovimentiTest, StockOnHandAndAvailability) {
  tag_QtaArt b;
  b.SetCarichi(10);
  b.SetScarichi(3);
  b.SetCarichiNonValorizzati(2);
  b.SetScarichiNonValorizzati(1);
  b.SetRimanenzeIniziali(4);
  b.SetOrdiniClienti(5);
  b.SetOrdiniFornitori(6);
  b.SetContoDeposito(100);
  b.SetScarti(100);
  // 4 + 10 - 3 + 2 - 1 = 12 on hand; availability takes off the 5 ordered by customers and adds
  // the 6 ordered from suppliers, 13. The two totals of 100 would show at once if either sum took
  // them in.
  EXPECT_EQ(mag.GetGiacenza(&b), 12);
  EXPECT_EQ(mag.GetDisponibilita(&b), 13);
}

TEST_F(MovimentiTest, ArticleFilter) {
  RecArt_T art;
  art.SetNumero(10);
  art.SetCategoria(3);
  art.SetCodice("XBabcY");
  art.SetBarCode("8001234");
  art.SetDescrizione(win::Utf8ToCp1252("Caffè macinato"));
  struct Case {
    const char* name;
    std::function<void(tag_FiltroArticolo&)> set;
    int expected;
  };
  // A number limit of 0 switches the number test off, but an empty upper code is a real limit and
  // excludes everything after it. In a code, ? lets any character pass at its position, so ?B
  // accepts XBabcY; a leading * looks for the rest anywhere in the field, without regard to case.
  const Case cases[] = {
      {"empty", [](tag_FiltroArticolo&) {}, 1},
      {"number in", [](tag_FiltroArticolo& f) { f.SetDaNumero(5), f.SetANumero(10); }, 1},
      {"number out", [](tag_FiltroArticolo& f) { f.SetDaNumero(11), f.SetANumero(20); }, 0},
      {"number to 0 is no test", [](tag_FiltroArticolo& f) { f.SetDaNumero(11); }, 1},
      {"category 3-3", [](tag_FiltroArticolo& f) { f.SetDaCategoria(3), f.SetACategoria(3); }, 1},
      {"category 4-9", [](tag_FiltroArticolo& f) { f.SetDaCategoria(4), f.SetACategoria(9); }, 0},
      {"?B", [](tag_FiltroArticolo& f) { f.SetDaCodice("?B"), f.SetACodice("?B"); }, 1},
      {"?C", [](tag_FiltroArticolo& f) { f.SetDaCodice("?C"), f.SetACodice("?C"); }, 0},
      {"range by position", [](tag_FiltroArticolo& f) { f.SetDaCodice("A"), f.SetACodice("Z"); }, 1},
      {"empty to", [](tag_FiltroArticolo& f) { f.SetDaCodice("X"); }, 0},
      {"*abc", [](tag_FiltroArticolo& f) { f.SetDaCodice("*ABC"); }, 1},
      {"*bcy lower", [](tag_FiltroArticolo& f) { f.SetDaCodice("*bcy"); }, 1},
      {"*abd", [](tag_FiltroArticolo& f) { f.SetDaCodice("*abd"); }, 0},
      {"barcode", [](tag_FiltroArticolo& f) { f.SetDaBarCode("*123"); }, 1},
      {"accented description", [](tag_FiltroArticolo& f) { f.SetDaDescrizione(win::Utf8ToCp1252("*è mac")); }, 1},
      {"description range", [](tag_FiltroArticolo& f) { f.SetDaDescrizione("D"), f.SetADescrizione("Z"); }, 0},
  };
  for (const auto& c : cases) {
    tag_FiltroArticolo f;
    c.set(f);
    EXPECT_EQ(mag.CheckFiltroArticolo(&art, &f), c.expected) << c.name;
  }
}

TEST_F(MovimentiTest, AsteriskMaskReadsNoFurtherThanItsField) {
  // Nineteen characters after the asterisk fill the from mask; the to
  // mask right after it must not join the searched text.
  RecArt_T art;
  art.SetCodice("xABCDEFGHIJKLMNOPQRS");
  tag_FiltroArticolo f;
  f.SetDaCodice("*ABCDEFGHIJKLMNOPQRS");
  // If the search ran on into this field it would look for the nineteen letters followed by ZZZ,
  // which the code does not contain, and the result would be 0.
  f.SetACodice("ZZZ");
  EXPECT_EQ(mag.CheckFiltroArticolo(&art, &f), 1);
}

TEST_F(MovimentiTest, EqualizzaTakesTheSavedValuesWithinTolerance) {
  tag_MMA saved = Mov(1, "CAR", 10, 2.5);
  saved.SetValore(25);
  tag_MMA edited = saved;
  edited.SetQuantita(10.000001);
  edited.SetPrezzo(2.6);
  // The quantities differ by 0.000001, less than the tolerance, so the saved 10 comes back; the
  // prices differ by 0.1, a real change, and the edited 2.6 stays.
  mag.EqualizzaRecMMA(&edited, &saved, 0.00001);
  EXPECT_EQ(edited.Quantita(), 10);
  EXPECT_EQ(edited.Prezzo(), 2.6);
}

}  // namespace
