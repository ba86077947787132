// The payment-type import: instalments from days or an interval list, the
// merge that keeps the e-invoice method, refusals, all or nothing.
#include <gtest/gtest.h>

#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "ImportFixture.h"
#include "Importazioni.h"
#include "RecordsContabilita.h"

using orv::exchange::CImportTxt;

namespace {

// Imports payment types from text rows and checks the twelve instalment slots, the kind and the
// flags of the stored records. Tipo reads a record back by its three-digit code, and Giorni and
// Perc turn its slots into lists that can be compared whole. The tests cover new and changed
// types, refused rows, and writes that fail partway.
const std::string kTestaImportTipiPagamentoTest =
    "ID\tDESCRIZIONE\tGIORNI\tBINTERVALLO\tINTERVALLO\tN_RATE\tBFINEMESE\tBRIBA\tBCONTRASSEGNO\n";

class ImportTipiPagamento : public ImportFixture {
 protected:
  static std::unique_ptr<orv::exchange::Importazione> Crea() { return orv::exchange::ImportazioneTipiPagamento(); }
  static tag_PGM Tipo(const char* codice) {
    tag_PGM p;
    p.SetCodice(codice);
    EXPECT_EQ(gCommonRecord.CheckRecordTipoPagamento(&p), 1) << codice;
    return p;
  }
  // Returns all twelve slots, unused ones included, so a comparison also proves that nothing is
  // left behind after the last instalment.
  static std::vector<int> Giorni(const tag_PGM& p) {
    std::vector<int> v;
    for (int i = 0; i < 12; ++i) v.push_back(p.Giorni(i));
    return v;
  }
  // Also checks, slot by slot, that taxable amount and VAT are split by the same percentages, so
  // one list can stand for both.
  static std::vector<int> Perc(const tag_PGM& p) {
    std::vector<int> v;
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(p.PercImponibile(i), p.PercIVA(i));
      v.push_back(p.PercImponibile(i));
    }
    return v;
  }
};

TEST_F(ImportTipiPagamento, InstalmentsAndAMergeThatKeepsTheEInvoiceMethod) {
  tag_PGM p;
  p.SetCodice("001");
  p.SetDescrizione("Bonifico");
  p.SetTipo(PGM_BONIFICO);
  // Written at its raw offset, with a value the text file has no column for. It must still be 5
  // after the merge.
  p.SetI16(124, 5);  // e-invoice payment method
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  // ID 1 meets the stored 001 and is merged; 2 and 3 are new. The rows also mix true, True and
  // FALSE and put a blank inside the interval list, all of which must be accepted.
  const std::string path =
      File("pagamenti.txt", kTestaImportTipiPagamentoTest +
                                "1\tBonifico 30 gg fine mese\t30\tFalse\t\t1\tTrue\tFalse\tFalse\n" +
                                "2\tRi.Ba. 30/60/90 Caffè\t0\ttrue\t30, 60,90\t3\tFALSE\tTrue\tFalse\n" +
                                "3\tRimessa diretta\t30\tFalse\t\t4\tFalse\tFalse\tFalse");
  {
    auto imp = Crea();
    CImportTxt f(*imp);
    ASSERT_TRUE(f.Leggi(path) && f.Controlla()) << ::testing::PrintToString(f.Rifiuti()) << f.Messaggio();
    EXPECT_EQ(f.NotaRiga(0), "Modifica: descrizione, giorni, percentuali, fine mese");
    EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa) << f.Messaggio();
    EXPECT_EQ(f.Messaggio(), "Acquisizione terminata.\nNuovi: 2\nModificati: 1\nInvariati: 0");
  }
  const tag_PGM uno = Tipo("001"), due = Tipo("002"), tre = Tipo("003");
  EXPECT_EQ(uno.Descrizione(), "Bonifico 30 gg fine mese");
  // BRIBA is False in the row, yet the kind stays a bank transfer: the flag being off does not
  // turn an existing type into direct payment.
  EXPECT_EQ(uno.Tipo(), PGM_BONIFICO);
  EXPECT_EQ(uno.GetI16(124), 5);
  EXPECT_EQ(uno.Flags(), 1);
  EXPECT_EQ(Giorni(uno), (std::vector<int>{30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Perc(uno), (std::vector<int>{100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(due.Descrizione(), "Ri.Ba. 30/60/90 Caffè"_cp);
  EXPECT_EQ(due.Tipo(), PGM_RICEVUTA_BANCARIA);
  EXPECT_EQ(due.Flags(), 0);
  EXPECT_EQ(Giorni(due), (std::vector<int>{30, 60, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // 100 divided by 3 gives 33, and the last instalment takes the rest, 34, so the percentages
  // always sum to 100.
  EXPECT_EQ(Perc(due), (std::vector<int>{33, 33, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Without an interval list the days are multiples of GIORNI: 30 times 1, 2, 3 and 4.
  EXPECT_EQ(Giorni(tre), (std::vector<int>{30, 60, 90, 120, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Perc(tre), (std::vector<int>{25, 25, 25, 25, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tre.Tipo(), PGM_RIMESSA_DIRETTA);
  EXPECT_DATA_SOUND();

  ReimportaIdentico(Crea, path);
  // Only the bank-receipt flag changed: written.
  auto imp = Crea();
  // The note must name this field alone, which shows that the unchanged ones are compared and left
  // out.
  CImportTxt f(*imp);
  ASSERT_TRUE(f.Leggi(
      File("riba.txt", kTestaImportTipiPagamentoTest + "3\tRimessa diretta\t30\tFalse\t\t4\tFalse\tTrue\tFalse\n")));
  ASSERT_TRUE(f.Controlla());
  EXPECT_EQ(f.NotaRiga(0), "Modifica: ricevuta bancaria");
  EXPECT_EQ(f.Acquisisci(), CImportTxt::Esito::Completa);
  EXPECT_EQ(Tipo("003").Tipo(), PGM_RICEVUTA_BANCARIA);
}

TEST_F(ImportTipiPagamento, RefusalsNameTheirLines) {
  // Nine rows with one fault each, so each message can be traced to its rule. In the last, 500
  // days over three instalments would give 500, 1000 and 1500, past the limit of 999. All nine are
  // reported in one run.
  const std::string righe = "1\tA\t30\tFalse\t\t0\tFalse\tFalse\tFalse\n"     // no instalments
                            "2\tA\t30\tFalse\t\t-1\tFalse\tFalse\tFalse\n"    // negative
                            "3\tA\t30\tFalse\t\t13\tFalse\tFalse\tFalse\n"    // more than 12
                            "4\tA\t0\tTrue\t30,60\t3\tFalse\tFalse\tFalse\n"  // fewer intervals
                            "5\tA\t0\tTrue\t30,,90\t3\tFalse\tFalse\tFalse\n"
                            "0\tA\t30\tFalse\t\t1\tFalse\tFalse\tFalse\n"
                            "6\t \t30\tFalse\t\t1\tFalse\tFalse\tFalse\n"
                            "7\tA\t30\tFalse\t\t1\tFalse\tSi\tFalse\n"
                            "8\tA\t500\tFalse\t\t3\tFalse\tFalse\tFalse\n";
  auto imp = Crea();
  std::vector<std::string> rifiuti;
  EXPECT_EQ(Importa(*imp, File("r.txt", kTestaImportTipiPagamentoTest + righe), &rifiuti),
            CImportTxt::Esito::NonPermessa);
  EXPECT_EQ(rifiuti, (std::vector<std::string>{
                         "Righe rifiutate:\n",
                         "Riga 2: N_RATE 0: le rate vanno da 1 a 12.",
                         "Riga 3: N_RATE -1: le rate vanno da 1 a 12.",
                         "Riga 4: N_RATE 13: le rate vanno da 1 a 12.",
                         "Riga 5: INTERVALLO ha 2 giorni per 3 rate.",
                         "Riga 6: INTERVALLO \"30,,90\" non \xE8 un elenco di giorni separati da virgole.",
                         "Riga 7: ID deve essere maggiore di 0.",
                         "Riga 8: DESCRIZIONE vuoto.",
                         "Riga 9: BRIBA non \xE8 True o False: \"Si\".",
                         "Riga 10: i giorni delle rate vanno da 0 a 999.",
                     }));
  // "1" and "001" are one payment type.
  EXPECT_EQ(Importa(*imp,
                    File("d.txt", kTestaImportTipiPagamentoTest + "1\tA\t30\tFalse\t\t1\tFalse\tFalse\tFalse\n" +
                                      "001\tB\t30\tFalse\t\t1\tFalse\tFalse\tFalse\n"),
                    &rifiuti),
            CImportTxt::Esito::NonPermessa);
  // No heading comes first this time: the rows are sound one by one and are refused only when
  // their keys are compared.
  EXPECT_EQ(rifiuti, (std::vector<std::string>{"Riga 3: chiave gi\xE0 presente alla riga 2."}));
}

TEST_F(ImportTipiPagamento, AWriteFailingAtEachStepOrAnInterruptionChangesNothing) {
  tag_PGM p;
  // Code 001 already exists, so the first row changes a record and the second adds one. That gives
  // the two writes counted below, one of each kind.
  p.SetCodice("001");
  p.SetDescrizione("Vecchio");
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  EXPECT_EQ(OgniScritturaFallita(
                Crea, File("p.txt", kTestaImportTipiPagamentoTest + "1\tA\t30\tFalse\t\t2\tFalse\tFalse\tFalse\n" +
                                        "2\tB\t30\tFalse\t\t1\tFalse\tTrue\tFalse\n")),
            2);
  EXPECT_DATA_SOUND();
}

}  // namespace
