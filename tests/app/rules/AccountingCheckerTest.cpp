// The accounting invariants of the data-file checker find what they state:
// rows out of sequence, a movement that does not balance, a ledger whose
// slots differ from its sub-accounts, a reference used twice.
#include <gtest/gtest.h>

#include "ContabilitaFixture.h"

using namespace contabilita_test;

namespace {

class AccountingCheckerTest : public ContabilitaFixture {
 protected:
  static void Riga(int32_t numero, int16_t riga, char da, double dare, double avere, int16_t rifVendite = 0) {
    tag_MCO m;
    m.SetNumero(numero);
    m.SetRiga(riga);
    m.SetDareAvere(da);
    m.SetTipoMovimento(MCO_ORDINARIO);
    m.SetImportoDare(dare);
    m.SetImportoAvere(avere);
    m.SetAttivita(1);
    m.SetRiferimentoVendite(rifVendite);
    m.SetDataRiferimento(gUtil.Now());
    ASSERT_EQ(gCommonRecord.PutRecordMovimentoContabile(&m), 1);
  }
};

TEST_F(AccountingCheckerTest, ListsEveryBrokenAccountingInvariant) {
  EXPECT_DATA_SOUND();
  Riga(1, 1, 'D', 10, 0, 4);
  Riga(1, 2, 'A', 0, 10, 4);
  Riga(2, 1, 'D', 10, 0, 4);
  Riga(2, 3, 'A', 0, 9, 4);
  tag_RecAna cliente = Leggi(kCliente);
  tag_RecAna vecchio = cliente;
  cliente.SetDare(2, 25.0);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&cliente, &vecchio), 1);
  Problems attesi = {
      "movimento 2: righe non numerate 1..2",
      "movimento 2: Dare 10.00 <> Avere 9.00",
      "registro 1 (vendite): riferimento 4 in 2 movimenti",
      "mastro 100: Dare mese 3 = 0.00, somma dei conti 25.00",
  };
  Problems trovati;
  CheckAccounting(trovati);
  EXPECT_EQ(trovati, attesi);
}

}  // namespace
