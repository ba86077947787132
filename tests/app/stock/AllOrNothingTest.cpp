// Every multi-file save of the warehouse edits with a write failing at each
// step: the article renumbered across its files, a production movement with
// its component rows, a movement deleted with all its rows and the document
// line it was linked to. Every file stays byte-identical.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "BtrTesting.h"
#include "CommonMagazzino.h"
#include "DataChecker.h"
#include "EditArticolo.h"
#include "EditMovimento.h"
#include "FileSnapshot.h"
#include "FixtureRecords.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"
#include "StockTestSupport.h"

using namespace stocktest;

namespace {

// Checks that a save spanning several files is stored whole or not at all. OgniScrittura runs an
// operation once to count its writes, then puts the files back and repeats it with write 1, 2 and
// so on failing, comparing the folder with the snapshot each time. The operations are lambdas that
// drive an edit dialog through the scripted runner and message box, and they must be repeatable
// from the same starting files. The deletion test follows the same scheme by hand and also looks
// at the records after the good run.
class AllOrNothingTest : public DataFixture {
 protected:
  // Runs the operation once counting its writes, then once per write with
  // that write failing, each time from the same files.
  void OgniScrittura(const std::function<void()>& operazione, int minimo) {
    // Snapshot, comparison and restore are done with the files closed, so the folder is not read
    // or replaced under open files.
    ChiudiTuttiIFile();
    const FileSnapshot before = FileSnapshot::Saved(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    btr::CountWrites();
    operazione();
    const int writes = btr::WritesCounted();
    // The lower bound keeps the test from passing on nothing: with 0 writes counted the loop below
    // would not run at all.
    EXPECT_GE(writes, minimo);
    EXPECT_DATA_SOUND();
    ChiudiTuttiIFile();
    // The good run has to change the files, or finding them unchanged after a failed write would
    // prove nothing.
    EXPECT_NE(before.Diff(FileSnapshot::Of(Root())), "");
    for (int n = 1; n <= writes; ++n) {
      ASSERT_TRUE(before.Restore(Root()));
      ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
      box_.Clear();
      btr::FailWriteAt(n, B_IO_ERROR);
      operazione();
      btr::CountWrites();
      EXPECT_FALSE(box_.shown.empty()) << "write " << n;
      ChiudiTuttiIFile();
      EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "") << "write " << n;
    }
    box_.Clear();
    // Leaves the files open again, holding what the last failed run left, so the caller can go on
    // reading records.
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  // Stores a movement without the dialog. The causal is read first because SetCausaleMMA fills the
  // row from it, and the insert runs in a transaction of its own. InsMMA gets the row by pointer,
  // and callers take the movement number from the returned record.
  tag_MMA Carica(const char* causale, int32_t articolo, double quantita) {
    tag_CMA c;
    c.SetCodice(causale);
    EXPECT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA m;
    CCommonMagazzinoRef().SetCausaleMMA(&c, &m);
    m.SetArticolo(articolo);
    m.SetQuantita(quantita);
    m.SetDataRegistrazione(1.7e9);
    EXPECT_EQ(gBtFile.InitTran(), 1);
    EXPECT_EQ(CCommonMagazzinoRef().InsMMA(&m, 1), 1);
    EXPECT_EQ(gBtFile.EndTran(), 1);
    return m;
  }
  static CCommonMagazzino& CCommonMagazzinoRef() {
    static CCommonMagazzino mag;
    return mag;
  }
  win::ScopedScriptedModalRunner runner;
};

TEST_F(AllOrNothingTest, RenumberingAnArticle) {
  Tabelle();
  Articolo(10, "A10", "Caffè");
  Articolo(20, "A20", "Tazza");
  // Besides its own record, article 10 is now named by a movement, by a bill row as the component
  // and by a customer's code, so renumbering it has to reach several files.
  Carica("CAR", 10, 3);
  tag_DIB r;
  r.SetPadre(20);
  r.SetComponente(10);
  r.SetQuantita(1);
  ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&r, nullptr), 1);
  AggiungiAnagrafiche({7});
  tag_CAC cac;
  cac.SetArticolo(10);
  cac.SetCliente(7);
  ASSERT_EQ(gCommonRecord.PutRecordCodificaArticoloCliente(&cac, nullptr), 1);
  OgniScrittura(
      [&] {
        CEditArticolo edit;
        edit.m_nModo = EDIT_MODIFICA;
        // The edit holds a raw pointer into this record, so it is declared here to outlive
        // DoModal.
        RecArt_T a;
        a.SetNumero(10);
        edit.m_pRecord = a.bytes;
        runner.Expect([&](QDialog& d) {
          In(d, 1337).SetEditValueLong(11);
          static_cast<CEditArticolo&>(d).Rivaluta();
          box_.Answer(win::IDYES);
          PressOk(d);
          // A failed save can leave the dialog open; the script then cancels it so that DoModal
          // returns. If OK closed it, the dialog's own result stands.
          return d.isVisible() ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
        });
        edit.DoModal();
      },
      4);
  // The files as before: the last run failed.
  EXPECT_EQ(Tutti<tag_DIB>(PB_DIB)[0].Componente(), 10);
  EXPECT_EQ(Tutti<tag_CAC>(PB_CAC)[0].Articolo(), 10);
}

TEST_F(AllOrNothingTest, AProductionMovementWithItsComponentRows) {
  Tabelle();
  tag_TabM1 m1;
  std::memcpy(m1.bytes, "M1  ", 4);
  m1.SetCausaleComponenti("SCO");
  uint32_t len = tag_TabM1::kSize;
  ASSERT_EQ(gBtFile.InsertTabRec(&gPB[PB_TAB], m1.bytes, &len), 0);
  Articolo(10, "A10", "Prodotto");
  Articolo(20, "A20", "Parte");
  Articolo(30, "A30", "Altra parte");
  // Two components under article 10, two pieces of each, so the production movement has more to
  // store than the product's own row.
  for (int32_t c : {20, 30}) {
    tag_DIB r;
    r.SetPadre(10);
    r.SetComponente(c);
    r.SetQuantita(2);
    ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&r, nullptr), 1);
  }
  OgniScrittura(
      [&] {
        CEditMovimentoDiMagazzino edit;
        edit.m_nModo = EDIT_INSERIMENTO;
        runner.Expect([&](QDialog& d) {
          Type(d, 1064, "PRO", 12);
          TypeValue(d, 1337, 10);
          TypeValue(d, 1084, 4);
          static_cast<CEditMovimentoDiMagazzino&>(d).LeggiCampi();
          // The questions come up inside PressOk, so the answers are queued beforehand, in the
          // order the questions are asked.
          box_.Answer(win::IDYES);
          box_.Answer(win::IDYES);
          box_.Answer(win::IDNO);
          PressOk(d);
          return win::ScriptedModalRunner::kUseDialogResult;
        });
        edit.DoModal();
      },
      6);
}

TEST_F(AllOrNothingTest, DeletingEveryRowUnlinksEachRowsDocumentLine) {
  Tabelle();
  Articolo(10, "A10", "Caffè");
  tag_RecAna cli;
  cli.SetNumero(7);
  cli.SetTipo(ANA_CLIENTE);
  cli.SetCodice("CLI7");
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cli, nullptr), 1);
  // Two rows of one movement, each named by a sales-note line: the first
  // in the line's first reference, the second in its second one.
  tag_MMA m1 = Carica("SCA", 10, 2);
  tag_MMA m2 = m1;
  m2.SetRiga(2);
  tag_BDV bolla;
  bolla.SetData(1.7e9);
  bolla.SetNumero(5);
  bolla.SetCliente(7);
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&bolla, nullptr), 1);
  for (int riga : {1, 2}) {
    tag_DBV l;
    l.SetData(1.7e9);
    l.SetNumero(5);
    l.SetRiga(static_cast<int16_t>(riga));
    l.SetArticolo(10);
    if (riga == 1) {
      l.SetNumeroMMA(m1.Numero());
      l.SetRigaMMA(1);
    } else {
      l.SetNumeroMMA2(m1.Numero());
      l.SetRigaMMA2(2);
    }
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioBollaDiVendita(&l, nullptr), 1);
  }
  // Row 1 was stored by Carica, so it is read back and updated with its note reference. Row 2 is
  // not in the file yet and is inserted from a copy of row 1, inside a transaction.
  for (int riga : {1, 2}) {
    tag_MMA m = m1;
    m.SetRiga(static_cast<int16_t>(riga));
    if (riga == 1) {
      ASSERT_EQ(gCommonRecord.GetRecordMovimentoDiMagazzino(&m, 0, 1), 1);
    }
    m.SetCliente(7);
    m.SetDataBolla(1.7e9);
    m.SetNumeroBolla(5);
    m.SetRigaBolla(static_cast<int16_t>(riga));
    if (riga == 2) {
      m.SetArticolo(10);
      ASSERT_EQ(gBtFile.InitTran(), 1);
      ASSERT_EQ(CCommonMagazzinoRef().InsMMA(&m, 2), 1);
      ASSERT_EQ(gBtFile.EndTran(), 1);
    } else {
      ASSERT_EQ(gCommonRecord.UpdateRecordMovimentoDiMagazzino(&m), 1);
    }
  }
  ASSERT_EQ(Tutti<tag_MMA>(PB_MMA).size(), 2u);
  Problems p;
  // The links now run both ways, from note line to movement row and back. They must be sound
  // before the deletion, or a problem found afterwards could not be laid to it.
  CheckStock(p);
  ASSERT_TRUE(p.empty()) << ::testing::PrintToString(p);

  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Saved(Root());
  auto cancella = [&] {
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_CANCELLAZIONE;
    // A fresh copy for each run, so the edit starts from the same bytes whatever an earlier run
    // did to them.
    tag_MMA m = m1;
    edit.m_pRecord = m.bytes;
    runner.Expect([&](QDialog& d) {
      box_.Answer(win::IDYES);  // every row
      box_.Answer(win::IDYES);  // confirmed
      PressOk(d);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    edit.DoModal();
  };
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  btr::CountWrites();
  cancella();
  const int writes = btr::WritesCounted();
  // An exact count: the loop below fails writes 1 to 6 in turn, and a write added to or dropped
  // from the deletion shows up here.
  EXPECT_EQ(writes, 2 + 2 + 2);  // two lines, two rows, two article postings
  EXPECT_TRUE(Tutti<tag_MMA>(PB_MMA).empty());
  for (const tag_DBV& l : Tutti<tag_DBV>(PB_DBV)) {
    EXPECT_EQ(l.NumeroMMA(), 0);
    EXPECT_EQ(l.NumeroMMA2(), 0);
  }
  p.clear();
  CheckStock(p);
  EXPECT_TRUE(p.empty()) << ::testing::PrintToString(p);
  ChiudiTuttiIFile();
  for (int n = 1; n <= writes; ++n) {
    ASSERT_TRUE(before.Restore(Root()));
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
    btr::FailWriteAt(n, B_IO_ERROR);
    cancella();
    btr::CountWrites();
    ChiudiTuttiIFile();
    EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "") << "write " << n;
  }
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
}

}  // namespace
