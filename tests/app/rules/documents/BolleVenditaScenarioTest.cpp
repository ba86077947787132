// The goods cycle of sales delivery notes on real files: notes that fulfil
// an order (with an excess on a movement of its own), changed and deleted
// lines, a note saved under a new date, a note deleted with everything it
// moved, an invoiced note that stays as the invoice saw it, and every
// write of the header operations failing in turn.
#include <gtest/gtest.h>

#include "BolleFixture.h"
#include "MessageBox.h"

namespace {

// Runs sequences of delivery note operations through bdv on real files and reads back order lines,
// stock figures and movements after the steps. Inserting a line fills the note's number and the
// line's movement keys into the caller's own records, so later updates and deletes must be given
// those same records. An order covers a line up to what it has left; the rest becomes the line's
// extra quantity. Tests that move stock end with EXPECT_DATA_SOUND, so a figure that is right
// alone but disagrees with the other files still fails.
class BolleVenditaScenarioTest : public BolleFixture {};

TEST_F(BolleVenditaScenarioTest, NotesFulfilTheOrderAndGiveItBackWhenDeleted) {
  // Note 1 delivers 4 of the 10.
  tag_BDV n1 = Bolla(D(12, 3, 2024));
  tag_DBV a1 = Riga(kArtA, 4);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n1, &a1), 1) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(n1.Numero(), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 4);
  EXPECT_DATA_SOUND();

  // Note 2 delivers 8 (2 beyond the order, on a movement of their own) and the 5.
  tag_BDV n2 = Bolla(D(14, 3, 2024));
  tag_DBV a2 = Riga(kArtA, 8);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n2, &a2), 1);
  tag_DBV b2 = Riga(kArtB, 5);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n2, &b2), 1);
  EXPECT_EQ(n2.Numero(), 2);
  // Note 1 took 4 of the 10, so 6 are left: of these 8, 6 go on the order's movement and 2 are
  // extra.
  EXPECT_DOUBLE_EQ(a2.QuantitaExtra(), 2);
  EXPECT_DOUBLE_EQ(Movimento(a2.NumeroMMA(), a2.RigaMMA()).Quantita(), 6);
  EXPECT_EQ(Movimento(a2.NumeroMMA(), a2.RigaMMA()).Causale(), "EVA");
  EXPECT_DOUBLE_EQ(Movimento(a2.NumeroMMA2(), a2.RigaMMA2()).Quantita(), 2);
  EXPECT_EQ(Movimento(a2.NumeroMMA2(), a2.RigaMMA2()).Causale(), "VEN");
  // The flag needs both order lines delivered in full: 4 + 6 on the first and 5 on the second.
  EXPECT_EQ(Evaso(), ORD_EVASO);
  EXPECT_DATA_SOUND();

  // Note 2's line down to 5: 9 of 10 delivered, the excess movement gone.
  tag_DBV a5 = a2;
  // The change works on a copy because UpdRigaBDV takes both the line as it was and the line as it
  // should be.
  a5.SetQuantita(5);
  ASSERT_EQ(bdv.UpdRigaBDV(&f1, &n2, &a2, &a5), 1);
  EXPECT_EQ(a5.NumeroMMA2(), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 9);
  EXPECT_EQ(Evaso(), 0);
  EXPECT_DATA_SOUND();

  // Note 1's line deleted: 5 delivered, 5 committed again.
  ASSERT_EQ(bdv.DelRigaBDV(&f1, &n1, &a1), 1);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 5);
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().OrdiniClienti(), 5);
  EXPECT_DATA_SOUND();

  // Note 2 deleted: the order re-opens whole and the counter steps back.
  ASSERT_EQ(Contatore(), 2);
  ASSERT_EQ(bdv.CancellaBollaBDV(&n2), 1) << ::testing::PrintToString(box_.Texts());
  tag_BDV letta;
  EXPECT_EQ(gCommonRecord.CheckRecordBollaDiVendita(&letta, n2.Data(), n2.Numero()), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 0);
  EXPECT_DOUBLE_EQ(LeggiOrdine(2).Consegnato(), 0);
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().OrdiniClienti(), 10);
  // Zero issues show that the delete undid the stock movements as well as the order's delivered
  // quantity.
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().Scarichi(), 0);
  EXPECT_EQ(Evaso(), 0);
  EXPECT_EQ(Contatore(), 1);
  // An older note leaves the counter alone.
  ASSERT_EQ(bdv.SetNumBDV(5), 1);
  ASSERT_EQ(bdv.CancellaBollaBDV(&n1), 1);
  EXPECT_EQ(Contatore(), 5);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Raises a line past what its order has left in a single update. The split must be worked out from
// the order with the line's old share given back, otherwise the 4 already delivered would count
// against it.
TEST_F(BolleVenditaScenarioTest, AChangedLineSettlesTheOrderBeforeItsMovements) {
  tag_OCL o;
  o.SetData(D(11, 3, 2024));
  o.SetCliente(kCliente);
  tag_DOC r = RigaOrdine(kArtB, 6);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &o, &r), 1);
  // 5 from the fixture's order plus the 6 just inserted.
  ASSERT_DOUBLE_EQ(Leggi(kArtB).Qta().OrdiniClienti(), 11);
  tag_BDV n = Bolla(D(12, 3, 2024));
  tag_DBV l4 = Riga(kArtB, 4);
  // Ties the line to the new order, so the fixture's order for the same article must stay
  // untouched.
  l4.SetDataOrdine(o.Data());
  l4.SetNumeroOrdine(o.Numero());
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &l4), 1);
  tag_DBV l10 = l4;
  l10.SetQuantita(10);
  ASSERT_EQ(bdv.UpdRigaBDV(&f1, &n, &l4, &l10), 1);
  // 6 released from the order, 4 beyond it; the line as stored says so.
  EXPECT_DOUBLE_EQ(l10.QuantitaExtra(), 4);
  EXPECT_DOUBLE_EQ(Movimento(l10.NumeroMMA(), l10.RigaMMA()).Quantita(), 6);
  EXPECT_DOUBLE_EQ(Movimento(l10.NumeroMMA2(), l10.RigaMMA2()).Quantita(), 4);
  // The new order's 6 are all released; the 5 that remain belong to the fixture's order.
  EXPECT_DOUBLE_EQ(Leggi(kArtB).Qta().OrdiniClienti(), 5);
  EXPECT_DOUBLE_EQ(Leggi(kArtB).Qta().Scarichi(), 10);
  // Reads the line back by its key, since l10 in memory could hold the split while the file does
  // not.
  tag_DBV stored = l10;
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&stored), 1);
  EXPECT_DOUBLE_EQ(stored.QuantitaExtra(), 4);
  EXPECT_EQ(stored.NumeroMMA2(), l10.NumeroMMA2());
  EXPECT_DATA_SOUND();
}

// The date is part of the note's key, so saving a new one means moving the header, its lines and
// the references in their movements. One line has an excess and the other no order, which covers
// both kinds.
TEST_F(BolleVenditaScenarioTest, ANewDateMovesEveryLineWithItsMovementsAndOrderShare) {
  tag_BDV n = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(kArtA, 12), b = Riga(kArtB, 2, false);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &a), 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &b), 1);
  const tag_BDV salvata = n;
  tag_BDV nuova = n;
  nuova.SetData(D(20, 3, 2024));
  nuova.SetRifOrdineCliente(Cp("Città-7"));
  ASSERT_EQ(bdv.MemorizzaTestataBDV(&f1, &salvata, &nuova), 1) << ::testing::PrintToString(box_.Texts());
  tag_BDV letta;
  // Nothing may stay under the old key, or the note would exist twice.
  EXPECT_EQ(gCommonRecord.CheckRecordBollaDiVendita(&letta, salvata.Data(), salvata.Numero()), 0);
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, nuova.Data(), nuova.Numero()), 1);
  EXPECT_EQ(letta.RifOrdineCliente(), Cp("Città-7"));
  EXPECT_DOUBLE_EQ(letta.Totale(), nuova.Totale());
  tag_DBV r;
  r.SetData(nuova.Data());
  r.SetNumero(nuova.Numero());
  r.SetRiga(1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&r), 1);
  EXPECT_DOUBLE_EQ(r.QuantitaExtra(), 2);
  EXPECT_EQ(Movimento(r.NumeroMMA(), r.RigaMMA()).DataBolla(), nuova.Data());
  EXPECT_EQ(Movimento(r.NumeroMMA2(), r.RigaMMA2()).DataBolla(), nuova.Data());
  // Still 10: the move neither delivers the order a second time nor leaves its share released.
  EXPECT_DOUBLE_EQ(LeggiOrdine(1).Consegnato(), 10);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Writes the invoice link straight into the header, with no invoice record behind it, to show that
// the link alone blocks a new date and a delete.
TEST_F(BolleVenditaScenarioTest, AnInvoicedNoteStaysAsTheInvoiceSawIt) {
  tag_BDV n = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(kArtA, 3);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &a), 1);
  tag_BDV h;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&h, n.Data(), n.Numero()), 1);
  h.SetDataFattura(D(31, 3, 2024));
  h.SetNumeroFattura(bdv.CodificaNumSerie(7, "PA"));
  ASSERT_EQ(gCommonRecord.UpdateRecordBollaDiVendita(&h), 1);
  const std::string avviso = "Attenzione!\nLa bolla N. 1 del 12/03/2024 è collegata alla Fattura PA 7 del 31/03/2024.\n"
                             "Non può essere modificata né cancellata finché la fattura non la rilascia.";

  const tag_BDV salvata = h;
  tag_BDV nuova = h;
  nuova.SetData(D(13, 3, 2024));
  // The files are closed around both snapshots so that the comparison sees them in the same state,
  // then reopened because the next calls need them.
  ChiudiTuttiIFile();
  const FileSnapshot prima = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
  EXPECT_EQ(bdv.MemorizzaTestataBDV(&f1, &salvata, &nuova), 0);
  tag_BDV cancella = h;
  EXPECT_EQ(bdv.CancellaBollaBDV(&cancella), 0);
  // One warning for the refused save and one for the refused delete, with the same text.
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{avviso, avviso}));
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);

  // Only the invoice link may change: clearing it lets the note go.
  tag_BDV sciolta = h;
  // The date stays as saved, so this save differs from the stored header only in the link.
  sciolta.SetDataFattura(0);
  sciolta.SetNumeroFattura(0);
  ASSERT_EQ(bdv.MemorizzaTestataBDV(&f1, &salvata, &sciolta), 1);
  EXPECT_EQ(bdv.BollaFatturata(&sciolta, 1), 0);
  ASSERT_EQ(bdv.CancellaBollaBDV(&sciolta), 1);
  EXPECT_DATA_SOUND();
}

// The note itself is never stored: the search works from its date, number and customer.
TEST_F(BolleVenditaScenarioTest, TheInvoiceHoldingANoteIsFoundInItsHeaderOrItsLines) {
  tag_BDV n = Bolla(D(12, 3, 2024));
  n.SetNumero(9);
  tag_FDV f;
  f.SetData(D(15, 3, 2024));
  f.SetNumero(3);
  f.SetCliente(kCliente);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  // An invoice of the same customer exists but does not mention the note, so sharing a customer is
  // not enough.
  EXPECT_EQ(bdv.CercaFatturaBDV(&n, nullptr), 0);
  tag_DFV d;
  d.SetData(f.Data());
  d.SetNumero(f.Numero());
  d.SetRiga(1);
  // This row's note date and number are the only tie between invoice and note.
  d.SetDataBolla(n.Data());
  d.SetNumeroBolla(9);
  ASSERT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d), 1);
  tag_FDV trovata;
  ASSERT_EQ(bdv.CercaFatturaBDV(&n, &trovata), 1);
  EXPECT_EQ(trovata.Numero(), 3);
  // Another customer's invoice never holds it.
  tag_BDV altro = n;
  // Date and number still match the row, so only the customer can rule the invoice out.
  altro.SetCliente(kCliente + 1);
  EXPECT_EQ(bdv.CercaFatturaBDV(&altro, nullptr), 0);
}

// The 12 split into 10 on the order and 2 beyond it, so a failed write can strike while lines,
// both movements and the order are being changed.
TEST_F(BolleVenditaScenarioTest, HeaderSaveAndDeleteAreAllOrNothing) {
  tag_BDV n = Bolla(D(12, 3, 2024));
  tag_DBV a = Riga(kArtA, 12), b = Riga(kArtB, 5);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &a), 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n, &b), 1);
  const tag_BDV salvata = n;
  tag_BDV nuova = n;
  nuova.SetData(D(20, 3, 2024));
  ExpectAllOrNothing(
      [&] {
        // The operation may run many times and can alter the header it is given, so each run gets
        // a fresh copy.
        tag_BDV t = nuova;
        return bdv.MemorizzaTestataBDV(&f1, &salvata, &t);
      },
      true);
  ExpectAllOrNothing(
      [&] {
        // Starts from the note under its old date, and so relies on the save above having left the
        // files as they were.
        tag_BDV t = n;
        return bdv.CancellaBollaBDV(&t);
      },
      true);
  EXPECT_DATA_SOUND();
}

}  // namespace
