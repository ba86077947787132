// The saves of the accounting entry pages on real data files: ordinary,
// invoice and receipts movements inserted, reopened, changed and deleted,
// with their ledger totals, register references and supplier due dates;
// each refusal; every write failing in turn leaves every file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>

#include "CommonFDV.h"
#include "ContabilitaFixture.h"
#include "DaPagare.h"
#include "LetturaMovimenti.h"
#include "RegistrazioniContabili.h"

using namespace contabilita_test;
using namespace orv::accounting;

namespace {

// Every names record byte for byte: the offsets that differ.
std::string DiffNomi(const std::map<int32_t, tag_RecAna>& a, const std::map<int32_t, tag_RecAna>& b) {
  // Only the first differing offset of each record is listed, so a changed record gives a single
  // entry. An empty result means that every record of a was found in b with the same bytes.
  std::string out;
  for (const auto& [n, r] : a) {
    auto it = b.find(n);
    if (it == b.end()) {
      out += win::Format("%d assente; ", n);
      continue;
    }
    for (size_t i = 0; i < sizeof r.bytes; ++i)
      if (r.bytes[i] != it->second.bytes[i]) {
        out += win::Format("%d@%zu; ", n, i);
        break;
      }
  }
  return out;
}

// A line's details name its invoice as everywhere else, series first.
TEST(DettagliRiga, NameTheInvoiceWithItsSeries) {
  // The second number holds its series inside the integer and must come out as "PA 1", while 7 has
  // no series and is printed as it stands.
  const struct {
    int32_t numero;
    const char* riga;
  } casi[] = {{7, "Fattura: 7 del 05/03/2024"}, {160100001, "Fattura: PA 1 del 05/03/2024"}};
  for (const auto& c : casi) {
    SCOPED_TRACE(c.riga);
    tag_MCO m;
    m.SetNumero(3);
    m.SetRiga(1);
    m.SetNumeroFattura(c.numero);
    m.SetDataFattura(gUtil.SecondsFromYMD(2024, 3, 5));
    const std::string d = DettagliRiga(m);
    // Only the last line of the details is compared. If the text had no newline, rfind would give
    // npos, npos + 1 wraps to 0, and the whole text would be compared.
    EXPECT_EQ(d.substr(d.rfind('\n') + 1), c.riga);
  }
}

// Adds to the fixture the builders for the inputs of the three kinds of page: pairs for ordinary
// movements, headers for all of them, and VAT lines for invoices.
class RegistrazioniContabiliTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it has to be checked
    // here before going on with half-prepared data.
    if (HasFatalFailure()) return;
    // The dates in these tests lie in 2024. In another accounting year the saves would answer
    // DataFuoriEsercizio instead of the results expected here.
    ASSERT_EQ(gEsercizio, 2024);
  }

  // Account 0 with amount 0 leaves that side of the pair empty. The text is converted because the
  // records hold Windows-1252, not the UTF-8 of this source.
  static tag_MCon Coppia(int32_t dare, double impDare, int32_t avere, double impAvere, const char* doc = "Giro") {
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetImportoDare(impDare);
    p.SetImportoAvere(impAvere);
    p.SetDocumento(win::Utf8ToCp1252(doc));
    return p;
  }
  tag_MovCon Testata(int16_t tipo, double data) {
    tag_MovCon t = Modello(tipo, data);
    t.SetCausale("CAU");
    return t;
  }
  // The VAT is worked out from the taxable amount with CalcolaIVA, so a line always agrees with
  // its own rate: 1000 at 22 carries 220.
  tag_CPar LineaCausale(int32_t conto, const char* codice, double aliquota, int16_t esenzione, double imponibile) {
    tag_CPar l = Linea(conto, codice, aliquota, imponibile, CalcolaIVA(imponibile, aliquota));
    l.SetEsenzione(esenzione);
    return l;
  }
};

TEST_F(RegistrazioniContabiliTest, OrdinaryMovementSavedReopenedChangedAndDeleted) {
  // Snapshot of the names records before the first save. The deletion at the end must bring them
  // back to these very bytes.
  const auto vuoto = TuttiINomi();
  tag_MovCon t = Testata(0, Data(10, 3, 2024));
  // Pairs three and four have one side each and balance only together: 12 Avere against 12 Dare.
  // Over the movement both sides come to 152.50. The blank pair at the end writes nothing, so four
  // pairs give eight rows.
  CMConArray coppie = {Coppia(kCassa, 100, kRicavi22, 100), Coppia(kCosti, 40.5, kCassa, 40.5),
                       Coppia(0, 0, kRicavi10, 12, "Città"), Coppia(kCosti, 12, 0, 0), tag_MCon()};
  CMovConArray righe;
  ASSERT_EQ(SalvaMovimentoNormale(kInserimento, &t, coppie, righe), Esito::Ok);
  auto scritte = Righe(1);
  ASSERT_EQ(scritte.size(), 8u);
  // The Avere-only pair: a 'D' row without account, then its 'A' row.
  EXPECT_EQ(scritte[4].DareAvere(), 'D');
  EXPECT_EQ(scritte[4].Conto(), 0);
  EXPECT_EQ(scritte[5].Conto(), kRicavi10);
  EXPECT_EQ(scritte[5].Documento(), win::Utf8ToCp1252("Città"));
  // The totals are kept by account and month, and the movement is dated in March. The one-sided
  // pair reaches the ledger like the others.
  EXPECT_DOUBLE_EQ(Avere(kRicavi10, 3), 12.0);
  EXPECT_DATA_SOUND();

  // Reopened: the same pairs; changed under a new header date and saved.
  std::vector<tag_MCO> lette;
  ASSERT_EQ(LeggiMovimento(1, lette), 1);
  CMConArray riaperte;
  ASSERT_TRUE(CoppieDaRighe(lette, riaperte));
  // The blank pair was never stored, so four come back and not five.
  ASSERT_EQ(riaperte.size(), 4u);
  EXPECT_EQ(riaperte[2].ContoDare(), 0);
  EXPECT_EQ(riaperte[2].ContoAvere(), kRicavi10);
  EXPECT_EQ(riaperte[0].CodiceDare(), "C00601");
  // The header is taken from a stored row so that it carries the movement's number, which the
  // change and the deletion both work on.
  tag_MovCon testa = lette[0].MovCon();
  testa.SetDataRegistrazione(Data(20, 4, 2024));  // after the last change of pairs
  riaperte[0].SetImportoDare(90);
  riaperte[0].SetImportoAvere(90);
  riaperte.push_back(tag_MCon());
  ASSERT_EQ(SalvaMovimentoNormale(kModifica, &testa, riaperte, righe), Esito::Ok);
  scritte = Righe(1);
  ASSERT_EQ(scritte.size(), 8u);
  for (const auto& r : scritte) EXPECT_EQ(r.DataRegistrazione(), Data(20, 4, 2024));
  // The new date moves the amounts to another month: March must lose the old 100 and April gain
  // the changed 90. Posting only the difference to one month would fail here.
  EXPECT_DOUBLE_EQ(Dare(kCassa, 3), 0.0);
  EXPECT_DOUBLE_EQ(Dare(kCassa, 4), 90.0);
  // A change keeps number 1; it does not store the movement again under the next number.
  EXPECT_TRUE(Righe(2).empty());
  EXPECT_DATA_SOUND();

  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(CancellaMovimento(&testa, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  // Two posted versions in two different months have been undone by now, so a leftover in either
  // month would show as a differing record.
  EXPECT_EQ(DiffNomi(vuoto, TuttiINomi()), "");
  EXPECT_TRUE(Righe(1).empty());
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, OrdinaryRefusals) {
  CMovConArray righe;
  tag_MovCon t = Testata(0, Data(10, 3, 2024));
  // Each pair is acceptable by itself, having one side only. The refusal comes from the totals of
  // the movement, 100 Dare against 60 Avere.
  EXPECT_EQ(SalvaMovimentoNormale(kInserimento, &t, {Coppia(kCassa, 100, 0, 0), Coppia(0, 0, kRicavi22, 60)}, righe),
            Esito::Sbilanciato);
  // A list holding nothing but a blank pair counts as empty, not as a balanced movement of zero.
  EXPECT_EQ(SalvaMovimentoNormale(kInserimento, &t, {tag_MCon()}, righe), Esito::Vuoto);
  // The last day before the accounting year, to test its lower limit.
  tag_MovCon fuori = Testata(0, Data(31, 12, 2023));
  EXPECT_EQ(SalvaMovimentoNormale(kInserimento, &fuori, {Coppia(kCassa, 1, kCosti, 1)}, righe),
            Esito::DataFuoriEsercizio);
  EXPECT_TRUE(Righe(1).empty());

  // Rows that are not Dare/Avere pairs are not turned into pairs.
  std::vector<tag_MCO> dispari(3);
  CMConArray coppie;
  EXPECT_FALSE(CoppieDaRighe(dispari, coppie));
  // Two rows are enough for a pair, but the order counts: the Dare row has to come first.
  std::vector<tag_MCO> scambiate(2);
  scambiate[0].SetDareAvere('A');
  scambiate[1].SetDareAvere('D');
  EXPECT_FALSE(CoppieDaRighe(scambiate, coppie));
  // Refusals are told to the caller through the returned code alone; no message box may appear.
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(RegistrazioniContabiliTest, PairConsistencyAndVatRounding) {
  // A pair is consistent when each side has both account and amount or neither, and at least one
  // side is filled. The two amounts may differ, as 100 and 60 do, because balance is a matter for
  // the whole movement.
  struct Caso {
    tag_MCon p;
    bool coerente;
  } casi[] = {{Coppia(kCassa, 1, kCosti, 1), true}, {Coppia(0, 0, kCosti, 5), true},
              {Coppia(kCassa, 5, 0, 0), true},      {Coppia(kCassa, 100, kCosti, 60), true},
              {Coppia(0, 0, 0, 0), false},          {Coppia(kCassa, 0, kCosti, 1), false},
              {Coppia(0, 3, kCosti, 3), false},     {Coppia(kCassa, 3, 0, 3), false}};
  for (const Caso& c : casi) EXPECT_EQ(CoppiaCoerente(c.p), c.coerente);

  EXPECT_DOUBLE_EQ(CalcolaIVA(100.0, 22), 22.0);
  // VAT is rounded to the cent: 10.05 gives 2.211 and 10.03 gives 2.2066, and both become 2.21.
  EXPECT_DOUBLE_EQ(CalcolaIVA(10.05, 22), 2.21);
  EXPECT_DOUBLE_EQ(CalcolaIVA(10.03, 22), 2.21);
  EXPECT_DOUBLE_EQ(CalcolaIVA(50.0, 0), 0.0);
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  // Lines with the same VAT code are added up before rounding. 20.06 at 22 gives 4.4132, so 4.41,
  // where adding the two rounded lines would give 4.42. The total follows from it: 20.06 + 4.41 =
  // 24.47.
  cc.CalcRiepilogoIVA({LineaCausale(kRicavi22, "22", 22, 0, 10.03), LineaCausale(kRicavi22, "22", 22, 0, 10.03)},
                      riepilogo, &totali);
  ASSERT_EQ(riepilogo.size(), 1u);
  EXPECT_DOUBLE_EQ(riepilogo[0].ImportoIVA(), 4.41);
  EXPECT_DOUBLE_EQ(totali.Totale(), 24.47);

  // Taxable amount and VAT must add up to the gross again. 10 / 1.22 is 8.1967, rounded to 8.20,
  // which leaves 1.80. A negative gross splits like the positive one with the signs turned.
  struct Split {
    double lordo, aliquota, imponibile, iva;
  } split[] = {{122, 22, 100, 22}, {10, 22, 8.2, 1.8}, {50, 0, 50, 0}, {-122, 22, -100, -22}};
  for (const Split& s : split) {
    // Starting from -1, which no case expects, shows up an output that Scorpora leaves unwritten.
    double imp = -1, iva = -1;
    Scorpora(s.lordo, s.aliquota, &imp, &iva);
    EXPECT_DOUBLE_EQ(imp, s.imponibile) << s.lordo;
    EXPECT_DOUBLE_EQ(iva, s.iva) << s.lordo;
  }
}

TEST_F(RegistrazioniContabiliTest, IssuedInvoiceWithSplitPaymentThenPrivateCustomerThenDeleted) {
  parametri.SetGeneraScadenzeFornitore(1);  // sales invoices get no due dates all the same
  const auto vuoto = TuttiINomi();
  tag_MovCon t = Testata(MCO_FATTURA_EMESSA, Data(5, 6, 2024));
  CCParArray linee = {LineaCausale(kRicavi22, "22", 22, 0, 1000), LineaCausale(kRicavi10, "10", 10, 0, 500),
                      LineaCausale(kRicaviPA, "E8", 0, 8, 300), tag_CPar()};
  for (auto& l : linee) l.SetSplitPayment(1);
  tag_TotFat totali;
  // The customer's or supplier's account is handed to SalvaFattura inside the totals, the same
  // record in which the computed total comes back.
  totali.SetCliFor(kCliente);
  CMovConArray righe;
  DestinoAvvisi detti;
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok)
      << ::testing::PrintToString(box_.Texts());
  // Reading the notices also takes them out of detti, so the check after the change below sees
  // only what that second save says.
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1");
  // 1000 + 500 + 300 taxable plus 270 VAT. The invoice total includes the VAT even when the
  // customer pays it directly to the State.
  EXPECT_DOUBLE_EQ(totali.Totale(), 2070.0);
  EXPECT_DOUBLE_EQ(Dare(kIVAVenditePA, 6), 270.0);  // 220 + 50 + 0
  EXPECT_EQ(Righe(1)[0].Riferimento(), 1);
  EXPECT_TRUE(ScadenzeFornitore().empty());
  EXPECT_DATA_SOUND();

  // The customer turns private: no P.A. rows any more; number and
  // reference stay.
  std::vector<tag_MCO> lette;
  ASSERT_EQ(LeggiMovimento(1, lette), 1);
  tag_MovCon testa = lette[0].MovCon();
  for (auto& l : linee) l.SetSplitPayment(0);
  // The edited header also serves as the stored one here, since nothing in it has changed; only
  // the lines differ.
  ASSERT_EQ(SalvaFattura(kModifica, &testa, MCO_FATTURA_EMESSA, parametri, linee, &testa, righe, &totali, detti),
            Esito::Ok);
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), "");
  EXPECT_DOUBLE_EQ(Dare(kIVAVenditePA, 6), 0.0);
  for (const auto& r : Righe(1)) {
    EXPECT_EQ(r.Riferimento(), 1);
    EXPECT_NE(r.Conto(), kIVAVenditePA);
  }
  EXPECT_DATA_SOUND();

  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(CancellaMovimento(&testa, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  EXPECT_EQ(DiffNomi(vuoto, TuttiINomi()), "");
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, InvoiceRefusals) {
  tag_MovCon t = Testata(MCO_FATTURA_EMESSA, Data(5, 6, 2024));
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  CMovConArray righe;
  DestinoAvvisi detti;
  const CCParArray linee = {LineaCausale(kRicavi22, "22", 22, 0, 100), tag_CPar()};
  EXPECT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, parametri, {tag_CPar()}, nullptr, righe, &totali, detti),
            Esito::Vuoto);
  // A line with an account but a zero amount is no more than a blank one: there is nothing to
  // post.
  EXPECT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, parametri,
                         {LineaCausale(kRicavi22, "22", 22, 0, 0), tag_CPar()}, nullptr, righe, &totali, detti),
            Esito::Vuoto);
  tag_TabC1 senzaIVA = parametri;
  senzaIVA.SetContoIVAVendite(0);
  EXPECT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, senzaIVA, linee, nullptr, righe, &totali, detti),
            Esito::ContoIVAMancante);
  // The ordinary VAT account is set here. Because the line is flagged for split payment, the P.A.
  // account is needed as well, and its absence alone is enough for a refusal.
  CCParArray pa = linee;
  pa[0].SetSplitPayment(1);
  senzaIVA = parametri;
  senzaIVA.SetContoIVAVenditePA(0);
  EXPECT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, senzaIVA, pa, nullptr, righe, &totali, detti),
            Esito::ContoIVAMancante);
  EXPECT_TRUE(Righe(1).empty());
  // The four refusals left no notice. They used up no reference either, since the first accepted
  // save below is given 1.
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), "");

  // A reference typed on modify that another movement of the register holds.
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok);
  tag_MovCon t2 = Testata(MCO_FATTURA_EMESSA, Data(6, 6, 2024));
  ASSERT_EQ(SalvaFattura(kInserimento, &t2, MCO_FATTURA_EMESSA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok);
  tag_MovCon secondo = Righe(2)[0].MovCon();
  EXPECT_EQ(secondo.Riferimento(), 2);
  secondo.SetRiferimento(1);
  EXPECT_EQ(SalvaFattura(kModifica, &secondo, MCO_FATTURA_EMESSA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::RiferimentoUsato);
  // Reference 5 is free and is accepted, although it leaves 3 and 4 unused: references need to be
  // unique on a change, not consecutive.
  secondo.SetRiferimento(5);
  EXPECT_EQ(SalvaFattura(kModifica, &secondo, MCO_FATTURA_EMESSA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok);
  EXPECT_EQ(Righe(2)[0].Riferimento(), 5);
  // Only the two insertions were given a reference and announced it. A reference typed by the user
  // on a change is stored without a notice.
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1| Riferimento riassegnato: 2");
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, PurchaseInvoiceDueDatesFollowTheDocumentDate) {
  PagamentoTreRate();
  parametri.SetGeneraScadenzeFornitore(1);
  tag_MovCon t = Testata(MCO_FATTURA_RICEVUTA, Data(10, 5, 2024));
  // Two days before the registration date, so that a due date built on the wrong one of the two is
  // noticed.
  t.SetDataDocumento(Data(8, 5, 2024));
  CCParArray linee = {LineaCausale(kCosti, "22", 22, 0, 1000), tag_CPar()};
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  CMovConArray righe;
  DestinoAvvisi detti;
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_RICEVUTA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok);
  auto scadenze = ScadenzeFornitore();
  ASSERT_EQ(scadenze.size(), 3u);
  for (const auto& s : scadenze) {
    EXPECT_EQ(s.DataFattura(), Data(8, 5, 2024));
    EXPECT_EQ(s.NumeroFattura(), 1);
  }
  EXPECT_DATA_SOUND();

  std::vector<tag_MCO> lette;
  ASSERT_EQ(LeggiMovimento(1, lette), 1);
  // The stored header is kept apart from the edited one because the document date changes: the due
  // dates on file still carry 8 May, those to be written carry 9 May.
  const tag_MovCon memorizzata = lette[0].MovCon();
  tag_MovCon testa = memorizzata;
  testa.SetDataDocumento(Data(9, 5, 2024));
  linee[0] = LineaCausale(kCosti, "22", 22, 0, 2000);
  ASSERT_EQ(
      SalvaFattura(kModifica, &testa, MCO_FATTURA_RICEVUTA, parametri, linee, &memorizzata, righe, &totali, detti),
      Esito::Ok);
  scadenze = ScadenzeFornitore();
  ASSERT_EQ(scadenze.size(), 3u);  // the old ones are gone
  // The instalments together must make up the new taxable amount of 2000. Any old instalment left
  // behind would raise the sum.
  double imponibile = 0;
  for (const auto& s : scadenze) {
    EXPECT_EQ(s.DataFattura(), Data(9, 5, 2024));
    imponibile += s.Imponibile();
  }
  EXPECT_DOUBLE_EQ(imponibile, 2000.0);
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1");
  EXPECT_DATA_SOUND();

  // Read again after the change, so that the deletion gets the header now on file, with the
  // document date its due dates carry.
  tag_MovCon nuova = Righe(1)[0].MovCon();
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(CancellaMovimento(&nuova, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  EXPECT_TRUE(ScadenzeFornitore().empty());
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, SupplierDueDatesLeaveOutTheSelfAssessedVAT) {
  // 500,00 reverse charge, 300,00 intra-EU and 100,00 ordinary, all at 22%:
  // the supplier is paid 900,00 + 22,00, the firm self-assesses 176,00.
  PagamentoTreRate();
  parametri.SetGeneraScadenzeFornitore(1);
  tag_MovCon t = Testata(MCO_FATTURA_RICEVUTA, Data(10, 5, 2024));
  // The VAT on this line and on the intra-EU one is 110 + 66 = 176. The line still carries its
  // rate and VAT; the flag is what keeps them out of the amount due.
  tag_CPar rc = LineaCausale(kCosti, "RC", 22, 0, 500);
  rc.SetReverseCharge(1);
  tag_CPar intra = LineaCausale(kCosti, "IC", 22, 0, 300);
  intra.SetIntracomunitari(1);
  CCParArray linee = {rc, intra, LineaCausale(kCosti, "22", 22, 0, 100), tag_CPar()};
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  CMovConArray righe;
  DestinoAvvisi detti;
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_RICEVUTA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok);
  const auto scadenze = ScadenzeFornitore();
  ASSERT_EQ(scadenze.size(), 3u);
  double chiesto = 0, iva = 0;
  for (const auto& s : scadenze) {
    chiesto += orv::scadenze::DaPagareScadenza(s);
    iva += s.IVA();
    // Each due date repeats the totals of the whole invoice next to its own share. The shares are
    // summed in binary floating point, hence the tolerance below.
    EXPECT_DOUBLE_EQ(s.TotaleFattura(), 922);
    EXPECT_DOUBLE_EQ(s.IVAFattura(), 22);
  }
  EXPECT_NEAR(chiesto, 922, 1e-9);
  EXPECT_NEAR(iva, 22, 1e-9);
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1");
  // The supplier's account says the same.
  EXPECT_DOUBLE_EQ(Avere(kFornitore, 5) - Dare(kFornitore, 5), 922);
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, SupplierDueDatesAskWhatThePurchaseAsksWithoutTheFirmsFees) {
  // A bank-receipt supplier flagged for collection fees, the fee table
  // holding a band: the supplier's invoice already holds what it charges.
  PagamentoTreRate(DFC_BOLLI);
  tag_TabSRIB srib;
  // The two calls report success differently: 1 from the common records, 0 from the file engine.
  ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
  // The band from 0 to 1000 covers the invoice total of 244 and therefore every instalment of it.
  // If fees were applied to suppliers, the 2 would surely appear below.
  srib.SetImportoDa(0, 0);
  srib.SetImportoA(0, 1000);
  srib.SetSpese(0, 2);
  uint32_t len = tag_TabSRIB::kSize;
  ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  parametri.SetGeneraScadenzeFornitore(1);
  tag_MovCon t = Testata(MCO_FATTURA_RICEVUTA, Data(10, 5, 2024));
  CCParArray linee = {LineaCausale(kCosti, "22", 22, 0, 200), tag_CPar()};
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  CMovConArray righe;
  DestinoAvvisi detti;
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_RICEVUTA, parametri, linee, nullptr, righe, &totali, detti),
            Esito::Ok);
  const auto scadenze = ScadenzeFornitore();
  ASSERT_EQ(scadenze.size(), 3u);
  double chiesto = 0;
  for (const auto& s : scadenze) {
    chiesto += orv::scadenze::DaPagareScadenza(s);
    EXPECT_EQ(s.SpeseIncasso(), 0);
    EXPECT_EQ(s.SpeseIncassoFattura(), 0);
    EXPECT_DOUBLE_EQ(s.TotaleFattura(), 244);
  }
  EXPECT_NEAR(chiesto, 244, 1e-9);
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1");
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, ReceiptsAt22AndExempt) {
  tag_MovCon t = Testata(MCO_CORRISPETTIVI, Data(3, 7, 2024));
  // Builds a receipts line from the gross amount, as taken at the till, and lets Scorpora divide
  // it into taxable amount and VAT.
  auto riga = [](double lordo, const char* codice, double aliquota, int16_t esenzione) {
    tag_MCor c;
    c.SetContoDare(kCassa);
    c.SetContoAvere(kRicavi22);
    c.SetTotale(lordo);
    double imp, iva;
    Scorpora(lordo, aliquota, &imp, &iva);
    c.SetImponibile(imp);
    c.SetImportoIVA(iva);
    c.SetCodiceCausaleIVA(codice);
    c.SetAliquota(aliquota);
    c.SetEsenzione(esenzione);
    return c;
  };
  CMCorArray righeCor = {riga(122, "22", 22, 0), riga(10, "22", 22, 0), riga(50, "E8", 0, 8), tag_MCor()};
  CMovConArray righe;
  tag_TabC1 senzaIVA = parametri;
  senzaIVA.SetContoIVAVendite(0);
  // Receipts need the VAT account just as invoices do. The refused attempt is followed by a good
  // save with the same header and lines.
  EXPECT_EQ(SalvaCorrispettivi(kInserimento, &t, senzaIVA, righeCor, righe), Esito::ContoIVAMancante);
  ASSERT_EQ(SalvaCorrispettivi(kInserimento, &t, parametri, righeCor, righe), Esito::Ok);
  EXPECT_EQ(Righe(1).size(), 18u);
  // The gross goes to cash, 122 + 10 + 50 = 182, and is matched by 100 + 8.20 + 50 = 158.20 of
  // revenue and 22 + 1.80 + 0 = 23.80 of VAT.
  EXPECT_DOUBLE_EQ(Dare(kCassa, 7), 182.0);
  EXPECT_DOUBLE_EQ(Avere(kRicavi22, 7), 158.2);
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 7), 23.8);
  EXPECT_DATA_SOUND();
  tag_MovCon testa = Righe(1)[0].MovCon();
  {
    DestinoAvvisi avvisi;
    ASSERT_EQ(CancellaMovimento(&testa, avvisi), 1);
    EXPECT_EQ(TestoAvvisi(avvisi), "");
  }
  EXPECT_DOUBLE_EQ(Dare(kCassa, 7), 0.0);
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, EverySaveAndDeleteFailingAtEachWriteChangesNothing) {
  PagamentoTreRate();
  parametri.SetGeneraScadenzeFornitore(1);
  tag_TotFat totali;
  totali.SetCliFor(kFornitore);
  CMovConArray righe;
  const CCParArray linee = {LineaCausale(kCosti, "22", 22, 0, 1000), tag_CPar()};
  // The header is taken by value, so whatever a failed save writes into it cannot reach the next
  // attempt. The outcome becomes 1 or 0, the form that OgniScritturaFallita is given throughout.
  auto acquisto = [&](int modo, tag_MovCon testa, const tag_MovCon* memorizzata) {
    DestinoAvvisi detti;
    const Esito e =
        SalvaFattura(modo, &testa, MCO_FATTURA_RICEVUTA, parametri, linee, memorizzata, righe, &totali, detti);
    detti.PrendiAvvisi();  // the reference the save gave: not looked at here
    return e == Esito::Ok ? 1 : 0;
  };
  tag_MovCon t = Testata(MCO_FATTURA_RICEVUTA, Data(10, 5, 2024));
  OgniScritturaFallita([&] { return acquisto(kInserimento, t, nullptr); }, 8);
  ASSERT_EQ(acquisto(kInserimento, t, nullptr), 1);
  const tag_MovCon memorizzata = Righe(1)[0].MovCon();
  tag_MovCon cambiata = memorizzata;
  // A changed document date makes the save replace the due dates too, so failures are also tried
  // between removing the old rows and writing the new ones.
  cambiata.SetDataDocumento(Data(9, 5, 2024));
  OgniScritturaFallita([&] { return acquisto(kModifica, cambiata, &memorizzata); }, 16);
  OgniScritturaFallita(
      [&] {
        DestinoAvvisi avvisi;  // a failed write's notices are the engine's, not looked at here
        const int ok = CancellaMovimento(&memorizzata, avvisi);
        avvisi.PrendiAvvisi();
        return ok;
      },
      8);

  tag_MovCon o = Testata(0, Data(10, 3, 2024));
  const CMConArray coppie = {Coppia(kCassa, 100, kRicavi22, 100), Coppia(0, 0, kRicavi10, 12),
                             Coppia(kCosti, 12, 0, 0)};
  OgniScritturaFallita(
      [&] {
        // The save takes the header by pointer and may write to it, so each attempt works on a
        // fresh copy.
        tag_MovCon x = o;
        return SalvaMovimentoNormale(kInserimento, &x, coppie, righe) == Esito::Ok ? 1 : 0;
      },
      6);
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, TheReaderKeepsEachMovementApart) {
  CMovConArray righe;
  // Movements 1, 2 and 3 carry 10, 11 and 12, so an amount tells which movement a row belongs to.
  for (int i = 0; i < 3; ++i) {
    tag_MovCon t = Testata(0, Data(10 + i, 3, 2024));
    ASSERT_EQ(SalvaMovimentoNormale(kInserimento, &t, {Coppia(kCassa, 10.0 + i, kRicavi22, 10.0 + i)}, righe),
              Esito::Ok);
  }
  // The rows left in righe are those of the last save, movement 3; changing the number turns that
  // header towards movement 2.
  tag_MovCon solo = righe[0];
  solo.SetNumero(2);
  // Movement 2 loses its rows: nothing of 3 is taken for it.
  ASSERT_EQ(cc.DelMovimentoContabile(&solo, Transazione::Propria, MarcaOrigine::Rilascia), 1);
  std::vector<tag_MCO> lette;
  // The result 1 says that the reading went well, not that something was found: a missing movement
  // gives 1 with no rows. The header reader below answers 0 in the same case.
  ASSERT_EQ(LeggiMovimento(2, lette), 1);
  EXPECT_TRUE(lette.empty());
  tag_MovCon testa;
  EXPECT_EQ(LeggiTestataMovimento(2, &testa), 0);
  ASSERT_EQ(LeggiMovimento(3, lette), 1);
  ASSERT_EQ(lette.size(), 2u);
  EXPECT_DOUBLE_EQ(lette[0].ImportoDare(), 12.0);
  CScorriMovimenti scorri;
  std::vector<int32_t> numeri;
  // Each step replaces lette with the rows of one whole movement, and the gap left by number 2 is
  // passed over.
  while (scorri.Avanti(lette)) {
    numeri.push_back(lette[0].Numero());
    for (const auto& r : lette) EXPECT_EQ(r.Numero(), lette[0].Numero());
  }
  // The loop ends on a false result both at the end of the file and on a read error; only Errore
  // tells them apart.
  EXPECT_FALSE(scorri.Errore());
  EXPECT_EQ(numeri, (std::vector<int32_t>{1, 3}));
  // A scan limited to the missing number must stop there and not slide on to movement 3.
  CScorriMovimenti parte(2, 2);
  EXPECT_FALSE(parte.Avanti(lette));
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, ACreditNoteIsPostedWithTheAmountsOfItsLines) {
  tag_MovCon t = Testata(MCO_FATTURA_EMESSA, Data(5, 6, 2024));
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  CMovConArray righe;
  DestinoAvvisi detti;
  // A negative amount is a real line, unlike a zero one, and is not refused as empty.
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, parametri,
                         {LineaCausale(kRicavi22, "22", 22, 0, -100), tag_CPar()}, nullptr, righe, &totali, detti),
            Esito::Ok);
  EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), " Riferimento riassegnato: 1");
  EXPECT_DOUBLE_EQ(totali.Totale(), -122.0);
  // Negative amounts on the sides of an invoice: the customer's Dare, the
  // revenue's and the VAT account's Avere.
  EXPECT_DOUBLE_EQ(Dare(kCliente, 6), -122.0);
  EXPECT_DOUBLE_EQ(Avere(kRicavi22, 6), -100.0);
  EXPECT_DOUBLE_EQ(Avere(kIVAVendite, 6), -22.0);
  EXPECT_DATA_SOUND();
}

TEST_F(RegistrazioniContabiliTest, RepairGivesSalesMovementsOnTheTwoAccountsTheirVatCausal) {
  Conto(7104, kMastroRicavi, ANA_CONTO, 0, "Ricavi esenti Città");
  Conto(7105, kMastroRicavi, ANA_CONTO, 0, "Ricavi non imponibili");
  // The two VAT causals must be on file before the repair, which is expected to give their codes
  // and exemptions to the movements on 7104 and 7105.
  for (auto [codice, esenzione] : {std::pair{"70", int16_t{12}}, std::pair{"63", int16_t{5}}}) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(win::Utf8ToCp1252("Esente Città"));
    c.SetEsenzione(esenzione);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  }
  // All three movements are saved at 22% with an ordinary line beside the one on the special
  // account, so the repair has something to change in each sale. The lambda returns nothing
  // because ASSERT_EQ needs a void function.
  auto salva = [&](int16_t tipo, int32_t clifor, int32_t conto) {
    tag_MovCon t = Testata(tipo, Data(5, 6, 2024));
    tag_TotFat totali;
    totali.SetCliFor(clifor);
    CMovConArray righe;
    DestinoAvvisi detti;
    ASSERT_EQ(
        SalvaFattura(kInserimento, &t, tipo, parametri,
                     {LineaCausale(kRicavi22, "22", 22, 0, 50), LineaCausale(conto, "22", 22, 0, 100), tag_CPar()},
                     nullptr, righe, &totali, detti),
        Esito::Ok);
    detti.PrendiAvvisi();  // the reference the save gave: not looked at here
  };
  salva(MCO_FATTURA_EMESSA, kCliente, 7104);
  salva(MCO_FATTURA_EMESSA, kCliente, 7105);
  salva(MCO_FATTURA_RICEVUTA, kFornitore, 7104);  // a purchase: left alone
  const auto acquisto = Righe(3);
  OgniScritturaFallita([] { return RiparaIVAMovimenti(); }, 4);
  ASSERT_EQ(RiparaIVAMovimenti(), 1);
  for (auto [numero, codice, esenzione] : {std::tuple{1, "70", 12}, std::tuple{2, "63", 5}}) {
    // Every row of the movement takes the new causal, including those that come from the ordinary
    // line on kRicavi22.
    for (const tag_MCO& r : Righe(numero)) {
      EXPECT_EQ(r.CausaleIVA(), codice) << numero << "/" << r.Riga();
      EXPECT_EQ(r.Esenzione(), esenzione) << numero << "/" << r.Riga();
    }
  }
  const auto dopo = Righe(3);
  // The sizes are compared first, and fatally, so that the loop cannot index past the end of
  // acquisto.
  ASSERT_EQ(dopo.size(), acquisto.size());
  for (size_t i = 0; i < dopo.size(); ++i)
    EXPECT_EQ(std::memcmp(dopo[i].bytes, acquisto[i].bytes, sizeof dopo[i].bytes), 0) << i;
  // The VAT rows' counters moved to the exempt ones.
  EXPECT_DATA_SOUND();
}

}  // namespace
