// The customer-order runner of whole orders: a header stored under a new
// date takes every line and committed movement with it, an order is
// deleted with its lines and movements, each all or nothing whichever
// write fails; an order delivered in part keeps its key and stays.
#include <gtest/gtest.h>

#include "OrdiniFixture.h"

namespace {

class DocumentoOCLTest : public OrdiniFixture {};

TEST_F(DocumentoOCLTest, NewDateMovesLinesAndMovementsAllOrNothing) {
  const tag_OCL t = Ordine(D(5, 3, 2024), {{1, 2}, {3, 5}});
  Ordine(D(9, 3, 2024), {{3, 1}});
  const int scritture = ExpectAllOrNothing(
      [&] {
        tag_OCL salvata;
        EXPECT_EQ(gCommonRecord.GetRecordOrdineCliente(&salvata, t.Data(), t.Numero()), 1);
        tag_OCL nuova = salvata;
        nuova.SetData(D(7, 3, 2024));
        return ocl.AggiornaTestataOCL(&f1, &salvata, &nuova);
      },
      true);
  EXPECT_GT(scritture, 4);
  tag_OCL salvata;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&salvata, t.Data(), t.Numero()), 1);
  tag_OCL nuova = salvata;
  nuova.SetData(D(7, 3, 2024));
  ASSERT_EQ(ocl.AggiornaTestataOCL(&f1, &salvata, &nuova), 1);
  EXPECT_FALSE(ocl.CheckPresenzaDettagliInRecOCL(&salvata));
  EXPECT_TRUE(ocl.CheckPresenzaDettagliInRecOCL(&nuova));
  EXPECT_EQ(Impegnato(3), 30);
  EXPECT_NEAR(nuova.Totale(), 85.4, 1e-9);
  EXPECT_DATA_SOUND();
}

TEST_F(DocumentoOCLTest, DeleteAllOrNothing) {
  const tag_OCL t = Ordine(D(5, 3, 2024), {{1, 2}, {3, 5}});
  ExpectAllOrNothing([&] { return ocl.CancellaOrdineOCL(&t); }, true);
  ASSERT_EQ(ocl.CancellaOrdineOCL(&t), 1);
  EXPECT_EQ(Impegnato(1) + Impegnato(2) + Impegnato(3), 0);
  EXPECT_DATA_SOUND();
}

TEST_F(DocumentoOCLTest, DeliveredOrderKeepsItsKeyAndStays) {
  const tag_OCL t = Ordine(D(5, 3, 2024), {{3, 5}});
  tag_DOC r;
  r.SetData(t.Data());
  r.SetNumero(t.Numero());
  r.SetRiga(1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioOrdineCliente(&r), 1);
  r.SetConsegnato(2);
  r.SetResiduo(3);
  ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioOrdineCliente(&r), 1);
  tag_OCL salvata;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&salvata, t.Data(), t.Numero()), 1);
  tag_OCL nuova = salvata;
  nuova.SetData(D(6, 3, 2024));
  EXPECT_EQ(ocl.AggiornaTestataOCL(&f1, &salvata, &nuova), 0);
  EXPECT_EQ(ocl.CancellaOrdineOCL(&salvata), 0);
  ASSERT_EQ(box_.Texts().size(), 2u);
  EXPECT_EQ(box_.Texts()[1],
            "Ordine N. 1 del 05/03/2024: la riga 1 è già consegnata per 2,000.\nNon si può cancellare.");
  // Other header changes are still stored.
  nuova = salvata;
  nuova.SetRifOrdineCliente("VS-12");
  EXPECT_EQ(ocl.AggiornaTestataOCL(&f1, &salvata, &nuova), 1);
}

}  // namespace
