// VAT registers, progressives and settlement on a year of movements posted
// by the row builders: issued invoices at 22 %, 10 %, exempt, split
// payment and a credit note; received invoices with 50 %, 60 % and 100 %
// non-deductible VAT and reverse charge in both group orders; receipts.
#include <gtest/gtest.h>

#include <cmath>

#include "ContabilitaFixture.h"
#include "LiquidazioneIva.h"
#include "RegistrazioniContabili.h"
#include "RegistroIva.h"
#include "Riallineamenti.h"
#include "TestoAvvisi.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

// The tests build invoice lines, post them as movements, collect a register from the stored rows
// and write it into the progressives, from which the settlement is then calculated. Posting alone
// leaves the progressives unchanged, so a test calls Aggiorna before it expects a settlement to
// show the new rows. Expected figures come from two sides: the register's own totals and the VAT
// accounts that ContiIVA reads.
class RegistroIvaTest : public ContabilitaFixture {
 protected:
  static tag_CPar L(int32_t conto, const char* causale, double aliquota, double imp, double iva) {
    return Linea(conto, causale, aliquota, imp, iva);
  }
  // Takes the line by value and returns the changed copy, as do the three helpers below, so calls
  // can be nested: Indetraibile(Reverse(L(...)), 50) carries both marks and leaves a shared line
  // unchanged.
  static tag_CPar Indetraibile(tag_CPar l, double p) {
    l.SetIndetraibile(p);
    return l;
  }
  static tag_CPar Reverse(tag_CPar l) {
    l.SetReverseCharge(1);
    return l;
  }
  static tag_CPar Split(tag_CPar l) {
    l.SetSplitPayment(1);
    return l;
  }
  static tag_CPar Esente(tag_CPar l, int16_t esenzione) {
    l.SetEsenzione(esenzione);
    return l;
  }

  // Drops the movement number; tests that need it later, to read or delete the invoice, call
  // RegistraFattura themselves.
  void Emessa(double data, CCParArray linee) { RegistraFattura(MCO_FATTURA_EMESSA, data, std::move(linee)); }
  void Ricevuta(double data, CCParArray linee) { RegistraFattura(MCO_FATTURA_RICEVUTA, data, std::move(linee)); }
  // Posts one receipt. The revenue account is kRicavi22 at every rate, so a 10 % receipt is told
  // apart by its causal and rate, not by its account. An ASSERT that fails in here leaves this
  // helper only: the calling test goes on.
  void Corrispettivo(double data, const char* causale, double aliquota, double imp, double iva) {
    tag_MovCon t = Modello(MCO_CORRISPETTIVI, data);
    tag_MCor cor;
    cor.SetContoDare(kCassa);
    cor.SetContoAvere(kRicavi22);
    cor.SetContoIVA(kIVAVendite);
    cor.SetTotale(imp + iva);
    cor.SetImponibile(imp);
    cor.SetImportoIVA(iva);
    cor.SetCodiceCausaleIVA(causale);
    cor.SetAliquota(aliquota);
    CMovConArray righe;
    // The receipt is followed by an empty tag_MCor, just as the invoice lines in the saving test
    // are followed by an empty tag_CPar.
    cc.GeneraRigheCorrispettivi(&t, {cor, tag_MCor()}, righe);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Nuovi, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1)
        << PrintToString(box_.Texts());
  }

  // The fixture year: January to April.
  void Anno() {
    // January sales: taxable 1000 + 500 + 300 exempt = 1800, VAT 220 + 50 = 270. Many expected
    // figures below are sums of these postings, so a changed amount here moves the month, quarter
    // and year totals of several tests.
    Emessa(Data(10, 1, 2024), {L(kRicavi22, "22", 22, 1000, 220), L(kRicavi10, "10", 10, 500, 50),
                               Esente(L(kRicavi22, "E8", 0, 300, 0), 8)});
    // January purchases: of 44 VAT, 22 is deductible; of 22.01, 8.80; of 11, nothing. The month's
    // deductible VAT is 30.80.
    Ricevuta(Data(15, 1, 2024), {Indetraibile(L(kCosti, "22I50", 22, 200, 44), 50),
                                 Indetraibile(L(kCosti, "22I60", 22, 100.05, 22.01), 60),
                                 Indetraibile(L(kCosti, "22I100", 22, 50, 11), 100)});
    // The 44 of split-payment VAT enters the register's VAT total but not the amount to settle.
    Emessa(Data(5, 2, 2024), {Split(L(kRicaviPA, "22SP", 22, 200, 44))});
    Emessa(Data(6, 2, 2024), {L(kRicavi22, "22", 22, -100, -22)});  // credit note
    // Reverse charge after an ordinary group, and before one.
    Ricevuta(Data(7, 2, 2024), {L(kCosti, "22", 22, 400, 88), Reverse(L(kCosti, "RC22", 22, 300, 66))});
    // February purchases come to 88 + 66 + 10 + 8 = 172 of VAT; the reverse-charge 66 and 10 count
    // among the sales as well.
    Ricevuta(Data(8, 2, 2024), {Reverse(L(kCosti, "RC10", 10, 100, 10)), L(kCosti, "10", 10, 80, 8)});
    Corrispettivo(Data(20, 3, 2024), "22", 22, 100, 22);
    Corrispettivo(Data(21, 3, 2024), "10", 10, 100, 10);
    // March has purchases and receipts but no issued invoice, which the tests on named registers
    // and on the quarter's sales rely on.
    Ricevuta(Data(22, 3, 2024), {L(kCosti, "22", 22, 2000, 440)});
    Emessa(Data(3, 4, 2024), {L(kRicavi22, "22", 22, 1000, 220)});
  }

  // Collects the register of one type for months da to a, both included. The check is an EXPECT
  // because an ASSERT can't be used in a function that returns a value; after a failure the
  // register is still returned.
  CRegistroIVA Registro(int tipo, int da, int a, bool trimestrale = false) {
    CRegistroIVA r;
    EXPECT_EQ(r.Raccogli(tipo, da, a, trimestrale), CRegistroIVA::COMPLETO);
    return r;
  }
  // Collects the register afresh and stores it at once, so the progressives match the rows posted
  // up to this call and no later ones.
  void Aggiorna(int tipo, int da, int a, bool trimestrale = false) {
    DestinoAvvisi avvisi;
    ASSERT_EQ(AggiornaProgressiviIVA(Registro(tipo, da, a, trimestrale), avvisi), 1)
        << PrintToString(box_.Texts()) << TestoAvvisi(avvisi);
  }
  // Monthly, it stores months 1 to 4 one by one. Quarterly, only m = 1 and 2 do anything: 3 * m -
  // 2 to 3 * m gives 1 to 3 and 4 to 6, which covers the months Anno posts.
  void AggiornaAnno(bool trimestrale) {
    for (int tipo = 0; tipo < 3; ++tipo)
      for (int m = 1; m <= 4; ++m)
        if (!trimestrale)
          Aggiorna(tipo, m, m);
        else if (m <= 2)
          Aggiorna(tipo, 3 * m - 2, 3 * m, true);
  }
  void Trimestrale() {
    tag_TabC1 c1;
    // The record is read before it is written back, so the other parameters keep their values.
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    c1.SetIVATrimestrale(1);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  }
  // Reads the progressives in the order of key 0. The key starts with -1 in its first two bytes,
  // below type 0, so the first greater record is the first of the file; each later call goes on
  // from the key of the record just read. Any status other than 0 ends the list.
  static std::vector<tag_PIV> Progressivi() {
    std::vector<tag_PIV> out;
    unsigned char key[KEY_BUFFER_SIZE] = {};
    const int16_t k = -1;
    std::memcpy(key, &k, 2);
    tag_PIV p;
    int status = gBtFile.GetGreaterRec(&gPB[PB_PIV], &p, key, 0, nullptr, BtSilenzio::Tace);
    while (status == 0) {
      out.push_back(p);
      status = gBtFile.GetGreaterRec(&gPB[PB_PIV], &p, key, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
  // The VAT due of a month as the VAT accounts give it: Avere − Dare of the
  // sales, purchases and public-administration VAT accounts.
  static double ContiIVA(int m) {
    // Sales VAT counts as positive and purchase VAT as negative, so a credit month gives a
    // negative result. The sum is rounded to cents because adding doubles leaves tiny remainders
    // that would spoil the comparison with the settlement.
    double t = 0;
    for (int32_t c : {kIVAVendite, kIVAAcquisti, kIVAVenditePA}) t += Avere(c, m) - Dare(c, m);
    return std::round(t * 100) / 100;
  }
  // Returns a pointer into v, or nullptr when no record matches. It holds only while v is alive
  // and unchanged, so callers keep the list in a variable and search again after reading a new
  // one. The rate is compared exactly, which suits whole rates such as 22 or 10.
  static const tag_PIV* Trova(const std::vector<tag_PIV>& v, int tipo, int esenzione, double aliquota) {
    for (const tag_PIV& p : v)
      if (p.TipoIVA() == tipo && p.Esenzione() == esenzione && p.Aliquota() == aliquota) return &p;
    return nullptr;
  }
};

// Posts the same two groups twice, once in each order, in the same month. The register totals at
// the end therefore hold both invoices: sales VAT 2 × 66 = 132, purchase VAT 2 × (88 + 66) = 308.
TEST_F(RegistroIvaTest, ReverseChargeEntersTheSalesRegisterInEitherGroupOrder) {
  for (bool reverseDopo : {true, false}) {
    SCOPED_TRACE(reverseDopo);
    const tag_CPar ordinaria = L(kCosti, "22", 22, 400, 88), reverse = Reverse(L(kCosti, "RC22", 22, 300, 66));
    const int32_t n = RegistraFattura(MCO_FATTURA_RICEVUTA, Data(7, 2, 2024),
                                      reverseDopo ? CCParArray{ordinaria, reverse} : CCParArray{reverse, ordinaria});
    int conVendite = 0;
    for (const tag_MCO& r : Righe(n)) {
      if (r.TipoMovimento() != MCO_IVA_ACQUISTI) continue;
      EXPECT_NE(r.RiferimentoAcquisti(), 0);
      // A VAT row has a sales reference exactly when it is marked as reverse charge: a reference
      // on the ordinary group is as much an error as none on the reverse one.
      EXPECT_EQ(r.RiferimentoVendite() != 0, r.ReverseCharge() != 0) << r.Riga();
      conVendite += r.RiferimentoVendite() != 0;
    }
    EXPECT_EQ(conVendite, 2);  // both VAT rows of the reverse-charge group
  }
  const CRegistroIVA vendite = Registro(REGIVA_VENDITE, 2, 2);
  ASSERT_EQ(vendite.righe.size(), 2u);
  EXPECT_DOUBLE_EQ(vendite.totali.iva, 132.0);
  EXPECT_DOUBLE_EQ(vendite.totali.ivaReverse, 132.0);
  EXPECT_DOUBLE_EQ(Registro(REGIVA_ACQUISTI, 2, 2).totali.iva, 308.0);
  EXPECT_DATA_SOUND();
}

// The non-deductible percentage cuts the purchase side only. The sales side of the reverse charge
// stays at the full 22, and its summary entry shows 0 %.
TEST_F(RegistroIvaTest, ReverseChargeWithANonDeductibleShareIsDueInFull) {
  // 100/22 ordinary and 100/22 reverse charge at 50 % (February), 60 %
  // (March) and 100 % (April).
  for (int m : {2, 3, 4}) {
    // Each month holds one percentage, so every register and settlement below sees a single
    // invoice.
    const double p = m == 2 ? 50 : m == 3 ? 60 : 100;
    SCOPED_TRACE(p);
    Ricevuta(Data(7, m, 2024),
             {L(kCosti, "22", 22, 100, 22), Indetraibile(Reverse(L(kCosti, "RC22", 22, 100, 22)), p)});
    const CRegistroIVA vendite = Registro(REGIVA_VENDITE, m, m);
    ASSERT_EQ(vendite.righe.size(), 1u);
    EXPECT_DOUBLE_EQ(vendite.totali.iva, 22.0);
    EXPECT_DOUBLE_EQ(vendite.totali.ivaLiquidazione, 22.0);
    ASSERT_EQ(vendite.riepilogo.size(), 1u);
    EXPECT_DOUBLE_EQ(vendite.riepilogo[0].Indetraibile(), 0.0);
    // Both groups give 44 of purchase VAT, less the non-deductible share of the reverse-charge 22:
    // 33 at 50 %, 30.80 at 60 %, 22 at 100 %.
    const double detraibile = 22.0 + 22.0 - (p == 50 ? 11.0 : p == 60 ? 13.2 : 22.0);
    EXPECT_DOUBLE_EQ(Registro(REGIVA_ACQUISTI, m, m).totali.ivaLiquidazione, detraibile);
    // Both registers must be stored before the settlement is calculated, since it takes its
    // amounts from the progressives.
    Aggiorna(REGIVA_VENDITE, m, m);
    Aggiorna(REGIVA_ACQUISTI, m, m);
    tag_TabCIVA crediti;
    ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
    const LiquidazioneIVA l = CalcolaLiquidazioneIVA(MesiPeriodoIVA(m, false), crediti);
    // The balance is -11, -8.80 and 0 for the three months. No period is closed in this test, so
    // no carried credit enters it.
    EXPECT_DOUBLE_EQ(l.debito, 22.0 - detraibile);
    EXPECT_DOUBLE_EQ(l.debito, ContiIVA(m));
  }
  EXPECT_DATA_SOUND();
}

// The share is rounded on each element and the deductible part is what remains. Rounding the
// month's total instead would differ: the 50 % elements sum to 48.43, half of which rounds to
// 24.22, while the rounded shares add up to 24.23.
TEST_F(RegistroIvaTest, TheNonDeductibleShareIsRoundedOnceForPostingAndSettlement) {
  // Odd cents at 50 % and 60 %, twice in a month, and two lines of one
  // causal whose element VAT (4.41) is not the sum of the lines' (4.42).
  Ricevuta(Data(3, 6, 2024), {Indetraibile(L(kCosti, "22I50", 22, 100.05, 22.01), 50)});
  Ricevuta(Data(4, 6, 2024), {Indetraibile(L(kCosti, "22I50", 22, 100.05, 22.01), 50)});
  Ricevuta(Data(5, 6, 2024), {Indetraibile(L(kCosti, "22I60", 22, 100.05, 22.01), 60)});
  // Together the lines are 20.06 taxable, and 22 % of that is 4.41. Half, 2.205, rounds up to 2.21
  // and leaves 2.20 deductible.
  Ricevuta(Data(6, 6, 2024), {Indetraibile(L(kCosti, "22I50", 22, 10.03, 2.21), 50),
                              Indetraibile(L(kCosti, "22I50", 22, 10.03, 2.21), 50)});
  const CRegistroIVA acq = Registro(REGIVA_ACQUISTI, 6, 6);
  // For 22.01 at 50 % the share 11.005 becomes 11.01, leaving 11.00; at 60 % the share 13.206
  // becomes 13.21, leaving 8.80. With 2.20 from the last invoice the total is 33.00.
  EXPECT_DOUBLE_EQ(acq.totali.iva, 11.0 + 11.0 + 8.80 + 2.20);
  EXPECT_DOUBLE_EQ(acq.totali.iva50, 11.01 + 11.01 + 2.21);
  EXPECT_DOUBLE_EQ(acq.totali.iva60, 13.21);
  Aggiorna(REGIVA_ACQUISTI, 6, 6);
  tag_TabCIVA crediti;
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  const LiquidazioneIVA l = CalcolaLiquidazioneIVA(MesiPeriodoIVA(6, false), crediti);
  EXPECT_DOUBLE_EQ(l.acquisti, 33.0);
  // With purchases alone in the month, the accounts give minus the deductible VAT; a second
  // rounding on either side would show here as a cent.
  EXPECT_DOUBLE_EQ(-l.acquisti, ContiIVA(6));
  EXPECT_DATA_SOUND();
}

// Follows the sales references of two received invoices through inserts, edits and a realignment
// of causals. Each step starts from the state the one before left, so the order of the calls
// matters.
TEST_F(RegistroIvaTest, SavingAReceivedInvoiceAgainKeepsEachElementInTheSalesRegister) {
  using namespace orv::accounting;
  const tag_CPar ordinaria = L(kCosti, "22", 22, 400, 88), reverse = Reverse(L(kCosti, "RC22", 22, 100, 22));
  auto salva = [&](int modo, tag_MovCon testa, CCParArray linee) {
    linee.push_back(tag_CPar());
    CMovConArray righe;
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    // The header as stored is copied first, because testa is handed over through a pointer that
    // can change it. An edit gets this copy as the previous state, an insert gets a null pointer.
    const tag_MovCon memorizzata = testa;
    DestinoAvvisi detti;
    EXPECT_EQ(SalvaFattura(modo, &testa, MCO_FATTURA_RICEVUTA, parametri, linee,
                           modo == kInserimento ? nullptr : &memorizzata, righe, &totali, detti),
              Esito::Ok)
        << PrintToString(box_.Texts());
    detti.PrendiAvvisi();  // the reference the save gave: not looked at here
  };
  // Collects again on every call, so each check sees the rows as the last save left them.
  auto vendite = [&] { return Registro(REGIVA_VENDITE, 2, 2); };
  // The ordinary element is the first stored row: the header of the page.
  salva(kInserimento, Modello(MCO_FATTURA_RICEVUTA, Data(7, 2, 2024)), {ordinaria, reverse});
  ASSERT_EQ(vendite().righe.size(), 1u);
  const int16_t rif = vendite().righe[0].Numero();
  // The first row of movement 1 serves as the header of the edit. It belongs to the ordinary
  // element, which has no sales reference of its own, yet the reverse-charge element must keep the
  // one it had.
  salva(kModifica, Righe(1)[0].MovCon(), {ordinaria, reverse});
  ASSERT_EQ(vendite().righe.size(), 1u);
  EXPECT_DOUBLE_EQ(vendite().totali.iva, 22.0);
  EXPECT_EQ(vendite().righe[0].Numero(), rif);
  EXPECT_DATA_SOUND();

  // A reverse-charge element added by an edit gets its own sales reference.
  salva(kInserimento, Modello(MCO_FATTURA_RICEVUTA, Data(8, 2, 2024)), {ordinaria});
  EXPECT_EQ(vendite().righe.size(), 1u);
  salva(kModifica, Righe(2)[0].MovCon(), {ordinaria, reverse});
  ASSERT_EQ(vendite().righe.size(), 2u);
  EXPECT_DOUBLE_EQ(vendite().totali.iva, 44.0);
  EXPECT_EQ(vendite().righe[1].Numero(), rif + 1);

  // The reverse-charge element first, then taken away: it leaves.
  salva(kModifica, Righe(1)[0].MovCon(), {reverse, ordinaria});
  EXPECT_EQ(vendite().righe.size(), 2u);
  salva(kModifica, Righe(1)[0].MovCon(), {ordinaria});
  EXPECT_EQ(vendite().righe.size(), 1u);
  EXPECT_DATA_SOUND();

  // The realignment of the VAT causals: "22" becomes reverse charge, so the
  // first invoice enters the sales register under a new reference; "RC22"
  // stops being one and the second invoice's element leaves.
  struct Muto : IAvanzamento {
    // A progress sink that shows nothing and lets the run go on to the end, where the realignment
    // returns B_END_OF_FILE as its normal result.
    void Inizio(long) override {}
    void Record(long, const std::string&) override {}
    bool Continua() override { return true; }
  } muto;
  auto causale = [](const char* codice, char reverse) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetAliquota(22);
    c.SetReverseCharge(reverse);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  };
  // By now movement 1 holds only the "22" element and movement 2 holds both. Swapping the two
  // flags brings in 88 from each invoice and takes out the 22 of "RC22", hence the total of 176.
  causale("22", 1);
  causale("RC22", 0);
  DestinoAvvisi avvisi;
  EXPECT_EQ(RiallineaCausaliIVAMovCon(muto, avvisi), B_END_OF_FILE) << PrintToString(box_.Texts());
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  const CRegistroIVA dopo = vendite();
  ASSERT_EQ(dopo.righe.size(), 2u);
  EXPECT_DOUBLE_EQ(dopo.totali.iva, 88.0 + 88.0);
  EXPECT_EQ(dopo.righe[0].Riga().Numero(), 2);  // its reference kept
  EXPECT_EQ(dopo.righe[0].Numero(), rif + 1);
  // The first invoice is dated a day earlier but comes second: the rows follow the sales
  // reference, not the date. Its old number, rif, is not given out again.
  EXPECT_EQ(dopo.righe[1].Riga().Numero(), 1);  // a new one
  EXPECT_EQ(dopo.righe[1].Numero(), rif + 2);
  EXPECT_DATA_SOUND();
}

// Checks the registers directly, without storing any progressive. The expected totals are sums of
// the rows that Anno posts.
TEST_F(RegistroIvaTest, RegistersOfAMonthWithTheirSummaryAndTotals) {
  Anno();
  const CRegistroIVA gen = Registro(REGIVA_VENDITE, 1, 1);
  ASSERT_EQ(gen.righe.size(), 3u);
  EXPECT_EQ(gen.righe[0].RagioneSociale(), win::Utf8ToCp1252("Caffè Rossi"));
  EXPECT_EQ(gen.righe[0].Numero(), 1);
  EXPECT_DOUBLE_EQ(gen.totali.imponibile, 1800.0);
  EXPECT_DOUBLE_EQ(gen.totali.iva, 270.0);
  EXPECT_DOUBLE_EQ(gen.totali.esente, 300.0);
  ASSERT_EQ(gen.riepilogo.size(), 3u);
  EXPECT_EQ(gen.riepilogo[2].Esenzione(), 8);

  // The 60 % row's non-deductible VAT is 13.21 (60 % of 22.01 to the
  // nearest cent), as the posting moves it: 8.80 stays deductible.
  const CRegistroIVA acq = Registro(REGIVA_ACQUISTI, 1, 1);
  ASSERT_EQ(acq.righe.size(), 3u);
  EXPECT_EQ(acq.righe[0].RagioneSociale(), win::Utf8ToCp1252("Fornitore €"));
  EXPECT_DOUBLE_EQ(acq.totali.iva, 30.80);
  EXPECT_DOUBLE_EQ(acq.totali.iva60, 13.21);
  EXPECT_DOUBLE_EQ(acq.totali.iva50, 22.0);
  // Only the deductible part of the taxable amount counts here: half of 200, and 100.05 less its
  // 60 % share of 60.03. The 50 of the 100 % row adds nothing.
  EXPECT_DOUBLE_EQ(acq.totali.imponibile, 100.0 + 40.02);
  EXPECT_DOUBLE_EQ(acq.totali.iva100, 11.0);
  EXPECT_DOUBLE_EQ(acq.totali.ivaLiquidazione, 30.80);
  EXPECT_EQ(acq.riepilogo.size(), 3u);  // one entry per percentage

  // February: split payment counted apart, the credit note negative, both
  // reverse-charge groups in the sales register.
  const CRegistroIVA feb = Registro(REGIVA_VENDITE, 2, 2);
  ASSERT_EQ(feb.righe.size(), 4u);
  // 200 split, -100 credit note, then 300 and 100 from the reverse-charge groups. The VAT runs the
  // same way: 44 - 22 + 66 + 10 = 98, and without the split 44 it leaves 54 to settle.
  EXPECT_DOUBLE_EQ(feb.totali.imponibile, 500.0);
  EXPECT_DOUBLE_EQ(feb.totali.iva, 98.0);
  EXPECT_DOUBLE_EQ(feb.totali.ivaSplit, 44.0);
  EXPECT_DOUBLE_EQ(feb.totali.ivaReverse, 76.0);
  EXPECT_DOUBLE_EQ(feb.totali.ivaLiquidazione, 54.0);
  EXPECT_DOUBLE_EQ(Registro(REGIVA_ACQUISTI, 2, 2).totali.iva, 172.0);

  // Receipts at the causal's rate; a quarter is three months.
  const CRegistroIVA cor = Registro(REGIVA_CORRISPETTIVI, 1, 3, true);
  ASSERT_EQ(cor.righe.size(), 2u);
  EXPECT_DOUBLE_EQ(cor.righe[1].Riga().AliquotaCausale(), 10.0);
  EXPECT_DOUBLE_EQ(cor.totali.iva, 32.0);
  // January's 270 plus February's 98, as March has no sales; April's 220 then brings the year to
  // 588.
  EXPECT_DOUBLE_EQ(Registro(REGIVA_VENDITE, 1, 3, true).totali.iva, 368.0);
  EXPECT_DOUBLE_EQ(Registro(REGIVA_VENDITE, 1, 12).totali.iva, 588.0);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(RegistroIvaTest, SummaryEntriesKeepRateAndPercentageApart) {
  // One causal at two rates and two percentages: three entries.
  Ricevuta(Data(3, 5, 2024), {L(kCosti, "X", 22, 100, 22)});
  Ricevuta(Data(4, 5, 2024), {L(kCosti, "X", 10, 100, 10)});
  Ricevuta(Data(5, 5, 2024), {Indetraibile(L(kCosti, "X", 10, 100, 10), 50)});
  Ricevuta(Data(6, 5, 2024), {Indetraibile(L(kCosti, "X", 10, 100, 10), 50)});
  const CRegistroIVA r = Registro(REGIVA_ACQUISTI, 5, 5);
  ASSERT_EQ(r.riepilogo.size(), 3u);
  EXPECT_DOUBLE_EQ(r.riepilogo[0].Aliquota(), 22.0);
  EXPECT_DOUBLE_EQ(r.riepilogo[1].Aliquota(), 10.0);
  EXPECT_DOUBLE_EQ(r.riepilogo[1].ImportoIVA(), 10.0);
  EXPECT_DOUBLE_EQ(r.riepilogo[2].Indetraibile(), 50.0);
  // The two 50 % invoices share one entry, 10 + 10. The entry shows their whole VAT, not the
  // deductible half.
  EXPECT_DOUBLE_EQ(r.riepilogo[2].ImportoIVA(), 20.0);
  EXPECT_DATA_SOUND();
}

// A percentage other than 50, 60 or 100 has no block in the progressives. The row is set apart and
// left out of the totals, and the whole update is refused: the valid 22 % row isn't stored either.
TEST_F(RegistroIvaTest, AnUnknownPercentageIsListedAndRefusesTheUpdate) {
  Ricevuta(Data(3, 5, 2024), {L(kCosti, "22", 22, 100, 22)});
  Ricevuta(Data(4, 5, 2024), {Indetraibile(L(kCosti, "22I40", 22, 100, 22), 40)});
  const CRegistroIVA r = Registro(REGIVA_ACQUISTI, 5, 5);
  ASSERT_EQ(r.percentualiErrate.size(), 1u);
  EXPECT_DOUBLE_EQ(r.percentualiErrate[0].Riga().Indetraibile(), 40.0);
  EXPECT_DOUBLE_EQ(r.totali.iva, 22.0);
  DestinoAvvisi avvisi;
  EXPECT_EQ(AggiornaProgressiviIVA(r, avvisi), 0);
  EXPECT_EQ(TestoAvvisi(avvisi), "");  // the dialog lists the rows itself
  EXPECT_TRUE(Progressivi().empty());
}

// Codes count from 1 and table entries from 0, so code 1 reads entry 0 and code 99 reads entry 98.
// Every result is 20 bytes wide, blank for a code outside 1 to 99.
TEST_F(RegistroIvaTest, ExemptionNamesOutsideTheTableAreBlank) {
  tag_TabESE1 t;
  t.SetNome(0, "Art. 10");
  t.SetNome(98, win::Utf8ToCp1252("Città"));
  const std::string blank(20, ' ');
  // The padding is counted in code page 1252, where the accented letter takes one byte: 5 letters
  // and 15 blanks.
  const std::pair<int, std::string> casi[] = {{1, "Art. 10             "},
                                              {99, win::Utf8ToCp1252("Città") + std::string(15, ' ')},
                                              {0, blank},
                                              {100, blank},
                                              {-1, blank},
                                              {32767, blank}};
  for (const auto& [n, nome] : casi) EXPECT_EQ(NomeEsenzione(t, n), nome) << n;
}

// Registers printed but not updated name themselves with their month; once
// updated nothing is said, until a movement is added to an updated month.
TEST_F(RegistroIvaTest, RegistersWithRowsNotInTheProgressivesAreNamedWithTheirMonth) {
  // Builds the full expected sentence, so register name, month wording and the order of the
  // messages are all compared.
  auto testo = [](const char* registro, const char* mesi) {
    return win::Format("Il registro IVA %s %s ha movimenti non ancora riportati nei progressivi IVA.", registro, mesi);
  };
  using Righe = std::vector<std::string>;
  Anno();
  // January has no receipts and March no sales; a register without rows and without stored amounts
  // isn't named.
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(1, false)),
            (Righe{testo("delle vendite", "di gennaio"), testo("degli acquisti", "di gennaio")}));
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(3, false)),
            (Righe{testo("degli acquisti", "di marzo"), testo("dei corrispettivi", "di marzo")}));
  EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(5, false)).empty());
  Aggiorna(REGIVA_VENDITE, 1, 1);
  Aggiorna(REGIVA_ACQUISTI, 1, 1);
  EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(1, false)).empty());
  // Period 13 is the whole year. With January stored, five registers remain: sales and purchases
  // of February, purchases and receipts of March, sales of April.
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(13, false)).size(), 5u);

  AggiornaAnno(false);
  for (int m : {1, 2, 3, 4, 13}) EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(m, false)).empty()) << m;
  // One more invoice in an updated month.
  Emessa(Data(9, 2, 2024), {L(kRicavi22, "22", 22, 10, 2.2)});
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(2, false)), Righe{testo("delle vendite", "di febbraio")});
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(13, false)), Righe{testo("delle vendite", "di febbraio")});
  EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(1, false)).empty());

  // A quarterly firm: the quarter's slot, named by its months.
  Trimestrale();
  // The monthly run stored April's VAT in April's slot, but a quarter is kept in its last month.
  // June's slot is still empty, so the sales of the quarter count as not stored.
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(2, true)),
            Righe{testo("delle vendite", "dei mesi da aprile a giugno")});
  Aggiorna(REGIVA_VENDITE, 4, 6, true);
  EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(2, true)).empty());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
}

// A stored progressive the register no longer gives is said too: a rate
// whose rows were all deleted after the update (72,00 stored, 22,00 left
// in the register), and a month left without any row.
TEST_F(RegistroIvaTest, AStoredProgressiveWithoutItsRowsIsNamed) {
  const std::string maggio =
      "Il registro IVA delle vendite di maggio ha movimenti non ancora riportati nei progressivi IVA.";
  const std::string giugno =
      "Il registro IVA delle vendite di giugno ha movimenti non ancora riportati nei progressivi IVA.";
  RegistraFattura(MCO_FATTURA_EMESSA, Data(3, 5, 2024), {L(kRicavi22, "22", 22, 100, 22)});
  const int32_t dieci = RegistraFattura(MCO_FATTURA_EMESSA, Data(4, 5, 2024), {L(kRicavi10, "10", 10, 500, 50)});
  const int32_t giugnoSolo = RegistraFattura(MCO_FATTURA_EMESSA, Data(4, 6, 2024), {L(kRicavi22, "22", 22, 10, 2.2)});
  Aggiorna(REGIVA_VENDITE, 5, 5);
  Aggiorna(REGIVA_VENDITE, 6, 6);
  EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(5, false)).empty());
  // 22 + 50. The settlement reads the stored progressives, so it would keep giving 72 after the
  // deletion until the register is stored again.
  EXPECT_DOUBLE_EQ(CalcolaLiquidazioneIVA(MesiPeriodoIVA(5, false), tag_TabCIVA()).vendite, 72.0);
  for (int32_t n : {dieci, giugnoSolo}) {
    tag_MovCon r;
    r.SetNumero(n);
    {
      DestinoAvvisi avvisi;
      ASSERT_EQ(orv::accounting::CancellaMovimento(&r, avvisi), 1);
      EXPECT_EQ(TestoAvvisi(avvisi), "");
    }
  }
  EXPECT_DOUBLE_EQ(Registro(REGIVA_VENDITE, 5, 5).totali.ivaLiquidazione, 22.0);
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(5, false)), std::vector<std::string>{maggio});
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(6, false)), std::vector<std::string>{giugno});
  EXPECT_EQ(ProgressiviNonAggiornati(MesiPeriodoIVA(13, false)), (std::vector<std::string>{maggio, giugno}));
  // Updated again, the register and the progressives agree.
  Aggiorna(REGIVA_VENDITE, 5, 5);
  // June's register is empty now, yet it still has to be stored: that is what clears the 2.20 left
  // in the progressives.
  Aggiorna(REGIVA_VENDITE, 6, 6);
  EXPECT_TRUE(ProgressiviNonAggiornati(MesiPeriodoIVA(13, false)).empty());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Stores the months, compares the settlement with the registers and the accounts, then closes the
// periods in order to follow the carried credit.
TEST_F(RegistroIvaTest, UpdateWritesTheCollectedSlotAndTheSettlementAgrees) {
  Anno();
  AggiornaAnno(false);
  const auto p = Progressivi();
  const tag_PIV* acq22 = Trova(p, 1, 0, 22);
  ASSERT_NE(acq22, nullptr);
  // The 50 % and 60 % blocks hold the non-deductible parts, the ordinary
  // block the deductible rest.
  EXPECT_DOUBLE_EQ(acq22->Iva50(0), 22.0);
  EXPECT_DOUBLE_EQ(acq22->Iva60(0), 13.21);
  EXPECT_DOUBLE_EQ(acq22->Iva(0), 22.0 + 8.80);
  EXPECT_DOUBLE_EQ(acq22->Iva100(0), 11.0);
  EXPECT_DOUBLE_EQ(acq22->Iva(1), 88.0 + 66.0);
  EXPECT_DOUBLE_EQ(acq22->Iva(2), 440.0);
  const tag_PIV* ven22 = Trova(p, 0, 0, 22);
  ASSERT_NE(ven22, nullptr);
  EXPECT_DOUBLE_EQ(ven22->IvaSplit(1), 44.0);
  // The credit note and the reverse charge share the ordinary block; the split-payment 44 has a
  // block of its own and must not be added here.
  EXPECT_DOUBLE_EQ(ven22->Iva(1), -22.0 + 66.0);
  const tag_PIV* esente = Trova(p, 0, 8, 0);
  ASSERT_NE(esente, nullptr);
  EXPECT_DOUBLE_EQ(esente->Imponibile(0), 300.0);
  ASSERT_NE(Trova(p, 2, 0, 10), nullptr);

  // The settlement's VAT of each month is the registers' own.
  tag_TabCIVA crediti;
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  for (int m = 1; m <= 4; ++m) {
    SCOPED_TRACE(m);
    const LiquidazioneIVA l = CalcolaLiquidazioneIVA(MesiPeriodoIVA(m, false), crediti);
    EXPECT_DOUBLE_EQ(l.vendite, Registro(REGIVA_VENDITE, m, m).totali.ivaLiquidazione);
    EXPECT_DOUBLE_EQ(l.acquisti, Registro(REGIVA_ACQUISTI, m, m).totali.ivaLiquidazione);
    EXPECT_DOUBLE_EQ(l.corrispettivi, Registro(REGIVA_CORRISPETTIVI, m, m).totali.ivaLiquidazione);
    // The credit is passed as 0 because the VAT accounts hold the movements of the month and know
    // nothing of a carried credit.
    EXPECT_DOUBLE_EQ(DebitoIVA(l.vendite, l.acquisti, l.corrispettivi, 0), ContiIVA(m));
  }

  // Monthly closings carry each credit into the next month; the year
  // subtracts only the credit carried into January.
  crediti.SetCredito(0, 10.0);
  ASSERT_EQ(cc.PutRecordCreditiIVA(&crediti), 1);
  // January: 270 - 30.80 - 10 = 229.20. February: 54 - 172 = -118. March: 32 - 440 - 118 = -526.
  // April: 220 - 526 = -306.
  const double attesi[] = {229.20, -118.0, -526.0, -306.0};
  for (int m = 1; m <= 4; ++m) {
    SCOPED_TRACE(m);
    // Read again in each round, since closing the month before has written the credit this month
    // subtracts.
    ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
    const LiquidazioneIVA l = CalcolaLiquidazioneIVA(MesiPeriodoIVA(m, false), crediti);
    EXPECT_DOUBLE_EQ(l.debito, attesi[m - 1]);
    ASSERT_EQ(ChiudiPeriodoIVA(MesiPeriodoIVA(m, false), l.debito), 1);
  }
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  // Credits are indexed from 0 by the month that receives them. January closed with VAT to pay, so
  // February gets 0; index 4 is May, which receives April's 306.
  EXPECT_DOUBLE_EQ(crediti.Credito(1), 0.0);
  EXPECT_DOUBLE_EQ(crediti.Credito(2), 118.0);
  EXPECT_DOUBLE_EQ(crediti.Credito(4), 306.0);
  const LiquidazioneIVA anno = CalcolaLiquidazioneIVA(MesiPeriodoIVA(13, false), crediti);
  EXPECT_DOUBLE_EQ(anno.vendite, 544.0);
  EXPECT_DOUBLE_EQ(anno.acquisti, 642.80);
  EXPECT_DOUBLE_EQ(anno.corrispettivi, 32.0);
  EXPECT_DOUBLE_EQ(anno.credito, 10.0);
  // 544 + 32 - 642.80 - 10. The credits carried from month to month inside the year are already
  // part of these sums, and subtracting them too would count them twice.
  EXPECT_DOUBLE_EQ(anno.debito, -76.80);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The quarterly counterpart: each quarter sits in the slot of its last month, and its credit goes
// to the first month of the next quarter.
TEST_F(RegistroIvaTest, AQuarterlyYearCarriesItsCredits) {
  Trimestrale();
  Anno();
  AggiornaAnno(true);
  const auto p = Progressivi();
  const tag_PIV* acq22 = Trova(p, 1, 0, 22);
  ASSERT_NE(acq22, nullptr);
  // The quarter in March, with January's deductible parts of 50 % and 60 %.
  EXPECT_DOUBLE_EQ(acq22->Iva(2), 88.0 + 66.0 + 440.0 + 22.0 + 8.80);
  EXPECT_DOUBLE_EQ(acq22->Iva(0), 0.0);
  EXPECT_DOUBLE_EQ(Trova(p, 0, 0, 22)->Iva(5), 220.0);  // April in June

  // Quarters run from 1 to 4, while 13 stands for the year in both modes.
  EXPECT_FALSE(PeriodoIVAValido(5, true));
  EXPECT_TRUE(PeriodoIVAValido(13, true));
  tag_TabCIVA crediti;
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  LiquidazioneIVA q1 = CalcolaLiquidazioneIVA(MesiPeriodoIVA(1, true), crediti);
  EXPECT_DOUBLE_EQ(q1.vendite, 324.0);
  EXPECT_DOUBLE_EQ(q1.acquisti, 642.80);
  EXPECT_DOUBLE_EQ(q1.corrispettivi, 32.0);
  // 324 + 32 - 642.80 = -286.80. The second quarter has only April's 220, so 220 - 286.80 leaves
  // -66.80, carried to July at index 6.
  EXPECT_DOUBLE_EQ(q1.debito, -286.80);
  ASSERT_EQ(ChiudiPeriodoIVA(MesiPeriodoIVA(1, true), q1.debito), 1);
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  EXPECT_DOUBLE_EQ(crediti.Credito(3), 286.80);  // carried into April
  const LiquidazioneIVA q2 = CalcolaLiquidazioneIVA(MesiPeriodoIVA(2, true), crediti);
  EXPECT_DOUBLE_EQ(q2.credito, 286.80);
  EXPECT_DOUBLE_EQ(q2.debito, -66.80);
  ASSERT_EQ(ChiudiPeriodoIVA(MesiPeriodoIVA(2, true), q2.debito), 1);
  ASSERT_EQ(cc.GetRecordCreditiIVA(&crediti), 1);
  EXPECT_DOUBLE_EQ(crediti.Credito(6), 66.80);
  // The fourth quarter stores nothing.
  ASSERT_EQ(ChiudiPeriodoIVA(MesiPeriodoIVA(4, true), -5.0), 1);
  tag_TabCIVA dopo;
  ASSERT_EQ(cc.GetRecordCreditiIVA(&dopo), 1);
  // Compares all the bytes of the record, so a credit written to any month would be noticed.
  EXPECT_EQ(std::memcmp(dopo.bytes, crediti.bytes, tag_TabCIVA::kSize), 0);
  EXPECT_DATA_SOUND();
}

// Storing a register takes several writes that must succeed or be undone together: after a failure
// the call returns 0 and gives the notice.
TEST_F(RegistroIvaTest, AFailedWriteLeavesTheProgressivesAsTheyWereAndARerunChangesNothing) {
  Anno();
  // January and March come first so that the 22 % purchase record already exists with an empty
  // February. The update then has to replace that record and insert the one at 10 %.
  Aggiorna(REGIVA_ACQUISTI, 1, 1);
  Aggiorna(REGIVA_ACQUISTI, 3, 3);
  // February replaces a stale record and inserts new ones.
  const CRegistroIVA feb = Registro(REGIVA_ACQUISTI, 2, 2);
  const std::string annullato =
      win::Utf8ToCp1252("Aggiornamento dei progressivi IVA annullato:\nnon è stato memorizzato nulla.");
  OgniScritturaFallita(
      [&] {
        DestinoAvvisi avvisi;
        const int esito = AggiornaProgressiviIVA(feb, avvisi);
        // The notice must go with the result: the cancellation text when the update returns 0,
        // nothing when it succeeds.
        EXPECT_EQ(TestoAvvisi(avvisi), esito ? "" : annullato);
        return esito;
      },
      2);
  btr::FailWriteAt(1, B_IO_ERROR);
  DestinoAvvisi avvisi;
  EXPECT_EQ(AggiornaProgressiviIVA(feb, avvisi), 0);
  btr::CountWrites();
  EXPECT_EQ(TestoAvvisi(avvisi), annullato);
  box_.Clear();
  ASSERT_EQ(AggiornaProgressiviIVA(feb, avvisi), 1);
  const FileSnapshot una = Fotografia();
  // The register is collected anew and stored over itself. Slots are replaced and not added to, so
  // the files stay identical to the snapshot.
  ASSERT_EQ(AggiornaProgressiviIVA(Registro(REGIVA_ACQUISTI, 2, 2), avvisi), 1);
  EXPECT_EQ(TestoAvvisi(avvisi), "");
  EXPECT_EQ(una.Diff(Fotografia()), "");
  EXPECT_DATA_SOUND();
}

// The 22 % record adds up to zero over the year but has amounts in two months, so it must stay; a
// test on the yearly sum would delete it. The 4 % record has no ordinary VAT at all and is kept
// for its split-payment block.
TEST_F(RegistroIvaTest, ARecordGoesOnlyWhenEveryAmountIsZero) {
  // +100 in January and -100 in February; split-payment VAT alone.
  Emessa(Data(10, 1, 2024), {L(kRicavi22, "22", 22, 100, 22)});
  Emessa(Data(10, 2, 2024), {L(kRicavi22, "22", 22, -100, -22)});
  Emessa(Data(10, 3, 2024), {Split(L(kRicaviPA, "4SP", 4, 100, 4))});
  for (int m = 1; m <= 3; ++m) Aggiorna(REGIVA_VENDITE, m, m);
  auto p = Progressivi();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(Trova(p, 0, 0, 4)->IvaSplit(2), 4.0);
  EXPECT_DOUBLE_EQ(Trova(p, 0, 0, 4)->Iva(2), 0.0);
  // Once the March invoice is gone its record goes with the update.
  tag_MovCon marzo;
  // The March invoice is the third one posted, hence movement 3.
  marzo.SetNumero(3);
  ASSERT_EQ(cc.DelMovimentoContabile(&marzo, Transazione::Propria, MarcaOrigine::Lascia), 1);
  Aggiorna(REGIVA_VENDITE, 3, 3);
  p = Progressivi();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].Aliquota(), 22.0);
  EXPECT_DATA_SOUND();
}

// An update fills a single slot, so a register of twelve months is refused. So is one whose
// collection was stopped, because its totals would cover only part of the rows.
TEST_F(RegistroIvaTest, OnlyAOneSlotCompleteRegisterIsStored) {
  Anno();
  CRegistroIVA anno = Registro(REGIVA_VENDITE, 1, 12);
  DestinoAvvisi avvisi;
  EXPECT_EQ(AggiornaProgressiviIVA(anno, avvisi), 0);
  CRegistroIVA fermo;
  // The callback returns false at the first movement, which stops the collection.
  EXPECT_EQ(fermo.Raccogli(REGIVA_VENDITE, 1, 1, false, [](const tag_MovCon&) { return false; }),
            CRegistroIVA::INTERROTTO);
  EXPECT_EQ(AggiornaProgressiviIVA(fermo, avvisi), 0);
  EXPECT_EQ(TestoAvvisi(avvisi), "");  // refused silently: the dialog never offers it
  EXPECT_TRUE(Progressivi().empty());
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
}

}  // namespace

namespace {

// The data is left inconsistent on purpose, so the test ends by comparing the exact list of
// problems and not with the soundness check. The 22 % record still matches its rows and isn't
// listed.
TEST_F(RegistroIvaTest, TheCheckerFindsStaleAndEmptyProgressives) {
  Emessa(Data(10, 1, 2024), {L(kRicavi22, "22", 22, 100, 22)});
  Aggiorna(REGIVA_VENDITE, 1, 1);
  EXPECT_DATA_SOUND();
  Emessa(Data(11, 1, 2024), {L(kRicavi10, "10", 10, 100, 10)});  // after the update
  tag_PIV vuoto;
  vuoto.SetTipoIVA(1);
  vuoto.SetAliquota(4);
  // Inserted straight into the file, since an update doesn't keep a record whose amounts are all
  // zero.
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_PIV], &vuoto, "test"), 0);
  // The invoice at 10 % has no progressive yet, so it gives two lines: amount 0 is the taxable 100
  // and amount 1 the VAT of 10, each compared with a stored 0.00.
  EXPECT_EQ(CheckDataFiles(), (Problems{"progressivi IVA 1/0/4.00: record senza importi",
                                        "progressivi IVA 0/0/10.00 mese 1, importo 0: 0.00, registro 100.00",
                                        "progressivi IVA 0/0/10.00 mese 1, importo 1: 0.00, registro 10.00"}));
}

}  // namespace
