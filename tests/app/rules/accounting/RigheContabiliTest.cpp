// The row builders: the VAT summary of an invoice entry, the rows of
// issued and received invoices (single and several contra lines, split
// payment, non-deductible VAT, VAT integration), receipts and ordinary
// entries. Every output must balance by the posting rules of the totals.
#include <gtest/gtest.h>

#include "ContabilitaFixture.h"

using namespace contabilita_test;

namespace {

// Feeds hand-made invoice, receipt and ordinary lines to the row builders and compares the rows
// they give with literal tables. In the invoice tests CalcRiepilogoIVA runs first: it fills the
// VAT summary and the totals, and GeneraRigheFattura then takes both together with the lines and a
// template row. The customer or supplier is set in the totals before that first call. Viste
// reduces the rows to comparable tuples, and ExpectBalanced adds up the counted sides separately.
// The last test checks how VAT causal data are copied into a row, byte for byte.
class RigheContabiliTest : public ContabilitaFixture {};

// Counted Dare and Avere of a movement by the posting rules: the customer
// and supplier rows of the VAT pairs move nothing.
void ExpectBalanced(const CMovConArray& righe) {
  // Only the field on a row's own side counts: Dare from D rows, Avere from A rows. For a 100 + 22
  // sale, Dare is 122 on the customer row; Avere is 22 on the VAT row plus 100 on the revenue row.
  // The customer's D row of the VAT pair, which holds 100, is left out.
  double dare = 0, avere = 0;
  for (const tag_MovCon& r : righe) {
    if (r.DareAvere() == 'D' && r.TipoMovimento() != MCO_IVA_VENDITE) dare += r.ImportoDare();
    if (r.DareAvere() == 'A' && r.TipoMovimento() != MCO_IVA_ACQUISTI) avere += r.ImportoAvere();
  }
  EXPECT_NEAR(dare, avere, 0.005);
}

// A compact picture of a row: type, side, account, contra, Dare, Avere, flags.
struct Vista {
  int16_t tipo;
  char da;
  int32_t conto, contro;
  double dare, avere;
  int32_t flags;
  // Doubles are compared exactly here, with no tolerance, so an amount such as 134.2 must leave
  // the builder as the very same double as the literal.
  bool operator==(const Vista&) const = default;
};
// Used by gtest to print a row when a comparison fails. The stream keeps its base, so without the
// closing std::dec the numbers of the next row would come out in hex.
std::ostream& operator<<(std::ostream& o, const Vista& v) {
  return o << "{" << v.tipo << "," << v.da << "," << v.conto << "," << v.contro << "," << v.dare << "," << v.avere
           << ",0x" << std::hex << v.flags << std::dec << "}";
}
// Texts, VAT causal, rate and base are not part of the picture; the tests check them apart on
// single rows.
std::vector<Vista> Viste(const CMovConArray& righe) {
  std::vector<Vista> out;
  for (const tag_MovCon& r : righe)
    out.push_back(
        {r.TipoMovimento(), r.DareAvere(), r.Conto(), r.Contropartita(), r.ImportoDare(), r.ImportoAvere(), r.Flags()});
  return out;
}

TEST_F(RigheContabiliTest, VatSummaryJoinsLinesOfOneCodeAndSkipsLinesWithoutCausal) {
  // The two "22" lines are not adjacent, so joining must go by code and not by neighbour. The
  // "ZERO" line does have a causal, but with no rate and no VAT it gives no summary row and its
  // 999 stays out of the totals.
  CCParArray linee = {Linea(kRicavi22, "22", 22, 100, 22),  Linea(kRicavi10, "10", 10, 30.01, 3.02),
                      Linea(kRicavi22, "22", 22, 50, 11.5), Linea(kRicavi10, "", 10, 999, 99.9),
                      Linea(kRicavi10, "ZERO", 0, 999, 0),  tag_CPar()};
  CTipIVAArray riepilogo = {tag_TipIVA_T()};  // emptied first
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  // A stale total that must be replaced, not added to, while the customer set just above has to
  // survive the call.
  totali.SetTotale(12345);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  ASSERT_EQ(riepilogo.size(), 2u);
  EXPECT_EQ(riepilogo[0].CausaleIVA(), "22");
  EXPECT_DOUBLE_EQ(riepilogo[0].Imponibile(), 150.0);
  // The lines' own VAT would add up to 22 + 11.5 = 33.5; 22 % of 150 gives 33. The single "10"
  // line keeps its 3.02, although 10 % of 30.01 rounds to 3.00.
  EXPECT_DOUBLE_EQ(riepilogo[0].ImportoIVA(), 33.0);  // recomputed on the sum
  EXPECT_EQ(riepilogo[1].CausaleIVA(), "10");
  EXPECT_DOUBLE_EQ(riepilogo[1].ImportoIVA(), 3.02);  // a single line keeps its VAT
  EXPECT_EQ(totali.CliFor(), kCliente);
  EXPECT_DOUBLE_EQ(totali.Imponibile(), 180.01);
  EXPECT_DOUBLE_EQ(totali.ImportoIVA(), 36.02);
  EXPECT_DOUBLE_EQ(totali.Totale(), 216.03);
}

TEST_F(RigheContabiliTest, IssuedInvoiceWithOneRevenueLineAndWithSplitPayment) {
  const double data = Data(5, 2, 2024);
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
  for (bool split : {false, true}) {
    SCOPED_TRACE(split);
    // The revenue line is not the first: the rows use the line whose account is set.
    CCParArray linee = {tag_CPar(), Linea(kRicavi22, "22", 22, 100, 22)};
    linee[1].SetSplitPayment(split);
    linee[1].SetIndetraibile(0);
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    // Both rows of a pair carry the same two amounts with account and contra swapped. The VAT pair
    // holds base 100 and VAT 22, the revenue pair total 122 and base 100.
    std::vector<Vista> attese = {
        {3, 'D', kCliente, kIVAVendite, 100, 22, 0},
        {3, 'A', kIVAVendite, kCliente, 100, 22, 0},
        {1, 'D', kCliente, kRicavi22, 122, 100, 0x20},
        {1, 'A', kRicavi22, kCliente, 122, 100, 0x20},
    };
    // With split payment the customer owes only the base: 122 on the invoice row less the 22
    // credited here leaves 100. The same 22 is debited to kIVAVenditePA.
    if (split) {
      attese.push_back({6, 'A', kCliente, kRicavi22, 22, 22, 0x140});
      attese.push_back({6, 'D', kIVAVenditePA, kCliente, 22, 22, 0x140});
    }
    EXPECT_EQ(Viste(righe), attese);
    ExpectBalanced(righe);
    // Line texts and causal on the contra rows, the template's on the VAT rows.
    EXPECT_EQ(righe[2].Descrizione(), win::Utf8ToCp1252("Caffè"));
    EXPECT_EQ(righe[2].CausaleIVA(), "22");
    EXPECT_EQ(righe[0].Documento(), win::Utf8ToCp1252("Fatt. 1/Città"));
    EXPECT_DOUBLE_EQ(righe[0].AliquotaIVA(), 22.0);
    EXPECT_EQ(righe[0].SplitPayment(), split ? 1 : 0);
    EXPECT_DOUBLE_EQ(righe[2].DataRegistrazione(), data);
  }
}

TEST_F(RigheContabiliTest, IssuedInvoiceWithThreeRevenueLines) {
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(5, 2, 2024));
  CCParArray linee = {Linea(kRicavi22, "22", 22, 100, 22), Linea(kRicavi10, "10", 10, 50, 5),
                      Linea(kRicaviPA, "22", 22, 200, 44), tag_CPar()};
  linee[2].SetSplitPayment(1);
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  // With several revenue lines no single contra account fits, so the customer pair and each
  // revenue pair use account 0. The account 0 rows have nothing on their own side and so count for
  // nothing. The customer's 421 is 350 of base plus 71 of VAT; the two "22" lines share one VAT
  // pair of 300 and 66, and only the kRicaviPA line adds a split payment pair of 44.
  const std::vector<Vista> attese = {
      {3, 'D', kCliente, kIVAVendite, 300, 66, 0},  {3, 'A', kIVAVendite, kCliente, 300, 66, 0},
      {3, 'D', kCliente, kIVAVendite, 50, 5, 0},    {3, 'A', kIVAVendite, kCliente, 50, 5, 0},
      {1, 'D', kCliente, 0, 421, 0, 0x20},          {1, 'A', 0, kCliente, 421, 0, 0},
      {6, 'A', kRicavi22, 0, 0, 100, 0x20},         {6, 'D', 0, kRicavi22, 0, 100, 0x20},
      {6, 'A', kRicavi10, 0, 0, 50, 0x20},          {6, 'D', 0, kRicavi10, 0, 50, 0x20},
      {6, 'A', kRicaviPA, 0, 0, 200, 0x20},         {6, 'D', 0, kRicaviPA, 0, 200, 0x20},
      {6, 'A', kCliente, kRicaviPA, 44, 44, 0x140}, {6, 'D', kIVAVenditePA, kCliente, 44, 44, 0x140},
  };
  EXPECT_EQ(Viste(righe), attese);
  ExpectBalanced(righe);
  // Row 8 is the Avere row of the second revenue line, after four VAT rows, the customer pair and
  // the first line's pair. It must carry that line's own VAT data, not the summary's.
  EXPECT_DOUBLE_EQ(righe[8].Imponibile(), 50.0);
  EXPECT_DOUBLE_EQ(righe[8].ImportoIVA(), 5.0);
  EXPECT_DOUBLE_EQ(righe[8].AliquotaIVA(), 10.0);
}

TEST_F(RigheContabiliTest, ReceivedInvoicesWithNonDeductibleVatAndReverseCharge) {
  tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, Data(5, 2, 2024));
  {
    SCOPED_TRACE("one cost line, 40 % non-deductible");
    CCParArray linee = {Linea(kCosti, "22I40", 22, 100, 22)};
    linee[0].SetIndetraibile(40);
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    // In purchases the VAT pair has the VAT in Dare and the base in Avere. The last pair moves 40
    // % of 22, that is 8.8, from the VAT account to the cost account: cost ends at 108.8, VAT at
    // 13.2 and the supplier at 122.
    const std::vector<Vista> attese = {
        {4, 'A', kFornitore, kIVAAcquisti, 22, 100, 0},  {4, 'D', kIVAAcquisti, kFornitore, 22, 100, 0},
        {2, 'A', kFornitore, kCosti, 100, 122, 0x40},    {2, 'D', kCosti, kFornitore, 100, 122, 0x40},
        {6, 'D', kCosti, kIVAAcquisti, 8.8, 8.8, 0x140}, {6, 'A', kIVAAcquisti, kCosti, 8.8, 8.8, 0x140},
    };
    EXPECT_EQ(Viste(righe), attese);
    ExpectBalanced(righe);
    EXPECT_DOUBLE_EQ(righe[0].Indetraibile(), 40.0);
  }
  {
    SCOPED_TRACE("two cost lines, one reverse charge");
    CCParArray linee = {Linea(kCosti, "22", 22, 100, 22), Linea(kRicavi22, "RC22", 22, 10, 2.2)};
    linee[1].SetReverseCharge(1);
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    // The supplier is first credited with the full 134.2 (110 of base, 24.2 of VAT). The last pair
    // debits the 2.2 of the reverse charge line back to him and credits it to the VAT account,
    // leaving 132 owed and no net VAT from that line.
    const std::vector<Vista> attese = {
        {4, 'A', kFornitore, kIVAAcquisti, 22, 100, 0},
        {4, 'D', kIVAAcquisti, kFornitore, 22, 100, 0},
        {4, 'A', kFornitore, kIVAAcquisti, 2.2, 10, 0},
        {4, 'D', kIVAAcquisti, kFornitore, 2.2, 10, 0},
        {2, 'A', kFornitore, 0, 0, 134.2, 0x40},
        {2, 'D', 0, kFornitore, 0, 134.2, 0x40},
        {6, 'D', kCosti, 0, 100, 0, 0x140},
        {6, 'A', 0, kCosti, 100, 0, 0x140},
        {6, 'D', kRicavi22, 0, 10, 0, 0x140},
        {6, 'A', 0, kRicavi22, 10, 0, 0x140},
        {6, 'D', kFornitore, kRicavi22, 2.2, 2.2, 0x140},
        {6, 'A', kIVAAcquisti, kFornitore, 2.2, 2.2, 0x140},
    };
    EXPECT_EQ(Viste(righe), attese);
    ExpectBalanced(righe);
  }
}

TEST_F(RigheContabiliTest, NoContraLinesBuildNothingAndFail) {
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(5, 2, 2024));
  tag_TotFat totali;
  // Starts with three rows, so an empty result proves that the failing call clears the output.
  CMovConArray righe(3);
  EXPECT_EQ(cc.GeneraRigheFattura(&t, &parametri, {}, {}, righe, &totali), 0);
  EXPECT_TRUE(righe.empty());
  EXPECT_EQ(cc.GeneraRigheContropartite(&t, &parametri, {}, righe, &totali), 0);
  EXPECT_TRUE(righe.empty());
}

TEST_F(RigheContabiliTest, ReceiptsAndOrdinaryEntries) {
  tag_MovCon t = Modello(MCO_CORRISPETTIVI, Data(5, 2, 2024));
  tag_MCor cor;
  cor.SetContoDare(kCassa);
  cor.SetContoAvere(kRicavi22);
  cor.SetContoIVA(kIVAVendite);
  cor.SetDocumento(win::Utf8ToCp1252("€ incasso"));
  cor.SetTotale(122);
  cor.SetImponibile(100);
  cor.SetImportoIVA(22);
  cor.SetCodiceCausaleIVA("22");
  cor.SetAliquota(22);
  tag_MCor senzaRicavi = cor;
  senzaRicavi.SetContoAvere(0);
  CMovConArray righe;
  cc.GeneraRigheCorrispettivi(&t, {senzaRicavi, cor, tag_MCor()}, righe);
  // Only the complete receipt gives rows; the one without a revenue account and the blank one are
  // skipped. Here the account 0 rows do count: 122 in Avere against 100 + 22 in Dare, so that
  // account closes at zero.
  const std::vector<Vista> attese = {
      {5, 'D', kCassa, 0, 122, 0, 0},    {5, 'A', 0, kCassa, 0, 122, 0},     {6, 'A', kRicavi22, 0, 0, 100, 0},
      {6, 'D', 0, kRicavi22, 100, 0, 0}, {7, 'A', kIVAVendite, 0, 0, 22, 0}, {6, 'D', 0, kIVAVendite, 22, 0, 0},
  };
  EXPECT_EQ(Viste(righe), attese);
  ExpectBalanced(righe);
  EXPECT_EQ(righe[4].Documento(), win::Utf8ToCp1252("€ incasso"));
  EXPECT_DOUBLE_EQ(righe[4].AliquotaCausale(), 22.0);
  EXPECT_DOUBLE_EQ(righe[4].ImportoIVA(), 22.0);

  // The array still holds the six rows of the call before, so this also shows that the output is
  // emptied when every receipt is skipped.
  cc.GeneraRigheCorrispettivi(&t, {senzaRicavi}, righe);
  EXPECT_TRUE(righe.empty());

  tag_MovCon o = Modello(0, Data(5, 2, 2024));
  tag_MCon p1, p2;
  p1.SetContoDare(kCosti);
  p1.SetContoAvere(kCassa);
  p1.SetImportoDare(70);
  p1.SetImportoAvere(70);
  p1.SetDescrizione("Caff\xE8");
  p2.SetContoDare(kCassa);
  p2.SetImportoDare(5);
  // The blank line in the middle is skipped without ending the run, since p2 after it still gives
  // its pair. p2 has no Avere account or amount, so its second row is on account 0 with nothing in
  // Avere: counted Dare is 75 against 70.
  cc.GeneraRigheNormale(&o, {p1, tag_MCon(), p2}, righe);
  const std::vector<Vista> ordinarie = {
      {0, 'D', kCosti, kCassa, 70, 70, 0},
      {0, 'A', kCassa, kCosti, 70, 70, 0},
      {0, 'D', kCassa, 0, 5, 0, 0},
      {0, 'A', 0, kCassa, 5, 0, 0},
  };
  EXPECT_EQ(Viste(righe), ordinarie);
  EXPECT_EQ(righe[1].Descrizione(), "Caff\xE8");
}

TEST_F(RigheContabiliTest, VatCausalDataReachTheRow) {
  tag_CIV civ;
  civ.SetCodice("N3");
  civ.SetAliquota(0);
  civ.SetEsenzione(3);
  civ.SetGruppo(2);
  civ.SetAllegati(1);
  civ.SetPlafond(1);
  civ.SetSospensione(1);
  civ.SetIntracomunitari(1);
  civ.SetVentilazione(1.5);
  civ.SetIndetraibile(40);
  civ.SetScorporo(2.5);
  civ.SetRottamazione(1);
  civ.SetPrestazioniIntra(1);
  civ.SetNonImponibile(1);
  civ.SetFuoriCampoIVA(1);
  civ.SetReverseCharge(1);
  civ.SetFlagCausale(1);
  tag_MovCon a, b, c;
  cc.SetCausaleIVARiga(&a, &civ);
  tag_CPar par;
  par.SetCausaleIVA(civ);
  cc.SetCausaleIVARigaPar(&b, &par);
  tag_MCor cor;
  cor.SetCausaleIVA(civ);
  cc.SetCausaleIVARigaCor(&c, &cor);
  // The expected row is built from a blank one and compared over 300 bytes, so a setter that
  // touches any other field in that span fails too. All three sources of the causal must give the
  // same bytes.
  tag_MovCon atteso;
  std::memcpy(atteso.bytes + 174, "N3", 2);
  atteso.SetEsenzione(3);
  atteso.SetGruppo(2);
  for (size_t off : {198, 199, 200, 201, 226, 227, 240, 241, 284, 285}) atteso.SetChar(off, 1);
  atteso.SetVentilazione(1.5);
  atteso.SetIndetraibile(40);
  atteso.SetScorporo(2.5);
  for (const tag_MovCon* r : {&a, &b, &c}) EXPECT_EQ(std::memcmp(r->bytes, atteso.bytes, 300), 0);
  // Four different values, so that two swapped arguments would show. It runs after the byte
  // comparison because it changes row a.
  cc.SetImportiRiga(&a, 1, 2, 3, 4);
  EXPECT_EQ(std::vector<double>({a.ImportoDare(), a.ImportoAvere(), a.Imponibile(), a.ImportoIVA()}),
            std::vector<double>({1, 2, 3, 4}));
}

}  // namespace
