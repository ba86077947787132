// The accounting invariants of the data-file checker find what they state:
// rows out of sequence, a movement that does not balance, a ledger whose
// slots differ from its sub-accounts, a reference used twice, totals and
// VAT counters that differ from the rows, supplier due dates without their
// purchase movement or not adding up to it.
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
  // A purchase movement of 100 + 22 that leaves nothing owed on its own
  // (no amount on the supplier's row) whose due dates ask 100 + 20, and a
  // due date of no movement.
  tag_MCO acquisto;
  acquisto.SetNumero(3);
  acquisto.SetRiga(1);
  acquisto.SetDareAvere('A');
  acquisto.SetTipoMovimento(MCO_FATTURA_RICEVUTA);
  acquisto.SetConto(kFornitore);
  acquisto.SetDataDocumento(Data(1, 2, 2024));
  acquisto.SetRiferimento(8);
  acquisto.SetImponibile(100);
  acquisto.SetImportoIVA(22);
  ASSERT_EQ(gCommonRecord.PutRecordMovimentoContabile(&acquisto), 1);
  for (int32_t numero : {8, 9}) {
    tag_SCL s;
    s.SetDataScadenza(Data(1, 3, 2024));
    s.SetCliente(kFornitore);
    s.SetDataFattura(Data(1, 2, 2024));
    s.SetNumeroFattura(numero);
    s.SetImponibile(100);
    s.SetIVA(20);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&s), 1);
  }
  Problems attesi = {
      "movimento 2: righe non numerate 1..2",
      "movimento 2: Dare 10.00 <> Avere 9.00",
      "registro 1 (vendite): riferimento 4 in 2 movimenti",
      "mastro 100: Dare mese 3 = 0.00, somma dei conti 25.00",
      "conto 101: Dare mese 3 = 25.00, righe 0.00",
      "conto 401: fatture a 483 = 0, righe 1",
      "scadenza fornitore 401 del 01/02/2024 n. 9: nessun movimento di acquisto",
      "movimento 3: scadenze fornitore 120.00 (imponibile 100.00), il fornitore chiede 0.00 (imponibile 100.00)",
  };
  Problems trovati;
  CheckAccounting(trovati);
  EXPECT_EQ(trovati, attesi);
}

}  // namespace
