// The money and number routines of the documents: line amounts with the
// percentage cascade, the VAT summary, instalment split and collection
// charges, series numbers and their texts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonDocumenti.h"
#include "ContabilitaFixture.h"

using namespace contabilita_test;

namespace {

// Checks the calculation rules one by one, with the expected figures written out by hand. Amounts,
// VAT summary and charges go through the calculator member that ConAvvisi connects to the message
// box, so a refusal shows up in box_ and its text can be compared. Only the instalment test needs
// stored data: it writes payment types and a charge band first, then has the rules read them back.
// The notice test also builds calculators without a listener, which keep their notices instead of
// showing them. The series-number test needs no fixture at all.
class DocumentiTest : public ContabilitaFixture {
 protected:
  CCommonDocumenti cd = ConAvvisi<CCommonDocumenti>();

  // The three lists fill the instalment slots from index 0; slots beyond the end of a list keep
  // what a new record holds. A failed ASSERT leaves only this helper, so the calling test goes on
  // and fails later, when it looks the code up.
  void TipoPagamento(const char* codice, int16_t tipo, std::initializer_list<int> giorni,
                     std::initializer_list<int> percImp, std::initializer_list<int> percIva, int32_t flags) {
    tag_PGM p;
    p.SetCodice(codice);
    p.SetDescrizione(win::Utf8ToCp1252("Pagamento Città"));
    p.SetTipo(tipo);
    int i = 0;
    for (int g : giorni) p.SetGiorni(i++, static_cast<int16_t>(g));
    i = 0;
    for (int v : percImp) p.SetPercImponibile(i++, static_cast<int16_t>(v));
    i = 0;
    for (int v : percIva) p.SetPercIVA(i++, static_cast<int16_t>(v));
    p.SetFlags(flags);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }
};

// The first case runs 3 x 10 = 30.00, less 10% line discount = 27.00, less 5% header discount =
// 25.65, less 2% cash discount = 25.137, stored as 25.14. Commission is 10% of 25.65 = 2.565,
// stored as 2.57. With one asterisk the 5% is skipped: 27.00 less 2% = 26.46, and commission is
// taken on 27.00.
TEST_F(DocumentiTest, LineAmountsFollowTheCascadeAndTheDescriptionFlags) {
  tag_FDV t;
  t.SetSconto1(5);
  t.SetScontoCassa(2);
  struct Case {
    const char* descrizione;
    int32_t articolo;
    double lordo, netto, provvigione;
  } cases[] = {
      {"Caffè", 7, 27.00, 25.14, 2.57},    // commission on 25.65, before the final discount
      {"*Caffè", 7, 27.00, 26.46, 2.70},   // no header discount
      {"**Caffè", 7, 27.00, 27.00, 2.70},  // no final discount either
      {"Spese", -1, 30.00, 30.00, 9.99},   // a text line: quantity x price, commission untouched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.descrizione);
    tag_DFV r;
    r.SetDescrizione(win::Utf8ToCp1252(c.descrizione));
    r.SetArticolo(c.articolo);
    r.SetQuantita(3);
    r.SetPrezzo(10);
    r.SetSconto1(10);
    // The text line, article -1, gets the same discount and commission percentage as the others.
    // That its amount stays 30.00 and its commission 9.99 shows that neither percentage is applied
    // to it.
    r.SetPercProvvigione(10);
    r.SetProvvigione(9.99);
    cd.CalcImportoRigaFDV(&t, &r);
    EXPECT_DOUBLE_EQ(r.ImportoScontato(), c.lordo);
    EXPECT_DOUBLE_EQ(r.Importo(), c.netto);
    EXPECT_DOUBLE_EQ(r.Provvigione(), c.provvigione);
  }
  // Purchase-note lines have a third line discount.
  tag_BDA b;
  tag_DBA d;
  d.SetArticolo(1);
  d.SetQuantita(1);
  d.SetPrezzo(100);
  d.SetSconto1(10);
  d.SetSconto2(10);
  d.SetSconto3(10);
  // The three discounts follow one another and are not added up: 100 less 10% = 90, less 10% = 81,
  // less 10% = 72.90. A single 30% would give 70.00.
  cd.CalcImportoRigaBDA(&b, &d);
  EXPECT_DOUBLE_EQ(d.Importo(), 72.90);
  // The supplier-order unit value cascade: 110.00, 104.50, 102.41.
  EXPECT_DOUBLE_EQ(cd.CalcAumenti(100, 10, 0, 0, 0, 0, 0), 110.00);
  EXPECT_DOUBLE_EQ(cd.CalcSconti(110, 5, 0, 0, 0, 0, 0), 104.50);
  EXPECT_DOUBLE_EQ(cd.CalcSconti(104.50, 2, 0, 0, 0, 0, 0), 102.41);
}

// Lines are grouped by rate and exemption, and the tax is worked out on the group. The two amounts
// of 10.004 must give 20.00, while rounding their sum of 20.008 to the cent would give 20.01. Tax
// is then 22% of 20.00 = 4.40.
TEST_F(DocumentiTest, VatSummaryRoundsOncePerRateAndRefusesAnEleventhGroup) {
  tag_RiepIVA r;
  const char causale[12] = {'V', '2', '2'};
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 10.004, 10.004, 22, 0, causale), 0);
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 10.004, 11, 22, 0), 0);
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 50, 50, 0, 8), 0);  // exempt
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 0, 0, 10, 0), 0);   // amount 0: nothing
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 5, 5, 0, 0), 0);    // no rate, no exemption: nothing
  EXPECT_DOUBLE_EQ(r.Gruppi[0].dImponibile, 20.00);
  EXPECT_DOUBLE_EQ(r.Gruppi[0].dIVA, 4.40);
  EXPECT_DOUBLE_EQ(r.Gruppi[0].dLordo, 21.00);
  // The second line at 22% passed no causal, so this also checks that the group keeps the one it
  // got from its first line.
  EXPECT_EQ(std::memcmp(r.Gruppi[0].szCausale, causale, 12), 0);
  EXPECT_EQ(r.Gruppi[1].nEsenzione, 8);
  // The exempt 50.00 counts in the taxable total as well as in its own: 20.00 + 50.00 = 70.00,
  // plus 4.40 of tax = 74.40.
  EXPECT_DOUBLE_EQ(r.dImponibile, 70.00);
  EXPECT_DOUBLE_EQ(r.dIVA, 4.40);
  EXPECT_DOUBLE_EQ(r.dEsente, 50.00);
  EXPECT_DOUBLE_EQ(r.dTotale, 74.40);
  EXPECT_EQ(r.Gruppi[2].dAliquota, 0);

  // Rates 2 to 9 take the eight groups still free. The 8% rate must not join the group of
  // exemption 8, or a group would be left over and the refusal below would not come.
  for (int i = 2; i < 10; ++i) EXPECT_EQ(cd.AddRiepilogoIVA(&r, 1, 1, i, 0), 0);
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 1, 1, 15, 0), -1);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{" Iva o esenzione NON assegnabile. Controllare!! "});
  box_.Clear();
  // Refused the same, but left for the caller to say.
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 1, 1, 15, 0, nullptr, RifiutoIva::Tace), -1);
  EXPECT_TRUE(box_.Texts().empty());
  // 70.00 plus eight lines of 1.00. The two refused lines have left the totals alone.
  EXPECT_DOUBLE_EQ(r.dImponibile, 78.00);
  EXPECT_EQ(cd.AddRiepilogoIVA(&r, 1, 1, 22, 0), 0);  // an existing group still takes lines
}

TEST_F(DocumentiTest, NoticesShowAsTheirKindOrStayWithTheRuleWithoutAListener) {
  using T = Avviso::Tipo;
  struct Caso {
    T tipo;
    unsigned box;
    int risposta;
    bool si;
  };
  const Caso casi[] = {
      {T::Errore, win::MB_OK | win::MB_ICONSTOP, win::IDOK, false},
      {T::Attenzione, win::MB_OK | win::MB_ICONEXCLAMATION, win::IDOK, false},
      {T::Domanda, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON1, win::IDYES, true},
      {T::DomandaNo, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2, win::IDYES, true},
      {T::DomandaNo, win::MB_YESNO | win::MB_ICONEXCLAMATION | win::MB_DEFBUTTON2, win::IDNO, false},
  };
  // The result is true only when a question is answered Yes, so IDOK on an error or a warning
  // counts as false. The two question kinds differ in the default button alone, which decides what
  // a bare Enter answers.
  for (const Caso& c : casi) {
    box_.Clear();
    box_.Answer(c.risposta);
    EXPECT_EQ(MostraAvviso(Avviso::Di(c.tipo, "Città"_cp)), c.si);
    ASSERT_EQ(box_.shown.size(), 1u);
    EXPECT_EQ(box_.shown[0].text, "Città");
    EXPECT_EQ(box_.shown[0].type, c.box);
  }

  // Without a listener the rule keeps its refusals and warnings and takes
  // No for an answer; nothing is shown.
  box_.Clear();
  CCommonDocumenti muto;
  tag_RiepIVA r;
  // Ten different rates fill the summary and the eleventh is refused with -1, as with a listener,
  // but its notice goes into Avvisi().
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(muto.AddRiepilogoIVA(&r, 1, 1, i, 0), i <= 10 ? 0 : -1);
  muto.Attenzione("Caffè"_cp);
  EXPECT_FALSE(muto.Domanda("Procedo?"));
  EXPECT_FALSE(muto.DomandaNo("Procedo?"));
  // One refusal and one warning are kept. The two questions leave no entry; they were simply
  // answered No.
  ASSERT_EQ(muto.Avvisi().size(), 2u);
  EXPECT_EQ(muto.Avvisi()[0].tipo, T::Errore);
  EXPECT_EQ(muto.Avvisi()[0].testo, " Iva o esenzione NON assegnabile. Controllare!! ");
  EXPECT_EQ(muto.Avvisi()[1].tipo, T::Attenzione);
  EXPECT_EQ(muto.Avvisi()[1].testo, "Caffè"_cp);
  EXPECT_TRUE(box_.shown.empty());

  // A rule run inside another says its notices through the outer one.
  CCommonDocumenti interno;
  // After this call the inner rule keeps nothing itself: its error becomes the third entry of the
  // outer rule's list, after the two already there.
  interno.InoltraA(muto);
  interno.Errore("Riga già consegnata"_cp);
  EXPECT_TRUE(interno.Avvisi().empty());
  ASSERT_EQ(muto.Avvisi().size(), 3u);
  EXPECT_EQ(muto.Avvisi()[2].testo, "Riga già consegnata"_cp);
}

TEST_F(DocumentiTest, InstalmentsSplitWithTheRestOnTheFirstAndBandsGiveTheCharges) {
  TipoPagamento("RB3", PGM_RICEVUTA_BANCARIA, {30, 60, 90}, {33, 33, 33}, {33, 33, 33}, 0);
  tag_PGM p;
  char codice[16] = {'R', 'B', '3'};
  ASSERT_EQ(gCommonRecord.GetRecordTipoPagamento(&p, codice), 1);
  double imp[12], iva[12];
  // Each instalment takes 33%, and the three leave 1% over, which the first receives: 33.00 + 1.00
  // = 34.00. VAT goes the same way: 7.26 three times is 21.78, and the missing 0.22 makes the
  // first 7.48. Slots past the last instalment are set to zero.
  cd.RipartisciRate(&p, 100, 22, imp, iva);
  EXPECT_DOUBLE_EQ(imp[0], 34.00);
  EXPECT_DOUBLE_EQ(imp[1], 33.00);
  EXPECT_DOUBLE_EQ(imp[2], 33.00);
  EXPECT_DOUBLE_EQ(iva[0], 7.48);
  EXPECT_DOUBLE_EQ(iva[1], 7.26);
  EXPECT_DOUBLE_EQ(iva[3], 0);

  // Two bank-receipt instalments of 61.01 and 61.00 in a band 0 .. 100 of 1.50.
  TipoPagamento("RB2", PGM_RICEVUTA_BANCARIA, {30, 60}, {50, 50}, {50, 50}, 1);
  TipoPagamento("BB2", PGM_BONIFICO, {30, 60}, {50, 50}, {50, 50}, 1);
  tag_TabSRIB srib;
  // The table record is read before it is changed because it is written back whole; only the first
  // band is replaced.
  ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
  srib.SetImportoDa(0, 0);
  srib.SetImportoA(0, 100);
  srib.SetSpese(0, 1.50);
  uint32_t len = tag_TabSRIB::kSize;
  ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  double spese[12];
  char rb2[16] = {'R', 'B', '2'}, bb2[16] = {'B', 'B', '2'}, manca[16] = {'X'};
  // The band is matched against each instalment with its VAT, not against the invoice total:
  // 122.01 lies above 100, but 61.01 and 61.00 lie inside, so 1.50 is charged twice. In the case
  // of 300 plus 66 both halves are 183.00 and nothing is charged.
  EXPECT_DOUBLE_EQ(cd.CalcSpeseIncasso(100.01, 22, spese, rb2, 1), 3.00);
  EXPECT_DOUBLE_EQ(spese[0], 1.50);
  EXPECT_DOUBLE_EQ(spese[2], 0);
  EXPECT_DOUBLE_EQ(cd.CalcSpeseIncasso(100.01, 22, nullptr, rb2, 0), 0);  // not charged
  EXPECT_DOUBLE_EQ(cd.CalcSpeseIncasso(100.01, 22, nullptr, bb2, 1), 0);  // not a bank receipt
  EXPECT_DOUBLE_EQ(cd.CalcSpeseIncasso(300, 66, nullptr, rb2, 1), 0);     // instalments in no band
  EXPECT_DOUBLE_EQ(cd.CalcSpeseIncasso(100, 22, nullptr, manca, 1), 0);   // unknown payment type
  EXPECT_TRUE(box_.Texts().empty());
  EXPECT_DATA_SOUND();
}

// A packed number is the series code times 100,000 plus the number, with A = 1 to Z = 26 and the
// first letter weighing a hundred times the second. BC is 2 x 100 + 3 = 203, so BC 123 becomes
// 20300123. The largest, ZZ 99999, is 262699999 and fits in an int32_t.
TEST(NumeriDocumentoTest, SeriesPackDecodeAndPrint) {
  CCommonDocumenti cd = ConAvvisi<CCommonDocumenti>();
  struct Case {
    int32_t numero;
    const char* serie;
    int32_t codificato;
    const char* testo;
    const char* riferimento;
  } cases[] = {
      {123, "BC", 20300123, "BC 123", "Ft. BC 123"},
      {45, "NC", 140300045, "NC 45", "N.C. N. 45"},
      {45, "  ", 45, "45", "Fatt. 45"},
      {7, "PA", 160100007, "PA 7", "Ft. PA 7"},
      {99999, "ZZ", 262699999, "ZZ 99999", "Ft. ZZ 99999"},
      {12, "A", 100012, " A 12", "Ft.  A 12"},  // one letter is a second letter
      {0, "  ", 0, "", "Fatt. 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testo);
    EXPECT_EQ(cd.CodificaNumSerie(c.numero, c.serie), c.codificato);
    // Both outputs start with values that no case expects, so a decode that left them untouched
    // would be noticed. The series is two bytes without a terminator, hence the explicit length
    // when it is turned into a string.
    int32_t numero = -1;
    char serie[2] = {'x', 'x'};
    // A result of 0 means that there is no series, not that decoding failed: the number is still
    // returned and the series is filled with two blanks.
    EXPECT_EQ(cd.DecodificaNumSerie(c.codificato, &numero, serie), c.codificato >= 100000 ? 1 : 0);
    EXPECT_EQ(numero, c.numero);
    EXPECT_EQ(std::string(serie, 2), std::strlen(c.serie) == 1 ? std::string(" ") + c.serie : std::string(c.serie));
    EXPECT_EQ(cd.GetNumSerie(c.codificato), c.testo);
    char rif[32];
    EXPECT_STREQ(cd.GetRifDocumento(c.codificato, rif, sizeof rif), c.riferimento);
  }
  // A plain number of 100,000 or more reads as if it had a series.
  int32_t n = 0;
  char s[2];
  EXPECT_EQ(cd.DecodificaNumSerie(100000, &n, s), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(std::string(s, 2), " A");
  EXPECT_FALSE(CCommonDocumenti::NumSerieValido(100000));
  EXPECT_TRUE(CCommonDocumenti::NumSerieValido(99999));
  // The text never runs past its buffer.
  char piccolo[5];
  std::memset(piccolo, 'x', sizeof piccolo);
  // The size passed is one less than the array, so the fifth byte stands guard. "ZZ 99999" is cut
  // to three characters and the terminator takes the fourth byte.
  EXPECT_STREQ(cd.FormatNumSerie(262699999, piccolo, 4), "ZZ ");
  EXPECT_EQ(piccolo[4], 'x');
}

}  // namespace
