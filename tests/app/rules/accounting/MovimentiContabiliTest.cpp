// Accounting movements on real data files: invoices, receipts and ordinary
// entries built by the row builders and posted with their ledger totals,
// VAT counters and register references; modification and deletion as
// mirror images; every write failing in turn leaves every file as it was.
#include <gtest/gtest.h>

#include <type_traits>

#include "CommonDocumenti.h"
#include "ContabilitaFixture.h"
#include "MostraAvvisi.h"

using namespace contabilita_test;
using namespace win;
using ::testing::PrintToString;

namespace {

// A posting takes its register and its reference mode each as its own
// type: swapped, or given as plain numbers, the call does not compile.
template <typename Registro, typename Riferimenti>
constexpr bool kPostabile =
    std::is_invocable_v<decltype(&CCommonContabilita::PutMovimentoContabile), CCommonContabilita&, CMovConArray&,
                        Registro, Riferimenti, Transazione, NumeroMovimento>;
// The three refusals below hold as long as both parameters keep enum types of their own: turned
// back into an integer type, a parameter would accept an int and the build would stop here.
static_assert(kPostabile<RegistroIva, RiferimentiIva>);
static_assert(!kPostabile<RiferimentiIva, RegistroIva>);
static_assert(!kPostabile<int, int>);
// Each argument is tried alone as a number, because the pair of ints above is refused even if just
// one of the two parameters has its own type.
static_assert(!kPostabile<RegistroIva, int> && !kPostabile<int, RiferimentiIva>);

// The helpers build rows in memory and leave the posting to the test, apart from Fattura, which
// stores an invoice header. FatturaEmessa also asks for the next reference, so its result depends
// on what has been posted before the call.
class MovimentiContabiliTest : public ContabilitaFixture {
 protected:
  // An issued invoice: revenue at 22 % and 10 % and a split-payment line
  // at 22 %, rows built as the invoice entry page builds them.
  CMovConArray FatturaEmessa(double data, int32_t numeroFattura) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    t.SetDataFattura(data);
    t.SetNumeroFattura(numeroFattura);
    cc.GetNextRiferimento(&t);  // the entry page's proposal
    // The amounts add up to 1700 taxable and 220 + 50 + 44 = 314 VAT, 2014 gross. The blank line
    // at the end adds nothing to them.
    CCParArray linee = {Linea(kRicavi22, "22", 22, 1000, 220), Linea(kRicavi10, "10", 10, 500, 50),
                        Linea(kRicaviPA, "22SP", 22, 200, 44), tag_CPar()};
    linee[2].SetSplitPayment(1);
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    // The summary and the totals made here are input to the row builder below, so this call has to
    // come first, and the customer must already be set in the totals.
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    EXPECT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    return righe;
  }
  // Stores the invoice that a movement built by FatturaEmessa with the same date and number is
  // linked to. It is already marked as posted, and carries a second flag so that a deletion
  // clearing more than the posted bit is noticed.
  void Fattura(double data, int32_t numero) {
    tag_FDV f;
    f.SetData(data);
    f.SetNumero(numero);
    f.SetCliente(kCliente);
    f.SetFlags(FDV_CONTABILIZZATA | FDV_ACCOMPAGNATORIA);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
  }
  int32_t FlagsFattura(double data, int32_t numero) {
    tag_FDV f;
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, data, numero), 1);
    return f.Flags();
  }
  // The same amount goes on both sides, which gives a balanced two-row movement. The accounts are
  // not checked here: one that does not exist is refused when the rows are posted. The register
  // code is 1 unless the caller says otherwise, even though an ordinary entry takes no VAT
  // reference.
  CMovConArray Ordinario(double data, int32_t dare, int32_t avere, double importo, int16_t registro = 1) {
    tag_MovCon t = Modello(MCO_ORDINARIO, data, registro);
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetDocumento("Giroconto");
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p, tag_MCon()}, righe);
    return righe;
  }
  // A header with nothing but the movement number, which is enough for the deletion to find the
  // rows, their amounts and the linked invoice.
  static tag_MovCon Testa(int32_t numero) {
    tag_MovCon r;
    r.SetNumero(numero);
    return r;
  }
};

TEST_F(MovimentiContabiliTest, IssuedInvoicePostsTotalsVatCountersAndReferences) {
  const double marzo = Data(15, 3, 2024);
  CMovConArray righe = FatturaEmessa(marzo, 7);
  ASSERT_EQ(righe.size(), 16u);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1)
      << PrintToString(box_.Texts());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  // The posting writes the assigned reference back into the caller's rows, so the array is changed
  // by the call.
  EXPECT_EQ(righe[0].Riferimento(), 1);

  const auto scritte = Righe(1);
  ASSERT_EQ(scritte.size(), 16u);
  for (size_t i = 0; i < scritte.size(); ++i) {
    EXPECT_EQ(scritte[i].Riga(), static_cast<int16_t>(i + 1));
    EXPECT_EQ(scritte[i].Riferimento(), 1);
    EXPECT_EQ(scritte[i].RiferimentoVendite(), 1);  // the first row is a VAT row
    EXPECT_NE(scritte[i].DataRiferimento(), 0.0);
    EXPECT_NE(scritte[i].DataCreazione(), 0.0);
  }

  // March slot of the customer and its ledger: the gross in Dare, the
  // split-payment VAT given back in Avere.
  for (int32_t n : {kCliente, kMastroClienti}) {
    // Dare is 1000 + 220 + 500 + 50 + 200 + 44 = 2014. The 44 in Avere is the split-payment VAT,
    // so the customer is left owing 1970.
    EXPECT_DOUBLE_EQ(Dare(n, 3), 2014.0) << n;
    EXPECT_DOUBLE_EQ(Avere(n, 3), 44.0) << n;
    EXPECT_DOUBLE_EQ(Dare(n, 2), 0.0) << n;
  }
  EXPECT_DOUBLE_EQ(Avere(kRicavi22, 3), 1000.0);
  EXPECT_DOUBLE_EQ(Avere(kRicavi10, 3), 500.0);
  EXPECT_DOUBLE_EQ(Avere(kRicaviPA, 3), 200.0);
  EXPECT_DOUBLE_EQ(Avere(kMastroRicavi, 3), 1700.0);
  // The sales VAT account takes the VAT of all three lines, 220 + 50 + 44, split payment included.
  // The P.A. account is then charged the 44, and their common ledger shows both sides, not the
  // difference.
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 3), 314.0);
  EXPECT_DOUBLE_EQ(Dare(kIVAVendite, 3), 0.0);
  EXPECT_DOUBLE_EQ(Dare(kIVAVenditePA, 3), 44.0);
  EXPECT_DOUBLE_EQ(Dare(kMastroIVA, 3), 44.0);
  EXPECT_DOUBLE_EQ(Avere(kMastroIVA, 3), 314.0);

  // VAT counters of the open year: on the accounts of the VAT rows only.
  const tag_RecAna cliente = Leggi(kCliente);
  // Three VAT lines still count as one document: the count moves with the customer's invoice row,
  // while the taxable amount and the VAT add up over the VAT rows.
  EXPECT_EQ(cliente.NumeroDocumenti(), 1);
  EXPECT_DOUBLE_EQ(cliente.Imponibile(), 1700.0);
  EXPECT_DOUBLE_EQ(cliente.ImportoIVA(), 314.0);
  EXPECT_EQ(cliente.NumeroDocumentiPrec(), 0);
  const tag_RecAna iva = Leggi(kIVAVendite);
  EXPECT_EQ(iva.NumeroDocumenti(), 0);
  EXPECT_DOUBLE_EQ(iva.Imponibile(), 1700.0);
  EXPECT_DOUBLE_EQ(iva.ImportoIVA(), 314.0);
  EXPECT_DOUBLE_EQ(Leggi(kMastroClienti).Imponibile(), 0.0);

  // The next invoice of the register gets reference 2; another register
  // code starts again at 1.
  CMovConArray seconda = FatturaEmessa(Data(20, 3, 2024), 8);
  // The proposal is read from the stored movements, so these rows must be built after the first
  // invoice is posted; built earlier they would also propose 1.
  EXPECT_EQ(seconda[0].Riferimento(), 2);
  ASSERT_EQ(cc.PutMovimentoContabile(seconda, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  EXPECT_EQ(Righe(2).front().RiferimentoVendite(), 2);
  tag_MovCon altro = Modello(MCO_FATTURA_EMESSA, marzo, 2);
  EXPECT_EQ(cc.GetNextRiferimento(&altro), 1);
  EXPECT_EQ(altro.Riferimento(), 1);
  EXPECT_EQ(cc.GetFirstNumMovCon(), 1);
  EXPECT_EQ(cc.GetLastNumMovCon(), 2);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, PostThenDeleteRestoresEveryNameAndReleasesTheInvoice) {
  const double data = Data(15, 3, 2024);
  Fattura(data, 7);
  // Taken before the posting, as the state the deletion has to bring back for accounts and ledgers
  // alike.
  const auto nomi = TuttiINomi();
  CMovConArray righe = FatturaEmessa(data, 7);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  EXPECT_DATA_SOUND();
  const tag_MovCon testa = Testa(1);
  ASSERT_EQ(cc.DelMovimentoContabile(&testa, Transazione::Propria, MarcaOrigine::Rilascia), 1)
      << PrintToString(box_.Texts());
  EXPECT_TRUE(Righe(1).empty());
  const auto dopo = TuttiINomi();
  ASSERT_EQ(dopo.size(), nomi.size());
  // Whole records are compared byte by byte, so balances, counters and any other field must return
  // to the same bits. The amounts are whole numbers, which a double adds and subtracts without
  // rounding.
  for (const auto& [n, a] : nomi) EXPECT_EQ(std::memcmp(a.bytes, dopo.at(n).bytes, tag_RecAna::kSize), 0) << n;
  // Only the posted bit is cleared.
  EXPECT_EQ(FlagsFattura(data, 7), FDV_ACCOMPAGNATORIA);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The invoice is named by its number as written everywhere, series first.
TEST_F(MovimentiContabiliTest, DeletionWarnsAboutAMissingInvoiceAndGoesOn) {
  const double data = Data(15, 3, 2024);
  const struct {
    int32_t numero;
    const char* testo;
  } casi[] = {{9, "9"}, {CCommonDocumenti().CodificaNumSerie(9, "PA"), "PA 9"}};
  // No invoice is stored in this test, so both deletions meet a missing one. The second number
  // carries a series, and the warning must show it decoded, as "PA 9", not as the coded integer.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.testo);
    CMovConArray righe = FatturaEmessa(data, c.numero);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
    // The number is read from the posted rows, where the posting has put it, rather than assumed.
    const int32_t movimento = righe.front().Numero();
    const tag_MovCon testa = Testa(movimento);
    // Empties the messages gathered so far, so that the count below covers the deletion alone.
    cc.PrendiAvvisi();
    ASSERT_EQ(cc.DelMovimentoContabile(&testa, Transazione::Propria, MarcaOrigine::Rilascia), 1);
    ASSERT_EQ(cc.Avvisi().size(), 1u);
    // The kind is checked before the fixture's Avvisi() is called, because that helper takes the
    // messages away as it returns their texts.
    EXPECT_EQ(cc.Avvisi()[0].tipo, Avviso::Tipo::Attenzione);
    EXPECT_EQ(Avvisi(), std::vector<std::string>{"Attenzione!\nLa fattura di vendita n. " + std::string(c.testo) +
                                                 " del 15/03/2024 collegata al movimento non esiste.\n"
                                                 "Il movimento viene cancellato."});
    EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
    EXPECT_TRUE(Righe(movimento).empty());
    // The missing invoice must not stop the reversal of the amounts: the 2014 charged by the
    // posting is gone again.
    EXPECT_DOUBLE_EQ(Dare(kCliente, 3), 0.0);
  }
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, PostingFailingAtEachWriteChangesNothing) {
  const double data = Data(15, 3, 2024);
  CMovConArray righe = FatturaEmessa(data, 7);
  OgniScritturaFallita(
      [&] {
        // The posting changes the rows it is given, number and reference included, so each attempt
        // works on a fresh copy of the same starting rows.
        CMovConArray copia = righe;
        cc.PrendiAvvisi();
        int ok = cc.PutMovimentoContabile(copia, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                          NumeroMovimento::Nuovo);
        if (!ok) {
          // Other messages may come before it, so the last one is checked: a failed posting ends
          // by saying that the movement was cancelled.
          EXPECT_EQ(Avvisi().back(), " Movimento annullato ");
        }
        return ok;
      },
      16);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, DeletionAndModificationFailingAtEachWriteChangeNothing) {
  const double data = Data(15, 3, 2024);
  Fattura(data, 7);
  CMovConArray righe = FatturaEmessa(data, 7);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  const tag_MovCon testa = Testa(1);
  OgniScritturaFallita([&] { return cc.DelMovimentoContabile(&testa, Transazione::Propria, MarcaOrigine::Rilascia); },
                       17);

  // Modification: delete and write again under the same number and
  // reference, in the caller's transaction.
  CMovConArray nuove = Ordinario(Data(16, 3, 2024), kCassa, kRicavi22, 80.0);
  for (auto& r : nuove) {
    // The old number and reference are put in the new rows, and the posting below is told to keep
    // both. With the modes for new ones, the modified movement would not be sure to keep its
    // place.
    r.SetNumero(1);
    r.SetRiferimento(1);
  }
  auto modifica = [&] {
    // One transaction spans the deletion and the new posting. Both are told that it belongs to the
    // caller, so neither closes it; asked to open their own, they would refuse to start inside
    // this one. A write failing in the second step therefore also undoes the deletion.
    CTransazione tran;
    if (!tran.Inizia()) return 0;
    int ok = cc.DelMovimentoContabile(&testa, Transazione::DelChiamante, MarcaOrigine::Rilascia);
    CMovConArray copia = nuove;
    if (ok)
      ok = cc.PutMovimentoContabile(copia, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::DelChiamante,
                                    NumeroMovimento::Mantieni);
    // Success needs both steps and the closing itself to succeed; closing with ok at 0 gives up
    // the changes of both.
    return tran.Chiudi(ok) ? 1 : 0;
  };
  OgniScritturaFallita(modifica, 20);
  // The loop above leaves the files as they were, so the invoice is still posted here and the
  // modification has to run once more to be examined.
  ASSERT_EQ(modifica(), 1);
  ASSERT_EQ(Righe(1).size(), 2u);
  // The invoice's amounts are gone from the customer, and cash and revenue hold just the 80 of the
  // ordinary entry that replaced it.
  EXPECT_DOUBLE_EQ(Dare(kCliente, 3), 0.0);
  EXPECT_DOUBLE_EQ(Dare(kCassa, 3), 80.0);
  EXPECT_DOUBLE_EQ(Avere(kRicavi22, 3), 80.0);
  EXPECT_DOUBLE_EQ(Avere(kMastroRicavi, 3), 80.0);
  // The deletion inside the modification released the invoice, and the ordinary entry put in its
  // place does not mark it again.
  EXPECT_EQ(FlagsFattura(data, 7), FDV_ACCOMPAGNATORIA);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, ReceiptsAndOrdinaryEntriesWithARegisterCodeAreStoredAndDeleted) {
  // Rows without references but with the register code set enter keys 3
  // and 4: six receipts rows and a two-row ordinary entry must all fit.
  const double aprile = Data(2, 4, 2024);
  tag_MovCon t = Modello(MCO_CORRISPETTIVI, aprile);
  tag_MCor cor;
  cor.SetContoDare(kCassa);
  cor.SetContoAvere(kRicavi22);
  cor.SetContoIVA(kIVAVendite);
  // The total is the taxable amount plus the VAT, 100 + 22. Cash is charged the whole 122, while
  // revenue and VAT are credited their own parts.
  cor.SetTotale(122.0);
  cor.SetImponibile(100.0);
  cor.SetImportoIVA(22.0);
  cor.SetCodiceCausaleIVA("22");
  cor.SetAliquota(22.0);
  CMovConArray corrispettivi;
  cc.GeneraRigheCorrispettivi(&t, {cor, tag_MCor()}, corrispettivi);
  ASSERT_EQ(corrispettivi.size(), 6u);
  ASSERT_EQ(cc.PutMovimentoContabile(corrispettivi, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1)
      << PrintToString(box_.Texts());
  CMovConArray giro = Ordinario(aprile, kCosti, kCassa, 50.0);
  ASSERT_EQ(cc.PutMovimentoContabile(giro, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1)
      << PrintToString(box_.Texts());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_EQ(Righe(2).size(), 2u);

  // Cash is charged 122 by the receipts and credited 50 by the second entry. The two sides are
  // kept apart in the slot, not netted to 72.
  EXPECT_DOUBLE_EQ(Dare(kCassa, 4), 122.0);
  EXPECT_DOUBLE_EQ(Avere(kCassa, 4), 50.0);
  EXPECT_DOUBLE_EQ(Dare(kMastroCassa, 4), 122.0);
  EXPECT_DOUBLE_EQ(Avere(kRicavi22, 4), 100.0);
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 4), 22.0);
  EXPECT_DOUBLE_EQ(Dare(kCosti, 4), 50.0);
  EXPECT_DOUBLE_EQ(Dare(kMastroCosti, 4), 50.0);
  EXPECT_DATA_SOUND();

  // Both movements touch cash, so its slot returns to zero only after the two deletions.
  const tag_MovCon primo = Testa(1), secondo = Testa(2);
  ASSERT_EQ(cc.DelMovimentoContabile(&primo, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  ASSERT_EQ(cc.DelMovimentoContabile(&secondo, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  for (int32_t n : {kCassa, kMastroCassa, kRicavi22, kIVAVendite, kCosti}) {
    EXPECT_DOUBLE_EQ(Dare(n, 4), 0.0) << n;
    EXPECT_DOUBLE_EQ(Avere(n, 4), 0.0) << n;
  }
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, ARowWithAMissingAccountFailsTheMovementAndChangesNothing) {
  const FileSnapshot prima = Fotografia();
  // 999 is an account that does not exist, while the costs account does. The movement must fail as
  // a whole, without leaving the valid row or its balance behind.
  CMovConArray righe = Ordinario(Data(2, 4, 2024), kCosti, 999, 50.0);
  EXPECT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            0);
  EXPECT_EQ(Avvisi(), std::vector<std::string>{" Movimento annullato "});
  // The files are closed so that the comparison reads them as they stand on disk. Anything added
  // after this point would have to open them again.
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

TEST_F(MovimentiContabiliTest, OneRowPostedInItsOwnTransactionIsAllOrNothing) {
  tag_MovCon r = Modello(MCO_ORDINARIO, Data(9, 9, 2024));
  r.SetDareAvere('D');
  r.SetConto(kCosti);
  r.SetImportoDare(12.5);
  // One row updates two records, the account and its ledger, and a failure on either must leave
  // both unchanged.
  OgniScritturaFallita([&] { return cc.AggProgressiviMovimento(&r, Transazione::Propria, VersoProgressivi::Aggiungi); },
                       2);
  EXPECT_DOUBLE_EQ(Dare(kCosti, 9), 0.0);  // the helper leaves the files as before
  ASSERT_EQ(cc.AggProgressiviMovimento(&r, Transazione::Propria, VersoProgressivi::Aggiungi), 1);
  EXPECT_DOUBLE_EQ(Dare(kCosti, 9), 12.5);
  EXPECT_DOUBLE_EQ(Dare(kMastroCosti, 9), 12.5);
  // Togli is the mirror of Aggiungi: the same row takes 12.5 away again and brings the ledger back
  // to zero.
  ASSERT_EQ(cc.AggProgressiviMovimento(&r, Transazione::Propria, VersoProgressivi::Togli), 1);
  EXPECT_DOUBLE_EQ(Dare(kMastroCosti, 9), 0.0);

  // A routine that runs its own transaction refuses to start inside another.
  ASSERT_EQ(gBtFile.InitTran(), 1);
  EXPECT_EQ(cc.AggProgressiviMovimento(&r, Transazione::Propria, VersoProgressivi::Aggiungi), 0);
  CMovConArray righe = Ordinario(Data(9, 9, 2024), kCosti, kCassa, 1.0);
  EXPECT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            0);
  // Each of the two refused calls shows one dialog, the engine's error 37, instead of leaving it
  // among the rule object's messages.
  ASSERT_EQ(box_.shown.size(), 2u);
  EXPECT_NE(box_.shown[0].text.find("Errore 37"), std::string::npos) << box_.shown[0].text;
  // The abort succeeds because the refused calls left the outer transaction open: it still belongs
  // to whoever began it.
  ASSERT_EQ(gBtFile.AbortTran(), 1);
  EXPECT_DOUBLE_EQ(Dare(kMastroCosti, 9), 0.0);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, AnAccountWithoutLedgerPostsToItselfAlone) {
  // Only the charged account lacks a ledger. The cash side must still reach its own, so the
  // missing one is skipped for that row alone.
  CMovConArray righe = Ordinario(Data(2, 5, 2024), kSenzaMastro, kCassa, 30.0, 0);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  EXPECT_DOUBLE_EQ(Dare(kSenzaMastro, 5), 30.0);
  EXPECT_DOUBLE_EQ(Avere(kMastroCassa, 5), 30.0);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, ReferenceReassignmentIsReportedOnlyInModeZero) {
  const double data = Data(10, 6, 2024);
  // An empty file: first movement number 1, first reference 1.
  int32_t numero = -1;
  int16_t riga = -1;
  // An empty file is a success with number and row 0, not a failure: the -1 values are
  // overwritten, and the first movement becomes 0 + 1.
  ASSERT_EQ(cc.GetLastKeyMovCon(&numero, &riga), 1);
  EXPECT_EQ(numero, 0);
  EXPECT_EQ(riga, 0);
  EXPECT_EQ(cc.GetLastNumMovCon(), 0);
  // The cases run in order on the same register, and each expected value depends on those before
  // it. After 1, a proposed 7 becomes 2, then 3 without a message. Mantieni stores 9 as given, so
  // the next new reference is 10, one past the highest, and the gap from 4 to 8 is not filled.
  struct Case {
    RiferimentiIva mode;
    int16_t proposed;
    int16_t expected;
    const char* message;
  } cases[] = {
      {RiferimentiIva::Nuovi, 1, 1, nullptr},
      {RiferimentiIva::Nuovi, 7, 2, " Riferimento riassegnato: 2"},
      {RiferimentiIva::NuoviSilenzio, 7, 3, nullptr},
      {RiferimentiIva::Mantieni, 9, 9, nullptr},
      {RiferimentiIva::Nuovi, 7, 10, " Riferimento riassegnato: 10"},
  };
  int32_t movimento = 0;
  for (const Case& c : cases) {
    CMovConArray righe = FatturaEmessa(data, 0);
    // Replaces the reference that FatturaEmessa has just proposed. Setting the first row is
    // enough, since the posting takes the proposal from there.
    righe[0].SetRiferimento(c.proposed);
    // Nothing may be left from the previous case, or its message would be counted with this one's;
    // the Avvisi() calls at the end of the loop take them away.
    ASSERT_TRUE(Avvisi().empty());
    ASSERT_EQ(
        cc.PutMovimentoContabile(righe, RegistroIva::Vendite, c.mode, Transazione::Propria, NumeroMovimento::Nuovo), 1);
    // The file started empty and each case posts one movement, so this count is also the number of
    // the movement just stored.
    ++movimento;
    EXPECT_EQ(righe[0].Riferimento(), c.expected) << static_cast<int>(c.mode) << " " << c.proposed;
    EXPECT_EQ(Righe(movimento).front().RiferimentoVendite(), c.expected);
    if (c.message)
      EXPECT_EQ(Avvisi(), std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(Avvisi().empty());
  }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, AReverseChargeInvoiceTakesAReferenceInBothRegisters) {
  const double data = Data(12, 4, 2024);
  // Posted first so that the sales register already stands at 1. The purchase invoice below then
  // gets a different reference in each register, and a mix-up of the two would show.
  CMovConArray emessa = FatturaEmessa(data, 0);
  ASSERT_EQ(cc.PutMovimentoContabile(emessa, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);

  tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, data);
  cc.GetNextRiferimento(&t);
  // Purchases are numbered apart from sales: the issued invoice has used reference 1 of its
  // register, yet the first purchase is also proposed 1.
  EXPECT_EQ(t.Riferimento(), 1);
  CCParArray linee = {Linea(kCosti, "RC22", 22, 100, 22)};
  linee[0].SetReverseCharge(1);
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  // The call names the purchase register alone; the second reference, in sales, follows from the
  // reverse-charge rows.
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Acquisti, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1)
      << PrintToString(box_.Texts());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_TRUE(Avvisi().empty());
  const auto scritte = Righe(2);
  ASSERT_EQ(scritte.size(), 6u);
  for (const tag_MCO& r : scritte) {
    EXPECT_EQ(r.RiferimentoAcquisti(), 1) << r.Riga();
    EXPECT_EQ(r.RiferimentoVendite(), 2) << r.Riga();  // after the issued invoice's 1
  }
  // Supplier: the gross in Avere, the integrated VAT back in Dare; the
  // purchase VAT account takes the VAT and gives it back.
  EXPECT_DOUBLE_EQ(Avere(kFornitore, 4), 122.0);
  EXPECT_DOUBLE_EQ(Dare(kFornitore, 4), 22.0);
  EXPECT_DOUBLE_EQ(Dare(kIVAAcquisti, 4), 22.0);
  EXPECT_DOUBLE_EQ(Avere(kIVAAcquisti, 4), 22.0);
  EXPECT_DOUBLE_EQ(Dare(kCosti, 4), 100.0);
  const tag_RecAna fornitore = Leggi(kFornitore);
  // The reverse-charge rows do not double the counters: one document, 100 taxable and 22 VAT, as
  // for a plain purchase.
  EXPECT_EQ(fornitore.NumeroDocumenti(), 1);
  EXPECT_DOUBLE_EQ(fornitore.Imponibile(), 100.0);
  EXPECT_DOUBLE_EQ(fornitore.ImportoIVA(), 22.0);

  tag_MovCon prossima = Modello(MCO_FATTURA_EMESSA, data);
  cc.GetNextRiferimento(&prossima);
  // The sales register goes on from the 2 taken by the purchase invoice, not from the last issued
  // invoice's 1.
  EXPECT_EQ(prossima.Riferimento(), 3);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentiContabiliTest, ARegisterAtReference32767RefusesTheNextOne) {
  CMovConArray righe = FatturaEmessa(Data(10, 6, 2024), 0);
  // 32767 is the largest value of a 16-bit signed reference, so the next one would overflow.
  // Mantieni stores it as given, without having to post that many invoices.
  righe[0].SetRiferimento(32767);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::Mantieni, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  const FileSnapshot prima = Fotografia();
  cc.PrendiAvvisi();
  const std::string pieno = "Attenzione!\nIl registro IVA 1 ha raggiunto il riferimento 32767.\n"
                            "Non è possibile assegnare altri riferimenti.";
  // Building the rows already asks for a reference and gets the warning, but it goes on and
  // returns them. The refusal that counts is that of the posting below.
  CMovConArray dopo = FatturaEmessa(Data(11, 6, 2024), 0);
  EXPECT_EQ(Avvisi(), std::vector<std::string>{pieno});  // the proposal of the entry page
  EXPECT_EQ(cc.PutMovimentoContabile(dopo, RegistroIva::Vendite, RiferimentiIva::Nuovi, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            0);
  // The posting looks for a reference again, so the warning comes a second time, followed by the
  // cancellation. The messages are inspected before Avvisi() takes them away.
  ASSERT_EQ(cc.Avvisi().size(), 2u);
  EXPECT_EQ(cc.Avvisi()[0].tipo, Avviso::Tipo::Attenzione);
  EXPECT_EQ(Avvisi(), (std::vector<std::string>{pieno, " Movimento annullato "}));
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
}

// The engine's failure goes, once, to the destination the caller gave the
// rule object, with its operation, status and place; the program's own
// reporter hears nothing, and the dialog shows the engine's message of them.
TEST_F(MovimentiContabiliTest, AnUnreadableMovementsFileIsSaidOnceToTheCallersDestination) {
  // Closing the movements file behind the rule object's back makes its next read fail with a real
  // engine status.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_MCO]), 0);
  DestinoAvvisi chiamante;
  // The destination has to be given before the failing call, so that the error is passed on to it.
  cc.InoltraA(chiamante);
  int32_t numero = 5;
  EXPECT_EQ(cc.GetLastKeyMovCon(&numero, nullptr), 0);
  // On failure the caller's number is left as it was, so the return value must be checked: 5 here
  // is not a number read from the file. An empty file, by contrast, returns 1 and sets 0.
  EXPECT_EQ(numero, 5);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  const std::vector<Avviso> detti = chiamante.PrendiAvvisi();
  ASSERT_EQ(detti.size(), 1u);
  EXPECT_EQ(detti[0].tipo, Avviso::Tipo::Errore);
  // The operation is the sum of the read and its key-only variant. The dialog below takes it apart
  // again, giving 13 as the number and naming both.
  EXPECT_EQ(detti[0].operazione, B_GET_LAST + B_GET_KEY);
  EXPECT_EQ(detti[0].stato, B_FILE_NOT_OPEN);
  EXPECT_EQ(detti[0].dove, "MOC");
  // The text stays empty because operation, status and place say it all; MostraAvviso makes the
  // sentence from them when it is shown.
  EXPECT_EQ(detti[0].testo, "");
  // The answer is set before the dialog is raised, as the test box has to reply to it without a
  // user.
  box_.Answer(win::IDOK);
  MostraAvviso(detti[0]);
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text, "Operazione 13 - BtGetLast+BtGetKey \nErrore 3 - Il file non è aperto\nMOC");
}

// Posting rules of one row, in memory: which slot, which side, which VAT
// counters of which year.
TEST_F(MovimentiContabiliTest, ARowMovesTheSlotOfItsMonthAndTheCountersOfItsYear) {
  // The offsets are positions in the bytes of the account record, so the cases also fix the stored
  // layout: moving a field there breaks them even if the arithmetic is unchanged.
  struct Case {
    const char* name;
    int16_t tipo;
    char da;
    double data, dataDocumento;
    int16_t esenzione;
    char nonImponibile, fuoriCampo;
    int slot;
    double dare, avere;  // expected in the slot of account and ledger
    size_t counter;      // offset of the taxable counter moved, 0 = none
    size_t ivaCounter;   // offset of the VAT counter moved, 0 = none
    size_t numCounter;   // offset of the invoice count moved, 0 = none
  };
  const double marzo = Data(3, 3, 2024), dicembre23 = Data(28, 12, 2023);
  // The slot follows the registration date: March is slot 3 and an undated row goes to slot 0. The
  // year of the counters follows the document date, so a December 2023 document registered in
  // March moves 519 and 527 instead of 485 and 493. A sales VAT row moves the balance only in
  // Avere and a purchase one only in Dare; on the other side it moves the counters alone. An
  // exempt row moves one taxable counter and no VAT counter.
  const Case cases[] = {
      {"Dare in March", MCO_ORDINARIO, 'D', marzo, marzo, 0, 0, 0, 3, 100, 0, 0, 0, 0},
      {"Avere undated", MCO_ORDINARIO, 'A', 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0},
      {"customer row of an issued invoice", MCO_FATTURA_EMESSA, 'D', marzo, marzo, 0, 0, 0, 3, 100, 0, 0, 0, 483},
      {"supplier row of a received invoice", MCO_FATTURA_RICEVUTA, 'A', marzo, dicembre23, 0, 0, 0, 3, 0, 50, 0, 0,
       517},
      {"VAT Dare of an issued invoice", MCO_IVA_VENDITE, 'D', marzo, marzo, 0, 0, 0, 3, 0, 0, 485, 493, 0},
      {"VAT Avere of an issued invoice", MCO_IVA_VENDITE, 'A', marzo, marzo, 0, 0, 0, 3, 0, 50, 485, 493, 0},
      {"VAT Avere of a received invoice", MCO_IVA_ACQUISTI, 'A', marzo, marzo, 0, 0, 0, 3, 0, 0, 485, 493, 0},
      {"previous-year document", MCO_IVA_ACQUISTI, 'D', marzo, dicembre23, 0, 0, 0, 3, 100, 0, 519, 527, 0},
      {"exempt non-taxable", MCO_IVA_VENDITE, 'A', marzo, marzo, 3, 1, 0, 3, 0, 50, 576, 0, 0},
      {"exempt out of scope", MCO_IVA_VENDITE, 'A', marzo, marzo, 3, 0, 1, 3, 0, 50, 584, 0, 0},
      {"exempt", MCO_IVA_VENDITE, 'A', marzo, dicembre23, 3, 0, 0, 3, 0, 50, 535, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_MovCon r;
    r.SetTipoMovimento(c.tipo);
    r.SetDareAvere(c.da);
    r.SetDataRegistrazione(c.data);
    r.SetDataDocumento(c.dataDocumento);
    // Both amounts are filled in on each row, with different values, so a posting that took the
    // wrong side would show 50 in place of 100 or the reverse.
    r.SetImportoDare(100.0);
    r.SetImportoAvere(50.0);
    r.SetImponibile(200.0);
    r.SetImportoIVA(44.0);
    r.SetEsenzione(c.esenzione);
    r.SetNonImponibile(c.nonImponibile);
    r.SetFuoriCampoIVA(c.fuoriCampo);
    tag_RecAna conto, mastro;
    tag_RecAna atteso;
    // A slot is 16 bytes, Dare followed by Avere: for March the two doubles start at 275 + 48 =
    // 323 and at 331.
    atteso.SetF64(275 + 16 * c.slot, c.dare);
    atteso.SetF64(283 + 16 * c.slot, c.avere);
    // Copied before the counters are set below, because the ledger receives the balance but none
    // of the VAT counters.
    tag_RecAna attesoMastro = atteso;
    if (c.counter) atteso.SetF64(c.counter, 200.0);
    if (c.ivaCounter) atteso.SetF64(c.ivaCounter, 44.0);
    if (c.numCounter) atteso.SetI16(c.numCounter, 1);
    cc.AggProgressiviConto(&conto, &mastro, &r, VersoProgressivi::Aggiungi);
    // The expected record starts blank and the whole of it is compared, so a change to any field
    // besides the expected ones fails the case.
    EXPECT_EQ(std::memcmp(conto.bytes, atteso.bytes, tag_RecAna::kSize), 0);
    EXPECT_EQ(std::memcmp(mastro.bytes, attesoMastro.bytes, tag_RecAna::kSize), 0);
    // The ledger may be null, and then the account alone is updated. Taking the row away must give
    // back a blank record, the invoice count included.
    cc.AggProgressiviConto(&conto, nullptr, &r, VersoProgressivi::Togli);
    EXPECT_EQ(std::memcmp(conto.bytes, tag_RecAna().bytes, tag_RecAna::kSize), 0);
  }
}

TEST_F(MovimentiContabiliTest, TypesAndVatCausals) {
  tag_CCO causale;
  EXPECT_EQ(cc.GetTipoMovimento(&causale), 0);
  causale.SetRegistroIVAVendite('S');
  EXPECT_EQ(cc.GetTipoMovimento(&causale), 1);
  // The sales flag set above is still on: with both present the receipts register wins and the
  // type is 6, not 1.
  causale.SetRegistroCorrispettivi('S');
  EXPECT_EQ(cc.GetTipoMovimento(&causale), 6);
  // Reset so that the purchase flag stands alone; the flags left from before would otherwise take
  // part in the choice.
  causale = tag_CCO();
  causale.SetRegistroIVAAcquisti('S');
  EXPECT_EQ(cc.GetTipoMovimento(&causale), 2);
  EXPECT_EQ(cc.GetDesTipoMovimento(4, 0), "IVA FR");
  // The second argument chooses between the short label and the long one. Type 6 has a long one
  // only, and a type that is not defined gives a placeholder in both forms instead of failing.
  EXPECT_EQ(cc.GetDesTipoMovimento(6, 0), "");
  EXPECT_EQ(cc.GetDesTipoMovimento(6, 1), "Movimento Contabile");
  EXPECT_EQ(cc.GetDesTipoMovimento(9, 0), "......");
  EXPECT_EQ(cc.GetDesTipoMovimento(9, 1), "NON DEFINITO!!");

  // Exactly one of rate and exemption must be given: neither and both are refused, each with its
  // own message. The date is optional, but when present it must exist in the calendar and be
  // written year first: 29 February passes for 2024 and fails for 2023.
  struct Case {
    double aliquota;
    int16_t esenzione;
    int result;
    const char* message;
    const char* data = "";  // the e-invoice's reference date
  } cases[] = {
      {22, 0, 1, nullptr},
      {0, 4, 1, nullptr},
      {0, 0, 0, "Manca l'aliquota o l'esenzione"},
      {22, 4, 0, "Sono state inserite sia l'aliquota che l'esenzione."},
      {0, 4, 1, nullptr, "2024-02-29"},
      {0, 4, 0, "La data degli Altri Dati Gestionali (2024-02-31) non è una data valida:\nscriverla come AAAA-MM-GG.",
       "2024-02-31"},
      {0, 4, 0, "La data degli Altri Dati Gestionali (2023-02-29) non è una data valida:\nscriverla come AAAA-MM-GG.",
       "2023-02-29"},
      {0, 4, 0, "La data degli Altri Dati Gestionali (31/01/2024) non è una data valida:\nscriverla come AAAA-MM-GG.",
       "31/01/2024"}};
  for (const Case& c : cases) {
    box_.Clear();
    tag_CIV civ;
    civ.SetAliquota(c.aliquota);
    civ.SetEsenzione(c.esenzione);
    civ.SetXmlData(c.data);
    DestinoAvvisi avvisi;
    EXPECT_EQ(cc.CheckCausaleIVA(&civ, avvisi), c.result);
    // The messages are held in code page 1252 and the expected texts in UTF-8, so they are
    // converted before comparing; an accepted causal must leave no message at all.
    EXPECT_EQ(Cp1252ToUtf8(TestoAvvisi(avvisi)), c.message ? c.message : "");
  }
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
}

}  // namespace
