// The VAT progressives view on progressives written by the register
// update: a line per rate or exemption in every month list, the year's
// totals, and the XML report parsed and transformed by its stylesheet.
#include <QApplication>
#include <gtest/gtest.h>

#include "ContabilitaFixture.h"
#include "ProgressiviIVA.h"
#include "RegistroIva.h"
#include "ReportList.h"
#include "XmlDocument.h"
#include "TestoAvvisi.h"

using namespace contabilita_test;
using ::testing::PrintToString;

namespace {

// Emessa posts issued invoices and Aggiorna then collects one month of the sales register and
// updates the progressives from it, so an invoice must be posted before its month is updated. An
// ASSERT that fails in either helper leaves only that helper; the calling test goes on.
class ProgressiviIVATest : public ContabilitaFixture {
 protected:
  void Emessa(double data, CCParArray linee) {
    tag_MovCon t = Modello(MCO_FATTURA_EMESSA, data);
    // The array is taken by value, so this extra default line stays out of the caller's list,
    // while the summary and the generated rows both see it.
    linee.push_back(tag_CPar());
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(kCliente);
    // The summary comes first because GeneraRigheFattura needs both riepilogo and totali to build
    // the rows that are then stored.
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    CMovConArray righe;
    ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
  }
  static void Aggiorna(int mese) {
    CRegistroIVA r;
    ASSERT_EQ(r.Raccogli(REGIVA_VENDITE, mese, mese, false), CRegistroIVA::COMPLETO);
    DestinoAvvisi avvisi;
    ASSERT_EQ(AggiornaProgressiviIVA(r, avvisi), 1) << TestoAvvisi(avvisi);
  }
};

TEST_F(ProgressiviIVATest, ListsPerMonthAndTotalsAndTheReport) {
  tag_TabESE1 esenzioni;
  unsigned char key[KEY_BUFFER_SIZE] = {};
  std::memcpy(key, "ESE1", 4);
  uint32_t len = tag_TabESE1::kSize;
  const int status = gBtFile.CheckExistTabRec(&gPB[PB_TAB], &esenzioni, &len, key, 0, nullptr, BtSilenzio::Tace);
  esenzioni.SetCodiceTabella("ESE1");
  // Names count from 0 and exemption codes from 1: name 7 belongs to code 8, set on the exempt
  // line below and shown as " 8 Art. 8 Città".
  esenzioni.SetNome(7, win::Utf8ToCp1252("Art. 8 Città"));
  // The lookup got len by address, so it is set again before the write.
  len = tag_TabESE1::kSize;
  if (status == 0)
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], &esenzioni, &len, "test"), 0);
  else
    ASSERT_EQ(gBtFile.InsertTabRec(&gPB[PB_TAB], &esenzioni, &len, "test"), 0);
  tag_CPar esente = Linea(kRicavi22, "E8", 0, 300, 0);
  esente.SetEsenzione(8);
  Emessa(Data(10, 1, 2024), {Linea(kRicavi22, "22", 22, 1000, 220), esente});
  Emessa(Data(10, 2, 2024), {Linea(kRicavi22, "22", 22, 500, 110)});
  Aggiorna(1);
  Aggiorna(2);

  CProgressiviIVA d;
  d.show();
  // The second index is the month, with 0 for the year's totals: 220 in January and 110 in
  // February give the 330 expected at index 0.
  ASSERT_EQ(d.Righe(0, 1).size(), 2u);
  EXPECT_EQ(d.Righe(0, 1)[0].descrizione, " Percentuale IVA   22  ");
  EXPECT_EQ(d.Righe(0, 1)[0].importi[1], "         220,00");
  EXPECT_EQ(d.Righe(0, 1)[1].descrizione, win::Utf8ToCp1252(" 8 Art. 8 Città        "));
  EXPECT_EQ(d.Righe(0, 1)[1].importi[0], "         300,00");
  EXPECT_EQ(d.Righe(0, 1)[1].importi[3], "         300,00");
  // An exempt line has no tax text at all, whereas a month without amounts shows fifteen blanks.
  EXPECT_EQ(d.Righe(0, 1)[1].importi[1], "");
  EXPECT_EQ(d.Righe(0, 3)[0].importi[1], "               ");  // a month without amounts keeps its line
  EXPECT_EQ(d.Righe(0, 0)[0].importi[1], "         330,00");
  EXPECT_TRUE(d.Righe(1, 0).empty());
  // List columns run one ahead of importi, so column 2 shows importi[1].
  EXPECT_EQ(d.Lista(0, 2)->GetItemText(0, 2), "         110,00");
  // Opens wide enough for every column, within the screen.
  QApplication::processEvents();
  CReportList* l = d.Lista(0, 0);
  int colonne = 0;
  for (int c = 0; c < l->columnCount(); ++c) colonne += l->columnWidth(c);
  EXPECT_GE(l->viewport()->width(), colonne);
  EXPECT_LE(d.width(), 1280);
  EXPECT_LE(d.height(), 800);

  ASSERT_TRUE(d.ScriviXml());
  CXmlDocument xml, xsl;
  bool ok = false;
  ASSERT_EQ(xml.Load(CProgressiviIVA::PercorsoXml(), &ok), S_OK);
  ASSERT_TRUE(ok);
  std::string testo;
  ASSERT_EQ(xml.GetXml(&testo), S_OK);
  EXPECT_NE(testo.find("<IVA Des=\"IVA Vendite: Gennaio\">"), std::string::npos) << testo;
  EXPECT_NE(testo.find("<IVA Des=\"IVA Vendite: Totali\">"), std::string::npos);
  ASSERT_EQ(xsl.Load(ReportStylesheetPath("ProgressiviIVA"), &ok), S_OK);
  ASSERT_TRUE(ok);
  std::string html;
  ASSERT_EQ(xml.TransformNode(xsl, &html), S_OK);
  EXPECT_NE(html.find("IVA Vendite: Febbraio"), std::string::npos);
  EXPECT_NE(html.find("330,00"), std::string::npos);
  EXPECT_NE(html.find("Imp.IVA P.A."), std::string::npos);

  d.CheckDlgButton(CProgressiviIVA::kSoloTotali, true);
  ASSERT_TRUE(d.ScriviXml());
  ASSERT_EQ(xml.Load(CProgressiviIVA::PercorsoXml(), &ok), S_OK);
  ASSERT_EQ(xml.GetXml(&testo), S_OK);
  size_t n = 0;
  // The blank after the tag name keeps closing tags out of the count, and the search restarts one
  // character on so that it moves past each match. With only the totals ticked, one element must
  // remain.
  for (size_t p = testo.find("<IVA "); p != std::string::npos; p = testo.find("<IVA ", p + 1)) ++n;
  EXPECT_EQ(n, 1u);
  EXPECT_TRUE(box_.shown.empty()) << PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

}  // namespace
