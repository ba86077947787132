// The orphan invariants of the data-file checker find what they state: a
// line without its header, an article, customer or invoice that does not
// exist; a sound company has none.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFBtFile.h"

namespace {

// A small company is built up record by record and checked three times: empty, with sound
// references, and with broken ones. Each broken record differs from a sound one in the number it
// refers to, so the expected texts follow from the numbers chosen here.
class OrphanCheckerTest : public DataFixture {};

template <typename R>
void Scrivi(int pb, R rec) {
  // Leaves only this function on failure; the test goes on and its later comparisons fail too.
  ASSERT_EQ(gBtFile.InsertRec(&gPB[pb], &rec), 0);
}

TEST_F(OrphanCheckerTest, ListsEveryReferenceToARecordThatDoesNotExist) {
  Problems trovati;
  CheckOrphans(trovati);
  EXPECT_TRUE(trovati.empty()) << ::testing::PrintToString(trovati);

  RecArt_T art;
  art.SetNumero(5);
  art.SetDescrizione("Caffè"_cp);
  Scrivi(PB_MAG, art);
  tag_RecAna cliente;
  cliente.SetNumero(300);
  cliente.SetRagioneSociale("Città S.r.l."_cp);
  Scrivi(PB_PDC, cliente);

  tag_OCL ordine;
  // The line below repeats this date and number, which tie it to its header.
  ordine.SetData(46000);
  ordine.SetNumero(1);
  ordine.SetCliente(300);
  Scrivi(PB_OCL, ordine);
  tag_DOC buona;  // of an existing order and article
  buona.SetData(46000);
  buona.SetNumero(1);
  buona.SetRiga(1);
  buona.SetArticolo(5);
  Scrivi(PB_DOC, buona);
  Problems ancora;
  CheckOrphans(ancora);
  EXPECT_TRUE(ancora.empty()) << ::testing::PrintToString(ancora);

  // One copied line gives two problems: order 2 has no header and article 6 was never stored.
  tag_DOC orfana = buona;
  orfana.SetNumero(2);
  orfana.SetArticolo(6);
  Scrivi(PB_DOC, orfana);
  tag_BDV bolla;
  bolla.SetData(46000);
  bolla.SetNumero(4);
  // Only customer 300 was stored.
  bolla.SetCliente(301);
  Scrivi(PB_BDV, bolla);
  tag_PFV pagamento;
  pagamento.SetDataFattura(46000);
  pagamento.SetNumeroFattura(9);
  pagamento.SetProgressivo(1);
  Scrivi(PB_PFV, pagamento);

  CheckOrphans(trovati);
  // The whole list is compared, order included, so an extra problem for the sound line or order
  // would fail here too.
  EXPECT_EQ(trovati, (Problems{
                         "Ordine cliente 2 riga 1: senza testata",
                         "Ordine cliente 2 riga 1: l'articolo 6 non esiste",
                         "Bolla di vendita 4: l'anagrafica 301 non esiste",
                         "Pagamento 1 della fattura 9: la fattura non esiste",
                     }));
}

}  // namespace
