// The stock-movement list: the filters, the jump through the date key to
// one article's rows, the repeated movement marked "**", the causal totals,
// and the print with its 80 rows a page and the summary page.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "CommonMagazzino.h"
#include "DataChecker.h"
#include "ElencoMovimenti.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportList.h"
#include "StockTestSupport.h"
#include "TastiCerca.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace stocktest;

namespace {

class ElencoMovimentiTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
    Articolo(10, "A10", "Caffè in grani");
    Articolo(20, "A20", "Tè verde");
    giorno = gUtil.DatNow() - 30 * 86400.0;
  }
  // A movement posted through the rules, as the edit does.
  void Movimento(const char* causale, int32_t articolo, double quantita, int giorni, double prezzo = 1) {
    tag_CMA c;
    c.SetCodice(causale);
    ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA m;
    CCommonMagazzino mag;
    mag.SetCausaleMMA(&c, &m);
    m.SetArticolo(articolo);
    m.SetQuantita(quantita);
    m.SetPrezzo(prezzo);
    m.SetDataRegistrazione(giorno + giorni * 86400.0);
    ASSERT_EQ(gBtFile.InitTran(), 1);
    ASSERT_EQ(mag.InsMMA(&m, 1), 1);
    ASSERT_EQ(gBtFile.EndTran(), 1);
  }
  std::vector<std::string> Colonna(CElencoMovimentiDiMagazzino& d, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < d.List()->GetItemCount(); ++r) out.push_back(d.List()->GetItemText(r, col));
    return out;
  }
  double giorno = 0;
};

// Tab goes from field to field past the look-up buttons; F1 in the causal,
// the counterpart or the article opens its list.
TEST_F(ElencoMovimentiTest, LookUpButtonsTakeNoTabAndOpenOnF1) {
  constexpr int kCausale = 1064, kCapoturno = 1369, kNumCF = 1381, kCodCF = 1383, kNumArt = 1337, kCodArt = 1339;
  CElencoMovimentiDiMagazzino dlg;
  dlg.show();
  QApplication::processEvents();
  CercaSenzaTab(&dlg);
  TabDaCampo(&dlg, kCausale, kCapoturno);
  TabDaCampo(&dlg, kNumCF, kCodCF);
  TabDaCampo(&dlg, kNumArt, kCodArt);
  F1ApreLista(&dlg, kCausale, "CCausaliDiMagazzino");
  for (int campo : {kNumCF, kCodCF}) F1ApreLista(&dlg, campo, "CArchivioAnagrafica");
  for (int campo : {kNumArt, kCodArt}) F1ApreLista(&dlg, campo, "CArchivioArticoli");
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

TEST_F(ElencoMovimentiTest, FiltersTotalsAndTheArticleJump) {
  for (int g = 0; g < 5; ++g) {
    Movimento("CAR", 10, 2, g);
    Movimento("CAR", 20, 7, g);
  }
  Movimento("SCA", 10, 1, 4);
  Movimento("SCA", 10, 1, 4);  // the same as the one before but for number and row
  CElencoMovimentiDiMagazzino dlg;
  dlg.show();
  QApplication::processEvents();
  EXPECT_FALSE(dlg.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  dlg.OnElabora();
  EXPECT_EQ(dlg.Movimenti().size(), 12u);
  EXPECT_DOUBLE_EQ(dlg.Totale(), 5 * 2 + 5 * 7 + 2);
  ASSERT_EQ(dlg.Causali().size(), 2u);
  EXPECT_EQ(std::string(dlg.Causali()[0].Codice, 3), "CAR");
  EXPECT_DOUBLE_EQ(dlg.Causali()[1].Quantita, 2);
  EXPECT_TRUE(dlg.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  const auto chk = Colonna(dlg, 7);
  EXPECT_EQ(std::count(chk.begin(), chk.end(), "**"), 1);
  EXPECT_EQ(dlg.List()->GetItemText(0, 1), "Carico");
  EXPECT_EQ(dlg.List()->GetItemText(0, 4), "Caffè in grani"_cp);

  // One article over days 1 to 3: only its rows are read, day by day.
  In(dlg, 1337).SetEditValueLong(10);
  In(dlg, 1481).SetEditDate(giorno + 86400);
  In(dlg, 1486).SetEditDate(giorno + 3 * 86400);
  dlg.OnElabora();
  EXPECT_EQ(Colonna(dlg, 2), (std::vector<std::string>{"10", "10", "10"}));
  EXPECT_LE(dlg.Letti(), 7);
  // The causal filter and a run with nothing.
  In(dlg, 1064).SetEditText("SCA", 12);
  dlg.OnElabora();
  EXPECT_TRUE(dlg.Movimenti().empty());
  EXPECT_DOUBLE_EQ(dlg.Totale(), 0);
  EXPECT_FALSE(dlg.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_DATA_SOUND();
}

// "Interrompi" pressed while the scan pumps messages: the run stops after
// the record it is on, the caption and the selection come back, and
// nothing can be printed.
TEST_F(ElencoMovimentiTest, InterrompiStopsTheRunAndLeavesPrintOff) {
  constexpr int kElabora = 2086, kNumArt = 1337, kBtnArt = 1713;
  for (int g = 0; g < 5; ++g) Movimento("CAR", 10, 2, g);
  CElencoMovimentiDiMagazzino dlg;
  dlg.show();
  QApplication::processEvents();
  auto testo = [&] { return dlg.GetDlgItem(kElabora)->property("text").toString().toStdString(); };
  auto bloccato = [&] { return In(dlg, kNumArt).Control()->NoEdit() && !dlg.GetDlgItem(kBtnArt)->isEnabled(); };
  std::string durante;
  bool bloccatoDurante = false;
  QMetaObject::invokeMethod(
      &dlg,
      [&] {
        durante = testo();
        bloccatoDurante = bloccato();
        dlg.OnElabora();  // "Interrompi"
      },
      Qt::QueuedConnection);
  dlg.OnElabora();
  EXPECT_EQ(durante, "Interrompi");
  EXPECT_TRUE(bloccatoDurante);
  EXPECT_EQ(dlg.Movimenti().size(), 1u);
  EXPECT_EQ(dlg.List()->GetItemCount(), 1);
  EXPECT_FALSE(dlg.Completa());
  EXPECT_FALSE(dlg.InElaborazione());
  EXPECT_EQ(testo(), "&Elabora");
  EXPECT_FALSE(bloccato());
  EXPECT_FALSE(dlg.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  // The next run goes to the end.
  dlg.OnElabora();
  EXPECT_EQ(dlg.Movimenti().size(), 5u);
  EXPECT_TRUE(dlg.GetDlgItem(ID_FILE_PRINT)->isEnabled());
}

TEST_F(ElencoMovimentiTest, EightyOneRowsPrintOnTwoDetailPagesAndASummary) {
  QTemporaryDir spool;
  win::FakePrinterSystem printers(spool.path().toStdString());
  printers.printers = {{"Stampante di prova"}};
  printers.defaultPrinter = "Stampante di prova";
  ASSERT_EQ(gBtFile.InitTran(), 1);
  DestinoAvvisi avvisi;
  ASSERT_EQ(BloccaArticoli(avvisi, {10, 20}), 1);  // as every save, before the movements
  ASSERT_TRUE(avvisi.Avvisi().empty());
  for (int i = 0; i < 81; ++i) {
    tag_CMA c;
    c.SetCodice(i % 3 ? "CAR" : "SCA");
    ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA m;
    CCommonMagazzino mag;
    mag.SetCausaleMMA(&c, &m);
    m.SetArticolo(i % 2 ? 10 : 20);
    m.SetQuantita(1.5);
    m.SetPrezzo(2.25);
    m.SetDataRegistrazione(giorno + (i / 10) * 86400.0);
    ASSERT_EQ(mag.InsMMA(&m, 1), 1);
  }
  ASSERT_EQ(gBtFile.EndTran(), 1);
  CElencoMovimentiDiMagazzino dlg;
  dlg.show();
  dlg.OnElabora();
  ASSERT_EQ(dlg.Movimenti().size(), 81u);
  dlg.OnDirectPrint();
  ASSERT_EQ(printers.jobFiles.size(), 1u);
  const std::string pdf = printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 3);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2), p3 = pdfcheck::Text(pdf, 3);
  EXPECT_NE(p1.find("Elenco Movimenti di Magazzino - Stampato il"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1 di 3"), std::string::npos);
  EXPECT_NE(p1.find("Caffè in grani"), std::string::npos);
  EXPECT_NE(p1.find("1,500"), std::string::npos);
  EXPECT_NE(p2.find("81/1"), std::string::npos) << p2;
  EXPECT_EQ(p2.find("80/1"), std::string::npos);
  EXPECT_NE(p3.find("Pagina 3 di 3"), std::string::npos);
  EXPECT_NE(p3.find("Carico"), std::string::npos) << p3;
  EXPECT_NE(p3.find("81,000"), std::string::npos) << p3;  // 54 loads of 1.5
  EXPECT_NE(p3.find("40,500"), std::string::npos);        // 27 unloads of 1.5
}

}  // namespace
